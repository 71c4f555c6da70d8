// The connection check after a resume: a held network printer is proven by a real
// round trip (or handed to the silent reconnect or the user); without a hold the link
// is tested and, when lost, reconnected and proven by reading the settings.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "command/connect_handshake.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_printer_records.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/phone_notices.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_connection_state.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"

#include <exception>

namespace {

// Decides after a resume whether the link still works and repairs it if not. Overlapping callers
// are merged into one check, which then takes one of two paths. With a resume hold, a round trip
// proves the printer or a verdict picks silent reconnect, a question to the user, or waiting.
// Without one, the link is tested, rebuilt through the report listener when there is one, and
// tried out by reading settings. After waits, captured generations, epochs and addresses are
// compared with the current ones, so a result for an outdated target is dropped.
constexpr int kRetrieveFailToastMs = 3000;

}  // namespace

QCoro::Task<> MobileDashboardController::_runResumeConnectionCheck() {
  // A check from an older ethProbeGeneration will draw no conclusion, so joining it would give no
  // answer; a new one is started instead.
  if (resumeConnectionCheck && resumeConnectionCheckGeneration == ethProbeGeneration) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 连接复查已在途，并入同一次"));
    // A copy, because the member may be reset or replaced while this caller waits.
    const core::Completion joined = *resumeConnectionCheck;
    co_await joined;
    co_return;
  }
  core::Completion done;
  resumeConnectionCheck = done;
  resumeConnectionCheckGeneration = ethProbeGeneration;
  QPointer<MobileDashboardController> self(this);
  std::exception_ptr failure;
  try {
    co_await _checkAndReconnectHonoringUserDisconnect();
  } catch (...) {
    failure = std::current_exception();
  }
  // A check of a newer generation may have put its own completion here, and that one must stay.
  if (self && resumeConnectionCheck && resumeConnectionCheck->sameAs(done)) {
    resumeConnectionCheck.reset();
  }
  // Callers that joined get the same failure as the caller that started the check.
  if (failure) {
    done.fail(failure);
    std::rethrow_exception(failure);
  }
  done.complete();
}

QCoro::Task<> MobileDashboardController::_checkAndReconnectHonoringUserDisconnect() {
  if (resumeSilentReconnect) {
    // A silent reconnect already settles the link, so the check waits for it instead of starting a
    // second attempt.
    co_await _joinResumeSilentReconnect(*resumeSilentReconnect);
    co_return;
  }
  QPointer<MobileDashboardController> self(this);
  auto &takeover = mobilePrinterTakeover();
  const QString target = _ethTargetIdOf(globals::currentMobilePrinter);
  if (!target.isEmpty() && takeover.hasResumeHold(target)) {
    const int generation = ethProbeGeneration;
    const int epoch = takeover.epoch(target);
    const QString uid = mobile_log_text::upperUidOf(globals::currentMobilePrinter);
    qint64 activity = commandActivity.generation;
    // Work that follows a connection would compete with the probe for the same session, so it
    // gives way first. The returned activity number is handed back when that work is rescheduled
    // after a good probe.
    if (transport_func::hasActiveEthSession(target) && (postConnectionInit || postConnectionAncillary)) {
      activity = co_await _yieldOwnPostConnectionWorkForResumeVerify(target);
      if (self && resumeSilentReconnect) {
        co_await _joinResumeSilentReconnect(*resumeSilentReconnect);
      }
      if (!self || _closed || ethProbeGeneration != generation || backgroundSinceMs ||
          !takeover.hasResumeHold(target)) {
        co_return;
      }
    }
    // Three outcomes are kept apart: true, false and no value. Without an active session there is
    // nothing to probe, and the result stays false.
    std::optional<bool> roundTrip = false;
    if (transport_func::hasActiveEthSession(target)) {
      roundTrip = co_await _probeEthRoundTrip(target);
    }
    if (self && resumeSilentReconnect) {
      co_await _joinResumeSilentReconnect(*resumeSilentReconnect);
    }
    // Whatever moved meanwhile makes this check draw no conclusion.
    if (!self || _closed || ethProbeGeneration != generation || !takeover.hasResumeHold(target) ||
        takeover.epoch(target) != epoch ||
        mobile_log_text::upperUidOf(globals::currentMobilePrinter) != uid || backgroundSinceMs ||
        _ethTargetIdOf(globals::currentMobilePrinter) != target || takeover.hasDecision(target)) {
      co_return;
    }
    // A session can answer although it was left by a silent reconnect that was interrupted before
    // it set isConnected. Such an answer is treated as a failed round trip.
    const bool stale = roundTrip == true && !globals::isConnected && interruptedResumeHoldIp == target;
    // Cleared whatever the outcome, so the mark influences one verdict and not a later one.
    interruptedResumeHoldIp.clear();
    if (stale) {
      sdk_func::info(QStringLiteral("[Dashboard.resume] hold 复验通过的是被打断的静默重连留下、未提交的会话"
                                    "（isConnected 为假），按会话不可用处理: ") +
                     target);
      roundTrip = false;
    }
    if (roundTrip == true) {
      takeover.verifiedResume(target);
      resumeReconnectRequested = false;
      // Recording the proof also cancels the pending recheck when this printer was not yet
      // verified since the resume.
      _markActiveConnection(globals::currentMobilePrinter, true);
      _rescheduleResumeDeferredPostConnection(activity);
      co_return;
    }
    const ResumeHoldFailureVerdict verdict = _resumeHoldFailureVerdict(target, roundTrip);
    sdk_func::info(QStringLiteral("[Dashboard.resume] hold 复验未通过: ") + target +
                   QStringLiteral(" result=") + mobile_log_text::boolText(roundTrip) + QStringLiteral(" → ") +
                   verdict.text());
    switch (verdict.action) {
      case ResumeHoldFailureAction::silentReconnect:
        co_await _startResumeSilentReconnect(target);
        break;
      case ResumeHoldFailureAction::askUser:
        _requireResumeDecisionAndPrompt(target);
        break;
      case ResumeHoldFailureAction::none:
        break;  // the hold stays for the next check
    }
    co_return;
  }
  if (_mobileTakeoverBlocksCurrentRecovery()) {
    co_return;
  }
  // A changed number after the check shows that a connect attempt took place, and a disconnect
  // asked for by the user meanwhile must then be settled.
  const int attempt = connectAttemptGeneration;
  std::exception_ptr failure;
  try {
    co_await _checkAndReconnectMobileConnections();
  } catch (...) {
    failure = std::current_exception();
  }
  if (self && !_closed && connectAttemptGeneration != attempt) {
    co_await _settleUserDisconnectDuringReconnect();
  }
  // Rethrown last, so the user's disconnect is settled even when the reconnect failed with an
  // exception.
  if (failure) {
    std::rethrow_exception(failure);
  }
}

