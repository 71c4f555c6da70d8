// The health of the link to the current network printer, from one synchronous snapshot
// of what the dashboard and the transports know; only reads, never waits.
#include "mobile/mobile_dashboard_controller.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/foreground_keep_alive.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"

namespace {

// The current address: the link's, or the printer's that waits for a reconnect.
QString linkHealthCurrentAddress(const MobileDashboardController &dashboard) {
  const QString ip = globals::currentIp.trimmed();
  return ip.isEmpty() ? dashboard._pendingReconnectIpCandidate() : ip;
}

}  // namespace

PrinterLinkAssessment MobileDashboardController::linkAssessmentOf(const QString &addressRef) const {
  const QString address = addressRef.trimmed();
  if (address.isEmpty() || address != linkHealthCurrentAddress(*this)) {
    return PrinterLinkAssessment::notTracked();
  }
  const QString target = _linkHealthTargetIp();
  if (target.isEmpty() || target != address) {
    return PrinterLinkAssessment::notTracked();
  }
  return PrinterLinkHealthPolicy::assess(_linkHealthInputFor(target));
}

QString MobileDashboardController::_linkHealthTargetIp() const {
  if (globals::connectType != 1) {
    return QString();
  }
  const QString address = linkHealthCurrentAddress(*this);
  if (address.isEmpty() || mobilePrinterTakeover().blocksRecovery(address)) {
    return QString();
  }
  if (globals::isOldPrinter || globals::compatibilityMode ||
      (!globals::compatPrinterIp.isEmpty() && globals::compatPrinterIp == address)) {
    return QString();
  }
  const Entry &current = globals::currentMobilePrinter;
  return _hasTargetId(current) && indexOfConnectedPrinter(current) >= 0 ? address : QString();
}

PrinterLinkHealthInput MobileDashboardController::_linkHealthInputFor(const QString &address) const {
  PrinterLinkHealthInput in;
  in.nowMs = _linkHealthNowMs();
  in.userDisconnecting = globals::userDisconnectCleanupRunning;
  in.reconnectInFlight = _isLinkReconnectInFlight(address);
  in.connectionBusy = isConnectionBusy();
  in.awaitingReconnect = _isAwaitingReconnect(address);
  in.transportConnected = globals::isConnected;
  in.dataSessionActive = transport_func::hasActiveEthSession(address);
  in.commandChannelBusy = _isLinkCommandChannelBusy();
  in.statusPortExpected = sdk_func::isAesChannel;
  in.statusPortConnected = transport_func::hasStatusPort(address);
  const auto seen = globals::printerLastSeenAtMs.constFind(address);
  if (seen != globals::printerLastSeenAtMs.constEnd()) {
    in.statusLastSeenAtMs = *seen;
  }
  if (verifiedKey && !verifiedKey->isEmpty() && *verifiedKey == _effectiveActiveConnectionKey()) {
    in.livenessVerifiedAtMs = verifiedAtMs;
  }
  return in;
}

qint64 MobileDashboardController::_linkHealthNowMs() {
  return core::clock().nowMs();
}

bool MobileDashboardController::_isLinkReconnectInFlight(const QString &address) const {
  if (!reconnectingIp.isEmpty() && reconnectingIp == address) {
    return true;
  }
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    return listener->reconnectInFlightFor(address);
  }
  return false;
}

bool MobileDashboardController::_isAwaitingReconnect(const QString &) const {
  const Entry &current = globals::currentMobilePrinter;
  if (current.value("connectionState", std::string()) == "needs_reconnect") {
    return true;
  }
  const int index = indexOfConnectedPrinter(current);
  return index >= 0 && connectedList[index].value("connectionState", std::string()) == "needs_reconnect";
}

bool MobileDashboardController::_isLinkCommandChannelBusy() const {
  return _isPrinterCommandChannelBusy() || sdk_func::isSdkCommandRunning || ForegroundKeepAlive::isHeld();
}
