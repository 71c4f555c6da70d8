// The building blocks of a switch from one phone printer to another.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "mobile/mobile_connection_deadline.h"
#include "mobile/printer_connection_state.h"
#include "mobile/status_port_policies.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace {

// Limit handed to each attempt at draining the command queue. With two attempts, a switch may
// allow 50 seconds before it is called off.
constexpr qint64 kSwitchDrainMs = 25000;
// Limit for tearing down the old connections once the queue is empty. When it runs out, the
// sockets are closed by force.
constexpr qint64 kSwitchCleanupMs = 3000;
constexpr qint64 kQuickCheckMs = 3000;
// The usual raw printing port. It is used for the reachability check and is stored as the port of
// the compatibility printer.
constexpr quint16 kRawPrintPort = 9100;

// A type of its own lets the catch below tell the expired limit from an error of the cleanup
// itself, which passes through to the caller.
class SwitchCleanupTimeout : public std::runtime_error {
 public:
  SwitchCleanupTimeout()
      : std::runtime_error("TimeoutException after 0:00:03.000000: Future not completed") {}
};

// True only for a JSON boolean true. A missing field or a string such as "true" counts as not
// marked, and the type test keeps get<bool> from throwing on it.
bool markedOldPrinter(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("isOldPrinter");
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// Has three outcomes. False means the commands did not drain and the teardown was not begun, so
// the current printer is kept. True means the cleanup finished. A timeout is thrown after the
// sockets have been forced shut.
QCoro::Task<bool> MobileDashboardController::_cleanupConnectionsForTargetSwitch() {
  const QString tag = QStringLiteral("[Dashboard.activatePrinterForAction] ");
  bool drained = false;
  for (int attempt = 1; attempt <= 2 && !drained; ++attempt) {
    drained = co_await prepareForPrinterCommand(QStringLiteral("switch-printer-cleanup"), kSwitchDrainMs);
    // Logged after the first attempt only; the second failure has its own message below.
    if (!drained && attempt == 1) {
      sdk_func::error(tag + QStringLiteral("SDK 命令第 1 次未排空（") +
                      QString::number(kSwitchDrainMs / 1000) + QStringLiteral("s），重试"));
    }
  }
  if (!drained) {
    sdk_func::error(tag + QStringLiteral("SDK 命令未排空，取消切换并保留当前打印机"));
    co_return false;
  }
  std::exception_ptr timedOut;
  try {
    co_await raceWithLimit(_cleanupAllConnections(), kSwitchCleanupMs,
                           std::make_exception_ptr(SwitchCleanupTimeout()));
  } catch (const SwitchCleanupTimeout &) {
    timedOut = std::current_exception();
  }
  if (timedOut) {
    sdk_func::error(tag + QStringLiteral("切换打印机前清理超时"), SwitchCleanupTimeout().what());
    // By now the old link is half torn down, so it is finished off and the active connection
    // cleared before the caller learns of the timeout. It must not treat the old printer as still
    // linked.
    _forceCleanupAllSockets();
    _clearActiveConnection();
    std::rethrow_exception(timedOut);
  }
  co_return true;
}

// Tells whether the address accepts a TCP connection on the raw print port within 3 seconds. No
// data is sent.
QCoro::Task<bool> MobileDashboardController::_quickNetworkCheck(QString address) {
  // QHostAddress parses literal addresses and does no name lookup, so an empty text or a host name
  // ends here with false.
  const QHostAddress host(address);
  if (host.isNull()) {
    co_return false;
  }
  // The wait ends inside the socket's own signal: the socket goes once that has returned.
  std::shared_ptr<QTcpSocket> socket(new QTcpSocket, [](QTcpSocket *s) { s->deleteLater(); });
  // Three things can end the wait: the connection, a socket error or the timer. Only the first
  // sets the flag, so an error and a timeout both read as unreachable.
  core::Completion ended;
  auto reached = std::make_shared<bool>(false);
  QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [ended, reached]() mutable {
    *reached = true;
    ended.complete();
  });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, socket.get(),
                   [ended]() mutable { ended.complete(); });
  const core::TimerId timer =
      core::clock().callAfter(kQuickCheckMs, nullptr, [ended]() mutable { ended.complete(); });
  // Called after the handlers and the timer are in place, so that an early signal is not missed.
  socket->connectToHost(host, kRawPrintPort);
  co_await ended;
  core::clock().cancel(timer);
  // This is QObject::disconnect, which detaches the signal handlers and does not close the link.
  // With them gone, abort can drop the connection without running them again.
  socket->disconnect();
  socket->abort();
  co_return *reached;
}

// When the old printer is back, the message is about the new target alone; otherwise it says that
// both are unavailable.
QString MobileDashboardController::_switchFailureMessage(const Entry &target, bool restored) {
  return restored ? _connectFailureMessageFor(target)
                  : i18n::tr(QStringLiteral("switchTargetAndPreviousUnavailable"));
}

