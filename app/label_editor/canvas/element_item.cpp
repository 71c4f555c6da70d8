/*
 * Shows one element on the canvas and turns mouse input on it and its handles into selection,
 * moves and pan callbacks. The element holds the data: its changed signal leads to sync, which
 * recomputes the bounds, handles and snap marks, while the element reaches back through the
 * highlight and focus callbacks bound here. Bounds and painting use canvas units, and the item's
 * own pos() is only an offset that followMove builds up. Handles are made at the first highlight,
 * may be put off while the view defers them, and then follow the fade.
 */
#include "label_editor/canvas/element_item.h"

#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/rotation_pivot.h"
#include "label_editor/utils/key_events.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {
long long elementItemPaints = 0;
constexpr qint64 kElementFadeMs = 250;
}  // namespace

HandleItem::HandleItem(Shape shape, QGraphicsItem *parent) : QGraphicsObject(parent), _shape(shape) {
  // A handle takes no button until setActive turns it on, so a press on an idle one reaches what
  // lies beneath.
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void HandleItem::place(QPointF centre, QSizeF size, double degrees, double scale) {
  // The bounding rectangle depends on the size alone, and the scene must be told before it
  // changes.
  if (size != _size) {
    prepareGeometryChange();
    _size = size;
  }
  // The centre is in canvas units; the element's item may have shifted with a move.
  setPos(parentItem() ? centre - parentItem()->pos() : centre);
  // Qt prepares a geometry change for every turn or scale set, even an unchanged one.
  if (rotation() != degrees)
    setRotation(degrees);
  if (this->scale() != scale)
    setScale(scale);
}

void HandleItem::setCursorShape(Qt::CursorShape shape) {
  // The shape alone is not enough to skip the call: the stored shape can equal the wanted one
  // before any cursor has been set.
  if (_cursorShape == shape && hasCursor())
    return;
  _cursorShape = shape;
  setCursor(shape);
}

void HandleItem::setFade(qreal fade) {
  if (fade == _fade)
    return;
  _fade = fade;
  update();
}

void HandleItem::setActive(bool active) {
  _active = active;
  // A marker is only drawn, so it stays without buttons even when active.
  setAcceptedMouseButtons(active && _shape != Shape::marker ? Qt::LeftButton : Qt::NoButton);
}

QRectF HandleItem::boundingRect() const {
  const double pad = _shape == Shape::bar ? 0 : 1;
  return QRectF(-_size.width() / 2 - pad, -_size.height() / 2 - pad, _size.width() + 2 * pad,
                _size.height() + 2 * pad);
}

void HandleItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  const QRectF r(-_size.width() / 2, -_size.height() / 2, _size.width(), _size.height());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->save();
  // The fade multiplies the opacity the painter already has, so an item that is itself translucent
  // stays so.
  painter->setOpacity(painter->opacity() * _fade);
  switch (_shape) {
    case Shape::square:
    case Shape::circle: {
      painter->setPen(QPen(QColor::fromRgba(canvas_colors::handleBlue), 1));
      painter->setBrush(Qt::white);
      // Half the pen's width is taken off each side, so the outline stays inside the handle's
      // size.
      const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
      if (_shape == Shape::square)
        painter->drawRect(inner);
      else
        painter->drawEllipse(inner);
      break;
    }
    case Shape::bar: {
      QPen pen(QColor::fromRgba(canvas_colors::handleBlue));
      pen.setWidthF(_lineWidth);
      pen.setCapStyle(Qt::FlatCap);
      painter->setPen(pen);
      // The longer side gives the line's direction: a bar of 4 x 20 is drawn upright, one of 20 x
      // 4 lying.
      if (_size.width() <= _size.height())
        painter->drawLine(QPointF(0, r.top()), QPointF(0, r.bottom()));
      else
        painter->drawLine(QPointF(r.left(), 0), QPointF(r.right(), 0));
      break;
    }
    case Shape::marker: {
      QPen pen(QColor::fromRgba(canvas_colors::snapRed), 1.5);
      pen.setCapStyle(Qt::RoundCap);
      painter->setPen(pen);
      const QRectF m = r.adjusted(1.5, 1.5, -1.5, -1.5);
      painter->drawLine(m.topLeft(), m.bottomRight());
      painter->drawLine(m.topRight(), m.bottomLeft());
      break;
    }
  }
  painter->restore();
}

