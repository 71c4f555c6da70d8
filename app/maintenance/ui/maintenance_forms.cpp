/*
 * Builds the forms in which a user sets a maintenance interval or records a maintenance, each once
 * as an overlay for the desktop and once as a QDialog for the phone. The overlays share a frame
 * that dims what lies behind, centres a card, fades and takes itself out of the first overlay
 * slot; a subclass adds its rows in its constructor and ends with finishRows(), which appends the
 * buttons. Confirming an overlay checks the texts, removes the form and only then hands the values
 * on. The dialogs instead store their outcome in a member before accept(), and cancel() empties
 * it. Checking and converting the texts is left to helpers in maintenance_interval and
 * maintenance_record.
 */
#include "maintenance/ui/maintenance_forms.h"

#include "maintenance/maintenance_controller.h"
#include "maintenance/maintenance_record.h"
#include "maintenance/ui/maintenance_table.h"

#include "cloud/auth_controller.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/fade_effect.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace maintenance_ui {

namespace {

// Used both for the card that the overlays paint and for the dialogs' window colour, so the two
// kinds of form match. The value is 0xAARRGGBB, so the leading FF keeps it opaque.
constexpr QRgb kFormCardBack = 0xFF2F2E2D;
constexpr QRgb kFormErrorRed = 0xFFFF4D4F;
constexpr int kFormButtonWidth = 90;
constexpr int kFormButtonHeight = 32;
constexpr int kFormFieldHeight = 34;

QString formText(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// Set on the card or dialog rather than on each field, so fields added later pick it up as
// children. QColor::name() gives #RRGGBB, which drops any alpha in the three colours.
QString formFieldStyle() {
  return QStringLiteral(
             "QLineEdit, QPlainTextEdit { background: %1; color: white; border: 1px solid %2; border-radius: "
             "6px;"
             " padding: 4px 8px; font-size: 14px; }"
             "QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] { color: %3; }")
      .arg(QColor::fromRgba(ui_widgets::colors::fieldBack).name(),
           QColor::fromRgba(ui_widgets::colors::menuBorder).name(),
           QColor::fromRgba(ui_widgets::colors::mutedText).name());
}

// The colour goes through the palette because the forms' style sheet has rules for the input
// fields only. Word wrap lets a long translation grow downwards instead of widening the form.
QLabel *formLabel(const QString &text, QWidget *parent, qreal size = 14, QRgb colour = 0xFFFFFFFF) {
  auto *label = new QLabel(text, parent);
  label->setFont(ui_widgets::uiFont(size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
  label->setPalette(palette);
  label->setWordWrap(true);
  return label;
}

QLabel *formErrorLabel(QWidget *parent) {
  QLabel *line = formLabel(QString(), parent, 12, kFormErrorRed);
  // A hidden widget takes no room in a layout, so the form is laid out without this line until an
  // error is shown.
  line->hide();
  return line;
}

// The presence of the text decides, not its content: nullopt hides the line, while an empty but
// present string would show a blank one.
void formShowError(QLabel *line, const std::optional<QString> &text) {
  line->setText(text.value_or(QString()));
  line->setVisible(text.has_value());
}

// A read-only field and its label show the forbidden cursor.
void formMarkReadOnly(QWidget *field, QWidget *label) {
  // A line edit sets its own cursor when it becomes read-only, so that comes first.
  if (auto *edit = qobject_cast<QLineEdit *>(field)) {
    // Only a QLineEdit is made read-only here; another kind of widget would get the cursor alone
    // and stay editable.
    edit->setReadOnly(true);
  }
  field->setCursor(Qt::ForbiddenCursor);
  if (label) {
    label->setCursor(Qt::ForbiddenCursor);
  }
}

QPlainTextEdit *formAnnotationField(QWidget *parent, int lines) {
  auto *field = new QPlainTextEdit(parent);
  field->setStyleSheet(formFieldStyle());
  field->setFont(ui_widgets::uiFont(14));
  // Read after setFont(), since the metrics come from the field's current font. With a line
  // spacing of 17 and 3 lines the height is 3 * 17 + 16 = 67, and the style sheet's padding and
  // border use 2 * (4 + 1) = 10 of the extra 16.
  const int lineHeight = field->fontMetrics().lineSpacing();
  field->setFixedHeight(lines * lineHeight + 16);
  // Without this the Tab key would insert a tab character instead of moving on to the next field.
  field->setTabChangesFocus(true);
  return field;
}

// The account signed in to the cloud, when a controller is registered.
std::optional<AppUser> formSignedInUser() {
  // A missing controller and a missing account both come back as nullopt, so the forms have a
  // single case to handle.
  const AuthController *auth = AuthController::registered();
  return auth ? auth->currentUser() : std::nullopt;
}

void formDialogLook(QDialog *dialog) {
  dialog->setModal(true);
  dialog->setAutoFillBackground(true);
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, QColor::fromRgba(kFormCardBack));
  palette.setColor(QPalette::WindowText, Qt::white);
  dialog->setPalette(palette);
  dialog->setStyleSheet(formFieldStyle());
}

ui_widgets::Button *formButton(const QString &label, std::function<void()> onPressed, QWidget *parent,
                               int width, std::optional<QColor> colour = std::nullopt) {
  return new ui_widgets::Button({.onPressed = std::move(onPressed),
                                 .width = qreal(width),
                                 .height = qreal(kFormButtonHeight),
                                 .label = label,
                                 .color = colour,
                                 .enabled = true},
                                parent);
}

// The phone dialogs' red error line and their two buttons, one under the other.
QLabel *formDialogFooter(QDialog *dialog, QVBoxLayout *layout, std::function<void()> confirm,
                         std::function<void()> cancel) {
  // The line is returned so that the dialog can fill it later. It stands above the buttons, which
  // move down when it appears.
  QLabel *errorLine = formErrorLabel(dialog);
  layout->addWidget(errorLine);
  layout->addWidget(formButton(formText("confirm"), std::move(confirm), dialog, 280));
  layout->addWidget(formButton(formText("DEF_LANG_CANCEL_2"), std::move(cancel), dialog, 280,
                               QColor::fromRgba(ui_widgets::colors::disabledFill)));
  return errorLine;
}

// A click on a form's body takes the keyboard focus from its fields.
void formClearFocus(QWidget *form) {
  // focusWidget() is null when no child has taken the focus yet.
  if (QWidget *focused = form->focusWidget()) {
    focused->clearFocus();
  }
}

}  // namespace

// ---- the desktop form frame ----

MaintenanceFormOverlay::MaintenanceFormOverlay(shell::OverlayControllers &overlayControllers,
                                               const QString &titleKey, QWidget *parent)
    : QWidget(parent),
      _overlayControllers(overlayControllers),
      _controllersAlive(overlayControllers.aliveToken()) {
  // paintEvent() draws the translucent backdrop itself, so Qt must not fill the widget first.
  setAttribute(Qt::WA_NoSystemBackground);
  ui_widgets::fadeWithEffect(this, _fade);
  _card = new QWidget(this);
  _card->setStyleSheet(formFieldStyle());
  auto *outer = new QVBoxLayout(_card);
  outer->setContentsMargins(24, 20, 24, 20);
  outer->setSpacing(10);
  outer->addWidget(formLabel(i18n::tr(titleKey), _card, 18, 0xFFFFFFFF));
  // formLabel() takes a size but no weight, so the title, the first item of the layout, gets its
  // bolder font here.
  outer->itemAt(0)->widget()->setFont(ui_widgets::uiFont(18, 600));
  _rows = new QVBoxLayout;
  _rows->setSpacing(6);
  outer->addLayout(_rows);
  // The close button is not part of the layout; placeCard() positions it. It is raised because the
  // title label spans the same strip of the card.
  _close = new ui_widgets::WidgetButtonClose({.onPressed = [this] { buildOut(); }}, _card);
  _close->raise();
  // This runs before a subclass has added its rows, so nothing started here may rely on them.
  buildIn();
}

// Call it once, as the last step of a subclass constructor: the buttons go below the rows, and the
// card is then measured with everything in it. The cast holds because the constructor gave the
// card a QVBoxLayout.
void MaintenanceFormOverlay::finishRows() {
  auto *outer = static_cast<QVBoxLayout *>(_card->layout());
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  _cancel = formButton(
      formText("DEF_LANG_CANCEL_2"),
      [this] {
        // Cancel does not wait for the fade. buildOut() marks the form as leaving, so later close
        // requests do nothing, and removeNow() frees the slot straight away.
        buildOut();
        removeNow();
      },
      _card, kFormButtonWidth, QColor::fromRgba(ui_widgets::colors::disabledFill));
  // confirmPressed() is reached through a lambda, so it is resolved at the click, when the
  // subclass is fully built.
  _confirm = formButton(
      formText("confirm"), [this] { confirmPressed(); }, _card, kFormButtonWidth);
  buttons->addWidget(_cancel);
  buttons->addSpacing(10);
  buttons->addWidget(_confirm);
  outer->addSpacing(8);
  outer->addLayout(buttons);
  placeCard();
}

// The caption stands above the field, and a unit, if given, to its right. The row is added to
// _rows, which keeps it between the title and the buttons whatever is added when.
QLineEdit *MaintenanceFormOverlay::addLineField(const QString &label, const QString &unit, bool readOnly) {
  QLabel *caption = formLabel(label, _card);
  _rows->addWidget(caption);
  auto *line = new QHBoxLayout;
  auto *field = new QLineEdit(_card);
  field->setFixedHeight(kFormFieldHeight);
  line->addWidget(field, 1);
  if (!unit.isEmpty()) {
    line->addWidget(formLabel(unit, _card));
  }
  _rows->addLayout(line);
  if (readOnly) {
    formMarkReadOnly(field, caption);
  }
  return field;
}

QLabel *MaintenanceFormOverlay::addErrorLine() {
  QLabel *line = formErrorLabel(_card);
  _rows->addWidget(line);
  return line;
}

void MaintenanceFormOverlay::setErrorLine(QLabel *line, const std::optional<QString> &text) {
  formShowError(line, text);
}

// The height follows the content but stops at 90% of the overlay. In an overlay 600 high, a hint
// of 400 gives a card 400 high at y = 100, and a hint of 700 is cut to 540 at y = 30.
QRect MaintenanceFormOverlay::cardRect() const {
  const QSize hint = _card->sizeHint();
  const int h = std::min(hint.height(), int(height() * 0.9));
  return QRect((width() - CardWidth) / 2, (height() - h) / 2, CardWidth, h);
}

void MaintenanceFormOverlay::placeCard() {
  _card->setGeometry(cardRect());
  // These are card coordinates: a 30 by 30 button, 10 from the top and right edges.
  _close->setGeometry(CardWidth - 30 - 10, 10, 30, 30);
}

void MaintenanceFormOverlay::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeCard();
}

void MaintenanceFormOverlay::paintEvent(QPaintEvent *) {
  // The card grows and shrinks with its error lines.
  if (_card->geometry() != cardRect()) {
    // Otherwise the outline painted below would take the new height while the fields kept the old
    // one. Code that shows or hides an error line calls update() so that this check runs.
    placeCard();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(0, 0, 0, int(255 * BackdropOpacity)));
  QPainterPath outline;
  outline.addRoundedRect(QRectF(cardRect()), 12, 12);
  painter.fillPath(outline, QColor::fromRgba(kFormCardBack));
}

void MaintenanceFormOverlay::mousePressEvent(QMouseEvent *event) {
  if (!cardRect().contains(event->position().toPoint())) {
    // A press outside the card closes the form with the fade. Returning without the base call
    // leaves the event accepted, so it does not travel on to the parent.
    buildOut();
    return;
  }
  // A click on the card's body takes the focus from the fields.
  formClearFocus(this);
  QWidget::mousePressEvent(event);
}

void MaintenanceFormOverlay::buildIn() {
  core::clock().callAfter(0, this, [this] {
    _isVisible = true;
    _fade.animateTo(1, FadeMs, ui_widgets::easeOutCubic());
  });
}

void MaintenanceFormOverlay::buildOut() {
  // _leaving is never reset here, so the fade and its timer start once, however often the form is
  // asked to close.
  if (_leaving) {
    return;
  }
  _leaving = true;
  _isVisible = false;
  _fade.animateTo(0, FadeMs, ui_widgets::easeOutCubic());
  // The controllers may be gone by the time the fade ends, so the callback holds a weak token
  // beside the raw pointer.
  std::weak_ptr<bool> alive = _controllersAlive;
  shell::OverlayControllers *owner = &_overlayControllers;
  QPointer<QWidget> self(this);
  core::clock().callAfter(FadeMs, this, [alive, owner, self] {
    // The order of the tests matters: owner may be used only after the token says that it still
    // exists. The last test leaves the slot alone if this form was already removed and another now
    // occupies it.
    if (auto a = alive.lock(); a && *a && self && owner->entry1() == self) {
      owner->hideOverlay1();
    }
  });
}

// Makes the same checks as the end of the fade, but at once. The form may not outlive this call,
// so callers copy what they need beforehand and touch no member afterwards.
void MaintenanceFormOverlay::removeNow() {
  if (auto a = _controllersAlive.lock(); a && *a && _overlayControllers.entry1() == this) {
    _overlayControllers.hideOverlay1();
  }
}

// ---- the interval form ----

MaintenanceIntervalOverlay::MaintenanceIntervalOverlay(shell::OverlayControllers &overlayControllers,
                                                       double initialLength, qint64 initialSeconds,
                                                       OnConfirm onConfirm, bool showTimeField,
                                                       QWidget *parent)
    : MaintenanceFormOverlay(overlayControllers, QStringLiteral("MaintenanceInterval"), parent),
      _initialSeconds(initialSeconds),
      _onConfirm(std::move(onConfirm)),
      _showTimeField(showTimeField) {
  _length = addLineField(formText("MaintenanceIntervalLength"), formText("meter"));
  _length->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  _length->setText(maintenance_interval::initialLengthText(initialLength));
  _lengthErrorLine = addErrorLine();
  // Editing a field clears its own error only.
  connect(_length, &QLineEdit::textEdited, this, [this] {
    // The test avoids a needless repaint on every keystroke while no error is shown. textEdited
    // fires for the user's edits only, not for setText().
    if (_lengthError) {
      _lengthError.reset();
      showErrors();
    }
  });
  // Without the time field, _time and _timeErrorLine stay null, which is why the methods below
  // test them before use.
  if (_showTimeField) {
    _time = addLineField(formText("MaintenanceIntervalTime"), formText("day"));
    _time->setInputMethodHints(Qt::ImhDigitsOnly);
    _time->setText(maintenance_interval::initialDaysText(initialSeconds));
    _timeErrorLine = addErrorLine();
    connect(_time, &QLineEdit::textEdited, this, [this] {
      if (_timeError) {
        _timeError.reset();
        showErrors();
      }
    });
  }
  finishRows();
}

void MaintenanceIntervalOverlay::showErrors() {
  setErrorLine(_lengthErrorLine, _lengthError);
  if (_timeErrorLine) {
    setErrorLine(_timeErrorLine, _timeError);
  }
  // Repaints so that paintEvent() can fit the card to the lines now shown.
  update();
}

bool MaintenanceIntervalOverlay::_validateInputs() {
  // Both fields are checked in one go, so both errors can show at the same time.
  const maintenance_interval::IntervalErrors errors =
      maintenance_interval::validate(_length->text(), _time ? _time->text() : QString(), _showTimeField);
  _lengthError = errors.lengthError;
  _timeError = errors.timeError;
  showErrors();
  return errors.ok();
}

void MaintenanceIntervalOverlay::confirmPressed() {
  if (!_validateInputs()) {
    return;
  }
  const double length = maintenance_interval::confirmedLength(_length->text());
  // Without a time field the helper gets an empty text, the flag and the seconds the form was
  // opened with, so it can still supply a number of days.
  const qint64 days =
      maintenance_interval::confirmedDays(_time ? _time->text() : QString(), _showTimeField, _initialSeconds);
  // Copied because the member may be gone after removeNow(). Removing first also leaves the first
  // slot free for whatever the callback opens.
  OnConfirm onConfirm = _onConfirm;
  removeNow();
  if (onConfirm) {
    onConfirm(length, days);
  }
}

// ---- the record form ----

MaintenanceRecordOverlay::MaintenanceRecordOverlay(shell::OverlayControllers &overlayControllers, Task task,
                                                   bool showEmail, std::optional<QString> defaultOperatorName,
                                                   bool operatorNameReadOnly, QWidget *parent)
    : MaintenanceFormOverlay(overlayControllers, QStringLiteral("record"), parent),
      _task(std::move(task)),
      _showEmail(showEmail) {
  const std::optional<AppUser> account = formSignedInUser();
  const QString accountName = account ? account->name : QString();
  _operatorName = addLineField(formText("operatorName") + QLatin1Char('*'), QString(), operatorNameReadOnly);
  // The signed-in account's name wins over the default: with account name "A" and default "B" the
  // field shows "A". The default counts when there is no account or its name is empty, and with
  // neither the field starts empty.
  _operatorName->setText(!accountName.isEmpty() ? accountName : defaultOperatorName.value_or(QString()));
  _nameErrorLine = addErrorLine();
  connect(_operatorName, &QLineEdit::textEdited, this, [this] {
    if (_showNameError) {
      _showNameError = false;
      setErrorLine(_nameErrorLine, std::nullopt);
      update();
    }
  });
  if (_showEmail) {
    // The address comes from the account and cannot be typed; it is empty when nobody is signed
    // in.
    _email = addLineField(formText("email"), QString(), true);
    _email->setText(account ? account->email : QString());
  }
  _contactInfo = addLineField(formText("contactInfo"), QString());
  rows()->addWidget(formLabel(formText("annotation"), card()));
  _annotation = formAnnotationField(card(), 3);
  rows()->addWidget(_annotation);
  finishRows();
}

bool MaintenanceRecordOverlay::_submitRecord() {
  // Trimming serves this test only: a name of blanks is refused, while an accepted one is passed
  // on as typed.
  if (_operatorName->text().trimmed().isEmpty()) {
    _showNameError = true;
    setErrorLine(_nameErrorLine, formText("userEmptyTips"));
    update();
    return false;
  }
  const QString name = _operatorName->text();
  // All values are read into locals before removeNow(), since the fields go with the form.
  const QString contact =
      maintenance_record::contactInfo(_contactInfo->text(), _email ? _email->text() : QString(), _showEmail);
  const QString annotation = _annotation->toPlainText();
  const Task task = _task;
  removeNow();
  // The submission runs on without the form and ends with its message.
  QCoro::Task<bool> submission = maintenance_record::submitRecord(task, name, contact, annotation);
  Q_UNUSED(submission);
  // True means that the input was accepted and the submission started, not that it succeeded. A
  // QCoro task starts when called and is not cancelled when its Task object is dropped.
  return true;
}

// ---- the phone dialogs ----

MaintenanceIntervalDialog::MaintenanceIntervalDialog(double initialLength, qint64 initialSeconds,
                                                     QWidget *parent)
    : QDialog(parent) {
  formDialogLook(this);
  setWindowTitle(formText("MaintenanceInterval"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 18);
  layout->setSpacing(10);
  QLabel *title = formLabel(formText("MaintenanceInterval"), this, 18);
  title->setFont(ui_widgets::uiFont(18, 600));
  layout->addWidget(title);

  auto *lengthRow = new QHBoxLayout;
  lengthRow->addWidget(formLabel(formText("MaintenanceIntervalLength"), this));
  _length = new QLineEdit(this);
  _length->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  _length->setFixedHeight(kFormFieldHeight);
  // _lengthShown keeps the last accepted text, which the filter needs beside the new one to decide
  // what stays.
  _lengthShown = maintenance_interval::initialLengthText(initialLength);
  _length->setText(_lengthShown);
  lengthRow->addWidget(_length, 1);
  lengthRow->addWidget(formLabel(formText("meter"), this));
  layout->addLayout(lengthRow);

  // The time row is a widget of its own so that its label, field and unit can be hidden together.
  _timeRow = new QWidget(this);
  auto *timeRow = new QHBoxLayout(_timeRow);
  timeRow->setContentsMargins(0, 0, 0, 0);
  timeRow->addWidget(formLabel(formText("MaintenanceIntervalTime"), _timeRow));
  _time = new QLineEdit(_timeRow);
  _time->setInputMethodHints(Qt::ImhDigitsOnly);
  _time->setFixedHeight(kFormFieldHeight);
  _timeShown = maintenance_interval::initialDaysText(initialSeconds);
  _time->setText(_timeShown);
  timeRow->addWidget(_time, 1);
  timeRow->addWidget(formLabel(formText("day"), _timeRow));
  layout->addWidget(_timeRow);

  // The filters run after every edit; the first texts are not filtered.
  connect(_length, &QLineEdit::textEdited, this, [this](const QString &text) {
    _lengthShown = maintenance_interval::filterLength(_lengthShown, text);
    // The text is written back only when the filter changed it, because setText() moves the cursor
    // to the end. It does not emit textEdited, so this handler is not entered again.
    if (_lengthShown != text) {
      _length->setText(_lengthShown);
    }
  });
  connect(_time, &QLineEdit::textEdited, this, [this](const QString &text) {
    _timeShown = maintenance_interval::filterDays(_timeShown, text);
    if (_timeShown != text) {
      _time->setText(_timeShown);
    }
  });

  _errorLine = formDialogFooter(
      this, layout, [this] { confirm(); }, [this] { cancel(); });
  // Lets the row appear or vanish while the dialog is open, when the setting changes.
  if (MaintenanceController *controller = MaintenanceController::registered()) {
    connect(controller, &MaintenanceController::isTimeIntervalEnabledChanged, this,
            &MaintenanceIntervalDialog::refreshTimeRow);
  }
  refreshTimeRow();
}

bool MaintenanceIntervalDialog::timeRowShown() const {
  // Asks for the row's own hidden flag, because isVisible() would also be false whenever the
  // dialog itself is not on screen.
  return !_timeRow->isHidden();
}

void MaintenanceIntervalDialog::refreshTimeRow() {
  const MaintenanceController *controller = MaintenanceController::registered();
  // Without a registered controller the row stays hidden.
  _timeRow->setVisible(controller && controller->isTimeIntervalEnabled());
}

void MaintenanceIntervalDialog::showEvent(QShowEvent *event) {
  // Catches up with a controller that was registered after the dialog was built and so was never
  // connected. Doing it before the base call settles the row before the dialog appears.
  refreshTimeRow();
  QDialog::showEvent(event);
}

void MaintenanceIntervalDialog::mousePressEvent(QMouseEvent *event) {
  formClearFocus(this);
  QDialog::mousePressEvent(event);
}

void MaintenanceIntervalDialog::confirm() {
  // The day text counts also while its row is hidden: it still holds the days the
  // dialog was opened with.
  _result = maintenance_interval::dialogResult(_length->text(), _time->text());
  // An empty result means that the texts could not be used. The dialog then stays open with one
  // message for both fields.
  if (!_result) {
    _errorText = formText("inputErrorTipsM");
    formShowError(_errorLine, _errorText);
    return;
  }
  _errorText.reset();
  formShowError(_errorLine, _errorText);
  accept();
}

void MaintenanceIntervalDialog::cancel() {
  // Emptied so that a result from an earlier confirmation is not read after a cancel.
  _result.reset();
  reject();
}

MaintenanceRecordDialog::MaintenanceRecordDialog(QWidget *parent) : QDialog(parent) {
  formDialogLook(this);
  setWindowTitle(formText("maintenanceRecord"));
  const std::optional<AppUser> account = formSignedInUser();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 18);
  layout->setSpacing(10);
  QLabel *title = formLabel(formText("maintenanceRecord"), this, 18);
  title->setFont(ui_widgets::uiFont(18, 600));
  layout->addWidget(title);
  const QString hint = formText("pleaseInput");

  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(formLabel(formText("operatorName") + QStringLiteral("* "), this));
  _operatorName = new QLineEdit(this);
  _operatorName->setFixedHeight(kFormFieldHeight);
  // The placeholder joins the general prompt and the field's name; it shows only while the field
  // is empty, for example when nobody is signed in.
  _operatorName->setPlaceholderText(hint + formText("operatorName"));
  _operatorName->setText(account ? account->name : QString());
  nameRow->addWidget(_operatorName, 1);
  layout->addLayout(nameRow);

  auto *contactRow = new QHBoxLayout;
  contactRow->addWidget(formLabel(formText("contactInfo"), this));
  _contactInfo = new QLineEdit(this);
  _contactInfo->setFixedHeight(kFormFieldHeight);
  _contactInfo->setPlaceholderText(hint + formText("contactInfo"));
  // Unlike the desktop form, this one starts the contact field with the account's phone number,
  // and the user may change it.
  _contactInfo->setText(account ? account->phoneNumber : QString());
  contactRow->addWidget(_contactInfo, 1);
  layout->addLayout(contactRow);

  layout->addWidget(formLabel(formText("annotation"), this));
  _annotation = formAnnotationField(this, 3);
  _annotation->setPlaceholderText(hint + formText("annotation"));
  layout->addWidget(_annotation);

  _errorLine = formDialogFooter(
      this, layout, [this] { confirm(); }, [this] { cancel(); });
}

void MaintenanceRecordDialog::mousePressEvent(QMouseEvent *event) {
  formClearFocus(this);
  QDialog::mousePressEvent(event);
}

// Only the operator name is required; contact and annotation may be empty. The error is set or
// cleared on each call, so a message from an earlier attempt does not linger.
bool MaintenanceRecordDialog::_validateInputs() {
  if (_operatorName->text().trimmed().isEmpty()) {
    _errorText = formText("userEmptyTips");
  } else {
    _errorText.reset();
  }
  formShowError(_errorLine, _errorText);
  return !_errorText;
}

void MaintenanceRecordDialog::confirm() {
  if (!_validateInputs()) {
    return;
  }
  // Stored before accept(), so the values are there for whoever reacts to the dialog closing. Each
  // text is trimmed, so " A " becomes "A". The order of the three must match the fields of Values.
  _values = Values{_operatorName->text().trimmed(), _contactInfo->text().trimmed(),
                   _annotation->toPlainText().trimmed()};
  accept();
}

void MaintenanceRecordDialog::cancel() {
  // Leaves no values behind, so a cancelled dialog cannot be taken for a confirmed one.
  _values.reset();
  reject();
}

}  // namespace maintenance_ui
