/*
 * Builds modal settings cards as child widgets that cover their window, dim it and centre one card
 * on it. A dialog's constructor fills the body made by the base, then calls present(), which
 * measures and shows the card; a filter on the window measures it again at each resize. Taps
 * change the data behind a dialog first, and refresh() then copies that data to the widgets. The
 * advanced dialog edits its own form and hands it out on Save, while the preferences dialog works
 * directly on the shared state.
 */
#include "visual_check_pages/settings_dialogs.h"

#include "i18n/app_localization.h"
#include "shell/popup_hold.h"
#include "shell/widgets/switch_widget.h"
#include "visual_check_pages/visual_check_top_bar_state.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace visual_check {

namespace {

// The style sheets take the low 24 bits as six hex digits: 0xFF2F2E2D & 0xFFFFFF is written as
// #2f2e2d, so the alpha byte has no effect there.
constexpr QRgb kSettingsCard = 0xFF2F2E2D;
constexpr QRgb kSettingsAccent = 0xFF1E88E5;

}  // namespace

namespace settings_look {

QPushButton *dialogButton(const QString &text, bool primary, QWidget *parent) {
  auto *button = new QPushButton(text, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setMinimumSize(90, 30);
  button->setStyleSheet(primary
                            ? QStringLiteral("QPushButton { color: white; background: #1E88E5; border: none; "
                                             "border-radius: 5px; padding: 0 14px; }")
                            : QStringLiteral("QPushButton { color: #BBBBBB; background: transparent; border: "
                                             "1px solid #555; border-radius: 5px; padding: 0 14px; }"));
  return button;
}

QString fieldStyle() {
  return QStringLiteral(
      "color: #E6E6E6; background: #222; border: 1px solid #555; border-radius: 4px; padding: 3px 6px;");
}

// The switch at three quarters of its size.
ui_widgets::SwitchWidget::Geometry threeQuarterSwitch() {
  // A default-constructed Geometry serves as the full size, so a change of the widget's defaults
  // carries over to the dialogs.
  const ui_widgets::SwitchWidget::Geometry full;
  return {full.trackWidth * 0.75, full.trackHeight * 0.75, full.knobSide * 0.75, full.knobInset * 0.75};
}

QString onOffText(bool on) {
  return i18n::tr(on ? QStringLiteral("DEF_LANG_ON") : QStringLiteral("DEF_LANG_OFF"));
}

QLabel *settingsText(const QString &text, int px, bool bold, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: #E6E6E6; font-size: %1px; %2")
                           .arg(px)
                           .arg(bold ? QStringLiteral("font-weight: bold;") : QString()));
  return label;
}

}  // namespace settings_look

// With a close button the title takes the spare width and pushes the button to the right end.
// Without one the title gets no stretch, which leaves the header's remaining room to the dialog.
SettingsOverlay::SettingsOverlay(QWidget *window, const QString &title, bool closeButton) : QWidget(window) {
  // Closing also destroys the overlay, so a pointer to it must not be used once it has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  // The pop-up cards wait while the dialog is open: they would cover its buttons.
  shell::PopupHold::instance().holdWhileOpen(this);
  _card = new QFrame(this);
  _card->setObjectName(QStringLiteral("settingsCard"));
  // The rule is bound to the object name because QLabel is itself a QFrame: a plain QFrame rule
  // would give the labels inside the card the same background and corners.
  _card->setStyleSheet(QStringLiteral("QFrame#settingsCard { background: #%1; border-radius: 8px; }")
                           .arg(kSettingsCard & 0xFFFFFF, 6, 16, QLatin1Char('0')));
  _card->setFixedWidth(CardWidth);
  _body = new QVBoxLayout(_card);
  _body->setContentsMargins(20, 16, 20, 18);
  _body->setSpacing(12);
  _head = new QHBoxLayout;
  _head->addWidget(settings_look::settingsText(title, 16, true), closeButton ? 1 : 0);
  if (closeButton) {
    auto *close = new QPushButton(i18n::tr(QStringLiteral("visualCheckClose")), _card);
    close->setObjectName(QStringLiteral("settingsClose"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton { color: #BBBBBB; background: transparent; border: 1px "
                       "solid #555; border-radius: 4px; padding: 3px 10px; }"));
    connect(close, &QPushButton::clicked, this, &SettingsOverlay::closeOverlay);
    _head->addWidget(close, 0, Qt::AlignRight);
  }
  _body->addLayout(_head);
  // No layout manages the overlay, so it learns of the window's new size only through this filter.
  window->installEventFilter(this);
}

void SettingsOverlay::present() {
  // Shown once the body is built: children added to a card already on screen are shown
  // only later, and a hidden child takes no room in the card's height.
  place();
  raise();
  show();
  place();
  // The texts' sizes are known once the card is polished on screen.
  QMetaObject::invokeMethod(this, &SettingsOverlay::place, Qt::QueuedConnection);
}

// The flag is set before the signal, so a slot that calls closeOverlay() again returns at once and
// closed() is not repeated. The signal goes out before close(), while the overlay and its form can
// still be read.
void SettingsOverlay::closeOverlay() {
  if (_closed)
    return;
  _closed = true;
  emit closed();
  close();
}

// The order matters: the width comes first because the height of wrapped text depends on it, then
// fitToWindow() may resize the body, and only then is the card measured and centred. In a window
// 1025 wide, a 425 wide card lands at x = 300. It can be called repeatedly, since each pass starts
// from the window's present size.
void SettingsOverlay::place() {
  if (QWidget *w = parentWidget()) {
    setGeometry(w->rect());
    _card->setFixedWidth(cardWidthFor(w->width()));
    fitToWindow(w->height());
  }
  // Wrapped texts need the height for the card's fixed width.
  _card->setMinimumHeight(0);
  // The previous pass pinned the minimum and the maximum with setFixedHeight(); both are released
  // so that the old height does not limit the new one.
  _card->setMaximumHeight(QWIDGETSIZE_MAX);
  _body->invalidate();
  // The plain size hint does not take the card's fixed width into account, so it is used only when
  // nothing in the body has a height that depends on width. The minimum hint below is a floor that
  // keeps the content from being squeezed.
  const int h =
      _card->hasHeightForWidth() ? _card->heightForWidth(_card->width()) : _card->sizeHint().height();
  _card->setFixedHeight(std::max(h, _card->minimumSizeHint().height()));
  _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
}

// The resize is only observed: the base class's result is returned, so the window still handles
// the event itself.
bool SettingsOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    place();
  return QWidget::eventFilter(watched, event);
}

