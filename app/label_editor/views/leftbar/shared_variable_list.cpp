/*
 * Lists the data linker's shared variables, one row each, and runs creating, renaming, deleting
 * and the settings dialog from there. The linker owns the variables; syncRows rebuilds the row
 * order from its list and refreshRows applies the highlight held in _selectedIndex. Rows pass
 * their presses to the list: a left click opens the settings, a right click a menu whose choice
 * comes back through a callback. Just one rename field exists at a time, placed over its row's
 * name, and while it is open clicks and menus are refused. Work that finishes later holds weak or
 * guarded pointers and looks indexes up again, because the variable, a row or the list may be gone
 * by then.
 */
#include "label_editor/views/leftbar/shared_variable_list.h"

#include "core/clock.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/data_link/link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/data_linking/shared_variable_setting_dialog.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/leftbar/shared_variable_menu.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "printers/printer_page_hooks.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/icon_asset.h"
#include "shell/widgets/overlay_slot.h"
#include "shell/widgets/ui_style.h"
#include "shell/widgets/whole_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace {

const QColor kRowHighlight(0x3F, 0x4A, 0x59);
const QColor kRowText(0xA3, 0xA3, 0xA3);
const QColor kRowTextOn(0xFF, 0xFF, 0xFF);
const char *const kShareIcon = "assets/label_editor/chip_share.svg";
const char *const kAddIcon = "assets/label_editor/add_circle.svg";

// The button under the list: a plus and "New Shared Variable".
class NewSharedVariableButton : public QWidget {
 public:
  NewSharedVariableButton(std::function<void()> onPressed, QWidget *parent)
      : QWidget(parent), _onPressed(std::move(onPressed)) {
    setObjectName(QStringLiteral("NewSharedVariableButton"));
    setFixedHeight(SharedVariableRow::Height);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads underMouse
    // and would otherwise show a stale colour.
    setAttribute(Qt::WA_Hover);
  }

  // One text, not "New" + " " + the noun: Czech and Spanish make "new" agree with it.
  QString label() const { return i18n::tr(QStringLiteral("newSharedVariable")); }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse();
    if (hovered)
      p.fillRect(rect(), QColor::fromRgba(ui_widgets::colors::disabledFill));
    const QColor colour = hovered ? kRowTextOn : kRowText;
    const int icon = SharedVariableRow::IconSize;
    ui_widgets::paintIcon(p, QString::fromLatin1(kAddIcon),
                          QRectF(SharedVariableRow::Indent, (height() - icon) / 2.0, icon, icon), colour);
    p.setPen(colour);
    p.setFont(ui_widgets::uiFont(12));
    // The text starts 6 px after the icon and stops 4 px before the right edge, hence the 10 taken
    // from the width.
    const QRect text(SharedVariableRow::Indent + icon + 6, 0, width() - SharedVariableRow::Indent - icon - 10,
                     height());
    // Whole: a label too long for the bar's width takes two lines, a little smaller.
    ui_widgets::drawText(p, ui_widgets::wholeTextIn(label(), QRectF(text), ui_widgets::uiFont(12),
                                                    Qt::AlignVCenter | Qt::AlignLeft, 9));
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // Acts on release inside the button, so dragging off it before letting go cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onPressed)
      _onPressed();
  }

 private:
  std::function<void()> _onPressed;
};

}  // namespace

// ---- the row ----

SharedVariableRow::SharedVariableRow(SharedVariableList &list,
                                     std::shared_ptr<SharedVariableLinkInformation> variable, QWidget *parent)
    : QWidget(parent), _list(list), _variable(std::move(variable)) {
  setObjectName(QStringLiteral("SharedVariableRow"));
  setFixedHeight(Height);
  // A press takes the focus, so a rename field elsewhere loses it and commits.
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::PointingHandCursor);
  // Covers changes to the variable itself, such as its name, without a new pass over the rows.
  connect(_variable.get(), &LinkInformation::changed, this, [this] { update(); });
}

void SharedVariableRow::setHighlighted(bool on) {
  if (on == _highlighted)
    return;
  _highlighted = on;
  update();
}

QString SharedVariableRow::typeText() const {
  return SharedVariableList::typeText(*_variable);
}

// Measured with the same 10 px font that paintEvent uses, plus 2 px to spare. If the bracketed
// text is 40 wide in a row of 200, the rectangle is 42 wide and runs from 150 to 192.
QRect SharedVariableRow::typeRect() const {
  QFont font = ui_widgets::uiFont(10);
  const int w =
      QFontMetrics(font).horizontalAdvance(QStringLiteral("[") + typeText() + QStringLiteral("]")) + 2;
  return {width() - 8 - w, 0, w, height()};
}