void HandleItem::mousePressEvent(QGraphicsSceneMouseEvent *event) {
  // Ignoring the press passes it to the item beneath; accepting it makes this handle the receiver
  // of the moves and the release.
  if (!_active || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  _moving = false;
  _lastScene = event->scenePos();
  event->accept();
}

void HandleItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
  const QPointF delta = event->scenePos() - _lastScene;
  if (delta.isNull())
    return;
  // The pan starts at the first real movement, not at the press, so a press without movement can
  // still count as a tap. The owner becomes the live item before onPanStart runs and stays so
  // until onPanEnd has returned.
  if (!_moving) {
    _moving = true;
    if (auto *owner = dynamic_cast<ElementItem *>(topLevelItem()))
      if (LabelCanvasView *view = LabelCanvasView::of(this))
        view->setLiveItem(owner);
    if (onPanStart)
      onPanStart();
  }
  _lastScene = event->scenePos();
  if (onPanUpdate)
    onPanUpdate(delta);
}

void HandleItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *) {
  if (_moving && onPanEnd)
    onPanEnd();
  if (_moving)
    if (LabelCanvasView *view = LabelCanvasView::of(this))
      view->setLiveItem(nullptr);
  // Read before _moving is cleared, since the flag is the only thing that tells a tap from a drag.
  const bool tapped = !_moving;
  _moving = false;
  if (tapped && onTap)
    onTap();
}

ElementItem::ElementItem(WidgetSpecificController *element, bool inPreview)
    : _element(element), _inPreview(inPreview), _fade([this](qreal value) { onFadeValue(value); }) {
  // Without this flag the setFocus call in focused() would have no effect.
  setFlag(ItemIsFocusable);
  setAcceptedMouseButtons(Qt::LeftButton);
  connect(element, &WidgetSpecificController::changed, this, &ElementItem::sync);
  connect(element, &WidgetSpecificController::snappingStateChanged, this, &ElementItem::syncSnapping);
  if (LabelEditorController *owner = element->labelEditorController()) {
    // Hidden handles are laid out when they are shown next (highLight).
    const auto relayout = [this] {
      // Handles that are fading out are no longer highlighted but still on screen, so the fade's
      // value is asked too.
      if (_handlesMade && (_highlighted || _fade.value() > 0))
        layoutHandles();
    };
    connect(owner, &LabelEditorController::zoomChanged, this, relayout);
    connect(owner, &LabelEditorController::canvasRotationChanged, this, relayout);
  }
  if (!_inPreview) {
    // The print capture looks for the editor's own copy only.
    element->setViewMounted(true);
    bindCallbacks();
  }
  _bounds = computeBounds();
  setVisible(element->isVisible());
}

ElementItem::~ElementItem() {
  if (LabelCanvasView *view = LabelCanvasView::of(this)) {
    if (view->liveItem() == this)
      view->setLiveItem(nullptr);
    view->noteSnapMarks(this, {});
  }
  if (_element && !_inPreview) {
    // The callbacks are replaced by empty functions rather than cleared: other code calls them
    // without a check, and calling an empty std::function throws.
    _element->setViewMounted(false);
    _element->highLightWidget = [] {};
    _element->unHighLightWidget = [] {};
    _element->requestFocus = [] {};
  }
}

void ElementItem::bindCallbacks() {
  // The callbacks are stored in the element and can be called after this item is gone; the guarded
  // pointer makes them do nothing then.
  QPointer<ElementItem> self(this);
  _element->highLightWidget = [self] {
    if (self)
      self->highLight();
  };
  _element->unHighLightWidget = [self] {
    if (self)
      self->unfocused();
  };
  _element->requestFocus = [self] {
    if (self)
      self->focused();
  };
}

