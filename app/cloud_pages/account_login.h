#pragma once

#include "cloud_pages/account_window.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AuthController;

namespace ui_widgets {
class EditorTextNew;
class EditorTextPWD;
class TextModel;
}  // namespace ui_widgets

namespace cloud_pages {

class AccountActionButton;
class MessageLine;
class TextLink;

// The desktop sign-in screen in the first slot of an overlay instance: e-mail and
// password, the error and notice lines, and the links to the password reset and the
// registration screens (both in the second slot, this screen staying beneath). It
// signs in through the account controller, fills in the e-mail it can guess and shows
// the one-time prefill and notice of an earlier version's session.
class AccountLogin : public AccountWindow {
  Q_OBJECT

 public:
  static constexpr int kPanelHeight = 439;  // 439.3 in logical pixels

  AccountLogin(shell::OverlayControllers &controllers, AuthController &auth,
               std::function<void()> onClosed = {});
  ~AccountLogin() override;

  QCoro::Task<> login();
  void buildOut() override;

  bool isLoggingIn() const { return _isLoggingIn; }
  bool userEdited() const { return _userEdited; }
  std::optional<QString> errorText() const { return _errorText; }
  std::optional<QString> noticeText() const { return _noticeText; }
  ui_widgets::TextModel &emailText() const { return *_email; }
  ui_widgets::TextModel &passwordText() const { return *_password; }
  ui_widgets::EditorTextNew *emailField() const { return _emailField; }
  ui_widgets::EditorTextPWD *passwordField() const { return _passwordField; }
  AccountActionButton *loginButton() const { return _loginButton; }
  TextLink *forgotLink() const { return _forgotLink; }
  TextLink *registerLink() const { return _registerLink; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void onSubmittedNew();
  void setError(std::optional<QString> text);
  void setNotice(std::optional<QString> text);
  void setLoggingIn(bool busy);
  void focusPassword();
  void _applyLegacyPrefill();
  void _prefillLastLoginEmail();
  void _onSessionRecovered();
  void openForgotPassword();
  void openRegister();

  AuthController &_auth;
  // The controller may go first (a new session of the service locator).
  QPointer<AuthController> _authAlive;
  std::function<void()> _onClosed;
  bool _isLoggingIn = false;
  bool _userEdited = false;
  bool _passwordFocusPending = false;
  std::optional<QString> _errorText;
  std::optional<QString> _noticeText;
  ui_widgets::TextModel *_email;
  ui_widgets::TextModel *_password;
  ui_widgets::EditorTextNew *_emailField;
  ui_widgets::EditorTextPWD *_passwordField;
  MessageLine *_errorLine;
  MessageLine *_noticeLine;
  AccountActionButton *_loginButton;
  TextLink *_forgotLink;
  TextLink *_registerLink;
};

}  // namespace cloud_pages
