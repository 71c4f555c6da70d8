/*
 * Shows the layers as hand-placed rows and turns mouse input on them into selection, toggles and
 * reordering. The editor and its registry own the state: sync compares their display list with the
 * rows at each notification and adds, deletes, highlights or moves rows to match. A row handles
 * its own press, move and release, then calls back into the list: onClick for a click, dragMoved
 * and dragEnded for a drag. Two orders meet here, since _order runs from the top layer down and
 * the registry's list from the bottom up; sync reverses on the way in and dragEnded on the way
 * out.
 */
#include "label_editor/views/leftbar/label_item_object_list.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/key_events.h"
#include "shell/widgets/icon_asset.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kListRowHighlight(0x3F, 0x4A, 0x59);
const QColor kListRowText(0xA3, 0xA3, 0xA3);
const QColor kListRowTextOn(0xFF, 0xFF, 0xFF);
const QColor kListDropLine(0x8C, 0xA1, 0xBF);
// Applies to the icon and description of a hidden element; a toggle that is off uses the value
// below.
constexpr qreal kListHiddenOpacity = 0.35;
constexpr qreal kListDimToggleOpacity = 0.3;
constexpr int kListRightMargin = 8;
constexpr int kListToggleGap = 6;

}  // namespace

// The uuid is copied, so the row can still be looked up and named after its element is destroyed
// and the guarded pointer has become null.
LabelItemRow::LabelItemRow(LabelItemObjectList &list, WidgetSpecificController *element, QWidget *parent)
    : QWidget(parent), _list(list), _element(element), _uuid(element->uuid()) {
  setFixedHeight(Height);
  setCursor(Qt::PointingHandCursor);
  connect(element, &WidgetSpecificController::changed, this, qOverload<>(&QWidget::update));
}

WidgetSpecificController *LabelItemRow::element() const {
  return _element.data();
}

void LabelItemRow::setHighlighted(bool on) {
  if (_highlighted == on)
    return;
  _highlighted = on;
  update();
}

// Measured from the right edge: in a row 200 wide the lock starts at x 178 and the eye, 14 + 6
// further left, at 158; both sit at y 3.
QRect LabelItemRow::lockRect() const {
  return {width() - kListRightMargin - ToggleSize, (Height - ToggleSize) / 2, ToggleSize, ToggleSize};
}

QRect LabelItemRow::eyeRect() const {
  return lockRect().translated(-(ToggleSize + kListToggleGap), 0);
}

void LabelItemRow::paintEvent(QPaintEvent *) {
  if (!_element)
    return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_highlighted || _dragging)
    p.fillRect(rect(), kListRowHighlight);
  const bool visible = _element->isVisible();
  const QColor colour = _highlighted ? kListRowTextOn : kListRowText;
  // 12 * 0.95 gives 11.4, so the icon ends at 30.4 and the text starts at 36. In a row 200 wide
  // the eye is at 158, which leaves 158 - 4 - 36 = 118 for the description.
  const qreal iconSide = IconWidth * IconScale;
  const QRectF icon(Indent, (Height - iconSide) / 2.0, iconSide, iconSide);
  p.setOpacity(visible ? 1.0 : kListHiddenOpacity);
  ui_widgets::paintIcon(p, _element->icon(), icon, colour);
  QFont font = p.font();
  font.setPixelSize(12);
  p.setFont(font);
  p.setPen(colour);
  const int textLeft = int(icon.right()) + 6;
  const QRect text(textLeft, 0, std::max(0, eyeRect().left() - 4 - textLeft), Height);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(_element->description(), Qt::ElideRight, text.width()));
  // The opacity set for the icon and text still holds, so it is set again for each toggle. The
  // lock's depends on isLocked alone: a hidden element that is locked still shows a full-strength
  // lock.
  p.setOpacity(visible ? 1.0 : kListDimToggleOpacity);
  ui_widgets::paintIcon(p,
                        visible ? QStringLiteral("assets/label_editor/eye_open.svg")
                                : QStringLiteral("assets/label_editor/eye_closed.svg"),
                        eyeRect(), colour);
  const bool locked = _element->isLocked();
  p.setOpacity(locked ? 1.0 : kListDimToggleOpacity);
  ui_widgets::paintIcon(p,
                        locked ? QStringLiteral("assets/label_editor/lock_closed.svg")
                               : QStringLiteral("assets/label_editor/lock_open.svg"),
                        lockRect(), colour);
}

void LabelItemRow::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_element)
    return;
  // The hit areas are larger than the icons: 3 px above and below fill the row's 20, and 2 px at
  // the sides still leave the eye and lock areas apart. Returning before _pressed is set keeps a
  // toggle press from becoming a click or a drag.
  const QPoint at = event->position().toPoint();
  // The toggles act at once; each records its own undo entry.
  if (eyeRect().adjusted(-2, -3, 2, 3).contains(at)) {
    _element->updateIsVisible(!_element->isVisible());
    return;
  }
  if (lockRect().adjusted(-2, -3, 2, 3).contains(at)) {
    _element->updateIsLocked(!_element->isLocked());
    return;
  }
  _pressed = true;
  _pressPos = at;
}

