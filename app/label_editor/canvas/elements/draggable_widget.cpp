#include "label_editor/canvas/elements/draggable_widget.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/key_events.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {
constexpr std::array<std::array<int, 2>, 4> kDragAreaMarkSlots{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
}  // namespace

StatefulDragArea::StatefulDragArea(WidgetSpecificController *element, bool inPreview,
                                   std::unique_ptr<DragSizingSubject> subject, bool draggableSides)
    : ElementItem(element, inPreview),
      _subject(subject ? std::move(subject) : DragSizingSubject::of(element)),
      _draggableSides(draggableSides) {}

QPoint StatefulDragArea::cornerDirection(int i) {
  static const std::array<QPoint, 4> directions{QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)};
  return directions[size_t(i & 3)];
}

QPoint StatefulDragArea::borderDirection(int side) {
  static const std::array<QPoint, 4> directions{QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)};
  return directions[size_t(side & 3)];
}

QString StatefulDragArea::borderName(int side) {
  static const std::array<const char *, 4> names{"left", "right", "top", "bottom"};
  return QString::fromLatin1(names[size_t(side & 3)]);
}

Qt::CursorShape StatefulDragArea::_cursorForBorder(const QString &side, double degrees) {
  return drag_sizing::borderCursor(side, degrees);
}

QPointF StatefulDragArea::_calculateCornerPosition(int i) const {
  const WidgetSpecificController *e = element();
  const double w = std::abs(e->width());
  const double h = std::abs(e->height());
  const std::array<QPointF, 4> offsets{QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)};
  const double half = drag_sizing::kHandleSize / 2;
  return QPointF(e->xPos(), e->yPos()) + drag_sizing::turned(offsets[size_t(i & 3)], e->rotation()) -
         QPointF(half, half);
}

StatefulDragArea::BorderInfo StatefulDragArea::_calculateBorderInfo(const QString &side) const {
  if (!element()->isVisible())
    return {};
  std::array<QPointF, 4> p;
  const double half = drag_sizing::kHandleSize / 2;
  for (int i = 0; i < 4; ++i)
    p[size_t(i)] = _calculateCornerPosition(i) + QPointF(half, half);
  static const std::array<std::array<int, 2>, 4> ends{{{0, 3}, {1, 2}, {0, 1}, {3, 2}}};
  int index = -1;
  for (int s = 0; s < 4; ++s)
    if (side == borderName(s))
      index = s;
  if (index < 0)
    return {};
  const QPointF start = p[size_t(ends[size_t(index)][0])];
  const QPointF end = p[size_t(ends[size_t(index)][1])];
  const QPointF v = end - start;
  const double length = std::hypot(v.x(), v.y());
  const double thickness = drag_sizing::kHandleSize / zoom();
  BorderInfo info;
  info.position = (start + end) / 2;
  if (index < 2) {
    info.size = QSizeF(thickness, length);
    info.angle = element()->rotation() * M_PI / 180;
  } else {
    info.size = QSizeF(length, thickness);
    info.angle = std::atan2(v.y(), v.x());
  }
  return info;
}

std::vector<QPointF> StatefulDragArea::snapMarks() const {
  std::vector<QPointF> marks;
  const WidgetSpecificController *e = element();
  const double half = drag_sizing::kHandleSize / 2;
  for (int i = 0; i < 4; ++i) {
    const auto &slot = kDragAreaMarkSlots[size_t(i)];
    if (e->snappingPoints[size_t(slot[0])][size_t(slot[1])])
      marks.push_back(_calculateCornerPosition(i) + QPointF(half, half));
  }
  return marks;
}

QTransform StatefulDragArea::dragAreaContentTransform() const {
  const WidgetSpecificController *e = element();
  QTransform t;
  t.translate(e->xPos(), e->yPos());
  if (e->rotation() != 0)
    t.rotate(e->rotation());
  const double w = std::abs(e->width());
  const double h = std::abs(e->height());
  if (e->isMirrorHorizontal()) {
    t.translate(w, 0);
    t.scale(-1, 1);
  }
  if (e->isMirrorVertical()) {
    t.translate(0, h);
    t.scale(1, -1);
  }
  return t;
}

QRectF StatefulDragArea::computeBounds() const {
  const WidgetSpecificController *e = element();
  if (!e)
    return {};
  const QRectF local(0, 0, std::abs(e->width()), std::abs(e->height()));
  return dragAreaContentTransform().mapRect(local).adjusted(-1, -1, 1, 1);
}

QPainterPath StatefulDragArea::canvasShape() const {
  const WidgetSpecificController *e = element();
  QPainterPath local;
  if (e)
    local.addRect(QRectF(0, 0, std::abs(e->width()), std::abs(e->height())));
  return dragAreaContentTransform().map(local);
}

void StatefulDragArea::paintElement(QPainter *painter) {
  painter->save();
  painter->setTransform(dragAreaContentTransform(), true);
  element()->paintContent(*painter);
  painter->restore();
}

