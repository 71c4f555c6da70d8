#include "label_editor/views/design_area/multi_select_area.h"

#include "core/clock.h"
#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

MultiSelectArea::MultiSelectArea(LabelEditorController *editor) : _editor(editor) {
  setAcceptedMouseButtons(Qt::LeftButton);
  // Above the paper (-1), below the first element layer (0).
  setZValue(-0.5);
}

QRectF MultiSelectArea::boundingRect() const {
  return {0, 0, 10000, 10000};
}

QRectF MultiSelectArea::bandRect() const {
  return {_bandOrigin, QSizeF(std::abs(_bandSize.x()), std::abs(_bandSize.y()))};
}

void MultiSelectArea::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  if (!_isSelecting)
    return;
  painter->save();
  QColor fill = bandBlue;
  fill.setAlpha(bandFillAlpha);
  painter->setBrush(fill);
  // The border is inside the band and scales with the zoom, as the band does.
  painter->setPen(QPen(bandBlue, bandBorder, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  const QRectF band = bandRect();
  const double inset = bandBorder / 2;
  painter->drawRect(band.width() > bandBorder && band.height() > bandBorder
                        ? band.adjusted(inset, inset, -inset, -inset)
                        : band);
  painter->restore();
}

void MultiSelectArea::dragStart(QPointF pressPosition) {
  _isSelecting = true;
  _bandOrigin = pressPosition;
  _bandSize = QPointF(0, 0);
  if (_editor)
    _editor->updateCurrentWidgetsPositions();
  holdElementPictures(true);
  // The band starts as a point: only its spot is painted, not the whole surface.
  repaintArea(bandRect().adjusted(-bandBorder - 1, -bandBorder - 1, bandBorder + 1, bandBorder + 1));
}

void MultiSelectArea::dragUpdate(QPointF movement) {
  if (!_isSelecting)
    return;
  const QRectF before = bandRect();
  const QPointF size = _bandSize + movement;
  // While the drag is left of or above the press point the origin follows the pointer.
  if (size.x() < 0)
    _bandOrigin.rx() += movement.x();
  if (size.y() < 0)
    _bandOrigin.ry() += movement.y();
  if (_editor)
    _editor->checkForCollisions(_bandOrigin.x(), _bandOrigin.y(), _bandOrigin.x() + std::abs(size.x()),
                                _bandOrigin.y() + std::abs(size.y()));
  _bandSize = size;
  repaintChange(before, bandRect());
}

void MultiSelectArea::repaintArea(const QRectF &area) {
  if (area.isEmpty())
    return;
  // Straight to the scene: the item's own update() joins all its areas into one
  // rectangle, which would repaint every element over the band.
  if (QGraphicsScene *canvas = scene())
    canvas->update(mapRectToScene(area));
  else
    update(area);
}

void MultiSelectArea::repaintChange(const QRectF &before, const QRectF &after) {
  // Only what changed: the fill that came or went and both borders. The elements wholly
  // inside (or outside) both bands are not painted again.
  const auto update = [this](const QRectF &strip) { repaintArea(strip); };
  const auto minus = [&update](const QRectF &a, const QRectF &b) {
    if (a.isEmpty())
      return;
    const QRectF common = a.intersected(b);
    if (common.isEmpty()) {
      update(a);
      return;
    }
    update(QRectF(a.left(), a.top(), a.width(), common.top() - a.top()));
    update(QRectF(a.left(), common.bottom(), a.width(), a.bottom() - common.bottom()));
    update(QRectF(a.left(), common.top(), common.left() - a.left(), common.height()));
    update(QRectF(common.right(), common.top(), a.right() - common.right(), common.height()));
  };
  const auto frame = [&update](const QRectF &r) {
    const double m = bandBorder + 1;
    update(QRectF(r.left() - 1, r.top() - 1, r.width() + 2, m));
    update(QRectF(r.left() - 1, r.bottom() - m + 1, r.width() + 2, m));
    update(QRectF(r.left() - 1, r.top() - 1, m, r.height() + 2));
    update(QRectF(r.right() - m + 1, r.top() - 1, m, r.height() + 2));
  };
  minus(before, after);
  minus(after, before);
  frame(before);
  frame(after);
}

void MultiSelectArea::dragEnd() {
  const QRectF before = bandRect();
  _isSelecting = false;
  _bandSize = QPointF(0, 0);
  if (_editor)
    _editor->widgetManager()->widgetPositions.clear();
  holdElementPictures(false);
  repaintArea(before.adjusted(-2, -2, 2, 2));
}

void MultiSelectArea::holdElementPictures(bool hold) {
  LabelCanvasView *view = LabelCanvasView::of(this);
  if (!view || !_editor)
    return;
  view->setDefersHandles(hold);
  const QGraphicsItem::CacheMode mode = hold ? QGraphicsItem::DeviceCoordinateCache : QGraphicsItem::NoCache;
  for (const auto &element : std::as_const(_editor->widgetManager()->labelItemsDisplay))
    if (ElementItem *item = view->itemFor(element.get()); item && item->cacheMode() != mode)
      item->setCacheMode(mode);
  // The pictures are made at once, at the drag's start, not piecemeal as each element
  // is first touched by the band.
  if (hold && view->isVisible())
    view->viewport()->repaint();
}

void MultiSelectArea::tap() {
  if (_editor)
    _editor->clearSelection();
  const qint64 now = core::clock().nowMs();
  if (!_lastTapTime || now - *_lastTapTime >= doubleTapMs) {
    _lastTapTime = now;
    return;
  }
  _lastTapTime.reset();
  if (openLabelDetails)
    openLabelDetails();
}

void MultiSelectArea::reset() {
  if (_isSelecting)
    dragEnd();
  _pressAt.reset();
  _lastTapTime.reset();
}

void MultiSelectArea::mousePressEvent(QGraphicsSceneMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !(event->buttons() == Qt::LeftButton)) {
    event->ignore();
    return;
  }
  _pressAt = event->scenePos();
  _pressScreen = event->screenPos();
  _lastPointer = event->scenePos();
  event->accept();
}

void MultiSelectArea::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
  if (!_pressAt)
    return;
  if (!_isSelecting) {
    // The drag starts once the pointer passed the platform's threshold, at the press.
    if ((QPointF(event->screenPos()) - _pressScreen).manhattanLength() < QApplication::startDragDistance())
      return;
    dragStart(*_pressAt);
    _lastPointer = *_pressAt;
  }
  dragUpdate(event->scenePos() - _lastPointer);
  _lastPointer = event->scenePos();
}

void MultiSelectArea::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
  if (!_pressAt || event->button() != Qt::LeftButton)
    return;
  _pressAt.reset();
  if (_isSelecting)
    dragEnd();
  else
    tap();
}
