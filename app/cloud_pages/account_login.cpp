/*
 * Builds the sign-in screen and runs its sign-in attempts. The constructor creates the fields,
 * message lines, links and button, registers for prefill changes and session recovery, and then
 * takes whatever prefill is already waiting. A submit starts login() as a detached coroutine,
 * which checks the fields, awaits the auth controller and either starts closing the screen or
 * shows the error. The flag _userEdited ties the parts together: the field callbacks set it, and
 * from then on a prefill from the controller fills no field and a recovered session no longer
 * closes the screen.
 */
#include "cloud_pages/account_login.h"

#include "cloud/auth_controller.h"
#include "cloud/zantor_token_store.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_register_otp.h"
#include "cloud_pages/forgot_password.h"
#include "cloud_pages/labeled_field.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/first_show.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace cloud_pages {

AccountLogin::AccountLogin(shell::OverlayControllers &controllers, AuthController &auth,
                           std::function<void()> onClosed)
    : AccountWindow(controllers, Slot::First, QSize(kWidth, kPanelHeight),
                    i18n::tr(QStringLiteral("accountLogin"))),
      _auth(auth),
      _authAlive(&auth),
      _onClosed(std::move(onClosed)),
      _email(new ui_widgets::TextModel({}, this)),
      _password(new ui_widgets::TextModel({}, this)) {
  ui_widgets::EditorTextNew::Params email;
  email.controller = _email;
  email.width = LabeledField::kWidth;
  email.placeholder = i18n::tr(QStringLiteral("inputUserNameTips"));
  email.requestFocus = true;
  email.onChanged = [this](const QString &) { _userEdited = true; };
  // Submitting the e-mail moves on to the password; submitting the password is what signs in,
  // through onSubmittedNew().
  email.onSubmitted = [this] { focusPassword(); };
  _emailField = new ui_widgets::EditorTextNew(email);

  ui_widgets::EditorTextPWD::Params password;
  password.controller = _password;
  password.width = LabeledField::kWidth;
  password.placeholder = i18n::tr(QStringLiteral("inputPasswordTips"));
  password.onChanged = [this](const QString &) { _userEdited = true; };
  password.onSubmitted = [this](const QString &) { onSubmittedNew(); };
  _passwordField = new ui_widgets::EditorTextPWD(password);

  QVBoxLayout *column = body();
  column->addWidget(
      new LabeledField(i18n::tr(QStringLiteral("email")), _emailField, 15, LabeledField::kWidth, this), 0,
      Qt::AlignHCenter);
  column->addWidget(new LabeledField(i18n::tr(QStringLiteral("DEF_LANG_PASSWORD")), _passwordField, 15,
                                     LabeledField::kWidth, this),
                    0, Qt::AlignHCenter);
  _errorLine = new MessageLine(MessageLine::Kind::Error, LabeledField::kWidth, this);
  _noticeLine = new MessageLine(MessageLine::Kind::Notice, LabeledField::kWidth, this);
  column->addWidget(_errorLine, 0, Qt::AlignHCenter);
  column->addWidget(_noticeLine, 0, Qt::AlignHCenter);

  auto *linkRow = new QHBoxLayout();
  linkRow->setContentsMargins(0, 4, 0, 12);
  linkRow->addStretch();
  _forgotLink = new TextLink(
      i18n::tr(QStringLiteral("forgetPwd")), [this] { openForgotPassword(); }, this);
  linkRow->addWidget(_forgotLink);
  auto *linkBox = new QWidget(this);
  linkBox->setFixedWidth(LabeledField::kWidth);
  linkBox->setLayout(linkRow);
  column->addWidget(linkBox, 0, Qt::AlignHCenter);

  // No test of _isLoggingIn is needed here: setLoggingIn() makes the button busy, and a busy
  // button drops its presses.
  _loginButton = new AccountActionButton(i18n::tr(QStringLiteral("login")), [this] {
    printer_hooks::runDetached(login(), QStringLiteral("AccountLogin.login"));
  });
  column->addWidget(_loginButton, 0, Qt::AlignHCenter);
  column->addSpacing(12);

  auto *bottom = new QHBoxLayout();
  bottom->setSpacing(0);
  bottom->addStretch();
  auto *tips = new QLabel(i18n::tr(QStringLiteral("noAccountTips")), this);
  tips->setFont(ui_widgets::uiFont(12));
  tips->setStyleSheet(QStringLiteral("color: #9B9B9A;"));
  bottom->addWidget(tips);
  _registerLink = new TextLink(
      i18n::tr(QStringLiteral("register")), [this] { openRegister(); }, this);
  bottom->addWidget(_registerLink);
  bottom->addStretch();
  column->addLayout(bottom);

  buildIn();
  // With this as the context object, Qt drops the connection when the screen is destroyed.
  connect(&_auth, &AuthController::loginPrefillChanged, this, [this] { _applyLegacyPrefill(); });
  QPointer<AccountLogin> self(this);
  // This is not a Qt connection, so the destructor has to remove it with the same owner and name.
  // The guarded pointer covers a call that arrives when the screen is already gone.
  _auth.addSessionRecoveredListener(this, "AccountLogin", [self] {
    if (self) {
      self->_onSessionRecovered();
    }
  });
  // Runs last because a waiting legacy notice is written to _noticeLine and a prefill may ask for
  // the password focus, so the widgets must exist by now.
  _prefillLastLoginEmail();
}

// _auth is a plain reference and would dangle if the controller went first; _authAlive turns null
// in that case and the removal is skipped.
AccountLogin::~AccountLogin() {
  if (_authAlive) {
    _auth.removeSessionRecoveredListener(this, "AccountLogin");
  }
}

