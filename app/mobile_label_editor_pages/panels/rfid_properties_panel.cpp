/*
 * Builds the RFID tool's panel in three stacked parts: a header, a data editor and the settings,
 * with a foldable block for access rows and passwords. Values live in the editor controller's RFID
 * settings; the panel keeps text holders that the launcher fields show and the text sheet writes.
 * Edits go to the holder and then the controller, whose revision signal queues a rebuild. A
 * rebuild first refills the holders from the settings, then replaces header and settings, while
 * the data editor survives until Clear raises the data revision. Without a controller the panel
 * stays empty.
 */
#include "mobile_label_editor_pages/panels/rfid_properties_panel.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/text/mobile_text_sheet_options.h"
#include "mobile_label_editor_pages/panels/data_source_config.h"
#include "mobile_label_editor_pages/panels/data_source_hosts.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "mobile_label_editor_pages/panels/panel_callback_guard.h"
#include "shell/widgets/design_units.h"
#include "shell/widgets/icon_asset.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

using Password = RfidPropertiesPanel::Password;

constexpr double kRfidDisabledOpacity = 0.35;
// Translation keys for the access rows, by row number. The order must match the member list in
// accessChoice: row 2 is labelled "userBlock" here and reads userBlockBtn there, so moving one
// entry alone would put a label on another row's setting.
const char *const kRfidAccessRowKeys[] = {"epcBlock", "tidBlock", "userBlock", "accessPassword",
                                          "killPassword"};

// Gives the suffix for the object names of a password's row, field and generate button. The
// lookups at the end build their names through the same function, so a changed suffix still
// matches on both sides. The kill case leaves the switch and takes the final return.
QString rfidPasswordName(Password which) {
  switch (which) {
    case Password::accessNew:
      return QStringLiteral("accessNew");
    case Password::accessOld:
      return QStringLiteral("accessOld");
    case Password::kill:
      break;
  }
  return QStringLiteral("kill");
}

// A label beside its control while both fit on one line, else above it (up to four
// lines) with the control at the right below.
class RfidSettingRow : public QWidget {
 public:
  // Starts side by side with room for two label lines; the first resize decides whether that
  // holds. The control's width is fixed here because resizeEvent counts on it when it adds up the
  // needed width.
  RfidSettingRow(const QString &text, QWidget *control, int controlWidth, int gap) : _gap(gap) {
    _label = new QLabel(text);
    _label->setWordWrap(true);
    // Ignoring the horizontal size hint lets the label shrink below its text width, so a long
    // translation wraps instead of forcing the row, and with it the panel, to grow wider.
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    control->setFixedWidth(controlWidth);
    _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(gap);
    _layout->addWidget(_label, 1);
    _layout->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
    _control = control;
    applyLines(2);
  }
  bool stacked() const { return _layout->direction() == QBoxLayout::TopToBottom; }

 protected:
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    // Measures the label as one unwrapped line. With a 120 px text, a 180 px control and a gap of
    // 12 the row needs 312 px: at a width of 300 it stacks, at 320 it stays on one line. None of
    // the three terms depends on the current direction, so the row can't flip back and forth.
    const int needed = _label->fontMetrics().horizontalAdvance(_label->text()) + _control->width() + _gap;
    const bool stack = needed > width();
    // Acts on a change of mode only, so ordinary resizes don't touch the layout again.
    if (stack != stacked()) {
      _layout->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
      applyLines(stack ? 4 : 2);
    }
  }

 private:
  // Caps the label's height at whole text lines plus 2 px of slack: with a line spacing of 17 px,
  // two lines give 36 px and four give 70 px.
  void applyLines(int lines) { _label->setMaximumHeight(_label->fontMetrics().lineSpacing() * lines + 2); }

  QLabel *_label;
  QWidget *_control;
  QBoxLayout *_layout;
  int _gap;
};

// A line that runs its action on a tap anywhere on it.
class RfidTapLine : public QWidget {
 public:
  explicit RfidTapLine(std::function<void()> onTap) : _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Runs on release, and only if the pointer is still inside the line, so a press can be dragged
  // off to cancel it. The labels laid on the line don't take the mouse themselves, so a tap on
  // them reaches this handler too.
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) {
      panel_callback_guard::run("RfidPropertiesPanel advanced", _onTap);
    }
  }

 private:
  std::function<void()> _onTap;
};