void SettingsOverlay::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 89));
}

// A press on a part of the card that does not handle it also arrives here, hence the test against
// the card's rectangle. Both are in the overlay's coordinates.
void SettingsOverlay::mousePressEvent(QMouseEvent *event) {
  if (!_card->geometry().contains(event->position().toPoint()))
    closeOverlay();
}

// The value given is only the initial one. onTap has to change the caller's data and then update
// the switch and its text through the two out pointers, which are written unconditionally and so
// must not be null.
QWidget *SettingsOverlay::switchRow(const QString &label, bool value, std::function<void()> onTap,
                                    ui_widgets::SwitchWidget **switchOut, QLabel **stateOut) {
  auto *row = new QWidget(_card);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(settings_look::settingsText(label, 14), 1);
  auto *toggle = new ui_widgets::SwitchWidget(settings_look::threeQuarterSwitch(), value, row);
  toggle->onTap = std::move(onTap);
  layout->addWidget(toggle);
  auto *state = settings_look::settingsText(settings_look::onOffText(value), 13);
  // settingsText() turns wrapping on; this short text stays on one line beside the switch.
  state->setWordWrap(false);
  layout->addWidget(state);
  *switchOut = toggle;
  *stateOut = state;
  return row;
}

QLabel *SettingsOverlay::infoBox(const QString &text) {
  QLabel *box = settings_look::settingsText(text, 12);
  // setStyleSheet() replaces the whole sheet, so the text's colour and size are carried over by
  // appending to it.
  box->setStyleSheet(box->styleSheet() + QStringLiteral(" background: #3A3936; border: 1px solid #4A4946; "
                                                        "border-radius: 6px; padding: 8px;"));
  return box;
}