void LabelItemRow::mouseMoveEvent(QMouseEvent *event) {
  if (!_pressed)
    return;
  const QPoint at = event->position().toPoint();
  // Small movements still count as a click. Once the drag has begun the distance is no longer
  // tested, so going back to the start does not end it.
  if (!_dragging && (at - _pressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  _dragging = true;
  raise();
  // From the pointer's global place: the row itself moves under it.
  const int listY = _list.mapFromGlobal(event->globalPosition().toPoint()).y();
  // Keeps the grabbed point under the pointer: pressed at y 5 in the row with the pointer at list
  // y 47, the row's top goes to 42.
  move(x(), listY - _pressPos.y());
  _list.dragMoved(this, listY);
}

void LabelItemRow::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !_pressed)
    return;
  _pressed = false;
  const QPoint at = event->position().toPoint();
  if (_dragging) {
    // Cleared before dragEnded, because layoutRows skips a dragged row and would leave this one
    // where it was dropped.
    _dragging = false;
    _list.dragEnded(this, _list.mapFromGlobal(event->globalPosition().toPoint()).y());
    return;
  }
  // Letting go outside the row cancels the click.
  if (!rect().contains(at))
    return;
  const bool toggle = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier) ||
                      KeyEvents::isCommandPressed() || KeyEvents::isShiftPressed();
  _list.onClick(_uuid, toggle);
}

LabelItemObjectList::LabelItemObjectList(LabelEditorController &editor, QWidget *parent)
    : QWidget(parent), _editor(&editor) {
  setObjectName(QStringLiteral("labelItemObjectList"));
  connect(editor.widgetManager(), &WidgetManager::changed, this, &LabelItemObjectList::sync);
  connect(&editor, &LabelEditorController::changed, this, &LabelItemObjectList::sync);
  sync();
}

LabelItemObjectList::~LabelItemObjectList() = default;

LabelItemRow *LabelItemObjectList::row(int index) const {
  return index >= 0 && index < _order.size() ? _rows.value(_order[index]) : nullptr;
}

// While a multi-selection exists the current element counts only if it is listed there too.
bool LabelItemObjectList::isSelected(const WidgetSpecificController &element) const {
  if (!_editor)
    return false;
  const QStringList &selection = _editor->collidingWidgets();
  if (!selection.isEmpty())
    return selection.contains(element.uuid());
  return _editor->currentWidgetController() == &element;
}

// Rows are reused where uuid and element object both match, so an ongoing drag or a highlight
// survives a notification that does not concern that row.
void LabelItemObjectList::sync() {
  if (!_editor)
    return;
  const QList<WidgetManager::Element> &display = _editor->labelItemsDisplay();
  QStringList order;
  order.reserve(display.size());
  QHash<QString, WidgetSpecificController *> wanted;
  // Walks backwards, since the last layer lies on top: layers A, B, C become rows C, B, A. Null
  // entries get no row.
  for (auto it = display.crbegin(); it != display.crend(); ++it) {
    if (!*it)
      continue;
    order.append((*it)->uuid());
    wanted.insert((*it)->uuid(), it->get());
  }
  // Rows whose element left, or whose uuid now names another object, go.
  for (auto it = _rows.begin(); it != _rows.end();) {
    WidgetSpecificController *element = wanted.value(it.key());
    // The lookup gives null for a uuid no longer displayed. erase returns the next entry, so the
    // iterator advances on its own in the other branch.
    if (!element || it.value()->element() != element) {
      delete it.value();
      it = _rows.erase(it);
    } else {
      ++it;
    }
  }
  for (const QString &uuid : order) {
    if (!_rows.contains(uuid)) {
      auto *made = new LabelItemRow(*this, wanted.value(uuid), this);
      // A child made after its parent is on screen stays hidden until it is shown.
      made->show();
      _rows.insert(uuid, made);
    }
  }
  for (LabelItemRow *shown : std::as_const(_rows))
    shown->setHighlighted(shown->element() && isSelected(*shown->element()));
  // A change of selection alone leaves the uuids in the same order and ends here, without touching
  // the geometry.
  if (order != _order) {
    _order = order;
    setFixedHeight(int(_order.size()) * LabelItemRow::Height);
    layoutRows();
  }
}

// Row i goes to y = i * 20. The dragged row is left out, as its place follows the pointer until
// the release.
void LabelItemObjectList::layoutRows() {
  for (int i = 0; i < _order.size(); ++i)
    if (LabelItemRow *shown = _rows.value(_order[i]); shown && !shown->isDragged())
      shown->setGeometry(0, i * LabelItemRow::Height, width(), LabelItemRow::Height);
}