QLabel *rfidIconLabel(const QString &asset, int side, QColor tint) {
  auto *label = new QLabel;
  label->setPixmap(ui_widgets::tintedIcon(asset, side, tint).pixmap(side, side));
  label->setFixedSize(side, side);
  return label;
}

QString rfidGreyText(const ui_widgets::DesignUnits &u) {
  return QStringLiteral("color: #BDBDBD; background: transparent; font-size: %1px;").arg(qRound(u.sp(14)));
}

}  // namespace

// These strings are at once the dropdown's items and the values handed to the setter; they aren't
// translated. Changing one changes what is stored, and a stored value that no longer matches shows
// as the first entry.
const QStringList &RfidPropertiesPanel::memoryBanks() {
  static const QStringList banks = {QStringLiteral("EPC"), QStringLiteral("USER")};
  return banks;
}

const QStringList &RfidPropertiesPanel::dataFormats() {
  static const QStringList formats = {QStringLiteral("Hex"), QStringLiteral("ASCII")};
  return formats;
}

// indexOf gives -1 for a value not in the list, which becomes 0, so a dropdown has a valid
// selection. The match is case-sensitive: "ASCII" in the data formats gives 1, "ascii" falls back
// to 0, which shows "Hex". The stored value itself stays as it is.
int RfidPropertiesPanel::_safeIndex(const QStringList &options, const QString &value) {
  return std::max(0, int(options.indexOf(value)));
}

// A choice is a row of flags and the first one set wins: {false, true, false} gives 1. With no
// flag set it gives 0, the dropdown's first item, so passwordRowEnabled sees such a row as neither
// locked nor unlocked.
int RfidPropertiesPanel::_selectedIndex(const MobileRfidOptionChoice &choice) {
  for (int i = 0; i < int(choice.size()); ++i) {
    if (choice[std::size_t(i)]) {
      return i;
    }
  }
  return 0;
}

QString RfidPropertiesPanel::_generatePassword(QRandomGenerator &random) {
  static const QString digits = QStringLiteral("0123456789ABCDEF");
  QString password;
  for (int i = 0; i < kPasswordLength; ++i) {
    // bounded(16) yields 0 to 15, so each draw is a valid index into the digits; a draw of 10
    // appends "A". The length is the same constant that limits the password's text sheet, so a
    // generated password fits the field.
    password.append(digits[int(random.bounded(quint32(digits.size())))]);
  }
  return password;
}

// Filters the whole new text rather than the last key, so pasted text is handled as well: "12
// g-Af" becomes "12Af". Letter case is kept, and the previous text, the unnamed first argument,
// plays no part.
QString RfidPropertiesPanel::hexDigitsOnly(const QString &, const QString &nextText) {
  QString kept;
  for (const QChar c : nextText) {
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) {
      kept.append(c);
    }
  }
  return kept;
}

// Same scheme as hexDigitsOnly, for plain digits: "-1.5" becomes "15", since sign and point are
// dropped without rejecting the rest. Only the ASCII digits pass, not other scripts' digits, and
// the result may be empty.
QString RfidPropertiesPanel::decimalDigitsOnly(const QString &, const QString &nextText) {
  QString kept;
  for (const QChar c : nextText) {
    if (c >= u'0' && c <= u'9') {
      kept.append(c);
    }
  }
  return kept;
}

RfidPropertiesPanel::RfidPropertiesPanel(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("rfidPropertiesPanel"));
  // The controller may be missing. It is held weakly, so every use here and in the callbacks must
  // be preceded by a null check, directly or by the caller.
  _controller = core::ServiceLocator::instance().tryFind<MobileLabelContentEditorController>();
  if (_controller) {
    _startBlock.setText(_controller->codes().rfidSettings().startBlock);
    _accessNew.setText(_controller->codes().rfidSettings().accessNewPassword);
    _accessOld.setText(_controller->codes().rfidSettings().accessOldPassword);
    _kill.setText(_controller->codes().rfidSettings().killPassword);
    // With the panel as context object the connection ends when the panel is destroyed. Changes
    // signalled before the first show are dropped by scheduleRebuild, which loses nothing, as the
    // first build reads the current settings.
    connect(&_controller->codes(), &MobileLabelCodesAndData::rfidRevisionChanged, this,
            [this] { scheduleRebuild(); });
  }
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
}

void RfidPropertiesPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Builds on the first show only. Showing the panel again keeps its widgets; later changes arrive
  // through scheduleRebuild or a direct rebuild.
  if (!_rebuild.isBuilt()) {
    rebuild();
  }
}

// For handlers that run inside a control the rebuild will replace, or that may fire several times
// in a row: requests made before the event loop turns end in a single rebuild.
void RfidPropertiesPanel::scheduleRebuild() {
  _rebuild.request(this, [this] { rebuild(); });
}

void RfidPropertiesPanel::rebuild() {
  // Marked before the controller check, so a panel without a controller counts as built too and
  // isn't tried again on each show.
  _rebuild.markBuilt();
  if (!_controller) {
    return;
  }
  // Must come before the fields are made, so that they are built on holders that already agree
  // with the settings.
  _refillTextHolders();
  const auto u = ui_widgets::DesignUnits::of(this);
  _column->setContentsMargins(qRound(u.w(16)), qRound(u.h(12)), qRound(u.w(16)), qRound(u.h(12)));
  _column->setSpacing(qRound(u.h(10)));
  // Swaps one part of the column at a fixed place: 0 header, 1 data editor, 2 settings. The old
  // widget is hidden at once because it lives on until the event loop deletes it and would
  // otherwise still be drawn beside its successor.
  const auto replace = [this](QPointer<QWidget> &slot, QWidget *next, int at) {
    if (slot) {
      _column->removeWidget(slot);
      slot->hide();
      slot->deleteLater();  // the control that was tapped may be in it
    }
    slot = next;
    _column->insertWidget(at, next);
  };
  replace(_header, _buildHeader(), 0);
  // True on the first build and after Clear. If Clear raises the revision from 0 to 1 while the
  // editor was made for 0, the old editor is dropped and a new one takes its place; on other
  // rebuilds the editor is kept.
  if (!_dataConfig || _dataConfigRevision != _dataRevision) {
    // A new revision gives the data editor a fresh state.
    if (_dataConfig) {
      _column->removeWidget(_dataConfig);
      _dataConfig->hide();
      _dataConfig->deleteLater();
    }
    // The callback is handed to the data editor's parameters, so it holds the panel weakly and
    // does nothing once the panel is gone.
    QPointer<RfidPropertiesPanel> self(this);
    _dataConfig = new DataSourceConfig(_controller, data_source_hosts::rfidParams(_controller, [self] {
                                         if (self) {
                                           self->scheduleRebuild();
                                         }
                                       }));
    _dataConfig->setObjectName(QStringLiteral("rfid_data_%1").arg(_dataRevision));
    _dataConfigRevision = _dataRevision;
    _column->insertWidget(1, _dataConfig);
  } else {
    // Refreshes the same editor object instead of replacing it, so state it holds isn't lost each
    // time some RFID setting changes.
    _dataConfig->rebuild();
  }
  replace(_settings, _buildSettings(), 2);
}