// The form is the dialog's own copy, so closing without Save drops the edits. refresh() touches
// the switch, the segments and the save button without null checks, so it may run only after all
// of them are made, and present() comes last.
AdvancedConfigDialog::AdvancedConfigDialog(QWidget *window, AdvancedConfigForm form)
    : SettingsOverlay(window, i18n::tr(QStringLiteral("visualCheckAdvancedConfig"))), _form(std::move(form)) {
  auto *thresholdRow = new QHBoxLayout;
  thresholdRow->addWidget(
      settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckStainIgnoreThreshold")), 14), 1);
  _threshold = new QLineEdit(_form.thresholdText, card());
  _threshold->setFixedWidth(120);
  // Typing is digits only; a value read with other characters is shown as read.
  _threshold->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _threshold));
  _threshold->setStyleSheet(QStringLiteral(
      "color: #E6E6E6; background: #222; border: 1px solid #555; border-radius: 4px; padding: 3px;"));
  // textEdited is sent for the user's edits and not for setText(), so the form keeps the text as
  // read until someone types.
  connect(_threshold, &QLineEdit::textEdited, this,
          [this](const QString &text) { _form.thresholdText = text; });
  thresholdRow->addWidget(_threshold);
  body()->addLayout(thresholdRow);

  body()->addWidget(switchRow(
      i18n::tr(QStringLiteral("visualCheckColorReverse")), _form.colorReverse,
      [this] {
        _form.tapSwitch();
        refresh();
      },
      &_switch, &_switchText));

  body()->addWidget(settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckOcrMatchLevel")), 14));
  auto *segments = new QHBoxLayout;
  segments->setSpacing(0);
  const QString keys[3] = {QStringLiteral("visualCheckOcrMatchLevelStrict"),
                           QStringLiteral("visualCheckOcrMatchLevelLenient"),
                           QStringLiteral("visualCheckOcrMatchLevelMax")};
  for (int i = 0; i < 3; ++i) {
    _segments[i] = new QPushButton(i18n::tr(keys[i]), card());
    _segments[i]->setCursor(Qt::PointingHandCursor);
    _segments[i]->setFixedHeight(30);
    // The index is captured by value because the loop variable is gone by the time of the click.
    // It is the same number that refresh() compares with the form's level.
    connect(_segments[i], &QPushButton::clicked, this, [this, i] {
      _form.tapSegment(i);
      refresh();
    });
    segments->addWidget(_segments[i], 1);
  }
  body()->addLayout(segments);
  body()->addWidget(
      settings_look::settingsText(i18n::tr(QStringLiteral("visualCheckOcrMatchLevelDesc")), 12));
  body()->addWidget(infoBox(i18n::tr(QStringLiteral("visualCheckAdvancedConfigDesc"))));

  _save = new QPushButton(i18n::tr(QStringLiteral("DEF_LANG_SAVE")), card());
  _save->setObjectName(QStringLiteral("settingsSave"));
  _save->setFixedSize(90, 30);
  _save->setCursor(Qt::PointingHandCursor);
  // saving is set before onSave runs, so the handler receives a form marked as saving and may call
  // setSaving(false) even before it returns. The dialog stays open after the call, and the check
  // stops a second save while one is running.
  connect(_save, &QPushButton::clicked, this, [this] {
    if (_form.saving)
      return;
    setSaving(true);
    if (onSave)
      onSave(_form);
  });
  body()->addWidget(_save, 0, Qt::AlignRight);
  refresh();
  present();
}

void AdvancedConfigDialog::setSaving(bool saving) {
  _form.saving = saving;
  refresh();
}

// Copies the form to the widgets, never the other way. The threshold field is left out, so a tap
// elsewhere does not disturb its text or cursor. A level outside 0 to 2 leaves all three segments
// unlit.
void AdvancedConfigDialog::refresh() {
  _switch->setValue(_form.colorReverse);
  _switchText->setText(settings_look::onOffText(_form.colorReverse));
  for (int i = 0; i < 3; ++i) {
    const bool on = i == _form.level;
    const QString radius =
        i == 0   ? QStringLiteral("border-top-left-radius: 5px; border-bottom-left-radius: 5px;")
        : i == 2 ? QStringLiteral("border-top-right-radius: 5px; border-bottom-right-radius: 5px;")
                 : QString();
    _segments[i]->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid #555; %3 }")
            .arg(on ? QStringLiteral("white") : QStringLiteral("#BBBBBB"),
                 on ? QStringLiteral("#%1").arg(kSettingsAccent & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    : QStringLiteral("#2A2928"),
                 radius));
  }
  _save->setEnabled(!_form.saving);
  // A small ring stands in for the text while saving.
  _save->setText(_form.saving ? QStringLiteral("◌") : i18n::tr(QStringLiteral("DEF_LANG_SAVE")));
  _save->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 5px; }")
                           .arg(_form.saving ? QStringLiteral("#555555") : QStringLiteral("#1E88E5")));
}

// The state is held by reference and must outlive the dialog. No refresh() is needed here, because
// switchRow() already draws the initial value.
PreferencesDialog::PreferencesDialog(QWidget *window, TopbarState &state)
    : SettingsOverlay(window, i18n::tr(QStringLiteral("visualCheckPreferences"))), _state(state) {
  body()->addWidget(switchRow(
      i18n::tr(QStringLiteral("visualCheckSecondaryConfirmation")), _state._secondaryConfirmEnabled,
      [this] {
        _state._toggleSecondaryConfirm();
        refresh();
      },
      &_switch, &_switchText));
  body()->addWidget(infoBox(i18n::tr(QStringLiteral("visualCheckSecondaryConfirmationDesc"))));
  present();
}

// Reads the value back from the state rather than assuming that the tap flipped it, so the switch
// shows what is really stored.
void PreferencesDialog::refresh() {
  _switch->setValue(_state._secondaryConfirmEnabled);
  _switchText->setText(settings_look::onOffText(_state._secondaryConfirmEnabled));
}

}  // namespace visual_check
