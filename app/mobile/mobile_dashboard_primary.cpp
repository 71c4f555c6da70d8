// The primary printer of the connected list and the record of the active link.
#include "mobile/mobile_dashboard_controller.h"

#include "core/sdk_log.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "mobile/automatic_printer_discovery.h"
#include "mobile/printer_connection_state.h"

// Makes one connected entry the primary printer and records which link is live and when it was
// last proven. setPrimary copies the chosen entry into the shared globals that the resume code
// reads, then publishes the list. addToConnected enters a printer and starts saving its identity
// without waiting. _markActiveConnection stores the key of the live link, which setPrimary
// compares against, so a reconnect records the link before it picks the primary.
QCoro::Task<> MobileDashboardController::setPrimary(int index, bool persist) {
  if (index < 0 || index >= connectedList.size()) {
    co_return;
  }
  const QString key = _printerConnectionKey(connectedList[index]);
  const QString active = _effectiveActiveConnectionKey();
  if (globals::isConnected && !active.isEmpty() && active != key) {
    // Only the printer whose link is up may be primary while a link is up.
    sdk_func::info(QStringLiteral("[Dashboard.setPrimary] 拒绝把未激活目标标记为主打印机: ") + key +
                   QStringLiteral("; active=") + active);
    co_return;
  }
  // Runs before the list is rebuilt, so a refused index or key has changed no state by this point.
  _applyCompatibilityStateForTarget(connectedList[index]);
  EntryList list;
  list.reserve(connectedList.size());
  for (Entry entry : connectedList) {
    entry["isPrimary"] = "false";
    list.append(std::move(entry));
  }
  list[index]["isPrimary"] = "true";
  connectedList = std::move(list);
  const Entry &chosen = connectedList[index];
  primaryPrinter = chosen;
  globals::setCurrentMobilePrinter(chosen);
  globals::label.name = QString::fromStdString(chosen.value("name", std::string()));

  const int type = PrinterConnectionState::connectTypeOf(chosen);
  globals::connectType = type;
  // Exactly one of currentBleId and currentIp is filled. With type 2, an empty bleTransportId and
  // an IP field of X, currentBleId becomes X and currentIp is cleared.
  if (type == 2) {
    QString id = QString::fromStdString(chosen.value("bleTransportId", std::string()));
    if (id.isEmpty()) {
      id = QString::fromStdString(chosen.value("IP", std::string()));
    }
    globals::currentBleId = id;
    globals::currentIp.clear();
  } else {
    globals::currentBleId.clear();
    globals::currentIp = PrinterConnectionState::getPrinterIP(chosen);
  }
  if (persist) {
    co_await globals::saveMobileDefaultPrinterInfo(chosen);
  }
  _publishConnectedDirectory();
  update();
}

void MobileDashboardController::addToConnected(const Entry &entry, bool persist) {
  PrinterConnectionState::addConnected(availableList, connectedList.edit(), entry);
  _markPrinterKnown(entry);  // runs on its own; its failure is logged
  _publishConnectedDirectory();
  if (persist) {
    globals::saveMobileDefaultPrinterInfo(entry);  // runs on its own
  }
  update();
}

void MobileDashboardController::_markActiveConnection(const Entry &entry, bool verified) {
  activeConnectionKey = _printerConnectionKey(entry);
  if (globals::currentMobilePrinter.is_object()) {
    globals::setCurrentMobilePrinterValue("connectionState", "connected");
  }
  // An unverified link gets its key recorded but leaves the rechecks after a resume running.
  if (verified) {
    _markResumeVerified(activeConnectionKey);
  }
}

void MobileDashboardController::_markResumeVerified(const QString &givenKey) {
  const QString key = givenKey.isEmpty() ? _effectiveActiveConnectionKey() : givenKey;
  if (key.isEmpty()) {
    return;
  }
  verifiedAtMs = core::clock().nowMs();
  // A repeated proof for the same key refreshes the time and leaves the timer alone. A resume
  // resets verifiedKey, so the first proof after it gets past this line.
  if (verifiedKey == key) {
    return;
  }
  verifiedKey = key;
  // The rechecks after a resume were for the printer verified before.
  core::clock().cancel(resumeRecheckTimer);
  resumeRecheckTimer = 0;
}

// Takes the entry by value because addToConnected does not wait: the copy lives in the coroutine
// frame after the caller's reference is gone.
QCoro::Task<> MobileDashboardController::_markPrinterKnown(Entry entry) {
  const QStringList keys = AutomaticPrinterDiscoveryPolicy::identityKeys(entry);
  if (keys.isEmpty()) {
    co_return;
  }
  std::optional<QString> failure;
  try {
    AutomaticPrinterDiscoveryStore store = co_await AutomaticPrinterDiscoveryStore::load();
    store.markKnown(keys);
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure) {
    // The connection stands; only the record of the printer is missing.
    sdk_func::error(QStringLiteral("[Dashboard.knownPrinter] 保存已知打印机身份失败: ") + *failure +
                    QLatin1Char('\n'));
  }
}