QWidget *RfidPropertiesPanel::_buildHeader() {
  const auto u = ui_widgets::DesignUnits::of(this);
  auto *header = new QWidget;
  header->setObjectName(QStringLiteral("rfidHeader"));
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qRound(u.w(8)));
  row->addWidget(rfidIconLabel(QStringLiteral("assets/mobile/labelEditor/tool_rfid.svg"), qRound(u.sp(20)),
                               QColor(0x2F, 0x80, 0xED)));
  auto *title = new QLabel(i18n::tr(QStringLiteral("mobileRfidWriteTitle")));
  title->setStyleSheet(
      QStringLiteral("color: white; background: transparent; font-size: %1px; font-weight: 600;")
          .arg(qRound(u.sp(15))));
  row->addWidget(title);
  // Raw data of blanks alone counts as empty and shows no badge. The badge is absent rather than
  // hidden in that case, so enabledBadge() returns null.
  if (!_controller->codes().rfidRawData().trimmed().isEmpty()) {
    auto *badge = new QLabel(i18n::tr(QStringLiteral("mobileRfidEnabled")));
    badge->setObjectName(QStringLiteral("rfidEnabledBadge"));
    badge->setStyleSheet(QStringLiteral("color: white; background: #27AE60; border-radius: %1px; "
                                        "font-size: %2px; padding: 1px %3px;")
                             .arg(qRound(u.r(4)))
                             .arg(qRound(u.sp(11)))
                             .arg(qRound(u.w(6))));
    row->addWidget(badge);
  }
  row->addStretch(1);
  auto *clearButton = new QToolButton;
  clearButton->setObjectName(QStringLiteral("rfidClearButton"));
  clearButton->setText(i18n::tr(QStringLiteral("clear")));
  clearButton->setFocusPolicy(Qt::NoFocus);
  clearButton->setCursor(Qt::PointingHandCursor);
  clearButton->setStyleSheet(
      QStringLiteral("QToolButton { color: #EB5757; background: transparent; border: none; "
                     "font-size: %1px; }")
          .arg(qRound(u.sp(14))));
  QPointer<RfidPropertiesPanel> self(this);
  connect(clearButton, &QToolButton::clicked, this, [self] {
    if (self) {
      panel_callback_guard::run("RfidPropertiesPanel clear", [&] { self->clear(); });
    }
  });
  row->addWidget(clearButton);
  return header;
}

QWidget *RfidPropertiesPanel::_settingRow(const QString &label, QWidget *control, double controlWidth) {
  const auto u = ui_widgets::DesignUnits::of(this);
  auto *row = new RfidSettingRow(label, control, qRound(u.w(controlWidth)), qRound(u.w(12)));
  // The row's own label was added before the control, so the search meets it first and not a label
  // inside the control.
  row->findChild<QLabel *>()->setStyleSheet(rfidGreyText(u));
  return row;
}

// Makes a field that shows the holder's text and opens the shared text sheet on a tap; nothing is
// typed in the field itself. The holder is passed by reference and kept by address, so it must
// outlive the field, as the panel's member holders do.
LauncherField *RfidPropertiesPanel::_launcherTextField(const QString &placeholder,
                                                       std::vector<MobileTextInputFormatter> filters,
                                                       std::function<void(const QString &)> onChanged,
                                                       MobileTextEditingController &holder, bool enabled,
                                                       MobileKeyboardType keyboard,
                                                       std::optional<int> maxLength) {
  LauncherFieldParams params;
  params.hint = placeholder;
  params.controller = &holder;
  params.multiline = false;
  params.minHeight = 36;
  QPointer<MobileLabelContentEditorController> controller = _controller;
  // The tap handler and the sheet's change handler hold weak pointers, since the sheet belongs to
  // the controller and can still report text after the panel and its holders are destroyed.
  QPointer<MobileTextEditingController> target(&holder);
  params.onTap = [controller, target, placeholder, filters, onChanged, keyboard, maxLength] {
    if (!controller || !target) {
      return;
    }
    MobileTextSheetOptions options;
    options.hint = placeholder;
    // Read at the time of the tap, not when the field is built, so the sheet starts from the
    // holder's current text.
    options.initialText = target->text();
    options.inputFormatters = filters;
    options.maxLength = maxLength;
    options.onChanged = [target, onChanged](const QString &text) {
      if (!target) {
        return;  // the panel went away
      }
      // The holder takes the text before the callback stores it, so field and settings agree by
      // the time a store leads to a rebuild.
      target->setText(text);
      if (onChanged) {
        onChanged(text);
      }
    };
    controller->editing().openTextSheet(keyboard, options);
  };
  auto *field = new LauncherField(std::move(params));
  field->setEnabled(enabled);
  return field;
}

