/*
 * Gives an element four square corner handles and turns a drag on one of them into calls of
 * cornerDragged. A pan's start notes the box, each update adds the pointer's step, turned into the
 * element's own frame, to a running sum, and the subclass gets that sum with the starting size.
 * _dragging ties the steps together: a refused start leaves it unset, so the updates after it do
 * nothing.
 */
#include "label_editor/canvas/corner_resize_item.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/support/drag_area_sizing.h"

#include <QCursor>

#include <cmath>

CornerResizeItem::CornerResizeItem(WidgetSpecificController *element, bool inPreview)
    : ElementItem(element, inPreview) {}

QPoint CornerResizeItem::cornerDirection(int i) {
  static const std::array<QPoint, 4> directions{QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)};
  // The mask keeps the index within 0 to 3: 4 gives the top-left corner again.
  return directions[size_t(i & 3)];
}

QPointF CornerResizeItem::turned(QPointF p, double degrees) {
  return drag_sizing::turned(p, degrees);
}

void CornerResizeItem::createHandles() {
  for (int i = 0; i < 4; ++i) {
    auto *corner = new HandleItem(HandleItem::Shape::square, this);
    corner->setCursor(QCursor(i % 2 == 0 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor));
    corner->onPanStart = [this] { cornerPanStart(); };
    corner->onPanUpdate = [this, i](QPointF delta) { cornerPanUpdate(i, delta); };
    corner->onPanEnd = [this] { cornerPanEnd(); };
    _corners[size_t(i)] = corner;
    _handles.append(corner);
  }
}

void CornerResizeItem::layoutHandles() {
  WidgetSpecificController *e = element();
  const double w = e->displayWidth();
  const double h = e->displayHeight();
  const std::array<QPointF, 4> offsets{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  for (size_t i = 0; i < 4; ++i) {
    const QPointF centre = QPointF(e->xPos(), e->yPos()) + turned(offsets[i], e->rotation());
    // The inverse zoom as scale cancels the view's zoom, so a handle keeps its size on screen.
    _corners[i]->place(centre, QSizeF(8, 8), 0, 1 / zoom());
  }
}

void CornerResizeItem::keepOppositeCorner(QPoint direction, double oldWidth, double oldHeight) {
  WidgetSpecificController *e = element();
  // Only a left or top corner shifts the anchor. Unrotated, a left corner that widens the box from
  // 100 to 120 gives grown.x() = 20, and x drops by 20, so the right edge stays put.
  const QPointF grown = turned(
      QPointF(direction.x() < 0 ? e->width() - oldWidth : 0, direction.y() < 0 ? e->height() - oldHeight : 0),
      e->rotation());
  if (grown.isNull())
    return;
  e->setXPos(e->xPos() - grown.x());
  e->setYPos(e->yPos() - grown.y());
  e->updateTextControllers();
  e->notifyListeners();
}

void CornerResizeItem::cornerPanStart() {
  LabelEditorController *owner = editor();
  WidgetSpecificController *e = element();
  if (!owner || !e || owner->cursorChange() || e->isLocked())
    return;
  e->storeCurrentValues();
  _dragging = true;
  _dragMovement = {};
  _dragStartSize = QSizeF(e->width(), e->height());
}

void CornerResizeItem::cornerPanUpdate(int i, QPointF sceneDelta) {
  WidgetSpecificController *e = element();
  if (!_dragging || !e || e->isLocked())
    return;
  // The pointer moves in scene axes; turning by the negative rotation gives the movement along the
  // element's own width and height.
  _dragMovement += turned(sceneDelta, -e->rotation());
  cornerDragged(cornerDirection(i), _dragMovement, _dragStartSize);
}

void CornerResizeItem::cornerPanEnd() {
  _dragging = false;
  if (LabelEditorController *owner = editor()) {
    owner->clearSnappingLines();
    owner->clearSnappingPoints();
  }
}