LabelEditorController *ElementItem::editor() const {
  return _element ? _element->labelEditorController() : nullptr;
}

double ElementItem::zoom() const {
  const LabelEditorController *owner = editor();
  // Callers divide by the zoom, so a missing editor or a zoom of zero or less counts as 1.
  return owner && owner->zoom() > 0 ? owner->zoom() : 1.0;
}

QTransform ElementItem::contentTransform() const {
  QTransform t;
  if (!_element)
    return t;
  t.translate(_element->xPos(), _element->yPos());
  if (_element->rotation() != 0)
    t.rotate(_element->rotation());
  // A negative size mirrors the content about the anchor: with a width of -50 and no rotation, the
  // local x of 10 lands at xPos - 10. The scale comes last in the code and so acts first on a
  // point, before the turn and the shift.
  t.scale(_element->width() < 0 ? -1 : 1, _element->height() < 0 ? -1 : 1);
  return t;
}

QRectF ElementItem::computeBounds() const {
  if (!_element)
    return {};
  const QRectF local(0, 0, _element->displayWidth(), _element->displayHeight());
  // A little room for anti-aliased edges.
  return contentTransform().mapRect(local).adjusted(-1, -1, 1, 1);
}

void ElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) {
  ++elementItemPaints;
  if (!_element)
    return;
  const QPointF shift = pos();
  // The common case of an item that has not been shifted skips both translations.
  if (shift.isNull()) {
    paintElement(painter);
    return;
  }
  // The element paints in canvas units.
  painter->translate(-shift);
  paintElement(painter);
  painter->translate(shift);
}

QPainterPath ElementItem::shape() const {
  const QPointF shift = pos();
  return shift.isNull() ? canvasShape() : canvasShape().translated(-shift);
}

bool ElementItem::contains(const QPointF &point) const {
  // The scene asks in item coordinates; adding pos() gives the canvas point that the overridable
  // test works with.
  return canvasContains(point + pos());
}

QPainterPath ElementItem::canvasShape() const {
  QPainterPath path;
  path.addRect(_bounds);
  return path;
}

bool ElementItem::canvasContains(const QPointF &canvasPoint) const {
  return canvasShape().contains(canvasPoint);
}

// A cheap path for a plain move, used when the element's position changes by the same delta.
// Bounds and pos() shift together, so the picture in item coordinates stays as it was and needs no
// geometry change or new layout.
void ElementItem::followMove(QPointF delta) {
  if (!_element)
    return;
  _bounds.translate(delta);
  moveBy(delta.x(), delta.y());
  // An element whose snapping state has just become empty may still have marks on the canvas;
  // _hasSnapMarks lets this last call take them away.
  if (_element->snappingStateBits() != 0 || _hasSnapMarks)
    syncSnapping();
}

void ElementItem::paintElement(QPainter *painter) {
  painter->save();
  // Combined with the painter's transform, not set in its place, or the view's zoom and scroll
  // would be lost.
  painter->setTransform(contentTransform(), true);
  _element->paintContent(*painter);
  painter->restore();
}

long long ElementItem::paintCount() {
  return elementItemPaints;
}

void ElementItem::resetPaintCount() {
  elementItemPaints = 0;
}

void ElementItem::noteCanvasArea() {
  if (LabelCanvasView *view = LabelCanvasView::of(this))
    view->noteItemArea(this);
}

// Letting go clears the live item only if it is this one, so another item's drag is left alone.
void ElementItem::setLiveOnCanvas(bool live) {
  if (LabelCanvasView *view = LabelCanvasView::of(this)) {
    if (live)
      view->setLiveItem(this);
    else if (view->liveItem() == this)
      view->setLiveItem(nullptr);
  }
}