// Only gathers facts; the choice itself is made by the free function resumeHoldFailureVerdict.
ResumeHoldFailureVerdict MobileDashboardController::_resumeHoldFailureVerdict(
    const QString &target, std::optional<bool> roundTrip) const {
  const Entry &current = globals::currentMobilePrinter;
  ResumeHoldFailureFacts facts;
  facts.roundTrip = roundTrip;
  facts.inBackground = backgroundSinceMs.has_value();
  facts.userDisconnecting = globals::userDisconnectCleanupRunning;
  facts.takeoverEvent = mobilePrinterTakeover().hasDecision(target);
  // Uses resumeHoldForced because resumeCheckForced may already have been cleared by the pass when
  // a recheck gets here.
  facts.realBackground = resumeHoldForced;
  facts.isCurrentTarget = globals::connectType == 1 && _ethTargetIdOf(current) == target &&
                          !isCompatPrinter(current) && indexOfConnectedPrinter(current) >= 0;
  facts.transactionInFlight = _connectionTransactionInFlight();
  return resumeHoldFailureVerdict(facts);
}

QCoro::Task<> MobileDashboardController::_checkAndReconnectMobileConnections() {
  if (_closed || _mobileTakeoverBlocksCurrentRecovery()) {
    co_return;
  }
  QPointer<MobileDashboardController> self(this);
  const int generation = ethProbeGeneration;
  // Tests self first, so the members behind it are not touched once the controller is gone.
  auto stale = [self, generation] {
    return !self || self->_closed || self->ethProbeGeneration != generation || self->backgroundSinceMs ||
           self->_mobileTakeoverBlocksCurrentRecovery();
  };
  // Captures this without a guard, so callers must first make sure the controller still exists.
  auto markLost = [this] {
    _clearActiveConnection();
    if (_hasTargetId(globals::currentMobilePrinter)) {
      globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
      PrinterConnectionState::markDisconnected(connectedList.edit(), globals::currentMobilePrinter);
      _publishConnectedDirectory();
    }
  };
  try {
    const Entry &current = globals::currentMobilePrinter;
    // Read before _restorePendingReconnectTarget activates the target again, so that call cannot
    // influence the answer.
    const bool needsReconnect = !globals::isConnected &&
                                current.value("connectionState", std::string()) == "needs_reconnect" &&
                                _hasTargetId(current);
    _restorePendingReconnectTarget();
    const bool requested = resumeReconnectRequested;
    // Consumed here, so one request leads to one forced reconnect.
    resumeReconnectRequested = false;
    bool lost = false;
    if (globals::connectType == 1) {
      // A known loss or a request skips the probe, because the operands are evaluated from left to
      // right. The BLE branch does not consider the request.
      lost = needsReconnect || requested || !(co_await _isEthLinkStillAlive(globals::currentIp));
    } else if (globals::connectType == 2) {
      bool linked = false;
      try {
        linked = globals::bleHandle && co_await globals::bleHandle->isConnected();
      } catch (...) {
        sdk_func::error(QStringLiteral("Mobile ble isConnected check failed: ") +
                        mobile_log_text::errorText(std::current_exception()));
        linked = false;
      }
      lost = needsReconnect || !linked;
    }
    // A connection type other than 1 or 2 leaves lost false and ends here as well.
    if (stale() || !lost) {
      co_return;
    }
    sdk_func::info(QStringLiteral("Mobile connection lost, attempting reconnect"));
    globals::isConnected = false;
    auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>();
    bool reconnected = false;
    if (globals::connectType == 2) {
      const QString id = globals::currentBleId;
      if (!id.isEmpty()) {
        // The captures of a coroutine lambda live in the lambda object and not in its frame, so
        // action is a named local that outlives the await.
        std::function<QCoro::Task<bool>()> action = [self, id]() -> QCoro::Task<bool> {
          co_return self ? co_await self->_reconnectOrdinaryBleTarget(id) : false;
        };
        reconnected = listener ? co_await listener->runExclusiveReconnect(QStringLiteral("ble:") + id, action)
                               : co_await action();
      }
    } else {
      reconnectingIp = globals::currentIp.trimmed();
      std::function<QCoro::Task<bool>()> action = [self]() -> QCoro::Task<bool> {
        co_return self ? co_await self->_forceReconnectActiveEthTarget() : false;
      };
      try {
        reconnected = listener ? co_await listener->runExclusiveReconnect(globals::currentIp, action)
                               : co_await action();
      } catch (...) {
        // Cleared on the failing path as well, otherwise the address would still look as if it
        // were being reconnected.
        if (self) {
          reconnectingIp.clear();
        }
        throw;
      }
      if (self) {
        reconnectingIp.clear();
      }
    }
    if (!self || _closed) {
      co_return;
    }
    if (!reconnected) {
      sdk_func::info(QStringLiteral("Mobile reconnection failed"));
      markLost();
      update();
      co_return;
    }
    sdk_func::info(QStringLiteral("Mobile reconnection successful"));
    globals::isConnected = true;
    globals::setCurrentMobilePrinterValue("connectionState", "connected");
    // Does not persist: regaining a link is no reason to change the saved default printer.
    addToConnected(globals::currentMobilePrinter, false);
    // Must come before setPrimary, which refuses an entry whose key differs from that of the
    // active link.
    _markActiveConnection(globals::currentMobilePrinter, true);
    const int index = indexOfConnectedPrinter(globals::currentMobilePrinter);
    if (index >= 0) {
      connectedList.edit()[index]["connectionState"] = "connected";
      if (globals::connectType == 2) {
        // setPrimary publishes the directory itself, so only the other branch has to do so.
        co_await setPrimary(index, false);
        if (!self) {
          co_return;
        }
      } else {
        _publishConnectedDirectory();
      }
    }
    // The new link is proven by reading the settings over it.
    const QString address = globals::currentIp;
    // If a query was already being shared, the read below may join it, and its failure would say
    // nothing certain about the new link.
    const bool joined = !MobilePrinterQueryCoordinator::instance().coalesced.isEmpty();
    // A QPointer turns null when its socket is destroyed, so a later comparison cannot match a new
    // socket that reuses the old address in memory.
    const QPointer<QTcpSocket> session = _ethSessionToken(address);
    bool ok = false;
    try {
      ok = mobileUtilityController && co_await mobileUtilityController->retrieveFromPrinter();
    } catch (...) {
      sdk_func::error(QStringLiteral("[Dashboard.resume] 重连后取数异常: ") +
                      mobile_log_text::errorText(std::current_exception()));
      ok = false;
    }
    if (!self || _closed) {
      co_return;
    }
    if (!ok) {
      const bool replaced = _ethSessionToken(address) != session;
      const bool drifted = globals::currentIp != address;
      // A failed read condemns the link only for an unchanged network address, a query of its own,
      // and a session that was replaced or is gone. If the socket vanished with no successor, both
      // tokens are null and equal, and hasActiveEthSession catches the case. A BLE link is kept.
      if (globals::connectType == 1 && !drifted && !joined && !address.isEmpty() &&
          (replaced || !transport_func::hasActiveEthSession(address))) {
        sdk_func::info(QStringLiteral("[Dashboard.resume] 取数未通到打印机 (sessionReplaced=") +
                       mobile_log_text::boolText(replaced) + QStringLiteral(" ip=") + address +
                       QLatin1Char(')'));
        _handleResumeRetrieveFailure();
        update();
        co_return;
      }
      sdk_func::info(QStringLiteral("[Dashboard.resume] 重连后取数失败但不足以判死（sessionReplaced=") +
                     mobile_log_text::boolText(replaced) + QStringLiteral(" ipDrifted=") +
                     mobile_log_text::boolText(drifted) + QStringLiteral(" coalesced=") +
                     mobile_log_text::boolText(joined) + QStringLiteral("），保留已验证的连接"));
    }
    update();
  } catch (...) {
    // An error from an outdated check must not mark the present printer as lost.
    if (stale()) {
      co_return;
    }
    sdk_func::error(QStringLiteral("Mobile reconnection check failed: ") +
                    mobile_log_text::errorText(std::current_exception()));
    globals::isConnected = false;
    markLost();
    update();
  }
}

