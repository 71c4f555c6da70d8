#pragma once

#include "cloud_pages/account_window.h"
#include "core/timer.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AuthServices;
class QScrollArea;

namespace ui_widgets {
class TextModel;
}
namespace login_page {
class LoginEditorText;
}

namespace cloud_pages {

class AccountActionButton;
class MessageLine;
class TextLink;

// The registration dialog in the second slot: the e-mail is proven with a one-time
// code mailed to it, then name and password create the account, which is signed in
// at once. The account is created for the address the code went to, whatever the
// e-mail field holds by then.
class AccountRegisterOTP : public AccountWindow {
  Q_OBJECT

 public:
  static constexpr int kPanelHeight = 620;
  static constexpr int kCountdownSeconds = 60;

  AccountRegisterOTP(shell::OverlayControllers &controllers, std::function<void()> onRegistered);
  AccountRegisterOTP(shell::OverlayControllers &controllers, AuthServices &services,
                     std::function<void()> onRegistered);

  QCoro::Task<> sendOTP();
  QCoro::Task<> verifyOTP();
  void startTimer();

  bool isSending() const { return _isSending; }
  bool isSubmitting() const { return _isSubmitting; }
  int countdown() const { return _countdown; }
  std::optional<QString> errorText() const { return _errorText; }
  std::optional<QString> codeEmail() const { return _codeEmail; }
  ui_widgets::TextModel &emailText() const { return *_email; }
  ui_widgets::TextModel &codeText() const { return *_code; }
  ui_widgets::TextModel &nameText() const { return *_name; }
  ui_widgets::TextModel &passwordText() const { return *_password; }
  ui_widgets::TextModel &confirmPasswordText() const { return *_confirmPassword; }
  login_page::LoginEditorText *codeField() const { return _codeField; }
  AccountActionButton *registerButton() const { return _registerButton; }
  TextLink *loginLink() const { return _loginLink; }

 private:
  void tick();
  void refreshSuffix();
  void setError(std::optional<QString> text);
  void setSending(bool sending);
  void setSubmitting(bool busy);

  AuthServices &_services;
  std::function<void()> _onRegistered;
  bool _isSending = false;
  bool _isSubmitting = false;
  int _countdown = 0;
  core::Timer _countdownTimer;
  std::optional<QString> _errorText;
  std::optional<QString> _codeEmail;
  ui_widgets::TextModel *_email;
  ui_widgets::TextModel *_code;
  ui_widgets::TextModel *_name;
  ui_widgets::TextModel *_password;
  ui_widgets::TextModel *_confirmPassword;
  // Not shown on this screen: the registration sends them empty.
  ui_widgets::TextModel *_phone;
  ui_widgets::TextModel *_region;
  ui_widgets::TextModel *_address;
  ui_widgets::TextModel *_organization;
  login_page::LoginEditorText *_codeField;
  MessageLine *_errorLine;
  AccountActionButton *_registerButton;
  TextLink *_loginLink;
};

}  // namespace cloud_pages