// One password line: a launcher field, plus a generate button where the caller asks for one. Text
// from the sheet ends in setPassword; the button goes through generate, which also updates the
// holder.
QWidget *RfidPropertiesPanel::_passwordRow(bool enabled, const QString &label, Password which,
                                           bool showGenerate) {
  const auto u = ui_widgets::DesignUnits::of(this);
  QPointer<RfidPropertiesPanel> self(this);
  auto *control = new QWidget;
  auto *line = new QHBoxLayout(control);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(qRound(u.w(6)));
  auto *field = _launcherTextField(
      i18n::tr(QStringLiteral("mobileRfidHexExample")), {&RfidPropertiesPanel::hexDigitsOnly},
      [self, which](const QString &text) {
        if (self) {
          self->setPassword(which, text);
        }
      },
      passwordText(which), enabled, MobileKeyboardType::text, kPasswordLength);
  field->setObjectName(QStringLiteral("rfidPassword_") + rfidPasswordName(which));
  line->addWidget(field, 1);
  if (showGenerate) {
    auto *generateButton = new QToolButton;
    generateButton->setObjectName(QStringLiteral("rfidGenerate_") + rfidPasswordName(which));
    generateButton->setText(i18n::tr(QStringLiteral("generate")));
    generateButton->setFocusPolicy(Qt::NoFocus);
    generateButton->setStyleSheet(
        QStringLiteral("QToolButton { color: white; background: #2F80ED; border: none; "
                       "border-radius: %1px; font-size: %2px; padding: 0 %3px; }")
            .arg(qRound(u.r(6)))
            .arg(qRound(u.sp(12)))
            .arg(qRound(u.w(8))));
    generateButton->setFixedHeight(qRound(u.h(32)));
    connect(generateButton, &QToolButton::clicked, this, [self, which] {
      if (self) {
        panel_callback_guard::run("RfidPropertiesPanel generate", [&] { self->generate(which); });
      }
    });
    line->addWidget(generateButton);
  }
  QWidget *row = _settingRow(label, control, 180);
  row->setObjectName(QStringLiteral("rfidPasswordRow_") + rfidPasswordName(which));
  // Disabling the row disables its children with it, so the generate button is blocked as well as
  // the field.
  row->setEnabled(enabled);
  if (!enabled) {
    // The fade shows the disabled state over label, field and button together. The row takes
    // ownership of the effect, and the next rebuild discards both.
    auto *effect = new QGraphicsOpacityEffect(row);
    effect->setOpacity(kRfidDisabledOpacity);
    row->setGraphicsEffect(effect);
  }
  return row;
}

QWidget *RfidPropertiesPanel::_accessRow(const QString &label, int row) {
  LabelEditorDropdownParams params;
  params.width = 180;
  params.height = 36;
  params.items = {i18n::tr(QStringLiteral("enabled")), i18n::tr(QStringLiteral("lock")),
                  i18n::tr(QStringLiteral("unlock"))};
  params.selectedIndex = _selectedIndex(_controller->codes().rfidSettings().*accessChoice(row));
  QPointer<RfidPropertiesPanel> self(this);
  params.onChanged = [self, row](int index) {
    if (self && self->_controller) {
      // accessChoice picks the settings member for this row, the same one the selected index was
      // read from.
      self->_controller->codes().setRfidAccessControl(accessChoice(row), index);
      // A choice here can switch the password rows on or off, so the settings must be built anew.
      // The rebuild is queued because this dropdown, still running its callback, is among the
      // widgets it replaces.
      self->scheduleRebuild();
    }
  };
  auto *dropdown = new LabelEditorDropdown(std::move(params));
  dropdown->setObjectName(QStringLiteral("rfidAccess_%1").arg(row));
  return _settingRow(label, dropdown);
}

QLabel *RfidPropertiesPanel::_sectionTitle(const QString &text) {
  const auto u = ui_widgets::DesignUnits::of(this);
  auto *title = new QLabel(text);
  title->setStyleSheet(
      QStringLiteral("color: white; background: transparent; font-size: %1px; font-weight: 700;")
          .arg(qRound(u.sp(14))));
  return title;
}

