#pragma once

#include "cloud_pages/account_window.h"

#include <functional>
#include <optional>

namespace cloud_pages {

class AccountActionButton;

// A modal question of the account screens in an overlay instance of its own: a title,
// a text, and the buttons cancel (false) and confirm (true). Closing it otherwise (the
// close button, the backdrop) answers nothing.
class AccountConfirm : public AccountWindow {
  Q_OBJECT

 public:
  using Answer = std::function<void(std::optional<bool>)>;

  AccountConfirm(shell::OverlayControllers &controllers, const QString &title, const QString &text,
                 Answer answer);
  ~AccountConfirm() override;

  // Shows the question; answer runs once, as it closes.
  static AccountConfirm *ask(const QString &title, const QString &text, Answer answer);

  AccountActionButton *cancelButton() const { return _cancel; }
  AccountActionButton *confirmButton() const { return _confirm; }

 private:
  void answerWith(std::optional<bool> value);

  Answer _answer;
  AccountActionButton *_cancel;
  AccountActionButton *_confirm;
};

}  // namespace cloud_pages
