/*
 * Builds the send settings form and keeps it in step with _form, the dialog's own copy of the
 * values. Data runs two ways: text fields write into _form on each change, while switches and the
 * type box change _form and then call refresh(), which sets the widgets from it. The header with
 * the master switch stays visible, and the form below it is hidden while sending is off. The
 * constructor creates all the widgets before its first refresh(), which uses them without null
 * checks. fitToWindow then limits the height of the scrolling part.
 */
#include "visual_check_pages/send_settings_dialog.h"

#include "i18n/app_localization.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace visual_check {

namespace {

// Used both between the rows and between a label and its control.
constexpr int kSendRowGap = 10;
// Room the card keeps free above and below itself in a short window.
constexpr int kSendWindowMargin = 24;

}  // namespace

SendSettingsDialog::SendSettingsDialog(QWidget *window, SendSettingsForm form)
    : SettingsOverlay(window, i18n::tr(QStringLiteral("visualCheckSendSettings")), false),
      _form(std::move(form)) {
  header()->addSpacing(10);
  _master = new ui_widgets::SwitchWidget(settings_look::threeQuarterSwitch(), _form.sendEnabled, card());
  // The form changes first, then the widgets, and the callback comes last, so a handler that reads
  // form() or the switch finds the new state. It is told at once, without waiting for the confirm
  // button, and Cancel does not call it again to take the change back.
  _master->onTap = [this] {
    _form.sendEnabled = !_form.sendEnabled;
    refresh();
    if (onSendSwitched)
      onSendSwitched(_form.sendEnabled);
  };
  header()->addWidget(_master, 0, Qt::AlignVCenter);
  _masterText = settings_look::settingsText(settings_look::onOffText(_form.sendEnabled), 13);
  _masterText->setWordWrap(false);
  header()->addWidget(_masterText, 0, Qt::AlignVCenter);
  header()->addStretch(1);
  // A second Cancel for the state where sending is off: the one at the end of the form is then
  // hidden together with the scroll area.
  _headerCancel = settings_look::dialogButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), false, card());
  connect(_headerCancel, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
  header()->addWidget(_headerCancel, 0, Qt::AlignVCenter);

  // The form scrolls, with no scroll bar shown, when the window is too short for it.
  _scroll = new QScrollArea(card());
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  _scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Created without a parent; setWidget below hands it to the scroll area. It must exist before
  // the first addField or addSwitch, which use it as the parent of their rows.
  _formArea = new QWidget;
  auto *rows = new QVBoxLayout(_formArea);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(kSendRowGap);

  // Each field stores its text in _form as it is typed, so confirming has nothing left to collect.
  // Numbers are kept as text too, exactly as entered.
  _printerId = addField(rows, QStringLiteral("visualCheckPrinterId"), _form.printerId, false,
                        [this](const QString &t) { _form.printerId = t; });
  _eqId = addField(rows, QStringLiteral("visualCheckEqId"), _form.eqId, false,
                   [this](const QString &t) { _form.eqId = t; });
  _sendAddress = addField(rows, QStringLiteral("visualCheckSendAddress"), _form.sendAddress, false,
                          [this](const QString &t) { _form.sendAddress = t; });
  auto *divider = new QFrame(_formArea);
  divider->setFixedHeight(1);
  divider->setStyleSheet(QStringLiteral("background: #4A4946;"));
  rows->addWidget(divider);
  rows->addWidget(settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckPlcAlarmSettings")), 14,
                                              true, _formArea));

  _plc = addSwitch(rows, QStringLiteral("visualCheckPlcEnabled"), _form.plcEnabled, [this] {
    _form.plcEnabled = !_form.plcEnabled;
    refresh();
  });
  _plcIp = addField(rows, QStringLiteral("visualCheckPlcIp"), _form.plcIp, false,
                    [this](const QString &t) { _form.plcIp = t; });
  _plcPort = addField(rows, QStringLiteral("visualCheckPlcPort"), _form.plcPort, true,
                      [this](const QString &t) { _form.plcPort = t; });
  _heartbeat = addSwitch(rows, QStringLiteral("visualCheckHeartbeatEnabled"), _form.heartbeatEnabled, [this] {
    _form.heartbeatEnabled = !_form.heartbeatEnabled;
    refresh();
  });
  _heartbeatMs = addField(rows, QStringLiteral("visualCheckHeartbeatMs"), _form.heartbeatIntervalMs, true,
                          [this](const QString &t) { _form.heartbeatIntervalMs = t; });

  // This row is put together by hand because addField and addSwitch make only line edits and
  // switches.
  auto *typeRow = new QHBoxLayout;
  typeRow->setSpacing(kSendRowGap);
  typeRow->addWidget(
      settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckPlcDataType")), 13, false, _formArea),
      1);
  _valueType = new QComboBox(_formArea);
  _valueType->addItem(i18n::tr(QStringLiteral("visualCheckPlcShort16Bit")));
  _valueType->addItem(i18n::tr(QStringLiteral("visualCheckPlcInt32HighWordFirst")));
  // The order of the two items above fixes the mapping: index 0 is short16 and index 1 is int32.
  // The handler below and refresh() rely on the same order, so all three must change together.
  _valueType->setCurrentIndex(_form.valueType == PlcValueType::int32 ? 1 : 0);
  _valueType->setFixedSize(FieldWidth, FieldHeight);
  _valueType->setStyleSheet(QStringLiteral("QComboBox { ") + settings_look::fieldStyle() +
                            QStringLiteral(" }"));
  // The activated signal comes only from a choice by the user, so the setCurrentIndex call in
  // refresh() does not lead back here.
  connect(_valueType, &QComboBox::activated, this, [this](int index) {
    _form.valueType = index == 1 ? PlcValueType::int32 : PlcValueType::short16;
    refresh();
  });
  typeRow->addWidget(_valueType);
  rows->addLayout(typeRow);

  _continuous =
      addSwitch(rows, QStringLiteral("visualCheckContinuousNgAlarm"), _form.continuousNgEnabled, [this] {
        _form.continuousNgEnabled = !_form.continuousNgEnabled;
        refresh();
      });
  // The row is handed out as well as the field, so that refresh() can hide the label and the field
  // together.
  _threshold = addField(
      rows, QStringLiteral("visualCheckContinuousNgThreshold"), _form.continuousNgThreshold, true,
      [this](const QString &t) { _form.continuousNgThreshold = t; }, &_thresholdRow);
  _window = addSwitch(rows, QStringLiteral("visualCheckWindowNgAlarm"), _form.windowNgEnabled, [this] {
    _form.windowNgEnabled = !_form.windowNgEnabled;
    refresh();
  });
  _minutes = addField(
      rows, QStringLiteral("visualCheckWindowMinutes"), _form.windowMinutes, true,
      [this](const QString &t) { _form.windowMinutes = t; }, &_minutesRow);
  _count = addField(
      rows, QStringLiteral("visualCheckWindowNgCount"), _form.windowFailThreshold, true,
      [this](const QString &t) { _form.windowFailThreshold = t; }, &_countRow);

  auto *buttons = new QHBoxLayout;
  _confirm = settings_look::dialogButton(i18n::tr(QStringLiteral("DEF_LANG_YES")), true, _formArea);
  // Passes on the current copy and does not close the dialog; that is left to the handler. Without
  // a handler the press has no effect.
  connect(_confirm, &QPushButton::clicked, this, [this] {
    if (onConfirm)
      onConfirm(_form);
  });
  buttons->addWidget(_confirm);
  buttons->addStretch(1);
  _cancel = settings_look::dialogButton(i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2")), false, _formArea);
  connect(_cancel, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
  buttons->addWidget(_cancel);
  rows->addSpacing(4);
  rows->addLayout(buttons);

  _scroll->setWidget(_formArea);
  body()->addWidget(_scroll);
  // Sets which rows are visible before the dialog is presented, so its first height counts only
  // the rows in use.
  refresh();
  present();
}

QLineEdit *SendSettingsDialog::addField(QVBoxLayout *rows, const QString &labelKey, const QString &text,
                                        bool numeric, std::function<void(const QString &)> onEdit,
                                        QWidget **rowOut) {
  // The label and the field sit in a widget of their own, not in a bare layout, because a widget
  // can be hidden as a whole.
  auto *row = new QWidget(_formArea);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSendRowGap);
  layout->addWidget(settings_look::settingsText(i18n::tr(labelKey), 13, false, row), 1);
  auto *field = new QLineEdit(text, row);
  field->setFixedSize(FieldWidth, FieldHeight);
  field->setStyleSheet(settings_look::fieldStyle());
  // A hint for an on-screen keyboard only: any text is accepted.
  if (numeric)
    field->setInputMethodHints(Qt::ImhDigitsOnly);
  // Connected after the field got its starting text, so building the form does not report an edit.
  // The lambda keeps its own copy of onEdit, which therefore outlives this call.
  connect(field, &QLineEdit::textChanged, this, [onEdit](const QString &t) { onEdit(t); });
  layout->addWidget(field);
  rows->addWidget(row);
  if (rowOut)
    *rowOut = row;
  return field;
}