QWidget *RfidPropertiesPanel::_buildSettings() {
  const auto u = ui_widgets::DesignUnits::of(this);
  auto *settings = new QWidget;
  settings->setObjectName(QStringLiteral("rfidSettings"));
  auto *column = new QVBoxLayout(settings);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(u.h(10)));
  QPointer<MobileLabelContentEditorController> controller = _controller;

  // Builds the two rows that store their item's text instead of an index. The setter is a member
  // pointer, so the same handler serves both; it checks the index before using it on its own copy
  // of the items.
  const auto dropdownRow = [&](const char *key, const char *name, const QStringList &items,
                               const QString &value,
                               void (MobileLabelCodesAndData::*setter)(const QString &)) {
    LabelEditorDropdownParams params;
    params.width = 180;
    params.height = 36;
    params.items = items;
    params.selectedIndex = _safeIndex(items, value);
    params.onChanged = [controller, items, setter](int index) {
      if (controller && index >= 0 && index < items.size()) {
        (controller->codes().*setter)(items[index]);
      }
    };
    auto *dropdown = new LabelEditorDropdown(std::move(params));
    dropdown->setObjectName(QString::fromLatin1(name));
    column->addWidget(_settingRow(i18n::tr(QString::fromLatin1(key)), dropdown));
  };
  dropdownRow("memoryBank", "rfidMemoryBank", memoryBanks(), _controller->codes().rfidSettings().memoryBank,
              &MobileLabelCodesAndData::setRfidMemoryBank);
  dropdownRow("dataFormat", "rfidDataFormat", dataFormats(), _controller->codes().rfidSettings().dataFormat,
              &MobileLabelCodesAndData::setRfidDataFormat);

  // Unlike the passwords this field has no length limit and is enabled in every state. An emptied
  // field passes an empty text on to the setter.
  auto *startBlock = _launcherTextField(
      i18n::tr(QStringLiteral("mobileRfidStartBlock")), {&RfidPropertiesPanel::decimalDigitsOnly},
      [controller](const QString &text) {
        if (controller) {
          controller->codes().setRfidStartBlock(text);
        }
      },
      _startBlock, true, MobileKeyboardType::number, std::nullopt);
  startBlock->setObjectName(QStringLiteral("rfidStartBlock"));
  column->addWidget(_settingRow(i18n::tr(QStringLiteral("startBlock")), startBlock));

  auto *divider = new QFrame;
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: #3A3A3C; border: none;"));
  column->addWidget(divider);

  QPointer<RfidPropertiesPanel> self(this);
  auto *toggle = new RfidTapLine([self] {
    if (self) {
      self->toggleAdvanced();
    }
  });
  toggle->setObjectName(QStringLiteral("rfidAdvancedToggle"));
  auto *toggleRow = new QHBoxLayout(toggle);
  toggleRow->setContentsMargins(0, qRound(u.h(4)), 0, qRound(u.h(4)));
  auto *arrow = new QLabel(_advancedOpen ? QStringLiteral("▲") : QStringLiteral("▼"));
  arrow->setStyleSheet(rfidGreyText(u));
  auto *toggleText = new QLabel(i18n::tr(QStringLiteral("mobileRfidAdvancedPasswordLock")));
  toggleText->setWordWrap(true);
  toggleText->setStyleSheet(
      QStringLiteral("color: white; background: transparent; font-size: %1px;").arg(qRound(u.sp(14))));
  toggleRow->addWidget(arrow);
  toggleRow->addWidget(toggleText, 1);
  column->addWidget(toggle);
  // While folded, the advanced controls don't exist at all, so their lookups (access dropdowns,
  // password fields, generate buttons, kill password box) return null.
  if (_advancedOpen) {
    column->addWidget(_buildAdvanced());
  }
  return settings;
}