QCoro::Task<bool> MobileDashboardController::_reconnectOrdinaryBleTarget(QString id) {
  BleLink *ble = globals::bleHandle;
  if (!ble) {
    co_return false;
  }
  try {
    if (!co_await ble->connectDevice(id)) {
      co_await ble->disConnectDevice();
      co_return false;
    }
    if (co_await sdk_func::connectPrinterSdkPack()) {
      co_return true;
    }
  } catch (...) {
    sdk_func::error(QStringLiteral("[Dashboard] 普通 BLE GATT/SDK 重连失败: ") + id + QStringLiteral(": ") +
                    mobile_log_text::errorText(std::current_exception()));
  }
  // Reached after a refused handshake and after an exception. It stands outside the handler
  // because C++ allows no co_await in a catch block, and it keeps a BLE link without a working
  // handshake from staying open.
  co_await ble->disConnectDevice();
  co_return false;
}

QCoro::Task<bool> MobileDashboardController::_forceReconnectActiveEthTarget() {
  const Entry &current = globals::currentMobilePrinter;
  // Holds a copy, because the global entry may be replaced while the activation is awaited.
  const std::optional<Entry> entry = current.is_object() && !current.empty() ? std::optional<Entry>(current)
                                                                             : _currentOrDefaultPrintTarget();
  if (!entry || !_hasTargetId(*entry)) {
    co_return false;
  }
  co_return co_await _activatePrinterForActionInternal(*entry, MobilePrinterAction::view, false, false, true);
}