// The switch gets its starting value here; later changes reach it through refresh(), after onTap
// has changed the form.
ui_widgets::SwitchWidget *SendSettingsDialog::addSwitch(QVBoxLayout *rows, const QString &labelKey,
                                                        bool value, std::function<void()> onTap) {
  auto *row = new QWidget(_formArea);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kSendRowGap);
  layout->addWidget(settings_look::settingsText(i18n::tr(labelKey), 13, false, row), 1);
  auto *toggle = new ui_widgets::SwitchWidget(settings_look::threeQuarterSwitch(), value, row);
  toggle->onTap = std::move(onTap);
  layout->addWidget(toggle, 0, Qt::AlignVCenter);
  rows->addWidget(row);
  return toggle;
}

// Sets the switches, the type box and the visibility of rows from _form. The text fields are left
// out because they are the source of their own values. Hiding a row does not clear it: a threshold
// of 5 is still in the form after its alarm is switched off, and is passed on with the rest on
// confirm.
void SendSettingsDialog::refresh() {
  _master->setValue(_form.sendEnabled);
  _masterText->setText(settings_look::onOffText(_form.sendEnabled));
  _headerCancel->setVisible(!_form.sendEnabled);
  _scroll->setVisible(_form.sendEnabled);
  _plc->setValue(_form.plcEnabled);
  _heartbeat->setValue(_form.heartbeatEnabled);
  _valueType->setCurrentIndex(_form.valueType == PlcValueType::int32 ? 1 : 0);
  _continuous->setValue(_form.continuousNgEnabled);
  _thresholdRow->setVisible(_form.continuousNgEnabled);
  _window->setValue(_form.windowNgEnabled);
  _minutesRow->setVisible(_form.windowNgEnabled);
  _countRow->setVisible(_form.windowNgEnabled);
  // Hidden or shown rows change the height, so a visible dialog is placed again. During
  // construction it is not visible yet and this is skipped.
  if (isVisible())
    place();
}

