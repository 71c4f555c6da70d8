/*
 * Runs the account deletion in two steps inside one panel: a warning, then a code check. Both
 * steps are built in the constructor, and refresh shows one of them and derives buttons, hint,
 * field suffix and panel height from the state fields, so a change to those fields is followed by
 * refresh. _sendCode asks for a code and starts the countdown; _deleteAccount sends the typed code
 * and, on success, runs the callback and closes. Both are coroutines that may outlive the window,
 * so they look at a QPointer after waiting.
 */
#include "cloud_pages/delete_account_window.h"

#include "cloud/auth_controller.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/labeled_field.h"
#include "cloud_pages/login_editor_text.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/button_custom.h"
#include "shell/widgets/ui_style.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace cloud_pages {

namespace {

// The text is measured in a box 8 narrower than the label, so it wraps no later than the label
// does and the fixed height does not come out too small.
QLabel *stepText(const QString &key, QWidget *parent, bool bold = false) {
  auto *label = new QLabel(i18n::tr(key), parent);
  label->setWordWrap(true);
  label->setFixedWidth(LabeledField::kWidth);
  label->setFont(ui_widgets::uiFont(13, bold ? 700 : 400));
  label->setStyleSheet(QStringLiteral("color: white;"));
  // Wrapped texts keep the height they need: the panel's column does not ask for it.
  const QRect wrapped =
      QFontMetrics(label->font())
          .boundingRect(QRect(0, 0, LabeledField::kWidth - 8, 10000), Qt::TextWordWrap, label->text());
  label->setFixedHeight(wrapped.height() + 2);
  return label;
}

AccountActionButton *rowButton(const QString &key, std::function<void()> onPressed, QRgb colour,
                               QWidget *parent) {
  auto *button = new AccountActionButton(i18n::tr(key), std::move(onPressed), QSize(120, 28), parent);
  // Starts from a copy of the button's present parameters so that the colour alone changes; the
  // lambda is called on the spot.
  button->button()->setParams([p = button->button()->params(), colour]() mutable {
    p.color = QColor::fromRgba(colour);
    return p;
  }());
  return button;
}

QHBoxLayout *buttonRow(AccountActionButton *secondary, AccountActionButton *danger) {
  auto *row = new QHBoxLayout();
  row->setSpacing(16);
  row->addStretch();
  row->addWidget(secondary);
  row->addWidget(danger);
  row->addStretch();
  return row;
}

}  // namespace