// Links the entry by one of two roads. Bluetooth LE and ordinary network printers go through
// connectPrinter; a compatibility printer is only probed on its port and then entered in the
// global state.
QCoro::Task<bool> MobileDashboardController::_connectPrintTarget(Entry entry, bool skipInitialCleanup) {
  const QString id = globals::mobilePrinterTargetId(entry);
  if (id.isEmpty()) {
    co_return false;
  }
  // A Bluetooth LE printer is linked as a tap links it when nothing else is: its device
  // connect and the handshake, so that the switch ends on a printer that answers.
  const bool overBle = PrinterConnectionState::connectTypeOf(entry) == 2;
  // Bluetooth LE is tested first, so such a printer takes the full connect even if it is marked
  // old or its id is in the compatibility set.
  if (overBle || (!markedOldPrinter(entry) && !globals::mobileCompatPrinterIps.contains(id))) {
    MobileConnectOptions options;
    options.isSave = true;
    options.showToast = false;
    options.refreshList = false;
    options.allowOrchestratedConnection = true;
    options.skipInitialCleanup = skipInitialCleanup;
    const bool linked = co_await connectPrinter(entry, options);
    const QString &linkedId = overBle ? globals::currentBleId : globals::currentIp;
    // The result is checked against the global state, because the link that is up now may belong
    // to another printer or be of the other kind. Type 2 is compared with the BLE id, type 1 with
    // the IP address.
    if (!linked || !globals::isConnected || globals::connectType != (overBle ? 2 : 1) || linkedId != id) {
      co_return false;
    }
    _markActiveConnection(globals::currentMobilePrinter, true);
    co_return true;
  }

  // A compatibility printer is reached on its raw print port when a label is printed.
  const bool discoverable = co_await _isNetworkSearchDiscoverableCompatTarget(id, false);
  // A target found by the network search is refused before it is activated.
  if (discoverable) {
    co_return false;
  }
  // The target is made active before the probe, which is why a failed probe has to clear the
  // active connection again.
  _activatePrintTarget(entry, false);
  const bool reachable = co_await _quickNetworkCheck(id);
  if (!reachable) {
    _clearActiveConnection();
    co_return false;
  }
  globals::isConnected = true;
  globals::compatibilityMode = true;
  globals::compatPrinterIp = id;
  globals::compatPrinterPort = kRawPrintPort;
  globals::label.dpi = _compatDpiText(globals::compatPrinterDpiIndex);
  // Set before the save, so that the stored default printer carries the connected state.
  globals::setCurrentMobilePrinterValue("connectionState", "connected");
  co_await globals::saveMobileDefaultPrinterInfo(globals::currentMobilePrinter);
  _markActiveConnection(globals::currentMobilePrinter);
  update();
  co_return true;
}

// Returns true only if the previous printer is linked again. The snapshots are taken by value
// because the coroutine outlives the call and uses them a second time after a failed reconnect.
QCoro::Task<bool> MobileDashboardController::_restorePreviousTargetAfterFailedSwitch(
    EntryList availableSnapshot, EntryList connectedSnapshot, Entry primarySnapshot, Entry previousPrinter,
    bool attemptReconnect) {
  // The lists and the current printer are put back first, so that the reconnect starts from the
  // state before the switch.
  _replaceConnectedDirectory(connectedSnapshot);
  availableList = _copyPrinterList(availableSnapshot);
  globals::isConnected = false;
  globals::setCurrentMobilePrinter(previousPrinter);
  primaryPrinter = primarySnapshot;
  _clearActiveConnection();
  if (!_hasTargetId(previousPrinter)) {
    update();
    co_return false;
  }

  if (attemptReconnect) {
    std::exception_ptr failure;
    try {
      _activatePrintTarget(previousPrinter, false);
      const bool reconnected = co_await _connectPrintTarget(previousPrinter, true);
      if (reconnected) {
        // The printer may be missing from the connected list after the reconnect; the index is
        // then negative and no primary is set, yet the restore still counts as done.
        const int index = indexOfConnectedPrinter(previousPrinter);
        if (index >= 0) {
          co_await setPrimary(index);
        }
        sdk_func::info(QStringLiteral("[Dashboard.switch] 新目标失败，已恢复原打印机"));
        co_return true;
      }
    } catch (...) {
      // An exception here is logged and handled like a plain failure, so the offline state below
      // is set in both cases.
      failure = std::current_exception();
    }
    if (failure) {
      sdk_func::error(QStringLiteral("[Dashboard.switch] 新目标失败后恢复原打印机异常"),
                      mobile_log_text::errorText(failure));
    }
  }

  // The previous printer stays current, offline, to be reconnected later.
  connectedList = _copyPrinterList(connectedSnapshot);
  // Both lists are copied from the snapshots again, since the failed reconnect may have changed
  // them.
  availableList = _copyPrinterList(availableSnapshot);
  PrinterConnectionState::markDisconnected(connectedList.edit(), previousPrinter);
  // The result goes into the log line and has no effect on what follows.
  const bool landed = PrinterStatusReportPolicy::applyStatusReport(
      connectedList.edit(), PrinterConnectionState::getPrinterIP(previousPrinter),
      i18n::tr(QStringLiteral("connectionLost")));
  sdk_func::info(QStringLiteral("[Dashboard.switch] 新目标失败且挽回旧目标也失败: offlineLanded=") +
                 (landed ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" target=") +
                 _printerConnectionKey(previousPrinter));
  _publishConnectedDirectory();
  globals::isConnected = false;
  Entry offline = previousPrinter;
  // Changed on a copy, so that previousPrinter keeps its original values for the compatibility
  // state below.
  offline["connectionState"] = "needs_reconnect";
  globals::setCurrentMobilePrinter(offline);
  _applyCompatibilityStateForTarget(previousPrinter);
  primaryPrinter = Entry::object();
  _clearActiveConnection();
  update();
  co_return false;
}
