#pragma once

#include "cloud_pages/account_window.h"

#include <qcoro/qcorotask.h>

#include <optional>

class AuthServices;

namespace ui_widgets {
class EditorTextNew;
class EditorTextPWD;
class TextModel;
}  // namespace ui_widgets

namespace cloud_pages {

class AccountActionButton;
class MessageLine;
class TextLink;

// The password reset screen in the second slot, above the login screen: the e-mail
// (a code is mailed to it), the code with a hint that leads to the registration when
// no mail arrives, then the new password twice. The fields keep their texts from step
// to step; the screen always opens at the first step.
class ForgotPassword : public AccountWindow {
  Q_OBJECT

 public:
  static constexpr int kStepHeights[] = {307, 372, 494};  // 307.3, 372, 494

  explicit ForgotPassword(shell::OverlayControllers &controllers);
  ForgotPassword(shell::OverlayControllers &controllers, AuthServices &services);

  QCoro::Task<> sendResetLink();
  void goToNewPasswordStep();
  QCoro::Task<> resetPassword();
  // The action button of the current step.
  void pressAction();

  int step() const { return _step; }
  bool isSubmitting() const { return _isSubmitting; }
  std::optional<QString> errorText() const { return _errorText; }
  ui_widgets::TextModel &emailText() const { return *_email; }
  ui_widgets::TextModel &codeText() const { return *_code; }
  ui_widgets::TextModel &newPasswordText() const { return *_newPassword; }
  ui_widgets::TextModel &confirmPasswordText() const { return *_confirmPassword; }
  AccountActionButton *actionButton() const { return _action; }
  TextLink *registerLink() const { return _registerLink; }

 private:
  void setStep(int step);
  void setError(std::optional<QString> text);
  void setSubmitting(bool busy);
  void _openRegister();

  AuthServices &_services;
  int _step = 0;
  bool _isSubmitting = false;
  std::optional<QString> _errorText;
  ui_widgets::TextModel *_email;
  ui_widgets::TextModel *_code;
  ui_widgets::TextModel *_newPassword;
  ui_widgets::TextModel *_confirmPassword;
  QWidget *_emailRow;
  QWidget *_codeRow;
  QWidget *_hintRow;
  QWidget *_newPasswordRow;
  QWidget *_confirmRow;
  MessageLine *_errorLine;
  AccountActionButton *_action;
  TextLink *_registerLink;
};

}  // namespace cloud_pages
