// Whether the link to the active print target is still usable, and the record of the
// connection last proven alive.
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "mobile/connection_liveness_policy.h"
#include "mobile/printer_connection_state.h"
#include "transport/eth_sessions.h"

#include "command/cmd_info.h"
#include "command/send_and_await.h"

#include <QPointer>

#include <exception>

namespace {

// Upper limit for one query in _runEthRoundTripProbe; a reply that comes later no longer counts.
constexpr qint64 kRoundTripCapMs = 12000;

}  // namespace

// False asks for a reconnect; true only says that there is no ground for one, and is also returned
// when no verdict was reached. Callers that need proof must check _verifiedSinceResume() as well,
// as ensureResumeRoundTripVerified does.
QCoro::Task<bool> MobileDashboardController::_isEthLinkStillAlive(QString target) {
  if (target.isEmpty()) {
    co_return false;
  }
  // Taken before any wait. If _invalidateEthProbeGeneration has run by the time an answer arrives,
  // the numbers differ and the answer is not used.
  const int generation = ethProbeGeneration;
  if (ConnectionLivenessPolicy::isCompatEthTarget(globals::compatPrinterIp, target,
                                                  globals::isOldPrinter || globals::compatibilityMode)) {
    // The raw print port has no data session: only a connect test tells.
    const bool reachable = co_await _quickNetworkCheck(target);
    if (ethProbeGeneration != generation || backgroundSinceMs) {
      co_return true;  // no verdict: the app left the foreground meanwhile
    }
    // The mark belongs to the current connection, so an answer from another address must not set
    // it.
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
  // Decided before the resume case: without a session there is nothing to send a query on.
  if (verdict == EthLinkLiveness::noDataSession) {
    sdk_func::info(QStringLiteral("[Dashboard.liveness] ") + target +
                   QStringLiteral(" 无可复用的 9001 会话，判定需重连"));
    co_return false;
  }
  // With no resume to confirm, the recorded session and last-seen time decide without any traffic,
  // and each verdict other than alive counts as lost.
  if (!resumeCase) {
    co_return verdict == EthLinkLiveness::alive;
  }
  // After a resume only a real round trip tells; the table's view no longer decides.
  QPointer<MobileDashboardController> self(this);
  const std::optional<bool> roundTrip = co_await _probeEthRoundTrip(target);
  // An answer from before an invalidation or a move to the background is dropped: the link is left
  // as it is, but not marked as verified.
  if (!self || ethProbeGeneration != generation || backgroundSinceMs) {
    co_return true;
  }
  sdk_func::info(QStringLiteral("[Dashboard.liveness] resume 后真实往返 ") + target + QStringLiteral(" -> ") +
                 mobile_log_text::boolText(roundTrip) + QStringLiteral("（表判为 ") +
                 ethLinkLivenessText(verdict) + QStringLiteral("）"));
  // No value means that the probe could not tell, which must not cost a working link. The mark
  // stays unset, so a later check probes again.
  if (!roundTrip) {
    sdk_func::info(QStringLiteral("[Dashboard.liveness] ") + target +
                   QStringLiteral(" 探活无结论（命令通道忙），本轮维持现状"));
    co_return true;
  }
  if (*roundTrip && target == globals::currentIp) {
    _markResumeVerified();
  }
  co_return *roundTrip;
}

// Returns the number before the increase: from 4 it returns 4 and leaves 5, and a probe that
// stored 4 is out of date from then on.
int MobileDashboardController::_invalidateEthProbeGeneration() {
  return ethProbeGeneration++;
}

// Yields true for an answer, false for none and no value when nothing can be concluded. A call for
// the target already being probed shares that run; one for another target gets no value. If the
// running probe is of an older generation, a new one is queued behind it.
QCoro::Task<std::optional<bool>> MobileDashboardController::_probeEthRoundTrip(QString target) {
  if (target.isEmpty()) {
    co_return false;
  }
  if (ethProbe && ethProbeStartGeneration == ethProbeGeneration) {
    if (ethProbeTarget == target) {
      sdk_func::info(QStringLiteral("[Dashboard.liveness] ") + target +
                     QStringLiteral(" 探活已在途，合流到同一次往返"));
      const core::Completion joined = *ethProbe;
      // Held by its own pointer because a newer probe may replace ethProbeResult during the wait.
      const auto result = ethProbeResult;
      co_await joined;
      co_return *result;
    }
    sdk_func::info(QStringLiteral("[Dashboard.liveness] 在途探活目标为 ") + ethProbeTarget +
                   QStringLiteral("，") + target + QStringLiteral(" 本轮不判"));
    co_return std::nullopt;
  }
  // An outdated probe can still occupy the channel, so it is kept here for the new run to wait on.
  const std::optional<core::Completion> older = ethProbe;
  const int generation = ethProbeGeneration;
  const QString key = PrinterConnectionState::_connectionKey(globals::currentMobilePrinter);
  core::Completion done;
  auto result = std::make_shared<std::optional<bool>>();
  // The record is complete before the run starts, since the run may reach its end without a real
  // wait and clear it again.
  ethProbe = done;
  ethProbeResult = result;
  ethProbeTarget = target;
  ethProbeStartGeneration = generation;
  QPointer<MobileDashboardController> self(this);
  // The run: never two probes on the channel at once.
  [](QPointer<MobileDashboardController> self, std::optional<core::Completion> older, QString target,
     int generation, QString key, core::Completion done,
     std::shared_ptr<std::optional<bool>> result) -> QCoro::Task<> {
    // All that the run uses came in as parameters, which live in the coroutine's frame. Captures
    // would be lost with the temporary lambda at the end of the statement.
    std::optional<bool> r;
    try {
      if (older) {
        co_await *older;
      }
      const bool stale = [&] {
        if (!self || self->ethProbeGeneration != generation || self->backgroundSinceMs) {
          return true;
        }
        // These can have changed only while an older probe was waited for. If the user has
        // switched printers meanwhile, the address or the key differs and no query is sent.
        return older && (globals::currentIp != target || globals::userDisconnectCleanupRunning ||
                         sdk_func::isSdkConnecting ||
                         PrinterConnectionState::_connectionKey(globals::currentMobilePrinter) != key);
      }();
      if (!stale) {
        r = co_await self->_runEthRoundTripProbe(target);
        if (!self || self->ethProbeGeneration != generation || self->backgroundSinceMs) {
          r.reset();
        }
      }
    } catch (...) {
      // An exception here is no proof of a dead link, so it becomes "no conclusion".
      r.reset();
    }
    *result = r;
    // A newer probe may have taken over the record, so only this run's own is cleared. That
    // happens before done completes and after the result is stored, so waiters wake to a result
    // and find no finished probe to join.
    if (self && self->ethProbe && self->ethProbe->sameAs(done)) {
      self->ethProbe.reset();
      self->ethProbeTarget.clear();
    }
    done.complete();
  }(self, older, target, generation, key, done, result);
  co_await done;
  co_return *result;
}

// Sends one query and waits for its reply or the time limit, whichever comes first. A missing or
// negative reply means dead only if the command channel is free afterwards; on a busy one it
// proves nothing.
QCoro::Task<std::optional<bool>> MobileDashboardController::_runEthRoundTripProbe(QString target) {
  if (!transport_func::hasActiveEthSession(target)) {
    co_return false;
  }
  if (_isPrinterCommandChannelBusy()) {
    co_return std::nullopt;  // no query is sent
  }
  QPointer<MobileDashboardController> self(this);
  core::Completion done;
  // Shared, because after the time limit the query goes on and still writes its result when this
  // method has already returned.
  auto reply = std::make_shared<std::optional<SdkReplyValue>>();
  auto failure = std::make_shared<std::exception_ptr>();
  const core::TimerId cap =
      core::clock().callAfter(kRoundTripCapMs, nullptr, [done]() mutable { done.complete(); });
  [](core::Completion d, std::shared_ptr<std::optional<SdkReplyValue>> out,
     std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<> {
    try {
      *out = co_await sdk_func::getPrinterSeries();
    } catch (...) {
      *err = std::current_exception();
    }
    d.complete();
  }(done, reply, failure);
  co_await done;
  core::clock().cancel(cap);
  const bool busy = self && self->_isPrinterCommandChannelBusy();
  // Looked at before the reply: a failed query leaves the reply empty too and would otherwise be
  // taken for a timeout.
  if (*failure) {
    sdk_func::error(QStringLiteral("[Dashboard.liveness] 真实往返探活异常 ") + target + QStringLiteral(": ") +
                    mobile_log_text::errorText(*failure));
    co_return busy ? std::nullopt : std::optional<bool>(false);
  }
  // Neither a failure nor a reply, so the time limit ended the wait.
  if (!reply->has_value()) {
    sdk_func::error(QStringLiteral("[Dashboard.liveness] 真实往返探活超出兜底时限 ") + target);
    co_return busy ? std::nullopt : std::optional<bool>(false);
  }
  const SdkReplyValue &value = **reply;
  if (!value.isNull() && !value.isFalse()) {
    co_return true;
  }
  if (busy) {
    sdk_func::info(QStringLiteral("[Dashboard.liveness] 探活期间命令通道转忙，") + target +
                   QStringLiteral(" 本轮不判死"));
    co_return std::nullopt;
  }
  co_return false;
}

// True at once when no check is due, which includes connections other than type 1. Otherwise it
// probes the current address and demands a recorded proof; without an address the answer is false.
QCoro::Task<bool> MobileDashboardController::ensureResumeRoundTripVerified() {
  if (!_needsResumeRoundTrip()) {
    co_return true;
  }
  const QString ip = globals::currentIp;
  if (!ip.isEmpty()) {
    QPointer<MobileDashboardController> self(this);
    const bool alive = co_await _isEthLinkStillAlive(ip);
    // A true that only meant "no verdict" proves nothing.
    co_return alive &&self && self->_verifiedSinceResume();
  }
  co_return false;
}

// The proof counts only for the active connection's key and only while the policy finds its time
// fresh, so it expires by itself and does not carry over to another printer.
bool MobileDashboardController::_verifiedSinceResume() const {
  if (!verifiedKey || verifiedKey->isEmpty() || *verifiedKey != _effectiveActiveConnectionKey()) {
    return false;
  }
  return ConnectionLivenessPolicy::isVerifiedLivenessFresh(core::clock().nowMs(), verifiedAtMs);
}

// After a resume this turns true again when the proof expires, and the next liveness check then
// sends a real query.
bool MobileDashboardController::_needsResumeRoundTrip() const {
  return globals::connectType == 1 && lastResumeAtMs.has_value() && !_verifiedSinceResume();
}

// Type 2 is judged by the Bluetooth link, and all other types by the network check, whose true may
// also mean "no verdict".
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
  // A link to some other device is not enough. Both ids are put in upper case, so "ab" and "AB"
  // are the same device.
  co_return linked && ble->connectedId().toUpper() == id.toUpper();
}