void StatefulDragArea::createHandles() {
  for (int side = 0; side < 4; ++side) {
    auto *bar = new HandleItem(HandleItem::Shape::bar, this);
    bar->onPanStart = [this, side] {
      _movement = {};
      borderPanStart(side);
    };
    bar->onPanUpdate = [this, side](QPointF delta) {
      _movement += delta;
      borderPanUpdate(side, _movement);
    };
    _borders[size_t(side)] = bar;
    _handles.append(bar);
  }
  for (int i = 0; i < 4; ++i) {
    auto *corner = new HandleItem(HandleItem::Shape::square, this);
    corner->onPanStart = [this, i] {
      _movement = {};
      cornerPanStart(i);
    };
    corner->onPanUpdate = [this, i](QPointF delta) {
      _movement += delta;
      cornerPanUpdate(i, _movement);
    };
    _corners[size_t(i)] = corner;
    _handles.append(corner);
  }
}

void StatefulDragArea::layoutHandles() {
  const WidgetSpecificController *e = element();
  const bool shown = handlesShown();
  const double scale = shown ? 1 / zoom() : 0;
  const int canvasRotation = editor() ? editor()->canvasRotation() : 0;
  const double half = drag_sizing::kHandleSize / 2;
  for (int side = 0; side < 4; ++side) {
    const BorderInfo info = _calculateBorderInfo(borderName(side));
    HandleItem *bar = _borders[size_t(side)];
    bar->place(info.position, shown ? info.size : QSizeF(), info.angle * 180 / M_PI, 1);
    bar->setLineWidth(1 / zoom());
    const bool takes = shown && isHighlighted() && borderTakesDrags(side);
    bar->setActive(takes);
    bar->setCursorShape(takes ? _cursorForBorder(borderName(side), e->rotation() + canvasRotation)
                              : Qt::ArrowCursor);
  }
  for (int i = 0; i < 4; ++i) {
    HandleItem *corner = _corners[size_t(i)];
    corner->place(_calculateCornerPosition(i) + QPointF(half, half),
                  QSizeF(drag_sizing::kHandleSize, drag_sizing::kHandleSize), 0, scale);
    corner->setActive(shown && isHighlighted() && cornerTakesDrags(i));
    corner->setCursorShape(cornerCursor(i));
  }
}

bool StatefulDragArea::resizeIgnored() const {
  const LabelEditorController *owner = editor();
  return !owner || owner->cursorChange() || element()->isLocked();
}

void StatefulDragArea::cornerPanStart(int) {
  _resizing = !resizeIgnored();
  if (!_resizing)
    return;
  element()->storeCurrentValues();
  _start = drag_sizing::startOf(*element(), *_subject);
}

void StatefulDragArea::cornerPanUpdate(int i, QPointF movement) {
  if (!_resizing || resizeIgnored())
    return;
  const std::optional<drag_sizing::Result> result =
      drag_sizing::cornerDrag(_start, cornerDirection(i), movement, element()->rotation(), *_subject);
  if (result)
    drag_sizing::apply(*element(), *_subject, *result);
}

void StatefulDragArea::borderPanStart(int side) {
  if (!borderTakesDrags(side)) {
    _resizing = false;
    return;
  }
  cornerPanStart(0);
}

void StatefulDragArea::borderPanUpdate(int side, QPointF movement) {
  if (!_resizing || resizeIgnored() || !borderTakesDrags(side))
    return;
  const std::optional<drag_sizing::Result> result =
      drag_sizing::borderDrag(_start, borderDirection(side), movement, element()->rotation(), *_subject);
  if (result)
    drag_sizing::apply(*element(), *_subject, *result);
}

void StatefulDragArea::selectByTap() {
  LabelEditorController *owner = editor();
  WidgetSpecificController *e = element();
  if (!owner || !e)
    return;
  WidgetManager *manager = owner->widgetManager();
  if (!(KeyEvents::isCommandPressed() || KeyEvents::isShiftPressed())) {
    owner->clearSelection();
    focused();
    if (e->isGroupe())
      highlightGroupMembers();
    return;
  }
  if (const WidgetSpecificController *current = owner->currentWidgetController())
    if (!manager->collidingWidgets.contains(current->uuid()))
      manager->addCollidingWidget(current->uuid());
  manager->addCollidingWidget(e->uuid());
  if (e->isGroupe()) {
    for (const QString &id : e->groupWith()) {
      if (WidgetSpecificController *member = manager->element(id)) {
        member->highLightWidget();
        if (!manager->collidingWidgets.contains(id))
          manager->addCollidingWidget(id);
      }
    }
  }
  highLight();
}

void StatefulDragArea::onTap(QPointF) {
  if (element() && element()->isVisible())
    selectByTap();
}

void StatefulDragArea::onPanEnd() {
  LabelEditorController *owner = editor();
  WidgetSpecificController *e = element();
  if (!owner || e->isLocked() || !e->isVisible() || owner->cursorChange())
    return;
  if (e->isGroupe())
    highlightGroupMembers();
  else
    highLight();
  owner->clearSnappingLines();
  owner->clearSnappingPoints();
}