// Serves both the painted name and the rename field's geometry, so the two line up. It ends 6 px
// before the type text and shrinks to zero width, not below, in a narrow row.
QRect SharedVariableRow::nameRect() const {
  const int left = Indent + IconSize + 6;
  return {left, 4, std::max(0, typeRect().left() - 6 - left), height() - 8};
}

void SharedVariableRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (_highlighted)
    p.fillRect(rect(), kRowHighlight);
  const QColor colour = _highlighted ? kRowTextOn : kRowText;
  ui_widgets::paintIcon(p, QString::fromLatin1(kShareIcon),
                        QRectF(Indent, (height() - IconSize) / 2.0, IconSize, IconSize), colour);
  // The field is a child of the row it renames; the name is left out there so that it does not
  // show around the field.
  const bool renaming = _list.renameField() && _list.renameField()->parentWidget() == this;
  if (!renaming) {
    p.setPen(colour);
    p.setFont(ui_widgets::uiFont(12));
    // Takes back the 4 px inset meant for the field, giving the text the row's full height.
    const QRect name = nameRect().adjusted(0, -4, 0, 4);
    p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(_variable->sharedVariableName(), Qt::ElideRight, name.width()));
  }
  p.setOpacity(0.7);
  p.setPen(colour);
  p.setFont(ui_widgets::uiFont(10));
  p.drawText(typeRect(), Qt::AlignVCenter | Qt::AlignRight,
             QStringLiteral("[") + typeText() + QStringLiteral("]"));
}