// Makes one attempt: a failed field check ends it before the busy state is set, and once the call
// has been awaited every path with a living screen clears that state again.
QCoro::Task<> AccountLogin::login() {
  setError(std::nullopt);
  // Trimmed first, so an e-mail of blanks alone counts as empty.
  if (_email->text().trimmed().isEmpty()) {
    setError(i18n::tr(QStringLiteral("DEF_LANG_ACCOUNT_EMPTY")));
    co_return;
  }
  if (_password->text().isEmpty()) {
    setError(i18n::tr(QStringLiteral("DEF_LANG_PASSWORD_EMPTY")));
    co_return;
  }
  setLoggingIn(true);
  // The screen can be destroyed while the call is awaited. After the wait, self must be tested
  // before any member is touched.
  QPointer<AccountLogin> self(this);
  std::optional<AuthResult> result;
  bool threw = false;
  try {
    result = co_await _auth.login(_email->text().trimmed(), _password->text().trimmed());
  } catch (...) {
    threw = true;
  }
  if (!self) {
    co_return;
  }
  // This case has to come first: after an exception result is still empty and must not be
  // dereferenced.
  if (threw) {
    setError(i18n::tr(QStringLiteral("loginFailed")));
  } else if (result->success) {
    builtOutDelay();
  } else {
    setError(result->message);
  }
  setLoggingIn(false);
}

// The base class does its closing first, then the owner is told. The callback is optional, and
// calling an empty std::function would throw, hence the test.
void AccountLogin::buildOut() {
  AccountWindow::buildOut();
  if (_onClosed) {
    _onClosed();
  }
}

// The password field stays usable during a login, unlike the button, so a repeated submit is
// dropped here.
void AccountLogin::onSubmittedNew() {
  if (!_isLoggingIn) {
    printer_hooks::runDetached(login(), QStringLiteral("AccountLogin.login"));
  }
}

// The stored copy is what errorText() returns; std::nullopt clears it and hides the line.
void AccountLogin::setError(std::optional<QString> text) {
  _errorText = std::move(text);
  _errorLine->setMessage(_errorText);
}

void AccountLogin::setNotice(std::optional<QString> text) {
  _noticeText = std::move(text);
  _noticeLine->setMessage(_noticeText);
}

void AccountLogin::setLoggingIn(bool busy) {
  _isLoggingIn = busy;
  _loginButton->setBusy(busy);
}

// While the screen is not visible, as during the prefill in the constructor, the request is just
// noted and showEvent() carries it out.
void AccountLogin::focusPassword() {
  if (isVisible()) {
    _passwordField->field()->setFocus(Qt::OtherFocusReason);
  } else {
    _passwordFocusPending = true;
  }
}

void AccountLogin::showEvent(QShowEvent *event) {
  AccountWindow::showEvent(event);
  // The e-mail field asks for the focus once it is shown; a prefill asks after it.
  if (_passwordFocusPending) {
    // Cleared at once, so that a later show does not pull the focus to the password again.
    _passwordFocusPending = false;
    ui_widgets::requestFocusAfterFirstFrame(_passwordField->field());
  }
}

// Runs from the constructor and again on each loginPrefillChanged. A field is filled if it is
// still empty and the user has not typed anywhere, so a late prefill cannot replace input.
void AccountLogin::_applyLegacyPrefill() {
  const std::optional<LoginPrefill> &prefill = _auth.loginPrefill();
  if (!prefill) {
    return;
  }
  bool emailFilled = false;
  bool filled = false;
  if (prefill->email && !prefill->email->isEmpty() && _email->text().isEmpty() && !_userEdited) {
    _email->setText(*prefill->email);
    emailFilled = filled = true;
  }
  // Taken even when the field is not empty: the password is handed out only once.
  const std::optional<QString> password = _auth.takeLegacyPrefillPassword();
  if (password && _password->text().isEmpty() && !_userEdited) {
    _password->setText(*password);
    filled = true;
  }
  const std::optional<LegacyLoginNotice> notice = _auth.takeLegacyNotice();
  if (notice) {
    setNotice(i18n::tr(*notice == LegacyLoginNotice::upgradedMaybeUnregistered
                           ? QStringLiteral("legacySessionUpgradedMaybeUnregistered")
                           : QStringLiteral("legacySessionUpgradedPleaseLogin")));
  }
  if (!filled && !notice) {
    return;
  }
  // With the e-mail filled in, the password is the next thing to type. A prefill of the password
  // alone leaves the focus where it is.
  if (emailFilled && !_userEdited) {
    focusPassword();
  }
}

// The legacy prefill goes first and wins: the stored last e-mail is read only if the field is
// still empty afterwards.
void AccountLogin::_prefillLastLoginEmail() {
  _applyLegacyPrefill();
  if (!_email->text().isEmpty()) {
    return;
  }
  const std::optional<QString> last = ZantorTokenStore::readLastLoginEmail();
  if (last && !last->isEmpty() && _email->text().isEmpty()) {
    _email->setText(*last);
    focusPassword();
  }
}

// The session came back without this screen, so it closes, unless the user has begun typing.
void AccountLogin::_onSessionRecovered() {
  if (!_userEdited) {
    builtOutDelay();
  }
}

void AccountLogin::openForgotPassword() {
  controllers().showOverlay1(std::make_unique<ForgotPassword>(controllers()));
}

void AccountLogin::openRegister() {
  QPointer<AccountLogin> self(this);
  // Called by the registration dialog after a successful registration, to close this screen as
  // well. The dialog holds the callback on its own, so it may find the screen already destroyed.
  controllers().showOverlay1(std::make_unique<AccountRegisterOTP>(controllers(), [self] {
    if (self) {
      self->buildOut();
      self->hideSlot();
    }
  }));
}

}  // namespace cloud_pages
