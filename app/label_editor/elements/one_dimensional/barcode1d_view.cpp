/*
 * Puts a linear barcode on the canvas and lets the user resize it by its four corners.
 * registerKinds makes the view factory build this item for the linear kinds, and painting is left
 * to the base item apart from one deferred re-encoding after the first frame. createHandles must
 * run before layoutHandles, which uses the corners it stores. A drag runs from cornerPanStart
 * through cornerPanUpdate to cornerPanEnd, and updates count only while _dragging is set.
 */
#include "label_editor/elements/one_dimensional/barcode1d_view.h"

#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"

#include <QCursor>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {
// Clockwise from the top left, in the same order as the offsets in layoutHandles, because a
// corner's index is used for both. -1 marks a left or top edge, where the size grows against the
// axis.
const std::array<QPoint, 4> kBarcode1DCornerDirections{QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1),
                                                       QPoint(-1, 1)};

// Turns a vector about the origin: (10, 0) by 90 degrees becomes (0, 10), which is clockwise on
// screen as y points down. A negative angle takes a scene movement back to the element's own axes.
QPointF barcode1dTurned(QPointF p, double degrees) {
  if (degrees == 0)
    return p;
  const double radians = degrees * M_PI / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}
}  // namespace

Barcode1DView::Barcode1DView(Barcode1DController *code, bool inPreview)
    : ElementItem(code, inPreview), _code(code) {}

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
    // The zero timer runs once control is back in the event loop, so the symbol does not change in
    // the middle of painting. Destroying the view cancels the call, and the QPointer covers a
    // controller deleted before it fires.
    QTimer::singleShot(0, this, [code] {
      if (code)
        code->regenerateBarcodeForDimension();
    });
  }
}

void Barcode1DView::createHandles() {
  for (int i = 0; i < 4; ++i) {
    auto *corner = new HandleItem(HandleItem::Shape::square, this);
    // Even corners, top left and bottom right, lie on the falling diagonal and the odd ones on the
    // rising one.
    corner->setCursor(i % 2 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    corner->onPanStart = [this] { cornerPanStart(); };
    corner->onPanUpdate = [this, i](QPointF delta) { cornerPanUpdate(i, delta); };
    corner->onPanEnd = [this] { cornerPanEnd(); };
    _corners[size_t(i)] = corner;
    _handles.append(corner);
  }
}

void Barcode1DView::layoutHandles() {
  const double w = _code->displayWidth();
  const double h = _code->displayHeight();
  const std::array<QPointF, 4> offsets{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  for (size_t i = 0; i < 4; ++i) {
    // The element turns about its top-left anchor. At 100 x 40 and 90 degrees, the bottom-right
    // offset (100, 40) lands at (-40, 100) from it.
    const QPointF centre =
        QPointF(_code->xPos(), _code->yPos()) + barcode1dTurned(offsets[i], _code->rotation());
    _corners[i]->place(centre, QSizeF(8, 8), 0, 1 / zoom());
  }
}

void Barcode1DView::cornerPanStart() {
  LabelEditorController *owner = editor();
  // Returning here leaves _dragging false, so the updates that follow are ignored.
  if (!owner || owner->cursorChange() || _code->isLocked())
    return;
  _code->storeCurrentValues();
  _dragging = true;
  _dragMovement = {};
  _dragStartSize = QSizeF(_code->width(), _code->height());
}

void Barcode1DView::cornerPanUpdate(int i, QPointF sceneDelta) {
  if (!_dragging || _code->isLocked())
    return;
  _dragMovement += barcode1dTurned(sceneDelta, -_code->rotation());
  const QPoint direction = kBarcode1DCornerDirections[size_t(i)];
  // The size the pointer asks for, against the size the element has now: the element
  // rounds the width to whole modules, so the movement is kept whole.
  const double wantedWidth = _dragStartSize.width() + direction.x() * _dragMovement.x();
  const double wantedHeight = _dragStartSize.height() + direction.y() * _dragMovement.y();
  const double oldWidth = _code->width();
  const double oldHeight = _code->height();
  // Only the difference from the present size is passed on. From a start of 100, a movement of 7
  // asks for 107; if the element settles at 105, a total of 9 next asks for 109 - 105 = 4, so
  // rounding does not build up.
  _code->addToDimensions(wantedWidth - oldWidth, wantedHeight - oldHeight, _code->rotation());
  // A left or top corner moves the anchor so that the opposite corner stays.
  const QPointF grown = barcode1dTurned(QPointF(direction.x() < 0 ? _code->width() - oldWidth : 0,
                                                direction.y() < 0 ? _code->height() - oldHeight : 0),
                                        _code->rotation());
  if (!grown.isNull()) {
    _code->setXPos(_code->xPos() - grown.x());
    _code->setYPos(_code->yPos() - grown.y());
    _code->updateTextControllers();
    _code->notifyListeners();
  }
}

void Barcode1DView::cornerPanEnd() {
  _dragging = false;
  if (LabelEditorController *owner = editor()) {
    owner->clearSnappingLines();
    owner->clearSnappingPoints();
  }
}

// Covers the same kinds that have their own waiting text in placeholderText. An element of such a
// kind that is not a Barcode1DController gets a plain ElementItem instead.
void Barcode1DView::registerKinds() {
  static const LabelWidgetType::Value kinds[] = {
      LabelWidgetType::code128, LabelWidgetType::code39,  LabelWidgetType::code93,   LabelWidgetType::itf,
      LabelWidgetType::itf14,   LabelWidgetType::ean8,    LabelWidgetType::ean13,    LabelWidgetType::upca,
      LabelWidgetType::upce,    LabelWidgetType::codabar, LabelWidgetType::matrix25, LabelWidgetType::isbn};
  for (const LabelWidgetType::Value kind : kinds) {
    ElementViewFactory::registerBuilder(kind, [](WidgetSpecificController *element, bool inPreview) {
      if (auto *code = qobject_cast<Barcode1DController *>(element))
        return static_cast<ElementItem *>(new Barcode1DView(code, inPreview));
      return new ElementItem(element, inPreview);
    });
  }
}