void SharedVariableRow::mousePressEvent(QMouseEvent *event) {
  // Positions in _rows match those in the linker's list as of the last syncRows, so this index
  // also serves as the selected index.
  const int index = int(std::find(_list._rows.begin(), _list._rows.end(), this) - _list._rows.begin());
  if (event->button() == Qt::RightButton) {
    _list.onRightClick(_variable, index, event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  // The renamed row is no button: its field takes the clicks.
  if (_list.renameField() && _list.renameField()->parentWidget() == this)
    return;
  _list.onClick(_variable, index);
}

// The field belongs to no layout, so it has to follow the row's width by hand.
void SharedVariableRow::resizeEvent(QResizeEvent *) {
  if (_list.renameField() && _list.renameField()->parentWidget() == this)
    _list.renameField()->setGeometry(nameRect());
}

// ---- the list ----

SharedVariableList::SharedVariableList(LabelEditorController &editor, QWidget *parent)
    : QWidget(parent), _editor(&editor), _dataLinker(editor.dataLinker()) {
  setObjectName(QStringLiteral("SharedVariableList"));
  // A press beside the rows takes the focus too, which ends an open rename by committing it.
  setFocusPolicy(Qt::ClickFocus);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Made without a parent, like the label below; addWidget gives each to the list.
  auto *rows = new QWidget();
  _rowsColumn = new QVBoxLayout(rows);
  _rowsColumn->setContentsMargins(0, 0, 0, 0);
  _rowsColumn->setSpacing(0);
  column->addWidget(rows);
  _empty = new QLabel();
  _empty->setObjectName(QStringLiteral("noSharedVariable"));
  _empty->setAlignment(Qt::AlignCenter);
  _empty->setFont(ui_widgets::uiFont(12));
  _empty->setStyleSheet(QStringLiteral("color: #8E8E8E; padding: 6px 0;"));
  column->addWidget(_empty);
  _newButton = new NewSharedVariableButton([this] { startCreating(); }, this);
  column->addWidget(_newButton);

  _refresh = new CoalescedRefresh([this] { syncRows(); }, this);
  connect(_dataLinker, &DataLinker::changed, _refresh, &CoalescedRefresh::schedule);
  // Has to come last: syncRows uses the rows' layout and the empty label, and refreshRows at its
  // end updates the button.
  syncRows();
}

SharedVariableList::~SharedVariableList() {
  // A menu still shown goes with the list; its choice can no longer be taken.
  _menuSlot.reset();
}

// A variable without an inner link, or with a type not named here, gets the dataTypeNotSet text.
QString SharedVariableList::typeText(const SharedVariableLinkInformation &variable) {
  const LinkInformation *inner = variable.internalLinkerInformation().get();
  const char *key = "dataTypeNotSet";
  if (inner)
    switch (inner->linkerType()) {
      case LinkerType::Excel:
        key = "excel";
        break;
      case LinkerType::Serial:
        key = "serial";
        break;
      case LinkerType::DateTime:
        key = "dataTime";
        break;
      case LinkerType::InputVariable:
        key = "inputVariable";
        break;
      case LinkerType::Const:
        key = "constData";
        break;
      default:
        break;
    }
  return i18n::tr(QString::fromLatin1(key));
}

// Empty when nothing is renamed and also when the renamed variable has gone or left the linker's
// list.
std::optional<int> SharedVariableList::renamingIndex() const {
  const auto renaming = _renaming.lock();
  if (!renaming)
    return std::nullopt;
  const int index = indexOf(renaming.get());
  return index < 0 ? std::nullopt : std::optional<int>(index);
}

QLineEdit *SharedVariableList::renameField() const {
  return _renameField;
}

SharedVariableMenu *SharedVariableList::menu() const {
  return _menuSlot ? qobject_cast<SharedVariableMenu *>(_menuSlot->element()) : nullptr;
}

SharedVariableRow *SharedVariableList::row(int index) const {
  return index >= 0 && index < rowCount() ? _rows[size_t(index)] : nullptr;
}

// Compares objects, not names, so a rename does not disturb the lookup. The result is -1 for a
// variable not in the list, and row() turns that into null.
int SharedVariableList::indexOf(const SharedVariableLinkInformation *variable) const {
  if (!_dataLinker)
    return -1;
  const auto &variables = _dataLinker->sharedLinkers;
  for (size_t i = 0; i < variables.size(); ++i)
    if (variables[i].get() == variable)
      return int(i);
  return -1;
}

void SharedVariableList::syncRows() {
  if (!_dataLinker)
    return;
  const auto &variables = _dataLinker->sharedLinkers;
  // Rows are kept by variable, so the row holding the rename field survives.
  std::vector<SharedVariableRow *> rows;
  rows.reserve(variables.size());
  // A working copy: reused rows are set to null in it, and what remains afterwards are the rows
  // whose variables left.
  std::vector<SharedVariableRow *> old = _rows;
  for (const auto &variable : variables) {
    const auto kept = std::find_if(
        old.begin(), old.end(), [&](SharedVariableRow *row) { return row && row->variable() == variable; });
    if (kept != old.end()) {
      rows.push_back(*kept);
      *kept = nullptr;
    } else {
      // Gets its parent from addWidget below. A new row makes the two vectors differ, so that
      // branch is sure to run.
      rows.push_back(new SharedVariableRow(*this, variable));
    }
  }
  const bool sameOrder = rows == _rows;
  if (!sameOrder) {
    // Deletes the layout items alone; the row widgets live on and are added again in the new
    // order.
    while (_rowsColumn->count() > 0)
      delete _rowsColumn->takeAt(0);
    for (SharedVariableRow *row : rows)
      _rowsColumn->addWidget(row);
  }
  // Replaced before leaveRename can run, since that calls refreshRows, which must see the new
  // rows.
  _rows = std::move(rows);
  // A variable gone while it was renamed: its rename ends with it.
  if (_renameField && !_renaming.lock())
    leaveRename();
  // A leftover row still holds its variable, so the check of _renaming above can pass although the
  // linker has dropped it. The field is a child of the row and would be deleted with it, so the
  // rename ends first.
  for (SharedVariableRow *gone : old)
    if (gone) {
      if (_renameField && _renameField->parentWidget() == gone)
        leaveRename();
      delete gone;
    }
  _empty->setText(i18n::tr(QStringLiteral("noSharedVariable")));
  _empty->setVisible(_rows.empty());
  refreshRows();
}

void SharedVariableList::refreshRows() {
  for (int i = 0; i < rowCount(); ++i) {
    // An empty _selectedIndex equals no number, so resetting it clears the highlight on the rows.
    _rows[size_t(i)]->setHighlighted(_selectedIndex == i);
    _rows[size_t(i)]->update();
  }
  _newButton->update();
}

void SharedVariableList::mousePressEvent(QMouseEvent *event) {
  // A press on the list beside the rows clears the highlight.
  if (event->button() == Qt::LeftButton && _selectedIndex) {
    _selectedIndex.reset();
    refreshRows();
  }
  QWidget::mousePressEvent(event);
}

void SharedVariableList::startCreating() {
  if (!_dataLinker)
    return;
  auto variable = std::make_shared<SharedVariableLinkInformation>();  // wraps a new constant
  // Linker and name are set before the variable joins the list, so listeners find it complete.
  variable->setDataLinker(_dataLinker);
  variable->updateSharedVariableName(
      _dataLinker->allocateSharedVariableName(i18n::tr(QStringLiteral("sharedVariable"))));
  _dataLinker->addSharedLinker(variable);
  // Run directly rather than through the scheduled refresh: the row should exist by the time the
  // settings open and highlight it.
  syncRows();
  // After the next frame, when the list is still there: a new variable opens its
  // settings at once.
  std::weak_ptr<SharedVariableLinkInformation> weak = variable;
  // The timer dies with the list. The weak pointer does not keep a deleted variable alive, and the
  // index is looked up again because the list may have changed in between.
  QTimer::singleShot(0, this, [this, weak] {
    const auto created = weak.lock();
    const int index = created ? indexOf(created.get()) : -1;
    if (index >= 0)
      onClick(created, index);
  });
}

// A click that takes the focus from a rename field ends up here while the field still exists,
// since the commit waits for a timer. That click therefore just ends the rename and a second one
// opens the settings.
void SharedVariableList::onClick(std::shared_ptr<SharedVariableLinkInformation> variable, int index) {
  if (_renameField || !variable || !_dataLinker || !_editor)
    return;
  openSettings(std::move(variable), index);
}

void SharedVariableList::openSettings(std::shared_ptr<SharedVariableLinkInformation> variable, int index) {
  _selectedIndex = index;
  refreshRows();
  // The linker's current link is set before the dialog is built on that linker.
  _dataLinker->setCurrentLinker(variable->internalLinkerInformation());
  shell::OverlayControllers &overlays = editor_overlays::of(*_editor);
  // Numbers the openings so that a late finish can tell whether it is still the latest: if dialog
  // 2 opens before the wait for dialog 1 resumes, 1 differs from 2 and the highlight stays with
  // dialog 2.
  const int opened = ++_settingsOpened;
  shell::Completion closed =
      overlays.showOverlay(std::make_unique<SharedVariableSettingDialog>(overlays, *_dataLinker, variable));
  QPointer<SharedVariableList> self(this);
  // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
  // coroutine's frame, while captures would be lost with the temporary lambda once the coroutine
  // is suspended.
  printer_hooks::runDetached(
      [](shell::Completion done, QPointer<SharedVariableList> list, int which) -> QCoro::Task<> {
        try {
          co_await done;
        } catch (...) {
          // No window to show it in: nothing was open, the highlight goes.
        }
        // A dialog opened since then keeps its own highlight.
        if (!list || which != list->_settingsOpened)
          co_return;
        // The wait may have outlasted the list, so members are reached through the guarded pointer
        // checked just before.
        list->_settingFromMenu = false;
        list->_selectedIndex.reset();
        list->refreshRows();
      }(closed, self, opened),
      QStringLiteral("SharedVariableList/settings"));
}

void SharedVariableList::onRightClick(std::shared_ptr<SharedVariableLinkInformation> variable, int index,
                                      QPoint globalPos) {
  if (_renameField || !variable)
    return;
  // Highlights the row while its menu is open; the callback below clears it again unless the
  // settings take over.
  _selectedIndex = index;
  refreshRows();
  QWidget *host = window();
  // Replacing the slot destroys an earlier one. The menu lives in the window's coordinates, hence
  // the mapping from the global position below.
  _menuSlot = std::make_unique<ui_widgets::WindowOverlaySlot>(host);
  // The callback holds the variable weakly, so an open menu does not keep a deleted one alive;
  // setting and remove then do nothing.
  std::weak_ptr<SharedVariableLinkInformation> weak = variable;
  QPointer<SharedVariableList> self(this);
  auto menu = std::make_unique<SharedVariableMenu>(
      host->mapFromGlobal(globalPos), [self, weak](SharedVariableMenu::Choice choice) {
        if (!self)
          return;
        const auto chosen = weak.lock();
        switch (choice) {
          case SharedVariableMenu::Choice::rename:
            // Variable, list and index are checked again when the delay is over. A list hidden
            // meanwhile, for example in a collapsed section, starts no rename.
            core::clock().callAfter(RenameAfterMs, self, [self, weak] {
              const auto target = weak.lock();
              if (self && target && self->isVisible())
                self->startRename(target, self->indexOf(target.get()));
            });
            break;
          case SharedVariableMenu::Choice::setting:
            if (chosen) {
              // Set before onClick, because the test after the switch reads it: the highlight must
              // stay until the dialog closes, when the waiting coroutine resets both.
              self->_settingFromMenu = true;
              self->onClick(chosen, self->indexOf(chosen.get()));
            }
            break;
          case SharedVariableMenu::Choice::remove:
            if (chosen)
              self->onDelete(chosen);
            break;
          case SharedVariableMenu::Choice::none:
            break;
        }
        // The other choices drop the highlight at once, as does closing the menu without a choice.
        // The list is tested again because the actions above may have destroyed it.
        if (self && !self->_settingFromMenu) {
          self->_selectedIndex.reset();
          self->refreshRows();
        }
      });
  // Taken before the menu is moved into the slot, so its signal can still be connected.
  SharedVariableMenu *shown = menu.get();
  connect(shown, &SharedVariableMenu::faded, this, [this] {
    if (_menuSlot)
      _menuSlot->hideOverlay();
  });
  _menuSlot->showOverlay(std::move(menu));
}

void SharedVariableList::startRename(std::shared_ptr<SharedVariableLinkInformation> variable, int index) {
  // An index of -1 gives no row, and a row that now shows another variable is refused, so the
  // field cannot open over the wrong name.
  SharedVariableRow *target = row(index);
  if (!variable || !target || target->variable() != variable)
    return;
  // A rename still open is dropped without being committed.
  if (_renameField)
    leaveRename();
  // Held weakly: a rename does not keep its variable alive, and syncRows notices when it has gone.
  _renaming = variable;
  auto *field = new QLineEdit(variable->sharedVariableName(), target);
  field->setObjectName(QStringLiteral("sharedVariableRename"));
  field->setFont(ui_widgets::uiFont(12));
  field->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #3A3938; color: #F2F2F2; border: 1px solid #2F80ED; border-radius: 3px;"
      " padding: 0 4px; }"));
  field->setGeometry(target->nameRect());
  field->installEventFilter(this);
  connect(field, &QLineEdit::returnPressed, this, [this] { finishRename(); });
  _renameField = field;
  field->show();
  target->update();
  // After the next frame: the field takes the focus with its whole text selected.
  QTimer::singleShot(0, field, [field] {
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
  });
}

