/*
 * Declares a two-step dialog whose state is a step number, two request flags, a sent flag and a
 * countdown. The private refresh turns that state into what is visible, and the public getters
 * expose it together with the text models and the current step's buttons. Sending and deleting are
 * coroutines, each with its own flag to keep a second run out.
 */
#pragma once

#include "cloud_pages/account_window.h"
#include "core/timer.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AuthController;
class QLabel;

namespace ui_widgets {
class TextModel;
}
namespace login_page {
class LoginEditorText;
}

namespace cloud_pages {

class AccountActionButton;
class MessageLine;

// The account deletion dialog in the second slot above the account window: a warning,
// then a one-time code mailed to the account's address confirms the deletion. While a
// deletion runs, nothing closes it.
class DeleteAccountWindow : public AccountWindow {
  Q_OBJECT

 public:
  static constexpr int kCountdownSeconds = 60;
  static constexpr int kWarningHeight = 450;
  // Lower than the warning's height; refresh switches between the two with the step.
  static constexpr int kVerifyHeight = 380;

  DeleteAccountWindow(shell::OverlayControllers &controllers, AuthController &auth,
                      std::function<void()> onDeleted);

  void _goToVerifyStep();
  QCoro::Task<> _sendCode();
  QCoro::Task<> _deleteAccount();
  void _close();
  void pressClose() override;

  int step() const { return _step; }
  bool isDeleting() const { return _isDeleting; }
  bool isSending() const { return _isSending; }
  bool codeSent() const { return _codeSent; }
  int countdown() const { return _countdown; }
  std::optional<QString> errorText() const { return _errorText; }
  ui_widgets::TextModel &codeText() const { return *_code; }
  ui_widgets::TextModel &emailText() const { return *_email; }
  login_page::LoginEditorText *codeField() const { return _codeField; }
  // Which button this returns depends on the step, so a pointer fetched at step 0 is not the
  // confirm button of step 1.
  AccountActionButton *dangerButton() const { return _step == 0 ? _deleteButton : _confirmButton; }
  AccountActionButton *cancelButton() const { return _step == 0 ? _cancelWarning : _cancelVerify; }

 protected:
  void backdropPressed() override;

 private:
  // A request must wait for the countdown to reach 0 and for any running request to end.
  bool _canSendCode() const { return _countdown == 0 && !_isSending && !_isDeleting; }
  void _startTimer();
  void tick();
  void refresh();
  void setError(std::optional<QString> text);

  // Held by reference, so the controller must outlive the window.
  AuthController &_auth;
  std::function<void()> _onDeleted;
  // 0 is the warning, 1 the code check; it moves forward only.
  int _step = 0;
  bool _isDeleting = false;
  bool _isSending = false;
  bool _codeSent = false;
  // Seconds until another code may be requested; 0 means no wait.
  int _countdown = 0;
  core::Timer _countdownTimer;
  std::optional<QString> _errorText;
  ui_widgets::TextModel *_email;
  ui_widgets::TextModel *_code;
  QWidget *_warning;
  QWidget *_verify;
  login_page::LoginEditorText *_codeField;
  MessageLine *_errorLine;
  QLabel *_hint;
  AccountActionButton *_cancelWarning;
  AccountActionButton *_deleteButton;
  AccountActionButton *_cancelVerify;
  AccountActionButton *_confirmButton;
};

}  // namespace cloud_pages
