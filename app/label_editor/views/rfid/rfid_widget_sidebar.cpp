/*
 * Builds the side panel of an RFID element and keeps it in step with the controller. Settings rows
 * are built once, with fixed-size holders in which the drop-downs can be replaced later. User
 * changes go straight to the controller; its changed signal schedules refresh(), which updates the
 * rows and warnings and rebuilds the drop-downs when their entries no longer match. Seven slots
 * tie holders, shown entries and lists together: 0 is the memory bank, 1 the data format, and 2 to
 * 6 the access groups in the order of rfidAccessSpecs().
 */
#include "label_editor/views/rfid/rfid_widget_sidebar.h"

#include "i18n/app_localization.h"
#include "label_editor/views/rfid/rfid_password_row.h"
#include "label_editor/views/sidebar/controls/checkbox_row.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"
#include "label_editor/views/sidebar/controls/painted_box.h"
#include "label_editor/views/sidebar/element_panel_builder.h"
#include "label_editor/views/sidebar/list_holders.h"
#include "label_editor/views/sidebar/side_bar_data_area.h"
#include "label_editor/views/sidebar/side_bar_frame.h"
#include "shell/widgets/filter_validator.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QStringList &rfidMemoryBanks() {
  static const QStringList banks{QStringLiteral("EPC"), QStringLiteral("USER")};
  return banks;
}

const QStringList &rfidDataFormats() {
  static const QStringList formats{QStringLiteral("Hex"), QStringLiteral("ASCII")};
  return formats;
}

// One access-control row: the group its choice is written to, the translation key of its label,
// and the controller method that reads its current state. Reading and writing use separate
// members, so group and list must name the same block.
struct RfidAccessSpec {
  RfidWidgetController::LockGroup group;
  const char *label;
  const RfidLockList &(RfidWidgetController::*list)() const;
};

const std::array<RfidAccessSpec, 5> &rfidAccessSpecs() {
  using G = RfidWidgetController::LockGroup;
  static const std::array<RfidAccessSpec, 5> specs{{
      {G::epc, "epcBlock", &RfidWidgetController::epcBlockBtn},
      {G::tid, "tidBlock", &RfidWidgetController::tidBlockBtn},
      {G::user, "userBlock", &RfidWidgetController::userBlockBtn},
      {G::accessPassword, "accessPassword", &RfidWidgetController::accessPwdBtn},
      {G::killPassword, "killPassword", &RfidWidgetController::killPwdBtn},
  }};
  return specs;
}

// Compares with ASCII digits, so digits of other scripts are dropped as well: "1a 2" gives "12".
// The length is not limited, and the result can be empty.
QString digitsOnly(const QString &text) {
  QString kept;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      kept.append(c);
  return kept;
}

}  // namespace

// An unlisted value falls back to the first entry: indexOf gives -1, which max raises to 0. For
// the memory banks "USER" gives 1, and an empty text gives 0.
int RfidWidgetSidebar::entryFor(const QStringList &entries, const QString &value) {
  return std::max(0, int(entries.indexOf(value)));
}

// The first set flag decides: false, true, false gives 1. With no flag set the result is 0, the
// same as for the first state. The index selects from the states in rebuildLists(), so their order
// must follow the flags.
int RfidWidgetSidebar::accessEntryFor(const RfidLockList &list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i])
      return int(i);
  return 0;
}

