// Whether the link to the active print target is still usable, and the record of the
// connection last proven alive.
#include "mobile/mobile_dashboard_controller.h"

#include "core/sdk_log.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "mobile/connection_liveness_policy.h"
#include "mobile/printer_connection_state.h"
#include "transport/eth_sessions.h"

QCoro::Task<bool> MobileDashboardController::_isEthLinkStillAlive(QString target) {
  if (target.isEmpty()) {
    co_return false;
  }
  const int generation = ethProbeGeneration;
  if (ConnectionLivenessPolicy::isCompatEthTarget(globals::compatPrinterIp, target,
                                                  globals::isOldPrinter || globals::compatibilityMode)) {
    // The raw print port has no data session: only a connect test tells.
    const bool reachable = co_await _quickNetworkCheck(target);
    if (ethProbeGeneration != generation || backgroundSinceMs) {
      co_return true;  // no verdict: the app left the foreground meanwhile
    }
    if (reachable && target == globals::currentIp) {
      _markResumeVerified();
    }
    co_return reachable;
  }
  const bool resumeCase = _needsResumeRoundTrip();
  std::optional<qint64> lastSeen;
  const auto seen = globals::printerLastSeenAtMs.constFind(target);
  if (seen != globals::printerLastSeenAtMs.constEnd()) {
    lastSeen = *seen;
  }
  const EthLinkLiveness verdict = ConnectionLivenessPolicy::evaluateEthLink(
      transport_func::hasActiveEthSession(target), lastSeen, core::clock().nowMs(),
      resumeCase ? lastResumeAtMs : std::nullopt);
  if (verdict == EthLinkLiveness::noDataSession) {
    sdk_func::info(QStringLiteral("[Dashboard.liveness] ") + target +
                   QStringLiteral(" 无可复用的 9001 会话，判定需重连"));
    co_return false;
  }
  co_return verdict == EthLinkLiveness::alive;
}

bool MobileDashboardController::_verifiedSinceResume() const {
  if (!verifiedKey || verifiedKey->isEmpty() || *verifiedKey != _effectiveActiveConnectionKey()) {
    return false;
  }
  return ConnectionLivenessPolicy::isVerifiedLivenessFresh(core::clock().nowMs(), verifiedAtMs);
}

bool MobileDashboardController::_needsResumeRoundTrip() const {
  return globals::connectType == 1 && lastResumeAtMs.has_value() && !_verifiedSinceResume();
}

QCoro::Task<bool> MobileDashboardController::ensureResumeRoundTripVerified() {
  if (!_needsResumeRoundTrip()) {
    co_return true;
  }
  const QString address = globals::currentIp;
  if (address.isEmpty()) {
    co_return false;
  }
  auto probing = _isEthLinkStillAlive(address);
  co_return co_await std::move(probing);
}

QCoro::Task<bool> MobileDashboardController::_isPrintTargetReady(Entry entry) {
  const QString id = globals::mobilePrinterTargetId(entry);
  if (id.isEmpty()) {
    co_return false;
  }
  if (PrinterConnectionState::connectTypeOf(entry) != 2) {
    co_return co_await _isEthLinkStillAlive(id);
  }
  BleLink *ble = globals::bleHandle;
  if (!ble) {
    co_return false;
  }
  bool linked = false;
  try {
    linked = co_await ble->isConnected();
  } catch (const std::exception &) {
    linked = false;  // a link that cannot answer is no usable link
  }
  co_return linked && ble->connectedId().toUpper() == id.toUpper();
}