QWidget *RfidPropertiesPanel::_buildAdvanced() {
  const auto u = ui_widgets::DesignUnits::of(this);
  auto *advanced = new QWidget;
  advanced->setObjectName(QStringLiteral("rfidAdvanced"));
  auto *column = new QVBoxLayout(advanced);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(qRound(u.h(10)));
  column->addWidget(_sectionTitle(i18n::tr(QStringLiteral("accessControl"))));
  // The count must equal the number of row keys above and of members in accessChoice;
  // passwordRowEnabled walks the same five rows.
  for (int row = 0; row < 5; ++row) {
    column->addWidget(_accessRow(i18n::tr(QString::fromLatin1(kRfidAccessRowKeys[row])), row));
  }
  column->addWidget(_sectionTitle(i18n::tr(QStringLiteral("accessPassword"))));
  column->addWidget(_passwordRow(passwordRowEnabled(Password::accessNew),
                                 i18n::tr(QStringLiteral("newPassWord")), Password::accessNew, true));
  column->addWidget(_passwordRow(passwordRowEnabled(Password::accessOld),
                                 i18n::tr(QStringLiteral("previousPassWord")), Password::accessOld, false));
  column->addWidget(_sectionTitle(i18n::tr(QStringLiteral("killPassword"))));
  column->addWidget(_passwordRow(passwordRowEnabled(Password::kill),
                                 i18n::tr(QStringLiteral("newKillPassword")), Password::kill, true));
  auto *modify = new QCheckBox(i18n::tr(QStringLiteral("modifyKillPassword")));
  modify->setObjectName(QStringLiteral("rfidModifyKillPassword"));
  // Set before the signal is connected, so showing the stored state doesn't count as a user's
  // change, which would write the setting and ask for another rebuild each time the block is
  // built.
  modify->setChecked(_controller->codes().rfidSettings().isModifyKillPassword);
  modify->setStyleSheet(
      QStringLiteral("QCheckBox { color: white; background: transparent; font-size: %1px; }")
          .arg(qRound(u.sp(14))));
  QPointer<RfidPropertiesPanel> self(this);
  connect(modify, &QCheckBox::toggled, this, [self](bool checked) {
    if (self && self->_controller) {
      self->_controller->codes().setRfidModifyKillPassword(checked);
      // The kill password row is enabled by this flag, so it must be built again after a change.
      self->scheduleRebuild();
    }
  });
  column->addWidget(modify);
  return advanced;
}

// Returns a pointer to a settings member, to be applied to a settings object with ".*". A row
// outside 0 to 4 is clamped to the nearest end, so 7 gives the kill password's choice.
MobileRfidOptionChoice MobileRfidSettings::*RfidPropertiesPanel::accessChoice(int row) {
  static constexpr MobileRfidOptionChoice MobileRfidSettings::*choices[] = {
      &MobileRfidSettings::epcBlockBtn, &MobileRfidSettings::tidBlockBtn, &MobileRfidSettings::userBlockBtn,
      &MobileRfidSettings::accessPwdBtn, &MobileRfidSettings::killPwdBtn};
  return choices[std::clamp(row, 0, 4)];
}

// The kill password depends on its checkbox alone. The access passwords depend on the five access
// rows: the new one needs at least one row on Lock, the old one at least one on Unlock. With the
// rows at 0, 0, 1, 0, 0 the new password is enabled and the old one is not.
bool RfidPropertiesPanel::passwordRowEnabled(Password which) const {
  if (!_controller) {
    return false;
  }
  if (which == Password::kill) {
    return _controller->codes().rfidSettings().isModifyKillPassword;
  }
  // These numbers are positions in the item list of _accessRow, so that list can't be reordered
  // without changing them.
  const int wanted = which == Password::accessNew ? 1 : 2;  // any Lock, any Unlock
  for (int row = 0; row < 5; ++row) {
    if (_selectedIndex(_controller->codes().rfidSettings().*accessChoice(row)) == wanted) {
      return true;
    }
  }
  return false;
}

MobileTextEditingController &RfidPropertiesPanel::passwordText(Password which) {
  switch (which) {
    case Password::accessNew:
      return _accessNew;
    case Password::accessOld:
      return _accessOld;
    case Password::kill:
      break;
  }
  return _kill;
}

// Writes the setting only, not the holder. A caller with a new text must update the holder itself,
// as the sheet's handler and generate do, or the field lags until the next refill.
void RfidPropertiesPanel::setPassword(Password which, const QString &text) {
  if (!_controller) {
    return;
  }
  switch (which) {
    case Password::accessNew:
      _controller->codes().setRfidAccessNewPassword(text);
      break;
    case Password::accessOld:
      _controller->codes().setRfidAccessOldPassword(text);
      break;
    case Password::kill:
      _controller->codes().setRfidKillPassword(text);
      break;
  }
}

void RfidPropertiesPanel::generate(Password which) {
  // Also covers a missing controller, for which passwordRowEnabled returns false.
  if (!passwordRowEnabled(which)) {
    return;  // a disabled row takes no taps
  }
  const QString password = _generatePassword();
  passwordText(which).setText(password);
  setPassword(which, password);
  scheduleRebuild();
}

