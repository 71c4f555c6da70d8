/*
 * Carries the status listener's notices to the phone layout by splitting them between several
 * receivers. Most calls go unchanged to the shell's notices object, while toasts go to
 * ToastManager, the warning dialog to ShowMobileDialogTips and the firmware request to a route of
 * MobileController. An overlay is first compared with what the notification centre already holds,
 * and a match drops it. Callbacks are moved along to the receiver, so nothing here keeps them.
 */
#include "mobile_pages/phone_link_notices.h"

#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/mobile_controller.h"

#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "shell/notification_controller.h"
#include "shell/shell_link_notices.h"

#include <algorithm>

// The shell's notices object is made together with this one, so the forwarding methods use _shell
// without a check.
PhoneLinkNotices::PhoneLinkNotices() : _shell(std::make_unique<ShellLinkNotices>()) {}
PhoneLinkNotices::~PhoneLinkNotices() = default;

namespace {

// A missing key and a value that is not a string both give an empty string, so two records that
// lack the same field count as equal in it.
QString textOf(const nlohmann::ordered_json &data, const char *key) {
  const auto found = data.find(key);
  return found != data.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                   : QString();
}

// The printer a notice is about: its own, else the phone's current one (as the centre
// files it).
QString printerOf(const nlohmann::ordered_json &data) {
  // A record with uid "A" is about A whatever is current; one without a uid is about the printer
  // whose deviceSN is current at the time of the call.
  const QString own = textOf(data, "uid");
  return own.isEmpty() && globals::currentMobilePrinter.is_object()
             ? textOf(globals::currentMobilePrinter, "deviceSN")
             : own;
}

// The same notice (title, text, printer) waits in the centre's queue or stands in its list.
bool isStanding(const nlohmann::ordered_json &record) {
  auto *centre = core::ServiceLocator::instance().tryFind<NotificationController>();
  // With no centre, or a record that is not an object, there is nothing to compare, and the notice
  // counts as new.
  if (!centre || !record.is_object()) {
    return false;
  }
  const QString title = textOf(record, "title");
  const QString description = textOf(record, "description");
  const QString printer = printerOf(record);
  // All three must be equal as exact text: the same title and description for another printer is a
  // notice of its own.
  auto same = [&](const NotificationRecord &filed) {
    return textOf(filed.data, "title") == title && textOf(filed.data, "description") == description &&
           printerOf(filed.data) == printer;
  };
  if (std::any_of(centre->queue().begin(), centre->queue().end(), same)) {
    return true;
  }
  // The list is kept by day, so a match on an earlier day also counts as standing.
  for (const NotificationDay &day : centre->groups()) {
    if (std::any_of(day.records.begin(), day.records.end(), same)) {
      return true;
    }
  }
  return false;
}

}  // namespace

void PhoneLinkNotices::showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) {
  // One notice per offer: each connect to a printer that is offered newer firmware
  // finds the same offer again, which the user has been told of already.
  if (isStanding(record)) {
    // The callback is dropped along with the notice; the one that stands is left as it is.
    return;
  }
  _shell->showNotificationOverlay(record, std::move(onPressed));
}
// Unlike the overlay, this goes on without the isStanding() check, so a repeated record reaches
// the shell each time.
void PhoneLinkNotices::insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                                             Action onPressed) {
  _shell->insertNewNotification(record, time, std::move(onPressed));
}
// Returns the shell's own task instead of awaiting it, so the caller waits directly on the shell's
// work.
QCoro::Task<> PhoneLinkNotices::removeNotificationsByIP(QString ip) {
  return _shell->removeNotificationsByIP(std::move(ip));
}
void PhoneLinkNotices::showErrorToast(const QString &text) {
  ToastManager::instance().showError(text);
}
void PhoneLinkNotices::showSuccessToast(const QString &text) {
  ToastManager::instance().showSuccess(text);
}
void PhoneLinkNotices::dismissToast() {
  ToastManager::instance().dismiss();
}
void PhoneLinkNotices::showTip(const QString &code, const QString &key) {
  _shell->showTip(code, key);
}
void PhoneLinkNotices::showReconnectDialog(const QString &code, const QString &text, Action onConfirm,
                                           Action onCancel) {
  _shell->showReconnectDialog(code, text, std::move(onConfirm), std::move(onCancel));
}
void PhoneLinkNotices::hideReconnectDialog() {
  _shell->hideReconnectDialog();
}
bool PhoneLinkNotices::isTipDialogShown() const {
  return _shell->isTipDialogShown();
}
void PhoneLinkNotices::showTakeoverPrompt(const QString &message, const QString &code, Action onConfirm,
                                          Action onCancel) {
  _shell->showTakeoverPrompt(message, code, std::move(onConfirm), std::move(onCancel));
}
void PhoneLinkNotices::hideTakeoverPrompt() {
  _shell->hideTakeoverPrompt();
}
bool PhoneLinkNotices::isTakeoverPromptShown() const {
  return _shell->isTakeoverPromptShown();
}
// The number comes from the shell and is the handle that hideLoading() and isLoadingShown() pass
// back to it.
int PhoneLinkNotices::showLoading(const QString &text, bool closeOnClick) {
  return _shell->showLoading(text, closeOnClick);
}
void PhoneLinkNotices::hideLoading(int id) {
  _shell->hideLoading(id);
}
bool PhoneLinkNotices::isLoadingShown(int id) const {
  return _shell->isLoadingShown(id);
}
void PhoneLinkNotices::showLowerNotice(const QString &text, bool success) {
  _shell->showLowerNotice(text, success);
}

void PhoneLinkNotices::showMobileWarningDialog(const QString &confirmText, const QString &message,
                                               Action onConfirm, Action onCancel, Action onClose) {
  // The hook returns void, so the waiting is done in a coroutine started on the spot. The lambda
  // captures nothing and takes its values as parameters by value: those live in the coroutine's
  // frame, whereas captures would die with the temporary lambda at the first suspension.
  [](QString confirmText, QString message, Action onConfirm, Action onCancel,
     Action onClose) -> QCoro::Task<> {
    co_await ShowMobileDialogTips::showWarningDialog(std::move(confirmText), std::move(message),
                                                     std::move(onConfirm), std::move(onCancel));
    // Runs after the awaited dialog has ended, whichever way it was closed, and so comes on top of
    // the confirm or cancel callback given to the dialog. It may be empty.
    if (onClose) {
      onClose();
    }
  }(confirmText, message, std::move(onConfirm), std::move(onCancel), std::move(onClose));
}

// The call names no dialog, so it applies to the current one, not just to one opened through
// showMobileWarningDialog().
void PhoneLinkNotices::dismissMobileDialog() {
  ShowMobileDialogTips::dismissCurrentDialog();
}

void PhoneLinkNotices::showPrinterDetails(const nlohmann::ordered_json &entry) {
  _shell->showPrinterDetails(entry);
}
// The phone's firmware update lives on the system settings page.
void PhoneLinkNotices::showFirmwareUpdateWindow() {
  if (auto *shell = core::ServiceLocator::instance().tryFind<MobileController>()) {
    shell->openRoute(QStringLiteral("/system"));
  }
}
