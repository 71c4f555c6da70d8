/*
 * Resets a password in three steps within one panel: the address, the mailed code, then the new
 * password twice. A single action button drives them, and pressAction picks the work by _step. The
 * code step makes no request of its own; the code goes to the service together with the new
 * password, and a refused code leads back from the last step to the second. Typed texts live in
 * models that keep their contents while their rows are hidden, which the final request relies on.
 * _isSubmitting blocks the button and the register link while a request runs.
 */
#include "cloud_pages/forgot_password.h"

#include "cloud/auth_services.h"
#include "cloud/zantor_error_text.h"
#include "cloud_pages/account_parts.h"
#include "cloud_pages/account_register_otp.h"
#include "cloud_pages/email_format.h"
#include "cloud_pages/labeled_field.h"
#include "core/text_model.h"
#include "i18n/app_localization.h"
#include "printers/printer_page_hooks.h"
#include "shell/widgets/editor_pwd.h"
#include "shell/widgets/editor_text_new.h"
#include "shell/widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace cloud_pages {

namespace {

QWidget *passwordRow(QWidget *owner, const QString &labelKey, const QString &placeholderKey,
                     ui_widgets::TextModel *model) {
  ui_widgets::EditorTextPWD::Params params;
  params.controller = model;
  params.width = LabeledField::kWidth;
  params.placeholder = i18n::tr(placeholderKey);
  return new LabeledField(i18n::tr(labelKey), new ui_widgets::EditorTextPWD(params), 15, LabeledField::kWidth,
                          owner);
}

QWidget *textRow(QWidget *owner, const QString &labelKey, const QString &placeholderKey,
                 ui_widgets::TextModel *model) {
  ui_widgets::EditorTextNew::Params params;
  params.controller = model;
  params.width = LabeledField::kWidth;
  params.placeholder = i18n::tr(placeholderKey);
  return new LabeledField(i18n::tr(labelKey), new ui_widgets::EditorTextNew(params), 15, LabeledField::kWidth,
                          owner);
}

}  // namespace

// Takes the shared AuthServices; the other constructor lets the caller pass the services in.
ForgotPassword::ForgotPassword(shell::OverlayControllers &controllers)
    : ForgotPassword(controllers, AuthServices::instance()) {}

ForgotPassword::ForgotPassword(shell::OverlayControllers &controllers, AuthServices &services)
    : AccountWindow(controllers, Slot::Second, QSize(kWidth, kStepHeights[0]),
                    i18n::tr(QStringLiteral("resetPassword"))),
      _services(services),
      _email(new ui_widgets::TextModel({}, this)),
      _code(new ui_widgets::TextModel({}, this)),
      _newPassword(new ui_widgets::TextModel({}, this)),
      _confirmPassword(new ui_widgets::TextModel({}, this)) {
  QVBoxLayout *column = body();
  _emailRow = textRow(this, QStringLiteral("email"), QStringLiteral("inputEmailTips"), _email);
  _codeRow =
      textRow(this, QStringLiteral("verificationCode"), QStringLiteral("pleaseInputVerificationCode"), _code);
  _newPasswordRow = passwordRow(this, QStringLiteral("DEF_LANG_NEW_PASSWORD"),
                                QStringLiteral("DEF_LANG_NEW_PASSWORD"), _newPassword);
  _confirmRow = passwordRow(this, QStringLiteral("DEF_LANG_CONFIRM_PASSWORD"),
                            QStringLiteral("DEF_LANG_CONFIRM_PASSWORD1"), _confirmPassword);

  _hintRow = new QWidget(this);
  _hintRow->setFixedWidth(LabeledField::kWidth);
  auto *hint = new QVBoxLayout(_hintRow);
  hint->setContentsMargins(0, 0, 0, 10);
  hint->setSpacing(2);
  auto *hintLine = new MessageLine(MessageLine::Kind::Notice, LabeledField::kWidth, _hintRow);
  hintLine->setMessage(i18n::tr(QStringLiteral("forgotPasswordUnregisteredHint")));
  hint->addWidget(hintLine);
  _registerLink = new TextLink(
      i18n::tr(QStringLiteral("register")), [this] { _openRegister(); }, _hintRow);
  hint->addWidget(_registerLink, 0, Qt::AlignRight);

  _errorLine = new MessageLine(MessageLine::Kind::Error, LabeledField::kWidth, this);
  // The error line comes last and belongs to no step, so a message can stay in view across a
  // change of step.
  for (QWidget *row :
       {_emailRow, _codeRow, _hintRow, _newPasswordRow, _confirmRow, static_cast<QWidget *>(_errorLine)}) {
    column->addWidget(row, 0, Qt::AlignHCenter);
  }
  column->addSpacing(10);
  // The label is left empty because setStep fills it in.
  _action = new AccountActionButton(QString(), [this] { pressAction(); });
  column->addWidget(_action, 0, Qt::AlignHCenter);
  // Must follow the building of the rows and the button, since setStep uses them; it also precedes
  // buildIn so that the panel opens with its first step laid out.
  setStep(0);
  buildIn();
}

