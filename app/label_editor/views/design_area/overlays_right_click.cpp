/*
 * Builds, paints and runs the canvas's right-click menu in one widget whose rows and icons are
 * plain rectangles. At the first show build() makes the commands and icon groups, relayout() turns
 * them into rectangles, and buildIn() starts the opening animation. A click becomes a Hit, and
 * activate() passes it on to onPressed(), to a section's toggle or to runRowThenClose(). Commands
 * and icons share one numbering, the commands first and then the icons group by group, which
 * layout(), onPressed() and _btns must all follow. Closing goes through builtOutDelay(), whose
 * _closing flag stops later clicks from running anything.
 */
#include "label_editor/views/design_area/overlays_right_click.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/editor_command_guard.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/alignment_editor.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/editor_overlays.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace label_editor {

namespace right_click_menu {

// One clipboard serves all menus. It is created at first use, and the menu entries test each of
// its functions before calling it, so a function that was not set makes its entry do nothing.
MenuClipboard &installedClipboard() {
  static MenuClipboard clipboard;
  return clipboard;
}

// Wider than hasCurrent(): several selected elements with no current one pass here but fail there.
bool hasSelection(LabelEditorController &e) {
  return e.currentWidgetController() || !e.collidingWidgets().isEmpty();
}
bool hasCurrent(LabelEditorController &e) {
  return e.currentWidgetController() != nullptr;
}

// Runs a menu entry; an error it raises is logged and the menu goes on closing.
void runEntry(const QString &name, LabelEditorController &editor, const EditorAction &action) {
  if (action)
    editor_command_guard::run(name, [&] { action(editor); });
}

QColor dimGrey() {
  return QColor::fromRgba(ui_widgets::colors::iconDisabled);
}

}  // namespace right_click_menu

// ---- ListItemWidgets

QColor ListItemWidgets::labelColor() const {
  // Disabled is tested first, so a delete row with nothing to delete is grey, not red.
  if (!enabled)
    return right_click_menu::dimGrey();
  return isDelete ? QColor::fromRgba(ui_widgets::colors::deleteRed) : QColor(Qt::white);
}