void ElementItem::sync() {
  if (!_element)
    return;
  // The area is noted twice, here with the old bounds and handles and again below with the new
  // ones, so that both the place left and the place taken are known to the view.
  noteCanvasArea();
  const QRectF bounds = computeBounds();
  if (bounds != _bounds) {
    // Must come before _bounds changes, as the scene still needs the old rectangle to find and
    // repaint the item.
    prepareGeometryChange();
    _bounds = bounds;
  }
  if (isVisible() != _element->isVisible())
    setVisible(_element->isVisible());
  if (_handlesMade)
    layoutHandles();
  update();
  noteCanvasArea();
  syncSnapping();
}

void ElementItem::syncSnapping() {
  if (!_element || _inPreview)
    return;
  // Snap marks show on elements that were never selected too; the canvas draws them.
  if (LabelCanvasView *view = LabelCanvasView::of(this)) {
    // A hidden element hands over an empty list, which removes the marks it had.
    const std::vector<QPointF> marks = _element->isVisible() ? snapMarks() : std::vector<QPointF>{};
    _hasSnapMarks = !marks.empty();
    view->noteSnapMarks(this, marks);
  }
}

void ElementItem::setHandlesActive(bool active) {
  for (HandleItem *handle : _handles)
    if (handle->shapeKind() != HandleItem::Shape::marker)
      handle->setActive(active);
}

void ElementItem::onFadeValue(qreal value) {
  // Handles still due are placed before a frame of their fade shows them.
  if (_handlesDue) {
    // This comes back into onFadeValue through applyHandles, but settleHandles clears _handlesDue
    // first, so the second call goes on to the code below.
    settleHandles();
    return;
  }
  noteCanvasArea();
  for (HandleItem *handle : _handles) {
    if (handle->shapeKind() == HandleItem::Shape::marker)
      continue;
    // At the start of a fade in the value is 0 and the highlight alone keeps the handle visible;
    // in a fade out the value does, until it reaches 0.
    handle->setFade(value);
    // Highlighted handles take the pointer from the start of their fade in.
    handle->setVisible(value > 0 || _highlighted);
  }
  noteCanvasArea();
}

HandleFadeTick *ElementItem::fadeTick() const {
  LabelCanvasView *view = LabelCanvasView::of(this);
  return view ? view->handleFadeTick() : nullptr;
}

// Brings the handles in line with _highlighted and the fade's present value. It reads the state
// and not what changed, so one call is enough after several changes.
void ElementItem::applyHandles() {
  if (!_handlesMade) {
    // Handles never shown need not exist.
    if (!_highlighted)
      return;
    _handlesMade = true;
    createHandles();
    // New handles are placed before the area is noted only where a drag's pictures
    // take that area; they are laid out below in any case.
    if (const LabelCanvasView *view = LabelCanvasView::of(this); view && view->liveItem()) {
      layoutHandles();
      onFadeValue(_fade.value());
    }
  }
  noteCanvasArea();
  setHandlesActive(_highlighted);
  layoutHandles();
  onFadeValue(_fade.value());
}

void ElementItem::handlesChanged() {
  LabelCanvasView *view = LabelCanvasView::of(this);
  if (view && view->defersHandles()) {
    // The view is told once, however often the highlight flips before it settles the handles; only
    // the last state is applied then.
    if (!_handlesDue) {
      _handlesDue = true;
      view->noteHandlesDue(this);
    }
    return;
  }
  applyHandles();
}

void ElementItem::settleHandles() {
  if (!_handlesDue)
    return;
  _handlesDue = false;
  // The item may have left the scene or lost its element since the handles were put off.
  if (scene() && _element)
    applyHandles();
}

void ElementItem::highLight() {
  // The item's own flags first: a band update asks every element, most of them
  // unchanged.
  if (_highlighted || _inPreview || !scene() || !_element || !_element->isVisible())
    return;
  // Set before handlesChanged, which reads it to decide whether handles must be created and take
  // the pointer.
  _highlighted = true;
  handlesChanged();
  _fade.animateTo(1, kElementFadeMs, fadeTick());
}

void ElementItem::unfocused() {
  if (!_highlighted || _inPreview || !scene())
    return;
  _highlighted = false;
  // The handles stop taking the mouse as soon as this is applied, though they stay visible until
  // the fade ends.
  handlesChanged();
  _fade.animateTo(0, kElementFadeMs, fadeTick());
}