void LabelItemObjectList::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutRows();
}

QSize LabelItemObjectList::sizeHint() const {
  return {175, int(_order.size()) * LabelItemRow::Height};
}

void LabelItemObjectList::onClick(const QString &uuid, bool toggle) {
  if (!_editor)
    return;
  WidgetManager *registry = _editor->widgetManager();
  WidgetSpecificController *element = registry->element(uuid);
  // The element may have been removed or hidden since the row was drawn.
  if (!element || !element->isVisible())
    return;
  const QStringList group = element->isGroupe() ? element->groupWith() : QStringList();
  if (!toggle) {
    // Clears first, so the focus and the group's highlights below belong to the new selection
    // alone.
    _editor->clearSelection();
    element->requestFocus();
    for (const QString &member : group)
      if (WidgetSpecificController *other = registry->element(member))
        other->highLightWidget();
    return;
  }
  WidgetSpecificController *current = _editor->currentWidgetController();
  // Brings a single selection into the multi-selection: with A current and nothing else chosen,
  // toggling B must end with both A and B.
  if (current && !registry->collidingWidgets.contains(current->uuid()))
    registry->addCollidingWidget(current->uuid());
  if (registry->collidingWidgets.contains(uuid)) {
    registry->removeCollidingWidget(uuid);
    element->unHighLightWidget();
    for (const QString &member : group) {
      if (registry->collidingWidgets.contains(member))
        registry->removeCollidingWidget(member);
      if (WidgetSpecificController *other = registry->element(member))
        other->unHighLightWidget();
    }
    // An element taken out must not stay current: the next toggle would put it back.
    if (WidgetSpecificController *now = _editor->currentWidgetController();
        now && !registry->collidingWidgets.contains(now->uuid()))
      _editor->setCurrentWidgetController(registry->collidingWidgets.isEmpty()
                                              ? nullptr
                                              : registry->element(registry->collidingWidgets.last()));
    return;
  }
  registry->addCollidingWidget(uuid);
  element->requestFocus();
  for (const QString &member : group)
    if (!registry->collidingWidgets.contains(member))
      registry->addCollidingWidget(member);
}

void LabelItemObjectList::reorder(int oldIndex, int newIndex) {
  if (!_editor)
    return;
  WidgetManager *registry = _editor->widgetManager();
  const int count = int(registry->labelItemsDisplay.size());
  if (oldIndex < 0 || oldIndex >= count || newIndex < 0 || newIndex > count)
    return;
  // Taking the layer out shifts those above it down by one. Moving 0 to slot 3 therefore inserts
  // at 2, while moving 3 to slot 1 inserts at 1. Slots 1 and 2 both leave layer 1 in place; then
  // only the rows are laid out again, which returns a dragged one.
  const int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
  if (target == oldIndex) {
    layoutRows();
    return;
  }
  registry->labelItemsDisplay.move(oldIndex, target);
  // The list was changed directly, so the notification has to be sent by hand.
  registry->notifyListeners();
  // Kept without an undo entry, but a new layer order is a change a close or an
  // auto-save must not lose.
  _editor->markDocumentEdited();
}

// Rounds to the nearest boundary between rows: y 47 gives 2.35 and slot 2, y 50 gives slot 3.
// Places above or below the rows are clamped to the first or last slot.
int LabelItemObjectList::slotAt(int y) const {
  return std::clamp(qRound(y / double(LabelItemRow::Height)), 0, int(_order.size()));
}

void LabelItemObjectList::dragMoved(LabelItemRow *, int y) {
  const int slot = slotAt(y);
  if (slot != _dropSlot) {
    _dropSlot = slot;
    update();
  }
}

void LabelItemObjectList::dragEnded(LabelItemRow *dragged, int y) {
  const int slot = slotAt(y);
  _dropSlot = -1;
  update();
  const int fromRow = _order.indexOf(dragged->uuid());
  const int count = int(_order.size());
  if (fromRow < 0) {
    layoutRows();
    return;
  }
  // Rows run top layer first; the layers bottom first.
  reorder(count - 1 - fromRow, count - slot);
  layoutRows();
}

void LabelItemObjectList::paintEvent(QPaintEvent *) {
  if (_dropSlot < 0)
    return;
  QPainter p(this);
  // Keeps the 2 px line inside the widget at both ends: slot 0 is drawn around y 1, and slot 3 of
  // a list 60 high around y 59. The inner max keeps the clamp's bounds in order when the list has
  // no height.
  const int y = std::clamp(_dropSlot * LabelItemRow::Height, 1, std::max(1, height() - 1));
  p.fillRect(QRect(LabelItemRow::Indent - 4, y - 1, width() - LabelItemRow::Indent, 2), kListDropLine);
}
