#include "mobile_label_editor_pages/rendering/mobile_pdf417_widget.h"

#include <QPainter>

#include <algorithm>

namespace mcv = mobile_matrix_code_view;

mobile_matrix_code_view::VectorCache &MobilePdf417Widget::_vectorCache() {
  static mobile_matrix_code_view::VectorCache cache;
  return cache;
}

std::shared_ptr<const zint::VectorOutput> MobilePdf417Widget::_generateVector() const {
  return matrix_code_zint::encode(zintSettings(), data, false);
}

std::shared_ptr<const zint::VectorOutput> MobilePdf417Widget::_cachedVector() const {
  return _vectorCache().get(cacheKey(), [this] { return _generateVector(); });
}

void MobilePdf417Widget::paint(QPainter &p) const {
  const QSizeF box = boxPx();
  p.fillRect(QRectF(QPointF(0, 0), box), Qt::white);
  if (data.isEmpty()) {
    mcv::paintNoData(p, box, true);
    return;
  }
  if (const auto vector = _cachedVector()) {
    mcv::paintVector(p, box, vector);
  } else {
    mcv::paintErrorIcon(p, box);
  }
}

std::shared_ptr<CanvasNode> MobilePdf417Widget::build(CanvasGestureStateTable &table,
                                                      const std::weak_ptr<const void> &owner) const {
  const MobilePdf417Widget copy = *this;
  return mcv::build(
      *this, [copy](QPainter &p, QSizeF) { copy.paint(p); }, table, owner,
      QStringLiteral("mobile_pdf417_widget"));
}

MatrixCodeZintSettings MobilePdf417Widget::zintSettings() const {
  MatrixCodeZintSettings s;
  s.symbology = qrEncodingMode == 1 ? 106 : qrEncodingMode == 2 ? 56 : 55;
  if (qrErrorCorrectLevel >= 1 && qrErrorCorrectLevel <= 9) {
    s.option1 = qrErrorCorrectLevel - 1;
  }
  if (pdf417Columns >= 1 && pdf417Columns <= 30) {
    s.option2 = pdf417Columns;
  }
  if (pdf417Rows > 0) {
    s.option3 = std::clamp(pdf417Rows, 3, 90);
  }
  // Height counts per row.
  s.inputMode = 64;
  s.height = std::clamp(pdf417RowHeightRatio, 1, 5);
  s.scale = std::clamp(qrSize, 1, 99);
  return s;
}

QString MobilePdf417Widget::cacheKey() const {
  return mcv::joinKey({data, QString::number(qrEncodingMode), QString::number(qrErrorCorrectLevel),
                       QString::number(pdf417Columns), QString::number(pdf417Rows), QString::number(qrSize),
                       QString::number(pdf417RowHeightRatio)});
}