void ListItemWidgets::paint(QPainter &p, const QRectF &row) const {
  if (hovered) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
    p.drawRoundedRect(row.adjusted(5, 0, -5, 0), 4, 4);
  }
  const QRectF inner = row.adjusted(13, 0, -12, 0);
  const QFont font = ui_widgets::uiFont(12);
  const QFontMetricsF fm(font);
  p.setFont(font);
  // The column grows for a shortcut longer than it ("Ctrl+Shift+↑" at this size).
  const qreal column =
      shortcut.isEmpty() ? 0 : std::max(ShortcutWidth, std::ceil(fm.horizontalAdvance(shortcut)));
  // At the width of 198 that open() passes, the inner row is 198 - 13 - 12 = 173 wide. A row
  // without a shortcut gives all of it to the label; otherwise the label gets what the shortcut
  // column leaves and is elided there, so the two texts do not overlap.
  const qreal labelWidth = inner.width() - column;
  p.setPen(labelColor());
  p.drawText(QRectF(inner.left(), inner.top(), labelWidth, inner.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             fm.elidedText(label, Qt::ElideRight, labelWidth));
  if (!shortcut.isEmpty()) {
    p.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
    p.drawText(QRectF(inner.right() - column, inner.top(), column, inner.height()),
               Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
  }
}

// A click on a disabled row ends here: nothing runs, and the menu stays open because only
// onPressed() would have closed it.
void ListItemWidgets::press() const {
  if (enabled && onPressed)
    onPressed(index);
}

// ---- AlignIconWidgets

AlignIconWidgets::AlignIconWidgets(LabelEditorController &editor, QList<IconGroup> groups, int commandCount,
                                   std::function<void(int)> onPressed)
    : isAlignExpanded(editor.isAlignExpanded),
      isCanvasRotationExpanded(editor.isCanvasRotationExpanded),
      isSeqExpander(editor.isSeqExpander),
      _editor(&editor),
      _groups(std::move(groups)),
      _commandCount(commandCount),
      _onPressed(std::move(onPressed)) {}

// A rotation part's index is a position in this list, so the text layout() shows and the angle
// activate() applies come from the same entry: index 1 is 90 degrees in both.
const QList<int> &AlignIconWidgets::rotations() {
  static const QList<int> degrees{0, 90, 180, 270};
  return degrees;
}

const QList<AlignIconWidgets::OrderRow> &AlignIconWidgets::orderRows() {
  // The keys that really do these: Control+Up/Down to the front and back, with Shift
  // one layer (Shift+arrows alone nudge the selection).
  static const QList<OrderRow> rows{
      {"order_front", "Ctrl+↑", &LabelEditorController::bringToFront},
      {"order_back", "Ctrl+↓", &LabelEditorController::bringToBack},
      {"order_forward", "Ctrl+Shift+↑", &LabelEditorController::bringToNextLayer},
      {"order_backward", "Ctrl+Shift+↓", &LabelEditorController::bringToPreviousLayer},
  };
  return rows;
}

bool AlignIconWidgets::expanded(Section section) const {
  switch (section) {
    case Section::align:
      return isAlignExpanded;
    case Section::canvasRotation:
      return isCanvasRotationExpanded;
    case Section::order:
      return isSeqExpander;
  }
  return false;
}

// Writes both copies of the flag: layout() reads the one here, while the editor's copy is what the
// constructor of the next menu starts from, so a section stays open from one menu to the next. The
// parts already laid out are stale after this, so the caller must lay out again.
void AlignIconWidgets::toggle(Section section) {
  switch (section) {
    case Section::align:
      isAlignExpanded = !isAlignExpanded;
      _editor->isAlignExpanded = isAlignExpanded;
      break;
    case Section::canvasRotation:
      isCanvasRotationExpanded = !isCanvasRotationExpanded;
      _editor->isCanvasRotationExpanded = isCanvasRotationExpanded;
      break;
    case Section::order:
      isSeqExpander = !isSeqExpander;
      _editor->isSeqExpander = isSeqExpander;
      break;
  }
}

void AlignIconWidgets::pressIcon(int index) const {
  if (_onPressed)
    _onPressed(index);
}

// Reordering needs at least two elements on the label and a single target, either the current
// element or the only selected one. With five elements, three of them selected and none current,
// the rows are off.
bool AlignIconWidgets::orderEnabled() const {
  return _editor->labelItems().size() >= 2 &&
         (_editor->currentWidgetController() || _editor->collidingWidgets().size() == 1);
}

std::vector<AlignIconWidgets::Part> AlignIconWidgets::layout(qreal top, qreal width) const {
  using M = OverlaysRightClick;
  // The parts are stacked by moving y down from top, in content coordinates: x starts at the
  // menu's left edge and scrolling is not included. A collapsed section contributes just its
  // divider and header.
  std::vector<Part> parts;
  qreal y = top;
  const auto header = [&](Section section, const char *key) {
    parts.push_back({PartKind::divider, QRectF(0, y, width, 1)});
    y += 1;
    parts.push_back({PartKind::header, QRectF(0, y, width, M::HeaderHeight), int(section), true,
                     i18n::tr(QString::fromLatin1(key))});
    y += M::HeaderHeight;
  };

  header(Section::align, "align_and_spaced");
  if (isAlignExpanded) {
    // Continues the numbering after the commands. With nine commands the six align icons get 9 to
    // 14 and the two spacing icons 15 and 16; an empty group takes no numbers, so skipping it
    // shifts nothing.
    int index = _commandCount;
    for (const IconGroup &group : _groups) {
      if (group.items.isEmpty())
        continue;
      parts.push_back(
          {PartKind::groupTitle, QRectF(0, y, width, M::GroupTitleHeight), -1, true, group.title});
      y += M::GroupTitleHeight;
      for (int i = 0; i < group.items.size(); ++i) {
        const IconItem &item = group.items[i];
        const QRectF cell(13 + i * M::IconPitch, y, M::IconPitch, M::IconRowHeight);
        // The icon's test runs now and its result is kept in the part, so it is asked again only
        // at the next layout.
        parts.push_back(
            {PartKind::icon, cell, index + i, item.enabled && item.enabled(*_editor), {}, {}, item.icon});
      }
      index += int(group.items.size());
      y += M::IconRowHeight;
    }
  }

  header(Section::canvasRotation, "canvasRotation");
  if (isCanvasRotationExpanded) {
    for (int i = 0; i < rotations().size(); ++i) {
      parts.push_back({PartKind::rotation, QRectF(0, y, width, M::RowHeight), i, true,
                       QString::number(rotations()[i]) + QChar(0x00B0)});
      y += M::RowHeight;
    }
  }

  header(Section::order, "order");
  if (isSeqExpander) {
    const bool enabled = orderEnabled();
    for (int i = 0; i < orderRows().size(); ++i) {
      const OrderRow &row = orderRows()[i];
      // The shortcut is read as UTF-8 because of its arrows: each is three bytes long, which
      // fromLatin1 would turn into three wrong characters.
      parts.push_back({PartKind::order, QRectF(0, y, width, M::RowHeight), i, enabled,
                       i18n::tr(QString::fromLatin1(row.key)), QString::fromUtf8(row.shortcut)});
      y += M::RowHeight;
    }
  }
  return parts;
}

// ---- OverlaysRightClick

OverlaysRightClick::OverlaysRightClick(LabelEditorController &editor,
                                       shell::OverlayControllers &overlayControllers, qreal left, qreal top,
                                       int time, qreal width, QWidget *parent)
    : QWidget(parent),
      _editor(&editor),
      _overlay(&overlayControllers),
      _overlayAlive(overlayControllers.aliveToken()),
      _left(left),
      _top(top),
      _time(time),
      _width(width) {
  setObjectName(QStringLiteral("canvasRightClickMenu"));
  // Without tracking, Qt reports moves only while a button is held, and rows would not light up
  // under a resting button.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  // Every animation step repaints the widget; qOverload picks the update() without arguments from
  // QWidget's overloads.
  connect(&_scale, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(&_opacity, &ui_widgets::ClockAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

OverlaysRightClick::~OverlaysRightClick() = default;

// Takes effect for a menu that is already open too, since its entries look the clipboard up when
// they run. The enabled state of its rows does not follow, as build() has already fixed it.
void OverlaysRightClick::setClipboard(MenuClipboard clipboard) {
  right_click_menu::installedClipboard() = std::move(clipboard);
}

const MenuClipboard &OverlaysRightClick::clipboard() {
  return right_click_menu::installedClipboard();
}

void OverlaysRightClick::open(EditableArea &area, QPointF windowPosition) {
  LabelEditorController *editor = area.editor();
  if (!editor)
    return;
  shell::OverlayControllers &overlay = editor_overlays::of(*editor);
  // The overlay takes ownership of the menu. The last two arguments are the animation duration,
  // 100, and the panel width, 198.
  overlay.showOverlay(std::make_unique<OverlaysRightClick>(*editor, overlay, windowPosition.x(),
                                                           windowPosition.y(), 100, 198));
}

QList<RightClickMenuItem> OverlaysRightClick::_initializeMenuItems() {
  using namespace right_click_menu;
  const auto tr = [](const char *key) { return i18n::tr(QString::fromLatin1(key)); };
  return {
      {tr("cut"), QStringLiteral("Ctrl+X"), hasSelection,
       [](LabelEditorController &e) {
         if (const auto &cut = clipboard().cut)
           cut(e);
       }},
      {tr("copy"), QStringLiteral("Ctrl+C"), hasSelection,
       [](LabelEditorController &e) {
         if (const auto &copy = clipboard().copy)
           copy(e);
       }},
      {tr("paste"), QStringLiteral("Ctrl+V"),
       [](LabelEditorController &e) { return clipboard().hasSnapshots && clipboard().hasSnapshots(e); },
       [](LabelEditorController &e) {
         if (const auto &paste = clipboard().paste)
           paste(e);
       }},
      {tr("delete"), QStringLiteral("Delete"), hasSelection,
       [](LabelEditorController &e) { e.removeCurrentWidget(); }},
      {tr("selectAll"), QStringLiteral("Ctrl+A"), [](LabelEditorController &) { return true; },
       [](LabelEditorController &e) { e.selectAllWidgets(); }},
      // The current element alone, recorded first.
      {tr("lockOrUnlock"), QStringLiteral("Ctrl+L"), hasCurrent,
       [](LabelEditorController &e) {
         // The row's enabled state dates from build(), so the current element is looked up again
         // at the click in case it has gone since.
         if (WidgetSpecificController *current = e.currentWidgetController())
           current->updateIsLocked(!current->isLocked());
       }},
      {tr("group"), QStringLiteral("Ctrl+G"),
       [](LabelEditorController &e) {
         // Grouping needs two or more selected elements and a current one outside any group.
         // Ungroup asks for a current element inside a group, so the two rows are not enabled
         // together.
         const WidgetSpecificController *current = e.currentWidgetController();
         return e.collidingWidgets().size() >= 2 && current && !current->isGrouped();
       },
       [](LabelEditorController &e) { e.groupWidgets(); }},
      {tr("ungroup"), QStringLiteral("Ctrl+Shift+G"),
       [](LabelEditorController &e) {
         const WidgetSpecificController *current = e.currentWidgetController();
         return current && current->isGrouped();
       },
       [](LabelEditorController &e) { e.cancelGroupWidgets(); }},
      {tr("DEF_LANG_CANCEL_2"), QStringLiteral("Ctrl+Z"),
       [](LabelEditorController &e) { return !e.undoRedoController()->undoList().isEmpty(); },
       [](LabelEditorController &e) { e.undoRedoController()->undo(); }},
  };
}

QList<IconGroup> OverlaysRightClick::_initializeIconGroups() {
  using namespace right_click_menu;
  // Turns an alignment operation into a menu action. Only the member pointer is captured; the
  // alignment editor is fetched from the editor at the click.
  const auto align = [](void (AlignmentEditor::*operation)()) {
    return [operation](LabelEditorController &e) { (e.alignmentEditor()->*operation)(); };
  };
  // Spacing moves what lies between the outer elements, so it takes at least three.
  const auto spaced = [](LabelEditorController &e) { return e.collidingWidgets().size() >= 3; };
  return {
      {i18n::tr(QStringLiteral("align")),
       {
           {QStringLiteral("assets/label_editor/align_left.svg"), hasSelection,
            align(&AlignmentEditor::widgetAlignmentLeft)},
           {QStringLiteral("assets/label_editor/align_horizontalcenter.svg"), hasCurrent,
            align(&AlignmentEditor::widgetAlignmentHorizontalCenter)},
           {QStringLiteral("assets/label_editor/align_right.svg"), hasSelection,
            align(&AlignmentEditor::widgetAlignmentRight)},
           {QStringLiteral("assets/label_editor/align_top.svg"), hasSelection,
            align(&AlignmentEditor::widgetAlignmentTop)},
           {QStringLiteral("assets/label_editor/align_verticalcenter.svg"), hasCurrent,
            align(&AlignmentEditor::widgetAlignmentVerticalCenter)},
           {QStringLiteral("assets/label_editor/align_bottom.svg"), hasSelection,
            align(&AlignmentEditor::widgetAlignmentBottom)},
       }},
      // The first picture shows elements spread between two horizontal lines: it
      // spaces them vertically.
      {i18n::tr(QStringLiteral("spaced")),
       {
           {QStringLiteral("assets/label_editor/distribution_horizontalcenter.svg"), spaced,
            align(&AlignmentEditor::widgetAlignmentVerticalSpaced)},
           {QStringLiteral("assets/label_editor/distribution_verticalcenter.svg"), spaced,
            align(&AlignmentEditor::widgetAlignmentHorizontalSpaced)},
       }},
  };
}

int OverlaysRightClick::_getTotalIconItems() const {
  int total = 0;
  for (const IconGroup &group : _iconGroups)
    total += int(group.items.size());
  return total;
}

// The position in the shared numbering, the reverse of the walk in onPressed(). The second icon of
// the second group is 9 + 6 + 1 = 16. The position itself is not checked against the group's size.
int OverlaysRightClick::_getIconButtonIndex(int group, int position) const {
  int index = int(_menuItems.size());
  for (int g = 0; g < group && g < _iconGroups.size(); ++g)
    index += int(_iconGroups[g].items.size());
  return index + position;
}

// Any position outside the groups counts as disabled, as does every icon once the editor is gone.
bool OverlaysRightClick::_isIconItemEnabled(int group, int position) const {
  if (!_editor || group < 0 || group >= _iconGroups.size() || position < 0 ||
      position >= _iconGroups[group].items.size())
    return false;
  const IconItem &item = _iconGroups[group].items[position];
  return item.enabled && item.enabled(*_editor);
}

void OverlaysRightClick::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A widget can be shown more than once. Building again would replace the rows and replay the
  // opening animation, so only the first show does it.
  if (_built)
    return;
  _built = true;
  build();
  buildIn();
}

void OverlaysRightClick::build() {
  // Both lists must be filled before anything below: the size of _btns and the first icon number
  // given to the sections are counted from them.
  _menuItems = _initializeMenuItems();
  _iconGroups = _initializeIconGroups();
  _duration = _time;
  // One rectangle for each number, here 9 commands + 8 icons = 17, empty until relayout() fills
  // them.
  _btns.assign(size_t(_menuItems.size() + _getTotalIconItems()), QRectF());
  if (_editor)
    _sections = std::make_unique<AlignIconWidgets>(*_editor, _iconGroups, int(_menuItems.size()),
                                                   [this](int index) { onPressed(index); });
  _rows.clear();
  for (int i = 0; i < _menuItems.size(); ++i) {
    const RightClickMenuItem &item = _menuItems[i];
    ListItemWidgets row;
    row.label = item.label;
    row.shortcut = item.shortcut;
    row.index = i;
    // Tested once, when the menu is built; a change of selection while the menu is open does not
    // alter the row.
    row.enabled = _editor && item.enabled && item.enabled(*_editor);
    row.onPressed = [this](int index) { onPressed(index); };
    // Index 3 is the delete entry's place in _initializeMenuItems(). Adding or moving an entry
    // above it means changing this number too, or another row turns red.
    row.isDelete = i == 3;
    _rows.append(row);
  }
  relayout();
}

void OverlaysRightClick::relayout() {
  // Rectangles are kept in content coordinates, without the menu's position or scroll. Drawing,
  // hit testing and the rect getters add or remove those themselves, so scrolling needs no new
  // layout.
  for (int i = 0; i < _rows.size(); ++i)
    _btns[size_t(i)] = QRectF(0, Gap + i * RowHeight, _width, RowHeight);
  const qreal sectionsTop = Gap + _rows.size() * RowHeight + Gap;
  _parts = _sections ? _sections->layout(sectionsTop, _width) : std::vector<AlignIconWidgets::Part>{};
  // Icon rectangles are emptied first and then set only for icons that were laid out, so an icon
  // of a collapsed section keeps a null rectangle, which iconRect() takes to mean that it is not
  // on show.
  for (size_t i = size_t(_rows.size()); i < _btns.size(); ++i)
    _btns[i] = QRectF();
  for (const AlignIconWidgets::Part &part : _parts)
    if (part.kind == AlignIconWidgets::PartKind::icon && part.index >= 0 && size_t(part.index) < _btns.size())
      _btns[size_t(part.index)] = part.rect;
  // Collapsing a section can leave the scroll past the new end. Say the content shrinks from 600
  // to 500 in a panel 400 high: a scroll of 200 is brought back to 100. This must follow the new
  // _parts, from which contentHeight() is measured.
  _scroll = std::clamp<qreal>(_scroll, 0, std::max<qreal>(0, contentHeight() - panelRect().height()));
  // The parts moved: what the pointer was over is found again on its next move.
  _hovered.part = -1;
  update();
}

// The rows alone set the height when there are no parts; otherwise the lowest part does.
// relayout() and wheelEvent() take the scroll limit from this.
qreal OverlaysRightClick::contentHeight() const {
  qreal bottom = Gap + _rows.size() * RowHeight + Gap;
  for (const AlignIconWidgets::Part &part : _parts)
    bottom = std::max(bottom, part.rect.bottom());
  return bottom + Gap;
}

QRectF OverlaysRightClick::panelRect() const {
  // Never taller than the window below its top, so a long menu scrolls.
  const qreal room = height() > 0 ? height() - _top : MaxHeight;
  // MinHeight has the last word, even when the room below the menu's top is smaller. This also
  // keeps the upper bound at or above the lower one, which std::clamp requires.
  const qreal maxHeight = std::max(MinHeight, std::min(MaxHeight, room));
  return QRectF(_left, _top, _width, std::clamp(contentHeight(), MinHeight, maxHeight));
}

QRectF OverlaysRightClick::commandRect(int index) const {
  if (index < 0 || index >= _rows.size())
    return {};
  return _btns[size_t(index)].translated(_left, _top - _scroll);
}

// Empty for a command's number, for one past the last icon and for an icon in a collapsed section.
// Like the other rect getters it gives the place at full scale, even while the menu is still
// growing.
QRectF OverlaysRightClick::iconRect(int index) const {
  if (index < _rows.size() || size_t(index) >= _btns.size() || _btns[size_t(index)].isNull())
    return {};
  const QRectF cell = _btns[size_t(index)].translated(_left, _top - _scroll);
  return QRectF(cell.center() - QPointF(IconSize / 2, IconSize / 2), QSizeF(IconSize, IconSize));
}

// An index means something different for each kind, such as a section for a header and a list
// position for a rotation, so both must match.
QRectF OverlaysRightClick::partRect(AlignIconWidgets::PartKind kind, int index) const {
  for (const AlignIconWidgets::Part &part : _parts)
    if (part.kind == kind && part.index == index)
      return part.rect.translated(_left, _top - _scroll);
  return {};
}

QRectF OverlaysRightClick::headerRect(AlignIconWidgets::Section section) const {
  return partRect(AlignIconWidgets::PartKind::header, int(section));
}
QRectF OverlaysRightClick::rotationRect(int row) const {
  return partRect(AlignIconWidgets::PartKind::rotation, row);
}
QRectF OverlaysRightClick::orderRect(int row) const {
  return partRect(AlignIconWidgets::PartKind::order, row);
}

bool OverlaysRightClick::isEnabledAt(int index) const {
  if (index >= 0 && index < _rows.size())
    return _rows[index].enabled;
  // An icon on show answers with the state kept at the last layout, the one it is painted with.
  // One in a collapsed section has no part, so its test is run afresh below.
  for (const AlignIconWidgets::Part &part : _parts)
    if (part.kind == AlignIconWidgets::PartKind::icon && part.index == index)
      return part.enabled;
  // An icon of a collapsed section: its group's test.
  for (int g = 0; g < _iconGroups.size(); ++g)
    for (int i = 0; i < _iconGroups[g].items.size(); ++i)
      if (_getIconButtonIndex(g, i) == index)
        return _isIconItemEnabled(g, i);
  return false;
}

// The animations.

void OverlaysRightClick::buildIn() {
  // paintEvent() draws nothing at zero opacity, so the opacity is set first; the menu then grows
  // from half size to full size almost opaque.
  _opacity.setValue(0.99);
  _scale.setValue(0.5);
  _scale.animateTo(1, _duration, ui_widgets::popupScaleCurve());
  QPointer<OverlaysRightClick> self(this);
  // A menu dismissed while still opening must not be marked as shown later, hence the test of
  // _closing.
  core::clock().callAfter(_duration, this, [self] {
    if (self && !self->_closing)
      self->_shown = true;
  });
  update();
}

void OverlaysRightClick::buildOut() {
  // With a duration of 100, the shrinking runs from 0 to 100 and the fade begins at 25, while
  // builtOutDelay() has the overlay hide the menu at 100.
  _scale.animateTo(0.5, _duration, ui_widgets::popupScaleCurve());
  core::clock().callAfter(_duration / 4, this, [this] {
    _shown = false;
    _opacity.animateTo(0, _duration);
  });
}

void OverlaysRightClick::builtOutDelay() {
  if (_closing)
    return;
  // Set before anything else, so a second call, such as a click outside after an entry has run,
  // neither restarts the animation nor hides the overlay twice.
  _closing = true;
  buildOut();
  // Taken off only while the overlay shows this menu under the generation it opened with.
  const QVariant generation = property(shell::OverlayControllers::GenerationProperty);
  core::clock().callAfter(_duration, this, [this, generation] {
    // The overlay controllers may go away during the wait. The expired token tells so, and
    // _overlay is then not touched.
    if (_overlayAlive.expired())
      return;
    if (generation.isValid())
      _overlay->hideOverlay(generation.toLongLong());
    else
      _overlay->hideOverlay();
  });
}

// Does not test whether the entry is enabled; press() and activate() have done so before calling.
void OverlaysRightClick::onPressed(int index) {
  if (_closing || !_editor)
    return;
  LabelEditorController &editor = *_editor;
  if (index >= 0 && index < _menuItems.size()) {
    right_click_menu::runEntry(_menuItems[index].label, editor, _menuItems[index].action);
  } else if (index >= _menuItems.size()) {
    // Counts the groups down to find the icon. For index 15 the rest is 6, which is past the six
    // align icons; less those six it is 0, the first spacing icon.
    int rest = index - int(_menuItems.size());
    for (const IconGroup &group : _iconGroups) {
      if (rest < group.items.size()) {
        right_click_menu::runEntry(group.title, editor, group.items[rest].action);
        break;
      }
      rest -= int(group.items.size());
    }
  }
  // The entry may have closed the menu's editor meanwhile; the close still runs.
  builtOutDelay();
}

// Runs the action at once but leaves the menu standing for one more duration. With 100, the row
// runs at 0, closing starts at 100 and the overlay is told to hide the menu at 200. _rowRan blocks
// a second row during the wait, when _closing is not yet set.
void OverlaysRightClick::runRowThenClose(const std::function<void()> &action) {
  // One row per menu: it is on its way out.
  if (_closing || _rowRan)
    return;
  _rowRan = true;
  if (_editor)
    editor_command_guard::run(QStringLiteral("menu row"), action);
  QPointer<OverlaysRightClick> self(this);
  core::clock().callAfter(_duration, this, [self] {
    if (self && self->isVisible())
      self->builtOutDelay();
  });
}

// Input.

QPointF OverlaysRightClick::toPanel(const QPointF &windowPoint) const {
  // Undoes the scaling of paintEvent(), which keeps the panel's top left corner fixed. With the
  // corner at (100, 100) and a scale of 0.5, the window point (150, 120) becomes (200, 140). A
  // scale of zero is replaced by 1 to avoid dividing by it.
  const qreal s = _scale.value();
  const QPointF corner(_left, _top);
  return corner + (windowPoint - corner) / (s > 0 ? s : 1);
}

OverlaysRightClick::Hit OverlaysRightClick::hitAt(const QPointF &windowPoint) const {
  const QPointF p = toPanel(windowPoint);
  const QRectF panel = panelRect();
  // Rows scrolled out of the panel still have rectangles, so a point outside the panel must be
  // turned away before they are searched.
  if (!panel.contains(p))
    return {};
  const QPointF inContent = p - QPointF(_left, _top - _scroll);
  for (int i = 0; i < _rows.size(); ++i)
    if (_btns[size_t(i)].contains(inContent))
      return {i, -1};
  for (size_t i = 0; i < _parts.size(); ++i) {
    const AlignIconWidgets::Part &part = _parts[i];
    // Dividers and group titles give no hit, so they neither light up nor take clicks.
    if (part.kind != AlignIconWidgets::PartKind::divider &&
        part.kind != AlignIconWidgets::PartKind::groupTitle && part.rect.contains(inContent))
      return {-1, int(i)};
  }
  return {};
}

void OverlaysRightClick::activate(const Hit &hit) {
  if (hit.command >= 0) {
    _rows[hit.command].press();
    return;
  }
  if (hit.part < 0 || !_editor)
    return;
  // Taken by value: relayout() below replaces _parts, and a reference into it would not survive
  // that.
  const AlignIconWidgets::Part part = _parts[size_t(hit.part)];
  if (!part.enabled)
    return;
  switch (part.kind) {
    // A header leaves the menu open and only folds or unfolds its section. _sections exists here,
    // because without it there are no parts to hit.
    case AlignIconWidgets::PartKind::header:
      _sections->toggle(AlignIconWidgets::Section(part.index));
      relayout();
      break;
    case AlignIconWidgets::PartKind::icon:
      _sections->pressIcon(part.index);
      break;
    case AlignIconWidgets::PartKind::rotation: {
      const int degrees = AlignIconWidgets::rotations()[part.index];
      // The action holds a guarded pointer, so it does nothing if the editor has been destroyed.
      QPointer<LabelEditorController> editor = _editor;
      runRowThenClose([editor, degrees] {
        if (editor)
          editor->updateCanvasRotation(degrees);
      });
      break;
    }
    case AlignIconWidgets::PartKind::order: {
      const auto action = AlignIconWidgets::orderRows()[part.index].action;
      QPointer<LabelEditorController> editor = _editor;
      runRowThenClose([editor, action] {
        if (editor)
          ((*editor).*action)();
      });
      break;
    }
    default:
      break;
  }
}

void OverlaysRightClick::mousePressEvent(QMouseEvent *event) {
  event->accept();  // nothing below the layer gets the press
  _pressed = {};
  if (_closing)
    return;
  if (!panelRect().contains(toPanel(event->position()))) {
    // Outside the panel a left or right press dismisses the menu; any other button is swallowed
    // without effect.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
      builtOutDelay();
    return;
  }
  if (event->button() == Qt::LeftButton)
    _pressed = hitAt(event->position());
}

void OverlaysRightClick::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
  const Hit pressed = _pressed;
  _pressed = {};
  if (_closing || event->button() != Qt::LeftButton || (pressed.command < 0 && pressed.part < 0))
    return;
  // The release must land on the same target as the press. Pressing on cut and letting go over
  // copy runs neither, which gives the user a way to back out.
  if (hitAt(event->position()) == pressed)
    activate(pressed);
}

void OverlaysRightClick::mouseMoveEvent(QMouseEvent *event) {
  const Hit hit = hitAt(event->position());
  if (hit == _hovered)
    return;
  // A command's highlight is a flag in its row and has to be cleared by hand, whereas a part's
  // highlight is worked out in paintEvent() by comparing its index with _hovered.
  if (_hovered.command >= 0)
    _rows[_hovered.command].hovered = false;
  _hovered = hit;
  if (hit.command >= 0)
    _rows[hit.command].hovered = true;
  update();
}

void OverlaysRightClick::wheelEvent(QWheelEvent *event) {
  // Accepted even outside the panel, so the wheel does not reach what lies below the menu.
  event->accept();
  if (!panelRect().contains(toPanel(event->position())))
    return;
  const qreal maxScroll = std::max<qreal>(0, contentHeight() - panelRect().height());
  // Qt reports 120 for one notch of a common wheel, so a notch moves one row; a finer step of 30
  // moves a quarter of a row. Turning the wheel up gives a positive delta and lowers the scroll.
  _scroll = std::clamp<qreal>(_scroll - event->angleDelta().y() / 120.0 * RowHeight, 0, maxScroll);
  update();
}

// Painting.

void OverlaysRightClick::paintPart(QPainter &p, const AlignIconWidgets::Part &part, bool hovered) const {
  using Kind = AlignIconWidgets::PartKind;
  // paintEvent() has already shifted the painter by the menu's position and scroll, so the content
  // rectangle is used as it is.
  const QRectF r = part.rect;
  switch (part.kind) {
    case Kind::divider:
      p.fillRect(QRectF(r.left() + 8, r.top(), r.width() - 16, 1),
                 QColor::fromRgba(ui_widgets::colors::menuBorder));
      break;
    case Kind::header: {
      if (hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
        p.drawRoundedRect(r.adjusted(5, 2, -5, -2), 4, 4);
      }
      const bool open = _sections && _sections->expanded(AlignIconWidgets::Section(part.index));
      const QRectF arrow(r.left() + 13, r.center().y() - 5, 10, 10);
      // The icon is turned about its own centre: it points down for an open section and, turned by
      // -90 degrees, right for a collapsed one. The restore keeps the title from being turned with
      // it.
      p.save();
      p.translate(arrow.center());
      if (!open)
        p.rotate(-90);
      ui_widgets::paintIcon(p, QStringLiteral("assets/label_editor/down_arrow.svg"), QRectF(-5, -5, 10, 10),
                            QColor(Qt::white));
      p.restore();
      p.setFont(ui_widgets::uiFont(12, 600));
      p.setPen(QColor(Qt::white));
      p.drawText(r.adjusted(29, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part.text);
      break;
    }
    case Kind::groupTitle:
      p.setFont(ui_widgets::uiFont(11));
      p.setPen(QColor::fromRgba(ui_widgets::colors::hintGrey));
      p.drawText(r.adjusted(13, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, part.text);
      break;
    case Kind::icon: {
      if (hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(ui_widgets::colors::menuRowHighlight));
        p.drawRoundedRect(QRectF(r.center() - QPointF(10, 10), QSizeF(20, 20)), 4, 4);
      }
      const QRectF icon(r.center() - QPointF(IconSize / 2, IconSize / 2), QSizeF(IconSize, IconSize));
      ui_widgets::paintIcon(p, part.icon, icon,
                            part.enabled ? QColor(Qt::white) : right_click_menu::dimGrey());
      break;
    }
    case Kind::rotation:
    case Kind::order: {
      // This row is borrowed for its painting alone and has no callback; clicks on rotation and
      // order rows go through activate().
      ListItemWidgets row;
      row.label = part.text;
      row.shortcut = part.shortcut;
      row.enabled = part.enabled;
      row.hovered = hovered;
      row.paint(p, r);
      break;
    }
  }
}

void OverlaysRightClick::paintEvent(QPaintEvent *) {
  if (_rows.isEmpty() || _opacity.value() <= 0)
    return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(_opacity.value());
  const qreal s = _scale.value();
  // Scales about the panel's top left corner, which stays put while the menu grows. toPanel() must
  // stay the inverse of these three steps, or clicks during the animation miss their rows.
  p.translate(_left, _top);
  p.scale(s, s);
  p.translate(-_left, -_top);
  const QRectF box = panelRect();
  // The shadow is four faint layers reaching 2, 1.5, 1 and 0.5 px beyond the panel and set 2 px
  // lower. Where they overlap they add up, so it darkens towards the panel.
  for (int i = 4; i >= 1; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 16));
    p.drawRoundedRect(box.translated(0, 2).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), Radius + i / 2.0,
                      Radius + i / 2.0);
  }
  p.setPen(QPen(QColor::fromRgba(ui_widgets::colors::menuBorder), 1));
  // The half pixel inset below puts the 1 px border on whole pixels at full scale, so it is not
  // smeared over two.
  p.setBrush(QColor::fromRgba(ui_widgets::colors::menuBack));
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
  QPainterPath clip;
  clip.addRoundedRect(box.adjusted(1, 1, -1, -1), Radius, Radius);
  // Set before the painter moves by the scroll, so the clip stays with the panel while the content
  // slides under it; after the move it would scroll along.
  p.setClipPath(clip);
  p.translate(_left, _top - _scroll);
  for (int i = 0; i < _rows.size(); ++i)
    _rows[i].paint(p, _btns[size_t(i)]);
  for (size_t i = 0; i < _parts.size(); ++i)
    paintPart(p, _parts[i], _hovered.part == int(i));
}

}  // namespace label_editor
