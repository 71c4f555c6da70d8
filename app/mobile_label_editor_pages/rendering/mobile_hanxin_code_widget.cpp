#include "mobile_label_editor_pages/rendering/mobile_hanxin_code_widget.h"

#include <QPainter>

#include <algorithm>

namespace mcv = mobile_matrix_code_view;

mobile_matrix_code_view::VectorCache &MobileHanxinCodeWidget::_vectorCache() {
  static mobile_matrix_code_view::VectorCache cache;
  return cache;
}

std::shared_ptr<const zint::VectorOutput> MobileHanxinCodeWidget::_generateVector() const {
  return matrix_code_zint::encode(zintSettings(), data, false);
}

std::shared_ptr<const zint::VectorOutput> MobileHanxinCodeWidget::_cachedVector() const {
  return _vectorCache().get(cacheKey(), [this] { return _generateVector(); });
}

void MobileHanxinCodeWidget::paint(QPainter &p) const {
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

std::shared_ptr<CanvasNode> MobileHanxinCodeWidget::build(CanvasGestureStateTable &table,
                                                          const std::weak_ptr<const void> &owner) const {
  const MobileHanxinCodeWidget copy = *this;
  return mcv::build(
      *this, [copy](QPainter &p, QSizeF) { copy.paint(p); }, table, owner,
      QStringLiteral("mobile_hanxin_code_widget"));
}

MatrixCodeZintSettings MobileHanxinCodeWidget::zintSettings() const {
  MatrixCodeZintSettings s;
  s.symbology = 116;
  if (qrErrorCorrectLevel >= 1 && qrErrorCorrectLevel <= 4) {
    s.option1 = qrErrorCorrectLevel;
  }
  if (qrVersionNumber && *qrVersionNumber >= 1 && *qrVersionNumber <= 84) {
    s.option2 = *qrVersionNumber;
  }
  if (qrMaskMode >= 1 && qrMaskMode <= 4) {
    s.option3 = qrMaskMode * 256;
  }
  s.scale = std::clamp(qrSize, 1, 99);
  return s;
}

QString MobileHanxinCodeWidget::cacheKey() const {
  return mcv::joinKey({data, mcv::keyPart(qrVersionNumber), QString::number(qrErrorCorrectLevel),
                       QString::number(qrSize), QString::number(qrMaskMode)});
}