bool SharedVariableList::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _renameField) {
    // Accepting the ShortcutOverride claims Escape for the field, so Qt delivers it as a key press
    // instead of triggering a shortcut bound to it. The rename is cancelled on that key press, not
    // on both events.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Escape) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
          cancelRename();
        return true;
      }
    }
    if (event->type() == QEvent::FocusOut) {
      // Guarded, and compared with the current field later: by the time the timer fires the rename
      // may be over or another one begun. Focus that has returned to the field also stops the
      // commit.
      QPointer<QLineEdit> field = _renameField;
      // Leaving the field commits, once the focus has settled.
      QTimer::singleShot(0, this, [this, field] {
        if (field && field == _renameField && isVisible() && !field->hasFocus())
          finishRename();
      });
    }
  }
  // FocusOut is passed on, as the line edit needs it for its own cursor and selection.
  return QWidget::eventFilter(watched, event);
}

void SharedVariableList::finishRename() {
  if (!_renameField)
    return;
  // Text and variable are read before leaveRename, which clears both. With no text typed the
  // linker is not asked and the old name stays.
  const QString typed = _renameField->text();
  const auto variable = _renaming.lock();
  // A blank name or another variable's is refused: the old name stays.
  if (variable && _dataLinker && !typed.isEmpty())
    _dataLinker->renameSharedVariable(*variable, typed);
  leaveRename();
}

// The variable keeps its name until finishRename, so dropping the field is all a cancel needs.
void SharedVariableList::cancelRename() {
  leaveRename();
}

void SharedVariableList::leaveRename() {
  QLineEdit *field = _renameField;
  // Cleared before the field is hidden: hiding takes its focus away, and with the pointer null and
  // the filter removed that loss cannot start a second commit.
  _renameField = nullptr;
  _renaming.reset();
  if (field) {
    field->removeEventFilter(this);
    QWidget *holder = field->parentWidget();
    field->hide();
    // Deletion has to wait, because this can run inside the field's own returnPressed signal or
    // key event.
    field->deleteLater();  // after this frame's events
    // The row paints its name again now that no field covers it.
    if (holder)
      holder->update();
  }
  refreshRows();
}

// Does not touch the rows; syncRows removes the row once the linker no longer lists the variable.
void SharedVariableList::onDelete(std::shared_ptr<SharedVariableLinkInformation> variable) {
  if (_dataLinker)
    _dataLinker->deleteSharedVariable(std::move(variable));
}