// Uses the controller unchecked, so it may be called only after the null check in rebuild.
void RfidPropertiesPanel::_refillTextHolders() {
  // The fields show the settings, also those an undo or redo gave back; never under the
  // user's typing in the text sheet (an empty start block stands for "0" there).
  if (_controller->editing().isTextSheetOpen()) {
    return;
  }
  const MobileRfidSettings &settings = _controller->codes().rfidSettings();
  const auto refill = [](MobileTextEditingController &holder, const QString &value,
                         const QString &shownEmpty) {
    // Writes a holder only when what it stands for differs from the setting. An empty start block
    // with a setting of "0" is left empty, so its hint stays visible; a holder of "7" with a
    // setting of "0" is overwritten. For passwords an empty holder stands for an empty value.
    if ((holder.text().isEmpty() ? shownEmpty : holder.text()) != value) {
      holder.setText(value);
    }
  };
  refill(_startBlock, settings.startBlock, QStringLiteral("0"));
  refill(_accessNew, settings.accessNewPassword, {});
  refill(_accessOld, settings.accessOldPassword, {});
  refill(_kill, settings.killPassword, {});
}

void RfidPropertiesPanel::toggleAdvanced() {
  _advancedOpen = !_advancedOpen;
  // Rebuilds at once, although the tapped line is in the part being replaced; that works because
  // replace defers the deletion. The open state is a panel member, so it survives later rebuilds.
  rebuild();
}

void RfidPropertiesPanel::clear() {
  if (!_controller) {
    return;
  }
  // A step of its own, so an undo gives back the data Clear takes.
  _controller->document().pushUndoState();
  // Must follow the undo push, or the saved step would already hold the cleared data.
  _controller->codes().clearRfid();
  // Set directly because the refill in rebuild does nothing while the text sheet is open, which
  // would leave the old texts in the fields.
  _startBlock.setText(QStringLiteral("0"));
  _accessNew.setText({});
  _accessOld.setText({});
  _kill.setText({});
  // Makes the following rebuild discard the data editor and create a new one, so nothing entered
  // in the old one carries over.
  ++_dataRevision;
  rebuild();
}

// This lookup and those below search the parts of the latest build by object name. They return
// null before the first build or when the control wasn't built, and a rebuild replaces what they
// returned, so callers should ask again instead of keeping the pointer.
QLabel *RfidPropertiesPanel::enabledBadge() const {
  return _header ? _header->findChild<QLabel *>(QStringLiteral("rfidEnabledBadge")) : nullptr;
}

LabelEditorDropdown *RfidPropertiesPanel::memoryBankDropdown() const {
  return _settings ? _settings->findChild<LabelEditorDropdown *>(QStringLiteral("rfidMemoryBank")) : nullptr;
}

LabelEditorDropdown *RfidPropertiesPanel::dataFormatDropdown() const {
  return _settings ? _settings->findChild<LabelEditorDropdown *>(QStringLiteral("rfidDataFormat")) : nullptr;
}

// No clamping here, unlike accessChoice: a row outside 0 to 4 matches no object name and gives
// null.
LabelEditorDropdown *RfidPropertiesPanel::accessDropdown(int row) const {
  return _settings ? _settings->findChild<LabelEditorDropdown *>(QStringLiteral("rfidAccess_%1").arg(row))
                   : nullptr;
}

LauncherField *RfidPropertiesPanel::startBlockField() const {
  return _settings ? _settings->findChild<LauncherField *>(QStringLiteral("rfidStartBlock")) : nullptr;
}

LauncherField *RfidPropertiesPanel::passwordField(Password which) const {
  return _settings ? _settings->findChild<LauncherField *>(QStringLiteral("rfidPassword_") +
                                                           rfidPasswordName(which))
                   : nullptr;
}

QToolButton *RfidPropertiesPanel::generateButton(Password which) const {
  return _settings
             ? _settings->findChild<QToolButton *>(QStringLiteral("rfidGenerate_") + rfidPasswordName(which))
             : nullptr;
}

QCheckBox *RfidPropertiesPanel::modifyKillPasswordBox() const {
  return _settings ? _settings->findChild<QCheckBox *>(QStringLiteral("rfidModifyKillPassword")) : nullptr;
}
