#include "label_editor/canvas/elements/barcode1d_view.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

Barcode1DView::Barcode1DView(Barcode1DController *code, bool inPreview)
    : CornerResizeItem(code, inPreview), _code(code) {}

QString Barcode1DView::captureKey() const {
  return isInPreview() ? QString() : _code->widgetKey();
}

QString Barcode1DView::hrtCaptureKey() const {
  return isInPreview() || !_code->hasHrtCapture() ? QString() : _code->hrtKey();
}

void Barcode1DView::paintElement(QPainter *painter) {
  ElementItem::paintElement(painter);
  // After the first frame of each place that shows the view: one encoding that fits
  // the box to the symbol.
  if (!_firstFrameScheduled) {
    _firstFrameScheduled = true;
    QPointer<Barcode1DController> code(_code);
    QTimer::singleShot(0, this, [code] {
      if (code)
        code->regenerateBarcodeForDimension();
    });
  }
}

void Barcode1DView::cornerDragged(QPoint direction, QPointF movement, QSizeF startSize) {
  // The size the pointer asks for, against the size the element has now: the element
  // rounds the width to whole modules, so the movement is kept whole.
  const double wantedWidth = startSize.width() + direction.x() * movement.x();
  const double wantedHeight = startSize.height() + direction.y() * movement.y();
  const double oldWidth = _code->width();
  const double oldHeight = _code->height();
  _code->addToDimensions(wantedWidth - oldWidth, wantedHeight - oldHeight, _code->rotation());
  keepOppositeCorner(direction, oldWidth, oldHeight);
}

void Barcode1DView::registerKinds() {
  for (const LabelWidgetType kind : LabelWidgetType::linearCodes()) {
    ElementViewFactory::registerBuilder(kind, [](WidgetSpecificController *element, bool inPreview) {
      if (auto *code = qobject_cast<Barcode1DController *>(element))
        return static_cast<ElementItem *>(new Barcode1DView(code, inPreview));
      return new ElementItem(element, inPreview);
    });
  }
}