void ElementItem::focused() {
  if (!scene() || _inPreview || !_element || !_element->isVisible())
    return;
  highLight();
  // Asked again while it is current with its panel shown (the band asks once per hit),
  // nothing would change: the editor is not told again.
  const LabelEditorController *owner = editor();
  const SidebarContent *panel = owner ? &owner->sidebarContentValue() : nullptr;
  const bool alreadyFocused = owner && owner->currentWidgetController() == _element &&
                              panel->showsElement() && panel->element == _element;
  if (!alreadyFocused)
    _element->onFocusChange();
  if (!hasFocus())
    setFocus();
}

bool ElementItem::commandPressed() const {
  return KeyEvents::isCommandPressed();
}

void ElementItem::highlightGroupMembers() {
  LabelEditorController *owner = editor();
  if (!owner)
    return;
  // Ids that no longer belong to an element are skipped.
  for (const QString &id : _element->groupWith())
    if (WidgetSpecificController *member = owner->widgetManager()->element(id))
      member->highLightWidget();
}

void ElementItem::tapSelect() {
  LabelEditorController *owner = editor();
  if (!owner || !_element)
    return;
  WidgetManager *manager = owner->widgetManager();
  // With the command key a tap adds to the selection. If A is current and B is tapped, A goes in
  // first and then B, each only if absent; a tap on an element already selected does not take it
  // out.
  if (commandPressed() && owner->currentWidgetController()) {
    const QString current = owner->currentWidgetController()->uuid();
    if (!manager->collidingWidgets.contains(current))
      manager->addCollidingWidget(current);
    if (!manager->collidingWidgets.contains(_element->uuid()))
      manager->addCollidingWidget(_element->uuid());
    if (_element->isGroupe())
      highlightGroupMembers();
    else
      highLight();
    return;
  }
  // The old selection goes first, since clearing it after focused() could undo the new highlight.
  owner->clearSelection();
  focused();
  if (_element->isGroupe())
    highlightGroupMembers();
}

void ElementItem::beginBodyDrag() {
  LabelEditorController *owner = editor();
  WidgetManager *manager = owner->widgetManager();
  // The values are stored before the first step moves anything: one snapshot for a selection of
  // two or more, otherwise this element's own values.
  if (manager->collidingWidgets.size() >= 2)
    owner->undoRedoController()->addMultiUpdateSnapshot(manager->collidingWidgets);
  else
    _element->storeCurrentValues();
  focused();
  // A drag of an element outside the selection drops that selection. With no selection the
  // highlight of every other element goes, and a drag of a selected element keeps the selection
  // whole.
  if (!manager->collidingWidgets.isEmpty() && !manager->collidingWidgets.contains(_element->uuid())) {
    for (const QString &id : manager->collidingWidgets)
      if (WidgetSpecificController *member = manager->element(id))
        member->unHighLightWidget();
    manager->collidingWidgets.clear();
  } else if (manager->collidingWidgets.isEmpty()) {
    for (const auto &other : manager->labelItemsDisplay)
      if (other.get() != _element)
        other->unHighLightWidget();
  }
  // A remainder from an earlier drag would otherwise make this one break away from a snap line too
  // early.
  _pendingSnapX = 0;
  _pendingSnapY = 0;
}