// The address is read once, here, and is empty when nobody is signed in. The code starts empty,
// and the countdown at 0, so a code can be requested as soon as the second step shows.
DeleteAccountWindow::DeleteAccountWindow(shell::OverlayControllers &controllers, AuthController &auth,
                                         std::function<void()> onDeleted)
    : AccountWindow(controllers, Slot::Second, QSize(kWidth, kWarningHeight),
                    i18n::tr(QStringLiteral("deleteAccount")), Logo::None),
      _auth(auth),
      _onDeleted(std::move(onDeleted)),
      _email(new ui_widgets::TextModel(auth.currentUser() ? auth.currentUser()->email : QString(), this)),
      _code(new ui_widgets::TextModel({}, this)) {
  _countdownTimer.setInterval(1000);
  connect(&_countdownTimer, &core::Timer::timeout, this, [this] { tick(); });

  _warning = new QWidget(this);
  auto *warning = new QVBoxLayout(_warning);
  warning->setContentsMargins(0, 0, 0, 0);
  warning->setSpacing(10);
  warning->addWidget(stepText(QStringLiteral("sorryForServiceTermination"), _warning, true), 0,
                     Qt::AlignHCenter);
  warning->addWidget(stepText(QStringLiteral("thankYouForYourSupport"), _warning), 0, Qt::AlignHCenter);
  warning->addWidget(stepText(QStringLiteral("anySuggestions"), _warning), 0, Qt::AlignHCenter);
  auto *box = new QWidget(_warning);
  box->setObjectName(QStringLiteral("warningBox"));
  box->setFixedWidth(LabeledField::kWidth);
  box->setStyleSheet(
      QStringLiteral("#warningBox { background: rgba(255, 77, 79, 40); border: 1px solid "
                     "rgba(255, 77, 79, 120); border-radius: 6px; }"));
  auto *boxLine = new QVBoxLayout(box);
  boxLine->setContentsMargins(8, 8, 8, 8);
  // The width leaves out the box's side margins, 8 on the left and 8 on the right.
  auto *boxText = new MessageLine(MessageLine::Kind::Error, LabeledField::kWidth - 16, box);
  boxText->setMessage(i18n::tr(QStringLiteral("zantorDeleteAccountWarning")));
  boxLine->addWidget(boxText);
  // The box keeps the height its text needs; the column would squeeze it otherwise.
  box->setFixedHeight(boxText->height() + 8 + 8 + 2);
  warning->addWidget(box, 0, Qt::AlignHCenter);
  warning->addWidget(stepText(QStringLiteral("confirmDeleteAccount"), _warning), 0, Qt::AlignHCenter);
  warning->addSpacing(10);
  _cancelWarning = rowButton(
      QStringLiteral("DEF_LANG_CANCEL_2"), [this] { _close(); }, ui_widgets::colors::disabledFill, _warning);
  _deleteButton = rowButton(
      QStringLiteral("deleteAccount"), [this] { _goToVerifyStep(); }, ui_widgets::colors::closeRed, _warning);
  _deleteButton->setObjectName(QStringLiteral("deleteAccountConfirmStep0"));
  warning->addLayout(buttonRow(_cancelWarning, _deleteButton));

  _verify = new QWidget(this);
  auto *verify = new QVBoxLayout(_verify);
  verify->setContentsMargins(0, 0, 0, 0);
  verify->setSpacing(6);
  verify->addWidget(stepText(QStringLiteral("confirmDeleteAccount"), _verify), 0, Qt::AlignHCenter);
  verify->addSpacing(6);
  login_page::LoginEditorText::Params email;
  email.controller = _email;
  // The address is shown for information: reauthenticate takes no address, so an edit here would
  // have no effect on where the code goes.
  email.readonly = true;
  verify->addWidget(
      new LabeledField(i18n::tr(QStringLiteral("email")), new login_page::LoginEditorText(email), 15,
                       LabeledField::kWidth, _verify),
      0, Qt::AlignHCenter);
  login_page::LoginEditorText::Params code;
  code.controller = _code;
  code.placeholder = i18n::tr(QStringLiteral("pleaseInputVerificationCode"));
  code.onSubmitted = [this] {
    printer_hooks::runDetached(_deleteAccount(), QStringLiteral("DeleteAccountWindow._deleteAccount"));
  };
  _codeField = new login_page::LoginEditorText(code);
  verify->addWidget(new LabeledField(i18n::tr(QStringLiteral("verificationCode")), _codeField, 15,
                                     LabeledField::kWidth, _verify),
                    0, Qt::AlignHCenter);
  _errorLine = new MessageLine(MessageLine::Kind::Error, LabeledField::kWidth, _verify);
  verify->addWidget(_errorLine, 0, Qt::AlignHCenter);
  _cancelVerify = rowButton(
      QStringLiteral("DEF_LANG_CANCEL_2"), [this] { _close(); }, ui_widgets::colors::disabledFill, _verify);
  _confirmButton = rowButton(
      QStringLiteral("confirm"),
      [this] {
        printer_hooks::runDetached(_deleteAccount(), QStringLiteral("DeleteAccountWindow._deleteAccount"));
      },
      ui_widgets::colors::closeRed, _verify);
  _confirmButton->setObjectName(QStringLiteral("deleteAccountConfirmStep1"));
  verify->addLayout(buttonRow(_cancelVerify, _confirmButton));
  _hint = new QLabel(i18n::tr(QStringLiteral("zantorSendCodeFirst")), _verify);
  _hint->setFont(ui_widgets::uiFont(11));
  _hint->setStyleSheet(QStringLiteral("color: #9B9B9A;"));
  _hint->setAlignment(Qt::AlignHCenter);
  verify->addWidget(_hint, 0, Qt::AlignHCenter);

  body()->addWidget(_warning, 0, Qt::AlignHCenter);
  body()->addWidget(_verify, 0, Qt::AlignHCenter);
  // Brings visibility and panel height in line with step 0 before buildIn shows the window.
  refresh();
  buildIn();
}

