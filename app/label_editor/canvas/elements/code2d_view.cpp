#include "label_editor/canvas/elements/code2d_view.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/two_dimensional/barcode2d_controller.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

Code2DView::Code2DView(Barcode2DController *code, bool inPreview)
    : CornerResizeItem(code, inPreview), _code(code) {}

QString Code2DView::captureKey() const {
  return isInPreview() ? QString() : _code->widgetKey();
}

int Code2DView::moduleSizeForDrag(double draggedWidth, double draggedHeight, double unitWidth,
                                  double unitHeight, bool square) {
  const double byWidth = unitWidth > 0 ? draggedWidth / unitWidth : 0;
  const double byHeight = unitHeight > 0 ? draggedHeight / unitHeight : 0;
  const double modules = square ? std::max(byWidth, byHeight) : byWidth;
  if (!std::isfinite(modules))
    return 1;
  return int(std::clamp(std::round(modules), 1.0, double(Barcode2DController::kXDimUpperBound)));
}

void Code2DView::paintElement(QPainter *painter) {
  ElementItem::paintElement(painter);
  // After the first frame: the first encoding of a new element.
  if (!_firstFrameScheduled && !_code->hasEncoded()) {
    _firstFrameScheduled = true;
    QPointer<Barcode2DController> code(_code);
    QTimer::singleShot(0, this, [code] {
      if (code && !code->hasEncoded())
        code->regenerateBarcode();
    });
  }
}

void Code2DView::cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) {
  const std::vector<double> &unit = _code->leastOffset();
  if (unit.size() < 2 || !(unit[0] > 0))
    return;
  const double draggedWidth = startSize.width() + direction.x() * movement.x();
  const double draggedHeight = startSize.height() + direction.y() * movement.y();
  // Square modules (both steps the same) size the symbol by its larger side.
  const bool square = std::abs(unit[0] - unit[1]) < 0.001;
  const int modules = moduleSizeForDrag(draggedWidth, draggedHeight, unit[0], unit[1], square);
  if (modules == _code->xDimension())
    return;
  const double oldWidth = _code->width();
  const double oldHeight = _code->height();
  _code->setXDimension(modules);
  _code->updateData(false);
  keepOppositeCorner(direction, oldWidth, oldHeight);
}

namespace {
template <class View>
void registerCode2DKind(LabelWidgetType kind) {
  ElementViewFactory::registerBuilder(kind, [](WidgetSpecificController *element, bool inPreview) {
    if (auto *code = qobject_cast<Barcode2DController *>(element))
      return static_cast<ElementItem *>(new View(code, inPreview));
    return new ElementItem(element, inPreview);
  });
}
}  // namespace

void Code2DView::registerKinds() {
  registerCode2DKind<QRCode>(LabelWidgetType::qrCode);
  registerCode2DKind<DataMatrixCode>(LabelWidgetType::dataMatrix);
  registerCode2DKind<PDF417>(LabelWidgetType::pdf417);
  registerCode2DKind<HanxinCode>(LabelWidgetType::hanxinCode);
}
