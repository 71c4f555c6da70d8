/*
 * Registers an account in two steps: sendOTP() checks that the address is free and has a code
 * mailed to it, and verifyOTP() submits that code with the name and password. The steps are linked
 * by _codeEmail, which is set once a code has been sent and without which verifyOTP() refuses to
 * go on. The suffix of the code field is both the send control and the countdown, and
 * refreshSuffix() derives it from _countdown and _isSending. Both coroutines test a guarded
 * pointer before they write an outcome to the dialog.
 */
#include "cloud_pages/account_register_otp.h"

#include "cloud/auth_controller.h"
#include "cloud/auth_services.h"
#include "cloud/zantor_error_text.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/email_format.h"
#include "cloud_pages/labeled_field.h"
#include "cloud_pages/login_editor_text.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cloud_pages {

namespace {

// Joins two translated texts; serves as the name field's placeholder and as the error for an empty
// name.
QString nameMissingText() {
  return i18n::tr(QStringLiteral("pleaseInput")) + i18n::tr(QStringLiteral("DEF_LANG_NAME"));
}

}  // namespace

// Uses the shared services. The other constructor takes them from the caller and keeps a
// reference, so they must outlive the dialog.
AccountRegisterOTP::AccountRegisterOTP(shell::OverlayControllers &controllers,
                                       std::function<void()> onRegistered)
    : AccountRegisterOTP(controllers, AuthServices::instance(), std::move(onRegistered)) {}