void SendSettingsDialog::fitToWindow(int windowHeight) {
  // Both are null until the constructor has made them.
  if (!_scroll || !_formArea)
    return;
  // The width the rows really get: the card less the side margins of its body.
  const int width = CardWidth - body()->contentsMargins().left() - body()->contentsMargins().right();
  QLayout *rows = _formArea->layout();
  // Drops the cached sizes, which may date from before a row was hidden or shown.
  rows->invalidate();
  // Labels that wrap need more height in a narrow card, so the height is asked for at this width
  // where the layout supports it.
  const int content =
      rows->hasHeightForWidth() ? rows->totalHeightForWidth(width) : rows->totalSizeHint().height();
  // Everything in the card besides the form: the header, the spacing below it, and the top and
  // bottom margins.
  const int headerHeight = header()->sizeHint().height() + body()->spacing() +
                           body()->contentsMargins().top() + body()->contentsMargins().bottom();
  // With a window 400 high and 60 for the header part, the room is 400 - 48 - 60 = 292: a form of
  // 420 is cut to 292 and scrolls, one of 200 keeps its 200. In a very low window the room stops
  // at the height of one field.
  const int room = std::max(FieldHeight, windowHeight - 2 * kSendWindowMargin - headerHeight);
  _scroll->setFixedHeight(std::min(content, room));
}

}  // namespace visual_check
