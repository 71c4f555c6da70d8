/*
 * Stands in for the screens: notifications are filed in a list, and whatever else would be shown
 * is written to the log. Callers reach the notices through linkNotices(), which prefers a
 * registered implementation over this one.
 */
#include "transport/link_notice_hooks.h"

#include <nlohmann/json.hpp>
#include "core/json_redact.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"

namespace {

void notShown(const QString &what, const QString &text) {
  sdk_func::info(QStringLiteral("[notices] ") + what + QStringLiteral(" not shown (no screen): ") + text);
}

}  // namespace

// Without a pop-up the notification is only filed, stamped with the current time; onPressed is
// stored with it and not run here.
void BasicLinkNotices::showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) {
  insertNewNotification(record, QDateTime::currentDateTime(), std::move(onPressed));
}

void BasicLinkNotices::insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &time,
                                             Action onPressed) {
  // Newest first, by order of insertion; the given time does not sort the list.
  _filed.prepend(Filed{record, time, std::move(onPressed)});
}

QCoro::Task<> BasicLinkNotices::removeNotificationsByIP(QString ip) {
  // A record without "printerIP" counts as having an empty address, so an empty ip removes just
  // those. The key, when present, must hold text.
  _filed.removeIf([&ip](const Filed &f) {
    return QString::fromStdString(f.record.value("printerIP", std::string())) == ip;
  });
  co_return;
}

void BasicLinkNotices::showErrorToast(const QString &text) {
  notShown(QStringLiteral("error toast"), text);
}

void BasicLinkNotices::showSuccessToast(const QString &text) {
  notShown(QStringLiteral("success toast"), text);
}

void BasicLinkNotices::showTip(const QString &code, const QString &key) {
  notShown(QStringLiteral("tip"), code + QLatin1Char(' ') + key);
}

// Both actions are dropped unrun, so a caller must not wait for either of them.
void BasicLinkNotices::showReconnectDialog(const QString &code, const QString &text, Action, Action) {
  notShown(QStringLiteral("reconnect dialog"), code + QLatin1Char(' ') + text);
}

void BasicLinkNotices::showTakeoverPrompt(const QString &message, const QString &code, Action, Action) {
  notShown(QStringLiteral("takeover prompt"), code + QLatin1Char(' ') + message);
}

int BasicLinkNotices::showLoading(const QString &text, bool) {
  notShown(QStringLiteral("loading cover"), text);
  // Every cover gets the id 0, and isLoadingShown answers false for it.
  return 0;
}

void BasicLinkNotices::showLowerNotice(const QString &text, bool success) {
  notShown(success ? QStringLiteral("notice (done)") : QStringLiteral("notice (failed)"), text);
}

void BasicLinkNotices::showMobileWarningDialog(const QString &, const QString &message, Action, Action,
                                               Action) {
  notShown(QStringLiteral("warning dialog"), message);
}

void BasicLinkNotices::showPrinterDetails(const nlohmann::ordered_json &entry) {
  // The entry goes through the redaction before it reaches the log.
  notShown(QStringLiteral("printer details"), core::redactedJsonText(entry));
}

void BasicLinkNotices::showFirmwareUpdateWindow() {
  notShown(QStringLiteral("firmware update window"), QString());
}

LinkNoticeHooks &linkNotices() {
  // Looked up on each call, so a later registration takes effect at once; a kept reference would
  // still point to the basic notices. What those have filed stays in their own list.
  if (auto *registered = core::ServiceLocator::instance().tryFind<LinkNoticeHooks>()) {
    return *registered;
  }
  static BasicLinkNotices basic;
  return basic;
}
