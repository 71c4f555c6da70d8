/*
 * Gives callers one place to get the phone's toasts and dialogs: a registered implementation when
 * there is one, otherwise a shared object that writes the texts to the log and ends every dialog
 * as abandoned.
 */
#include "mobile/phone_notices.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"

namespace {

// Before the phone pages are there: texts go to the log, dialogs are never shown.
class LoggedPhoneNotices final : public PhoneNotices {
 public:
  void showInfo(const QString &text, int) override { log(QStringLiteral("info"), text); }
  void showError(const QString &text, int) override { log(QStringLiteral("error"), text); }
  void showSuccess(const QString &text, int) override { log(QStringLiteral("success"), text); }
  void showProgress(const QString &text) override { log(QStringLiteral("progress"), text); }
  void dismiss() override {}
  // Only the message is logged; the title, the button texts and shouldShow go unused.
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override {
    log(QStringLiteral("confirm"), request.message);
    co_return MobileDialogResult::abandoned;
  }
  // Neither action is run, so work placed in onConfirm does not happen here.
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString message, Action, Action,
                                                    ShouldShow) override {
    log(QStringLiteral("warning dialog"), message);
    co_return MobileDialogResult::abandoned;
  }

 private:
  static void log(const QString &kind, const QString &text) {
    sdk_func::info(QStringLiteral("[PhoneNotices] no phone screen for the ") + kind + QStringLiteral(": ") +
                   text);
  }
};

}  // namespace

PhoneNotices &phoneNotices() {
  // Looked up on every call, so an implementation registered later takes over from the next call
  // on.
  if (auto *registered = core::ServiceLocator::instance().tryFind<PhoneNotices>()) {
    return *registered;
  }
  static LoggedPhoneNotices logged;
  return logged;
}