// The current printer wins over the saved default; an entry without a target id counts as absent.
std::optional<MobileDashboardController::Entry> MobileDashboardController::_currentOrDefaultPrintTarget()
    const {
  if (_hasTargetId(globals::currentMobilePrinter)) {
    return globals::currentMobilePrinter;
  }
  if (_hasTargetId(globals::mobileDefaultPrinter)) {
    return globals::mobileDefaultPrinter;
  }
  return std::nullopt;
}

void MobileDashboardController::_restorePendingReconnectTarget() {
  if (!globals::isConnected && _hasTargetId(globals::currentMobilePrinter)) {
    // Passing the global itself would let the activation overwrite its own argument.
    const Entry copy = globals::currentMobilePrinter;
    _activatePrintTarget(copy, false);
  }
}

void MobileDashboardController::_handleResumeRetrieveFailure() {
  sdk_func::info(QStringLiteral("[Dashboard.resume] 重连后取数失败且 9001 会话已不在，标记待重连并提示"));
  // The reconnect had just recorded this printer as verified. The failed read disproves that, and
  // a kept key would make the next proof look like a repeat.
  verifiedKey.reset();
  globals::isConnected = false;
  _clearActiveConnection();
  if (_hasTargetId(globals::currentMobilePrinter)) {
    // With this state the next check goes straight to the reconnect without probing the link.
    globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
    PrinterConnectionState::markDisconnected(connectedList.edit(), globals::currentMobilePrinter);
    _publishConnectedDirectory();
  }
  phoneNotices().showError(i18n::tr(QStringLiteral("RetrieveFailTips")), kRetrieveFailToastMs);
}