void ElementItem::bodyDragUpdate(QPointF delta, bool moveGroupMembers) {
  LabelEditorController *owner = editor();
  WidgetManager *manager = owner->widgetManager();
  const double hold = owner->labelSnappingDistance();
  if (!owner->snappingLines().empty()) {
    // While the element is snapped, small steps on that axis are held back and summed below. With
    // a hold of 5 and steps of 2, it stands still at sums of 2 and 4, then moves by 6 at once and
    // the sum starts again from 0.
    const double stepX = std::abs(delta.x()) < hold && _element->isVerticalSnapping ? 0 : delta.x();
    const double stepY = std::abs(delta.y()) < hold && _element->isHorizontalSnapping ? 0 : delta.y();
    if (stepX != 0 || stepY != 0)
      _element->addToPosition(stepX, stepY);
    if (_element->isVerticalSnapping) {
      _pendingSnapX += delta.x();
      if (std::abs(_pendingSnapX) > hold) {
        _element->addToPosition(_pendingSnapX, 0);
        _pendingSnapX = 0;
      }
    }
    if (_element->isHorizontalSnapping) {
      _pendingSnapY += delta.y();
      if (std::abs(_pendingSnapY) > hold) {
        _element->addToPosition(0, _pendingSnapY);
        _pendingSnapY = 0;
      }
    }
  } else {
    _element->addToPosition(delta.x(), delta.y());
  }
  if (moveGroupMembers && _element->isGroupe()) {
    const bool inMultiSelection = manager->collidingWidgets.size() >= 2;
    for (const QString &id : _element->groupWith()) {
      WidgetSpecificController *member = manager->element(id);
      // The element may be listed in its own group and has already been moved above. Members that
      // are also part of a multiple selection are left out here.
      if (member && member != _element && !(inMultiSelection && manager->collidingWidgets.contains(id)))
        member->addToPosition(delta.x(), delta.y(), false);
    }
  }
  // The handles are hidden during the drag; onPanEnd brings them back.
  if (manager->collidingWidgets.isEmpty() || manager->collidingWidgets.contains(_element->uuid()))
    unfocused();
  // Comes after the moves, so the lines are worked out from the new positions; the next step reads
  // them to choose between held and free movement.
  owner->updateSnappingLines();
}

bool ElementItem::acceptsPressAt(QPointF) const {
  return true;
}

void ElementItem::onTap(QPointF) {
  if (_element && _element->isVisible())
    tapSelect();
}

void ElementItem::onPanStart(QPointF) {
  LabelEditorController *owner = editor();
  if (!owner || _element->isLocked() || !_element->isVisible() || owner->cursorChange())
    return;
  // With the command key the drag starts by copying, and beginBodyDrag with its stored values and
  // selection changes is left out.
  if (commandPressed()) {
    owner->copySelectedWidgets(_element);
    return;
  }
  beginBodyDrag();
}

void ElementItem::onPanUpdate(QPointF delta) {
  LabelEditorController *owner = editor();
  // Asked again at each step, because the element can be locked or hidden while the drag is under
  // way.
  if (!owner || _element->isLocked() || !_element->isVisible() || owner->cursorChange())
    return;
  bodyDragUpdate(delta, true);
}

void ElementItem::onPanEnd() {
  LabelEditorController *owner = editor();
  if (!owner || _element->isLocked() || !_element->isVisible() || owner->cursorChange())
    return;
  highLight();
  owner->clearSnappingLines();
  owner->clearSnappingPoints();
}

void ElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event) {
  // A press that acceptsPressAt refuses is ignored and goes on to the item beneath.
  if (_inPreview || !_element || event->button() != Qt::LeftButton || !acceptsPressAt(event->scenePos())) {
    event->ignore();
    return;
  }
  _pressed = true;
  _moving = false;
  _lastScene = event->scenePos();
  event->accept();
}

void ElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event) {
  if (!_pressed || !_element)
    return;
  const QPointF delta = event->scenePos() - _lastScene;
  if (delta.isNull())
    return;
  if (!_moving) {
    _moving = true;
    setLiveOnCanvas(true);
    // The start gets the press position, and the first delta is measured from there too, so the
    // movement that began the drag is not lost.
    onPanStart(_lastScene);
  }
  _lastScene = event->scenePos();
  onPanUpdate(delta);
}

void ElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event) {
  if (!_pressed || !_element)
    return;
  _pressed = false;
  if (_moving) {
    onPanEnd();
    // The item stays live until onPanEnd has restored its handles and cleared the snap lines.
    setLiveOnCanvas(false);
  } else {
    onTap(event->scenePos());
  }
  _moving = false;
}