void ForgotPassword::pressAction() {
  // The coroutines do not check the flag themselves, so this is what keeps a second press from
  // starting a second request.
  if (_isSubmitting) {
    return;
  }
  switch (_step) {
    case 0:
      printer_hooks::runDetached(sendResetLink(), QStringLiteral("ForgotPassword.sendResetLink"));
      break;
    case 1:
      goToNewPasswordStep();
      break;
    default:
      printer_hooks::runDetached(resetPassword(), QStringLiteral("ForgotPassword.resetPassword"));
      break;
  }
}

QCoro::Task<> ForgotPassword::sendResetLink() {
  // Trimmed first: an address with spaces around it passes the format check, and one made of
  // spaces counts as empty.
  const QString email = _email->text().trimmed();
  if (email.isEmpty()) {
    setError(i18n::tr(QStringLiteral("pleaseInputEmail")));
    co_return;
  }
  if (!isEmailFormat(email)) {
    setError(i18n::tr(QStringLiteral("invalidEmailFormat")));
    co_return;
  }
  setSubmitting(true);
  setError(std::nullopt);
  // The screen can be closed during the request; after the wait nothing of it is used until self
  // is known to be alive.
  QPointer<ForgotPassword> self(this);
  // Empty after the call means that it threw; a refusal has a result with success false and
  // perhaps a message.
  std::optional<AuthResult> result;
  try {
    result = co_await _services.resetPassword(email);
  } catch (...) {
  }
  if (!self) {
    co_return;
  }
  if (!result) {
    setError(i18n::tr(QStringLiteral("verificationSendFailed")));
  } else if (result->success) {
    // The address stays in _email, where resetPassword reads it again.
    setStep(1);
  } else {
    setError(result->message.value_or(i18n::tr(QStringLiteral("verificationSendFailed"))));
  }
  setSubmitting(false);
}

void ForgotPassword::goToNewPasswordStep() {
  // Checks for an empty code only. Whether it is the right one comes out in the reply to
  // resetPassword.
  if (_code->text().trimmed().isEmpty()) {
    setError(i18n::tr(QStringLiteral("pleaseInputVerificationCode")));
    return;
  }
  setError(std::nullopt);
  setStep(2);
}

QCoro::Task<> ForgotPassword::resetPassword() {
  // validate returns the text of the broken rule, or nothing when the password passes.
  if (const std::optional<QString> rule = ZantorPasswordRule::validate(_newPassword->text().trimmed())) {
    setError(*rule);
    co_return;
  }
  if (_newPassword->text() != _confirmPassword->text()) {
    setError(i18n::tr(QStringLiteral("DEF_LANG_TWICE_NEW_PASSWORD_DIFFERENT")));
    co_return;
  }
  setSubmitting(true);
  setError(std::nullopt);
  // The same guard as in sendResetLink: the screen may be gone by the time the reply arrives.
  QPointer<ForgotPassword> self(this);
  std::optional<AuthResult> result;
  try {
    result = co_await _services.resetPasswordWithCode(_code->text().trimmed(), _email->text().trimmed(),
                                                      _newPassword->text().trimmed());
  } catch (...) {
  }
  if (!self) {
    co_return;
  }
  if (!result) {
    setError(i18n::tr(QStringLiteral("resetPwdFailTips")));
  } else if (result->success) {
    // The screen fades and stays in its slot for 280 ms more, so it is still valid for the call to
    // setSubmitting below.
    builtOutDelay();
  } else {
    setError(result->message.value_or(i18n::tr(QStringLiteral("resetPwdFailTips"))));
    if (result->errorCode == QStringLiteral("otp_invalid")) {
      // Goes back to the code row. setStep leaves the error line alone, so the message set above
      // still shows there, and both password texts are kept for the next try.
      setStep(1);
    }
  }
  setSubmitting(false);
}

// The step indexes both labels and kStepHeights, so it must be 0, 1 or 2. Step 2, for instance,
// shows the two password rows, labels the button with "confirm" and takes the height
// kStepHeights[2].
void ForgotPassword::setStep(int step) {
  _step = step;
  _emailRow->setVisible(step == 0);
  _codeRow->setVisible(step == 1);
  _hintRow->setVisible(step == 1);
  _newPasswordRow->setVisible(step == 2);
  _confirmRow->setVisible(step == 2);
  static const char *const labels[] = {"sendResetLink", "nextStep", "confirm"};
  _action->setLabel(i18n::tr(QString::fromLatin1(labels[step])));
  setPanelHeight(kStepHeights[step]);
}

// Passing std::nullopt removes the message; _errorText and the visible line are changed together
// here.
void ForgotPassword::setError(std::optional<QString> text) {
  _errorText = std::move(text);
  _errorLine->setMessage(_errorText);
}

void ForgotPassword::setSubmitting(bool busy) {
  _isSubmitting = busy;
  _action->setBusy(busy);
  // Opening the registration would replace this screen in the middle of a request, so the link is
  // off until the reply.
  _registerLink->setUsable(!busy);
}

void ForgotPassword::_openRegister() {
  // The registration takes this slot, so this screen goes; a completed registration
  // also closes the login screen beneath, at once.
  shell::OverlayControllers &overlays = controllers();
  // The callback captures the controllers and not this, because it runs when this screen has
  // already left the slot.
  overlays.showOverlay1(
      std::make_unique<AccountRegisterOTP>(overlays, [&overlays] { overlays.hideOverlay(); }));
}

}  // namespace cloud_pages