RfidWidgetSidebar::RfidWidgetSidebar(RfidWidgetController *controller,
                                     LabelEditorController *labelEditorController, QWidget *parent)
    : QWidget(parent), _rfid(controller), _editor(labelEditorController) {
  setObjectName(QStringLiteral("RfidWidgetSidebar"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _refresh = new CoalescedRefresh([this] { refresh(); }, this);
  // Without a controller the widget stays an empty layout; refresh() and rebuildLists() have their
  // own checks for that case.
  if (!controller)
    return;
  // The callbacks hold this weak pointer instead of the raw one: it turns null when the controller
  // is destroyed, and a late click then does nothing.
  QPointer<RfidWidgetController> guarded(controller);
  _settings = buildSettings();
  // The 8 pixel gap above the warning belongs to this holder, so refresh() hides the holder and
  // not just the label; otherwise the gap would remain.
  auto *warningHolder = new QWidget();
  warningHolder->setObjectName(QStringLiteral("RfidHexDataError"));
  auto *warningColumn = new QVBoxLayout(warningHolder);
  warningColumn->setContentsMargins(0, 8, 0, 0);
  _hexError = makeRfidWarningLabel(warningHolder);
  warningColumn->addWidget(_hexError);

  ElementPanelParts parts;
  parts.ownSettings = _settings;
  parts.dataArea = new SideBarDataArea(*controller, true);
  parts.hexDataError = warningHolder;
  parts.sectionCollapsible = true;
  parts.sectionExpanded = controller->isAdvancedExpanded();
  // Only the controller's state is toggled here; the title follows in refresh(), which compares
  // the two.
  parts.onSectionToggle = [guarded] {
    if (guarded)
      guarded->toggleAdvancedExpanded();
  };
  _panel = ElementPanelBuilder::build(*controller, parts, this);
  layout->addWidget(_panel);
  _section = _panel->piece<SideBarSectionTitle>(PanelPiece::sectionTitle);
  // Closed, the section is its title row alone, whatever room the panel has.
  if (_section)
    _section->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  connect(controller, &WidgetSpecificController::changed, _refresh, &CoalescedRefresh::schedule);
  // The lists come first: refresh() passes them on and compares the controller's entries with
  // _shown, which rebuildLists() fills.
  rebuildLists();
  refresh();
}

RfidWidgetSidebar::~RfidWidgetSidebar() = default;

RfidPasswordRow *RfidWidgetSidebar::passwordRow(RfidPasswordKind kind) const {
  return _passwords[size_t(kind)];
}

QLabel *RfidWidgetSidebar::titleLabel(const QString &key) {
  auto *label = new QLabel(i18n::tr(key));
  label->setFont(ui_widgets::uiFont(12, 500));
  label->setStyleSheet(QStringLiteral("color: white;"));
  label->setFixedWidth(RowWidth);
  return label;
}

// Puts a translated label on the left and the control on the right of a fixed-size row. The row
// becomes the control's parent and so deletes it; labelOut may be null when the caller has no use
// for the label.
QWidget *RfidWidgetSidebar::labelledRow(const QString &key, QWidget *control, QLabel **labelOut) {
  auto *row = new QWidget();
  row->setFixedSize(RowWidth, ListHeight);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  auto *label = new QLabel(i18n::tr(key), row);
  label->setFont(ui_widgets::uiFont(12));
  label->setStyleSheet(QStringLiteral("color: white;"));
  layout->addWidget(label);
  layout->addStretch(1);
  control->setParent(row);
  layout->addWidget(control);
  if (labelOut)
    *labelOut = label;
  return row;
}

QWidget *RfidWidgetSidebar::buildSettings() {
  auto *settings = new QWidget();
  settings->setObjectName(QStringLiteral("RfidSettings"));
  settings->setFixedWidth(RowWidth);
  settings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto *column = new QVBoxLayout(settings);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  // An empty place of a drop-down's exact size. Lists are deleted and remade inside it, so the
  // rows around it keep their positions.
  auto holder = [] {
    auto *h = new QWidget();
    h->setFixedSize(ListWidth, ListHeight);
    auto *l = new QVBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    return h;
  };
  _listHolders[0] = holder();
  column->addWidget(labelledRow(QStringLiteral("memoryBank"), _listHolders[0]));
  _listHolders[1] = holder();
  column->addWidget(labelledRow(QStringLiteral("dataFormat"), _listHolders[1]));

  auto *box = new SidebarPaintedBox([](QPainter &p, const QRectF &r) {
    p.setRenderHint(QPainter::Antialiasing);
    FieldBoxDecoration::standard().paint(p, r.adjusted(0.5, 0.5, -0.5, -0.5));
  });
  box->setFixedSize(ListWidth, ListHeight);
  _startBlock =
      makePanelTextField(box, QRect(8, 2, ListWidth - 16, ListHeight - 4), _rfid->startBlockTextController());
  _startBlock->setObjectName(QStringLiteral("RfidStartBlock"));
  _startBlock->setValidator(new ui_widgets::FilterValidator(
      _startBlock, {[](const QString &, const QString &next) { return digitsOnly(next); }}));
  QPointer<RfidWidgetController> guarded(_rfid);
  // textEdited is emitted for the user's edits but not for setText(), so a value set by code is
  // not sent back to the controller as an edit.
  connect(_startBlock, &QLineEdit::textEdited, this, [guarded](const QString &text) {
    if (guarded)
      guarded->setStartBlock(text);
  });
  column->addWidget(labelledRow(QStringLiteral("startBlock"), box));

  column->addWidget(titleLabel(QStringLiteral("accessControl")));
  // Group i uses slot 2 + i, after the memory bank and the data format: epc gets slot 2 and
  // killPassword slot 6.
  for (size_t i = 0; i < rfidAccessSpecs().size(); ++i) {
    _listHolders[2 + i] = holder();
    column->addWidget(labelledRow(QString::fromLatin1(rfidAccessSpecs()[i].label), _listHolders[2 + i]));
  }

  column->addWidget(titleLabel(QStringLiteral("accessPassword")));
  _passwords[size_t(RfidPasswordKind::newAccess)] =
      new RfidPasswordRow(_rfid, RfidPasswordKind::newAccess, QStringLiteral("newPassWord"), true);
  column->addWidget(_passwords[size_t(RfidPasswordKind::newAccess)]);
  _passwords[size_t(RfidPasswordKind::oldAccess)] =
      new RfidPasswordRow(_rfid, RfidPasswordKind::oldAccess, QStringLiteral("previousPassWord"), false);
  column->addWidget(_passwords[size_t(RfidPasswordKind::oldAccess)]);
  column->addWidget(titleLabel(QStringLiteral("killPassword")));
  _passwords[size_t(RfidPasswordKind::kill)] =
      new RfidPasswordRow(_rfid, RfidPasswordKind::kill, QStringLiteral("newKillPassword"), true);
  column->addWidget(_passwords[size_t(RfidPasswordKind::kill)]);
  _modifyKill = new CheckboxRow(
      i18n::tr(QStringLiteral("modifyKillPassword")), _rfid->isModifyKillPassword(),
      [guarded](bool on) {
        if (guarded)
          guarded->setIsModifyKillPassword(on);
      },
      true, RowWidth, 20);
  column->addWidget(_modifyKill);
  return settings;
}

// The entry each drop-down should show, by slot, read from the controller's present values.
// rebuildLists() stores the result in _shown, and refresh() compares a new one with it to find out
// whether a list is outdated. Without a controller every entry is 0.
std::array<int, 7> RfidWidgetSidebar::shownEntries() const {
  std::array<int, 7> entries{};
  if (!_rfid)
    return entries;
  entries[0] = entryFor(rfidMemoryBanks(), _rfid->memoryBank());
  entries[1] = entryFor(rfidDataFormats(), _rfid->dataFormat());
  for (size_t i = 0; i < rfidAccessSpecs().size(); ++i)
    entries[2 + i] = accessEntryFor(((*_rfid).*rfidAccessSpecs()[i].list)());
  return entries;
}

void RfidWidgetSidebar::rebuildLists() {
  // Deleting a list also takes it out of its holder's layout, which leaves the holder free for the
  // new one.
  delete _memoryBank;
  delete _dataFormat;
  for (LabelEditorDropDown *&list : _access) {
    delete list;
    list = nullptr;
  }
  if (!_rfid)
    return;
  // Has to be set before the first make(), which takes each list's initial selection from it.
  _shown = shownEntries();
  QPointer<RfidWidgetController> guarded(_rfid);
  auto make = [this](int slot, const QStringList &items, std::function<void(int)> onChange) {
    LabelEditorDropDownOptions options;
    options.initialSelectedIndex = _shown[size_t(slot)];
    auto *list = new LabelEditorDropDown(items, std::move(onChange), ListHeight, ListWidth, options,
                                         _listHolders[size_t(slot)]);
    _listHolders[size_t(slot)]->layout()->addWidget(list);
    // On a rebuild the holder may already be on screen, and a child added to a visible parent
    // starts out hidden.
    list->show();
    return list;
  };
  // The index is checked against the entries because a list can also report -1, for which there is
  // no bank to look up.
  _memoryBank = make(0, rfidMemoryBanks(), [guarded](int i) {
    if (guarded && i >= 0 && i < rfidMemoryBanks().size())
      guarded->setMemoryBank(rfidMemoryBanks()[i]);
  });
  _dataFormat = make(1, rfidDataFormats(), [guarded](int i) {
    if (guarded && i >= 0 && i < rfidDataFormats().size())
      guarded->setDataFormat(rfidDataFormats()[i]);
  });
  const QStringList states{i18n::tr(QStringLiteral("enabled")), i18n::tr(QStringLiteral("lock")),
                           i18n::tr(QStringLiteral("unlock"))};
  for (size_t i = 0; i < rfidAccessSpecs().size(); ++i) {
    // Copied into the callback by value, as the loop variable is gone by the time the user chooses
    // a state.
    const LockGroup group = rfidAccessSpecs()[i].group;
    _access[i] = make(int(2 + i), states, [guarded, group](int index) {
      // A free text (-1) is no state.
      if (guarded && index >= 0)
        guarded->setAccessControl(group, index);
    });
  }
}

void RfidWidgetSidebar::refresh() {
  if (!_rfid)
    return;
  if (_section && _section->expanded() != _rfid->isAdvancedExpanded())
    _section->setExpanded(_rfid->isAdvancedExpanded());
  _modifyKill->setValue(_rfid->isModifyKillPassword());
  for (RfidPasswordRow *row : _passwords)
    row->refresh();
  showRfidWarning(_hexError, _rfid->hexDataErrorKey());
  _hexError->parentWidget()->setVisible(_rfid->hexDataErrorKey().has_value());
  std::vector<LabelEditorDropDown *> lists{_memoryBank, _dataFormat};
  lists.insert(lists.end(), _access.begin(), _access.end());
  // Warnings and password rows above are updated on each pass, but a rebuild deletes the lists, so
  // it stands behind this check. A true result leaves the lists and _shown as they are, and a
  // later refresh still finds the difference.
  if (refreshWhenListClosed(lists, *_refresh))
    return;
  // Lists are remade only on a real difference: if epc was shown as 0 and its second flag is now
  // the first one set, slot 2 becomes 1 and all seven lists are rebuilt. Other changes, such as a
  // typed password, leave them alone.
  if (shownEntries() != _shown)
    rebuildLists();
}

QWidget *RfidWidgetSidebar::buildPanel(WidgetSpecificController &element, QWidget *parent) {
  // The cast gives null for an element with another kind of controller, and the caller then gets
  // no panel.
  auto *rfid = qobject_cast<RfidWidgetController *>(&element);
  if (!rfid)
    return nullptr;
  return new RfidWidgetSidebar(rfid, element.labelEditorController(), parent);
}
