#include "mobile_label_editor_pages/rendering/mobile_datamatrix_widget.h"

#include <QPainter>

#include <algorithm>

namespace mcv = mobile_matrix_code_view;

mobile_matrix_code_view::VectorCache &MobileDataMatrixWidget::_vectorCache() {
  static mobile_matrix_code_view::VectorCache cache;
  return cache;
}

std::shared_ptr<const zint::VectorOutput> MobileDataMatrixWidget::_generateVector() const {
  return matrix_code_zint::encode(zintSettings(), data, false);
}

std::shared_ptr<const zint::VectorOutput> MobileDataMatrixWidget::_cachedVector() const {
  return _vectorCache().get(cacheKey(), [this] { return _generateVector(); });
}

void MobileDataMatrixWidget::paint(QPainter &p) const {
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

std::shared_ptr<CanvasNode> MobileDataMatrixWidget::build(CanvasGestureStateTable &table,
                                                          const std::weak_ptr<const void> &owner) const {
  const MobileDataMatrixWidget copy = *this;
  return mcv::build(
      *this, [copy](QPainter &p, QSizeF) { copy.paint(p); }, table, owner,
      QStringLiteral("mobile_datamatrix_widget"));
}

MatrixCodeZintSettings MobileDataMatrixWidget::zintSettings() const {
  MatrixCodeZintSettings s;
  s.symbology = dataMatrixEncodingMode == 2 ? 102 : 71;
  if (dataMatrixSize >= 1 && dataMatrixSize <= 48) {
    s.option2 = dataMatrixSize;
  } else if (dataMatrixSize == 0) {
    // Only an automatic size chooses between square and rectangular symbols.
    if (dataMatrixSquareOnly) {
      s.option3 = 100;
    } else if (dataMatrixDmre) {
      s.option3 = 101;
    }
  }
  s.inputMode = dataMatrixEncodingMode == 1 ? 2 : 0;
  s.scale = std::clamp(dataMatrixXDimension, 1, 99);
  return s;
}

QString MobileDataMatrixWidget::cacheKey() const {
  return mcv::joinKey({data, QString::number(dataMatrixXDimension), QString::number(dataMatrixEncodingMode),
                       QString::number(dataMatrixSize), mcv::keyPart(dataMatrixSquareOnly),
                       mcv::keyPart(dataMatrixDmre)});
}