AccountRegisterOTP::AccountRegisterOTP(shell::OverlayControllers &controllers, AuthServices &services,
                                       std::function<void()> onRegistered)
    : AccountWindow(controllers, Slot::Second, QSize(kWidth, kPanelHeight),
                    i18n::tr(QStringLiteral("register"))),
      _services(services),
      _onRegistered(std::move(onRegistered)),
      _email(new ui_widgets::TextModel({}, this)),
      _code(new ui_widgets::TextModel({}, this)),
      _name(new ui_widgets::TextModel({}, this)),
      _password(new ui_widgets::TextModel({}, this)),
      _confirmPassword(new ui_widgets::TextModel({}, this)),
      _phone(new ui_widgets::TextModel({}, this)),
      _region(new ui_widgets::TextModel({}, this)),
      _address(new ui_widgets::TextModel({}, this)),
      _organization(new ui_widgets::TextModel({}, this)) {
  _countdownTimer.setInterval(1000);
  connect(&_countdownTimer, &core::Timer::timeout, this, [this] { tick(); });

  // The fields scroll inside the panel when the window is short.
  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // A thin bar without arrow buttons, as the panel's other controls are drawn.
  scroll->setStyleSheet(QStringLiteral(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
      " QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
      " QScrollBar::handle:vertical { background: #5A5958; border-radius: 3px; min-height: 24px; }"
      " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
      " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
  // Created without a parent; scroll->setWidget() below takes ownership of it.
  auto *content = new QWidget();
  auto *column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  login_page::LoginEditorText::Params email;
  email.controller = _email;
  email.placeholder = i18n::tr(QStringLiteral("pleaseInputEmail"));
  email.requestFocus = true;
  column->addWidget(
      new LabeledField(i18n::tr(QStringLiteral("email")), new login_page::LoginEditorText(email), 15,
                       LabeledField::kWidth, content),
      0, Qt::AlignHCenter);
  login_page::LoginEditorText::Params code;
  code.controller = _code;
  code.placeholder = i18n::tr(QStringLiteral("pleaseInputVerificationCode"));
  _codeField = new login_page::LoginEditorText(code);
  column->addWidget(new LabeledField(i18n::tr(QStringLiteral("verificationCode")), _codeField, 15,
                                     LabeledField::kWidth, content),
                    0, Qt::AlignHCenter);
  login_page::LoginEditorText::Params name;
  name.controller = _name;
  name.placeholder = nameMissingText();
  column->addWidget(
      new LabeledField(i18n::tr(QStringLiteral("DEF_LANG_NAME")), new login_page::LoginEditorText(name), 15,
                       LabeledField::kWidth, content),
      0, Qt::AlignHCenter);
  // The two password fields differ only in model, label and placeholder, so one loop builds both.
  for (auto [model, label, placeholder] :
       {std::tuple{_password, "DEF_LANG_PASSWORD", "passwordLengthTips"},
        std::tuple{_confirmPassword, "DEF_LANG_CONFIRM_PASSWORD", "reInputPwd"}}) {
    ui_widgets::EditorTextPWD::Params params;
    params.controller = model;
    params.width = LabeledField::kWidth;
    params.placeholder = i18n::tr(QString::fromLatin1(placeholder));
    column->addWidget(
        new LabeledField(i18n::tr(QString::fromLatin1(label)), new ui_widgets::EditorTextPWD(params), 10,
                         LabeledField::kWidth, content),
        0, Qt::AlignHCenter);
  }
  _errorLine = new MessageLine(MessageLine::Kind::Error, LabeledField::kWidth, content);
  column->addWidget(_errorLine, 0, Qt::AlignHCenter);
  column->addSpacing(14);
  _registerButton = new AccountActionButton(i18n::tr(QStringLiteral("register")), [this] {
    printer_hooks::runDetached(verifyOTP(), QStringLiteral("AccountRegisterOTP.verifyOTP"));
  });
  column->addWidget(_registerButton, 0, Qt::AlignHCenter);
  column->addSpacing(12);
  auto *bottom = new QHBoxLayout();
  bottom->addStretch();
  auto *already = new QLabel(i18n::tr(QStringLiteral("alreadyOwnAccount")), content);
  already->setFont(ui_widgets::uiFont(12));
  already->setStyleSheet(QStringLiteral("color: #9B9B9A;"));
  bottom->addWidget(already);
  // The sign-in screen lies beneath this dialog, so the link opens nothing and is handled like a
  // press on the backdrop.
  _loginLink = new TextLink(
      i18n::tr(QStringLiteral("login")), [this] { backdropPressed(); }, content);
  bottom->addWidget(_loginLink);
  bottom->addStretch();
  column->addLayout(bottom);
  column->addStretch();
  scroll->setWidget(content);
  body()->addWidget(scroll, 1);
  letBodyFillThePanel();

  // The countdown is still 0 and nothing is being sent, so this first call offers the link that
  // requests a code.
  refreshSuffix();
  buildIn();
}

// Has a code mailed to the typed address. Each way out leaves at most one message on the error
// line, and a failed attempt keeps an earlier _codeEmail.
QCoro::Task<> AccountRegisterOTP::sendOTP() {
  setError(std::nullopt);
  const QString email = _email->text().trimmed();
  if (email.isEmpty()) {
    setError(i18n::tr(QStringLiteral("pleaseInputEmail")));
    co_return;
  }
  if (!isEmailFormat(email)) {
    setError(i18n::tr(QStringLiteral("invalidEmailFormat")));
    co_return;
  }
  // Besides setting the flag, this replaces the suffix link with one that has no action, so no
  // second request can start from it.
  setSending(true);
  QPointer<AccountRegisterOTP> self(this);
  std::optional<QString> error;
  bool sent = false;
  try {
    const AuthResult check = co_await _services.checkUserRegistrationStatus(email);
    // The meaning is reversed here: a successful check says that the address already has an
    // account, which rules out registering it.
    if (check.success) {
      error = i18n::tr(QStringLiteral("emailRegistered"));
    } else if (check.errorCode && *check.errorCode != QStringLiteral("not_registered")) {
      error = check.message.value_or(i18n::tr(QStringLiteral("checkFail")));
    } else {
      // Reached when the check answers not_registered, and also when it fails without any error
      // code.
      const AuthResult otp = co_await _services.sendSignupOtp(email);
      if (otp.success) {
        sent = true;
      } else {
        error = otp.message.value_or(i18n::tr(QStringLiteral("verificationSendFailed")));
      }
    }
  } catch (...) {
    // Covers an exception from either call, the check or the sending.
    error = i18n::tr(QStringLiteral("verificationSendFailed"));
  }
  if (!self) {
    co_return;
  }
  if (sent) {
    // Starts before setSending(false) below: the countdown is then already at 60, so the suffix
    // goes straight on to it and does not offer another send in between.
    startTimer();
    // Stores the copy taken before the wait, because the field may have been edited since and the
    // code belongs to the address it was sent to.
    _codeEmail = email;
  }
  if (error) {
    setError(error);
  }
  setSending(false);
}

void AccountRegisterOTP::startTimer() {
  _countdown = kCountdownSeconds;
  // Stopped first, so that a countdown still running begins afresh.
  _countdownTimer.stop();
  _countdownTimer.start();
  refreshSuffix();
}

// Sixty ticks take the countdown from 60 to 0, and the last of them brings the send link back; the
// next tick finds 0 and stops the timer.
void AccountRegisterOTP::tick() {
  if (_countdown == 0) {
    _countdownTimer.stop();
    return;
  }
  --_countdown;
  refreshSuffix();
}

// Checks the code, the name, the password rule and the repeated password in that order, and the
// first failure ends the attempt with its message before anything is sent.
QCoro::Task<> AccountRegisterOTP::verifyOTP() {
  setError(std::nullopt);
  // A typed code is not enough: without _codeEmail no code has been sent from this dialog, and
  // there is no address to register.
  if (_code->text().isEmpty() || !_codeEmail) {
    setError(i18n::tr(QStringLiteral("pleaseInputVerificationCode")));
    co_return;
  }
  if (_name->text().trimmed().isEmpty()) {
    setError(nameMissingText());
    co_return;
  }
  // validate() returns the text of the broken rule, or nothing if the password passes. It sees the
  // trimmed password, the form that is submitted below.
  if (const std::optional<QString> rule = ZantorPasswordRule::validate(_password->text().trimmed())) {
    setError(*rule);
    co_return;
  }
  if (_password->text() != _confirmPassword->text()) {
    setError(i18n::tr(QStringLiteral("passwordNotMatch")));
    co_return;
  }
  setSubmitting(true);
  AuthServices::Registration registration;
  registration.address = _address->text().trimmed();
  registration.organization = _organization->text().trimmed();
  registration.phoneNumber = _phone->text().trimmed();
  registration.region = _region->text().trimmed();
  registration.code = _code->text().trimmed();
  // Dereferenced without a test because the first check above returned if it was empty.
  registration.email = *_codeEmail;
  registration.name = _name->text().trimmed();
  registration.password = _password->text().trimmed();
  QPointer<AccountRegisterOTP> self(this);
  std::optional<AuthResult> result;
  // An exception needs no handling of its own: result stays empty, and the failure branch below
  // shows the general message.
  try {
    result = co_await _services.completeRegistration(registration);
  } catch (...) {
  }
  if (!self) {
    co_return;
  }
  if (result && result->success) {
    // There may be no registered controller; the account exists either way, so the dialog still
    // closes and reports success.
    if (AuthController *auth = AuthController::registered()) {
      auth->checkLoginStatus();
    }
    builtOutDelay();
    // The opener closes the login screen; this dialog fades out meanwhile.
    std::function<void()> registered = _onRegistered;
    // Called through a local copy, because the callback may destroy this dialog and _onRegistered
    // with it. For the same reason self is tested once more before the busy state is cleared.
    if (registered) {
      registered();
    }
    if (!self) {
      co_return;
    }
  } else {
    // The service's own message is preferred; the general text stands in for an exception or a
    // failure without a message.
    setError(result && result->message ? result->message : i18n::tr(QStringLiteral("verificationFailed")));
  }
  setSubmitting(false);
}

// Must run after each change of _countdown or _isSending. While either is set, the suffix shows
// the seconds, such as 42s, with an empty action; during a request it reads 0s, since the
// countdown has not begun.
void AccountRegisterOTP::refreshSuffix() {
  if (_countdown != 0 || _isSending) {
    _codeField->setSuffix(
        QString::number(_countdown) + QStringLiteral("s ") + i18n::tr(QStringLiteral("retry")), {});
  } else {
    _codeField->setSuffix(i18n::tr(QStringLiteral("getVerificationCode")), [this] {
      printer_hooks::runDetached(sendOTP(), QStringLiteral("AccountRegisterOTP.sendOTP"));
    });
  }
}

void AccountRegisterOTP::setError(std::optional<QString> text) {
  _errorText = std::move(text);
  _errorLine->setMessage(_errorText);
}

void AccountRegisterOTP::setSending(bool sending) {
  _isSending = sending;
  refreshSuffix();
}

// The busy button drops presses, which keeps a second verifyOTP() from being started with it.
void AccountRegisterOTP::setSubmitting(bool busy) {
  _isSubmitting = busy;
  _registerButton->setBusy(busy);
}

}  // namespace cloud_pages