void DeleteAccountWindow::_goToVerifyStep() {
  // The error line sits in the second step, so it is emptied before that step appears.
  setError(std::nullopt);
  _step = 1;
  refresh();
  _codeField->field()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> DeleteAccountWindow::_sendCode() {
  if (!_canSendCode()) {
    co_return;
  }
  // Set before the wait, so that _canSendCode refuses a second request while this one runs.
  _isSending = true;
  setError(std::nullopt);
  refresh();
  // Closing is allowed while a code is being sent, so the window may be gone when the reply comes;
  // no member may be touched before the check of self.
  QPointer<DeleteAccountWindow> self(this);
  // Stays empty when the call throws. That case gets the general text, while a refusal by the
  // service shows its own message if it has one.
  std::optional<AuthResult> result;
  try {
    result = co_await _auth.reauthenticate();
  } catch (...) {
  }
  if (!self) {
    co_return;
  }
  if (!result) {
    setError(i18n::tr(QStringLiteral("verificationSendFailed")));
  } else if (result->success) {
    // Nothing sets this back to false, so the confirm button stays usable if a later resend fails:
    // an earlier code may still be at hand.
    _codeSent = true;
    _startTimer();
  } else {
    setError(result->message.value_or(i18n::tr(QStringLiteral("verificationSendFailed"))));
  }
  _isSending = false;
  refresh();
}

void DeleteAccountWindow::_startTimer() {
  _countdown = kCountdownSeconds;
  // Stopping first restarts the interval, so the first tick comes a full second from now.
  _countdownTimer.stop();
  _countdownTimer.start();
}

// From 60, the sixtieth tick brings the countdown to 0 and its refresh offers the code request
// again; the next tick finds 0 and stops the timer.
void DeleteAccountWindow::tick() {
  if (_countdown < 1) {
    _countdownTimer.stop();
    return;
  }
  --_countdown;
  refresh();
}

QCoro::Task<> DeleteAccountWindow::_deleteAccount() {
  // Enter in the code field leads here without passing the confirm button, so a running deletion
  // is checked for here as well as in the button's state.
  if (_isDeleting) {
    co_return;
  }
  const QString code = _code->text().trimmed();
  if (code.isEmpty()) {
    setError(i18n::tr(QStringLiteral("pleaseInputVerificationCode")));
    co_return;
  }
  _isDeleting = true;
  setError(std::nullopt);
  refresh();
  // As in _sendCode, the window may be destroyed by its owner during the wait, even though the
  // user cannot close it then.
  QPointer<DeleteAccountWindow> self(this);
  std::optional<AuthResult> result;
  try {
    result = co_await _auth.deleteUser(code);
  } catch (...) {
  }
  if (!self) {
    co_return;
  }
  if (result && result->success) {
    // The callback may destroy this window and _onDeleted with it; the local copy keeps the
    // function alive while it runs, and self is checked again afterwards.
    std::function<void()> deleted = _onDeleted;
    if (deleted) {
      deleted();
    }
    if (!self) {
      co_return;
    }
    _isDeleting = false;
    _close();
    co_return;
  }
  // The general text covers both a call that threw and a refusal without a message.
  setError(result && result->message ? result->message : i18n::tr(QStringLiteral("verificationFailed")));
  // A refused code is cleared and the field focused, so the next attempt starts with fresh input.
  _code->setText(QString());
  _codeField->field()->setFocus(Qt::OtherFocusReason);
  _isDeleting = false;
  refresh();
}

// Does not look at _isDeleting itself. The close button and the backdrop check it before calling,
// and refresh makes the second step's cancel button unusable during a deletion.
void DeleteAccountWindow::_close() {
  buildOut();
  hideSlotAfter(kBuiltOutDelayMs);
}

// The back key arrives here too, through closeByBack in the base class, so the same check holds
// for it.
void DeleteAccountWindow::pressClose() {
  if (!_isDeleting) {
    _close();
  }
}

void DeleteAccountWindow::backdropPressed() {
  if (!_isDeleting) {
    _close();
  }
}

void DeleteAccountWindow::refresh() {
  _warning->setVisible(_step == 0);
  _verify->setVisible(_step == 1);
  setPanelHeight(_step == 0 ? kWarningHeight : kVerifyHeight);
  if (_canSendCode()) {
    _codeField->setSuffix(i18n::tr(QStringLiteral("getVerificationCode")), [this] {
      printer_hooks::runDetached(_sendCode(), QStringLiteral("DeleteAccountWindow._sendCode"));
    });
  } else {
    // With 42 seconds left the suffix reads "42s " and the translated retry word, and its callback
    // is empty.
    _codeField->setSuffix(
        QString::number(_countdown) + QStringLiteral("s ") + i18n::tr(QStringLiteral("retry")), {});
  }
  // Confirming needs a code sent from this window and no deletion under way.
  _confirmButton->setUsable(_codeSent && !_isDeleting);
  _confirmButton->setBusy(_isDeleting);
  _cancelVerify->setUsable(!_isDeleting);
  _hint->setVisible(!_codeSent);
}

void DeleteAccountWindow::setError(std::optional<QString> text) {
  _errorText = std::move(text);
  _errorLine->setMessage(_errorText);
}

}  // namespace cloud_pages
