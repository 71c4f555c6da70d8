// The app comes back from the background: the link of the current printer is checked
// 2 s later, re-checked while it is not proven, and offered to the user when it is gone.
#include "link/current_mobile_printer.h"
#include "mobile/background_print_recovery.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/connection_liveness_policy.h"
#include "mobile/phone_notices.h"
#include "mobile/printer_connection_state.h"
#include "transport/report_listener.h"

#include <exception>

namespace {

// Drives what happens between leaving the app and having a proven link again. Going to the
// background takes a network hold and notes the time; coming back drops the old proof and starts a
// timer for one resume pass. The pass checks the link, restores the default printer when there was
// nothing to check, or asks the user, and then hands over to a chain of rechecks. Generation
// counters let a newer resume overrule a pass still waiting on the network. The revalidation
// marker keeps isConnectionBusy true while a doubtful link awaits its verdict.
constexpr qint64 kResumePassDelayMs = 2000;
constexpr qint64 kRecheckMs = 10000;
constexpr qint64 kSlowRecheckMs = 60000;
// Applies separately to completed rechecks and to consecutive deferrals; either one reaching 3
// selects the slow interval.
constexpr int kRechecksBeforeSlowing = 3;

// Gives an empty string when the field is missing or not a string, so an odd entry compares
// unequal to any state instead of throwing.
std::string resumeStateOf(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("connectionState");
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void MobileDashboardController::didChangeAppLifecycleState(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::inactive:
      return;
    case AppLifecycleState::detached:
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
      holdMobileNetworkForResume();
      // Checks in flight compare the ethProbeGeneration they captured with the current one and
      // draw no conclusion once it has moved.
      _invalidateEthProbeGeneration();
      wentToBackground = true;
      if (!backgroundSinceMs) {
        backgroundSinceMs = core::clock().nowMs();  // a second transition keeps the first time
      }
      core::clock().cancel(resumeRecheckTimer);
      resumeRecheckTimer = 0;
      sdk_func::info(QStringLiteral("Mobile app went to background"));
      return;
    case AppLifecycleState::resumed:
      break;
  }
  const std::optional<qint64> since = backgroundSinceMs;
  // Cleared before anything else because the rechecks and the connection check refuse to go on
  // while this time is set.
  backgroundSinceMs.reset();
  if (!wentToBackground) {
    return;  // inactive and back is no stay in the background
  }
  sdk_func::info(QStringLiteral("Mobile app resumed from background"));
  lastResumeAtMs = core::clock().nowMs();
  _invalidateEthProbeGeneration();
  resumeCheckForced = ConnectionLivenessPolicy::shouldForceResumeCheckAfterBackground(since, *lastResumeAtMs);
  if (resumeCheckForced) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 墙钟判定确实进过后台，本轮复验无条件执行"));
  }
  // A second copy of the flag: the pass clears resumeCheckForced when it ends, while later
  // rechecks still need this one to judge a failed hold.
  resumeHoldForced = resumeCheckForced;
  // A proof from before the background says nothing about the link now, so key and time are both
  // dropped and the recheck counters start again from zero.
  verifiedKey.reset();
  verifiedAtMs.reset();
  core::clock().cancel(resumeRecheckTimer);
  resumeRecheckTimer = 0;
  resumeRecheckCount = 0;
  resumeRecheckDeferrals = 0;
  // The task starts at once and has no suspension point, so the marker and the timer are in place
  // before the next statement runs.
  auto pass = _handleMobileAppResume();
  Q_UNUSED(pass);
  wentToBackground = false;
}

void MobileDashboardController::holdMobileNetworkForResume() {
  // While a silent reconnect is in flight, the mark from the resume that led to it is kept;
  // otherwise a new stay in the background starts unmarked.
  if (!resumeSilentReconnect) {
    resumeHoldForced = false;
  }
  if (globals::connectType != 1 || globals::userDisconnectCleanupRunning) {
    return;
  }
  const Entry &current = globals::currentMobilePrinter;
  const QString target = _ethTargetIdOf(current);
  // A hold needs a network target that is in the connected list and is not a compat printer. For
  // others the later check finds no hold and tests the link directly.
  if (target.isEmpty() || isCompatPrinter(current) || indexOfConnectedPrinter(current) < 0) {
    return;
  }
  const auto uid = current.find("uid");
  mobilePrinterTakeover().holdForResume(
      uid != current.end() && uid->is_string() ? QString::fromStdString(uid->get<std::string>()) : QString(),
      target);
}

QCoro::Task<> MobileDashboardController::_handleMobileAppResume() {
  core::clock().cancel(resumeCheckTimer);
  resumeCheckTimer = 0;
  // Releases whoever still waits on the marker of an earlier resume before a new marker replaces
  // it.
  _completeResumeRevalidation();
  const int generation = ++resumeGeneration;
  const bool ethernet = globals::connectType == 1;
  // The marker is armed when a reconnect was requested, when a forced check has an address and a
  // target, or when a network link counts as connected without proof since the resume.
  const bool arm = resumeReconnectRequested ||
                   (ethernet && resumeCheckForced && !globals::currentIp.isEmpty() &&
                    _hasTargetId(globals::currentMobilePrinter)) ||
                   (ethernet && globals::isConnected && !_verifiedSinceResume());
  if (arm) {
    core::Completion marker;
    // Both members hold copies of one completion: waiters use the first, and
    // _completeResumeRevalidation finishes it through the second.
    resumeRevalidation = marker;
    resumeRevalidationCompleter = marker;
    if (!_closed) {
      update();
    }
  }
  QPointer<MobileDashboardController> self(this);
  // Until this fires, the non-zero timer id makes isResumeReconnectPending answer true, even when
  // no marker was armed.
  resumeCheckTimer = core::clock().callAfter(kResumePassDelayMs, this, [self, generation] {
    if (!self) {
      return;
    }
    self->resumeCheckTimer = 0;
    auto pass = self->_runResumePass(generation);
    Q_UNUSED(pass);
  });
  co_return;
}

QCoro::Task<> MobileDashboardController::_runResumePass(int generation) {
  QPointer<MobileDashboardController> self(this);
  bool started = false;
  std::exception_ptr failure;
  try {
    const Entry &current = globals::currentMobilePrinter;
    const bool needsReconnect = resumeStateOf(current) == "needs_reconnect" && _hasTargetId(current);
    // A running command owns the channel, so this pass judges nothing. started stays false, which
    // keeps the request flags, and the recheck scheduled below takes over.
    if (_isPrinterCommandChannelBusy()) {
      sdk_func::info(QStringLiteral("[Dashboard.resume] 首查撞上在途打印机命令，跳过本轮判定"));
    } else {
      const bool hasLinks = !connectedList.empty() || hasActiveCompatConnection();
      const bool check = hasLinks && (globals::isConnected || needsReconnect || resumeReconnectRequested ||
                                      (resumeCheckForced && !globals::currentIp.isEmpty()));
      if (!check) {
        if (globals::mobileAutoConnectDefaultPrinter) {
          sdk_func::info(
              QStringLiteral("Mobile resumed without active connection, restoring default target"));
          co_await restoreDefaultPrinterSilently();
        }
      } else {
        sdk_func::info(QStringLiteral("Checking mobile connections after app resume"));
        // A pass that merely joins a check already in flight must not use up the request flags,
        // since that check may have begun before they were set.
        started = !resumeConnectionCheck.has_value();
        const int attempt = connectAttemptGeneration;
        co_await _runResumeConnectionCheck();
        // A changed connectAttemptGeneration means another connect attempt began meanwhile, and
        // its outcome should not be covered by a dialog.
        if (self && !globals::isConnected && _hasTargetId(globals::currentMobilePrinter) &&
            connectAttemptGeneration == attempt) {
          auto dialog = _showResumeReconnectDialog();
          Q_UNUSED(dialog);
        }
      }
    }
  } catch (...) {
    // The exception is held back so that the marker is completed and the recheck planned first;
    // otherwise isConnectionBusy would stay true after a failure.
    failure = std::current_exception();
  }
  if (!self) {
    co_return;
  }
  if (resumeGeneration == generation && started) {
    resumeReconnectRequested = false;
    resumeCheckForced = false;
  }
  // If pass 4 ends after resume 5 has begun, 4 differs from 5 and the newer marker is left
  // untouched.
  _completeResumeRevalidation(generation);
  if (resumeGeneration == generation) {
    _scheduleResumeRecheck();
  }
  if (!_closed) {
    update();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

// Without a generation it completes whatever marker is present; with one it acts for the current
// resume alone.
void MobileDashboardController::_completeResumeRevalidation(std::optional<int> generation) {
  if (generation && *generation != resumeGeneration) {
    return;
  }
  std::optional<core::Completion> completer = std::move(resumeRevalidationCompleter);
  resumeRevalidation.reset();
  // Moving from an optional leaves it engaged, so it needs this explicit reset. Both members are
  // empty before complete() runs, so a waiter that wakes up no longer finds the marker counted as
  // busy.
  resumeRevalidationCompleter.reset();
  if (completer && !completer->isDone()) {
    completer->complete();
  }
}

void MobileDashboardController::_scheduleResumeRecheck() {
  if (_closed) {
    return;
  }
  core::clock().cancel(resumeRecheckTimer);
  resumeRecheckTimer = 0;
  const Entry &current = globals::currentMobilePrinter;
  // The chain ends here once the link is proven, the app is in the background, the user is
  // disconnecting, or there is no listed network target with an address to try.
  if (_verifiedSinceResume() || !lastResumeAtMs || globals::connectType != 1 || !_hasTargetId(current) ||
      globals::userDisconnectCleanupRunning ||
      (globals::currentIp.trimmed().isEmpty() && _pendingReconnectIpCandidate().isEmpty()) ||
      indexOfConnectedPrinter(current) < 0 || backgroundSinceMs) {
    return;
  }
  // With no deferrals, counts 0, 1 and 2 each give 10 s; after the third recheck the count is 3
  // and the wait becomes 60 s. There is no upper limit, so the chain goes on until a condition
  // above stops it.
  const bool slow =
      resumeRecheckDeferrals >= kRechecksBeforeSlowing || resumeRecheckCount >= kRechecksBeforeSlowing;
  if (resumeRecheckDeferrals >= kRechecksBeforeSlowing) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 已连续顺延 ") +
                   QString::number(resumeRecheckDeferrals) +
                   QStringLiteral(" 次（命令通道/连接操作一直占着），降频到 ") +
                   QString::number(kSlowRecheckMs / 1000) + QStringLiteral("s 继续等"));
  } else if (slow) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 复查已用尽 3 次，降频到 60s 继续补课"));
  }
  const int n = resumeRecheckCount + 1;
  QPointer<MobileDashboardController> self(this);
  resumeRecheckTimer = core::clock().callAfter(slow ? kSlowRecheckMs : kRecheckMs, this, [self, n] {
    if (self) {
      auto recheck = self->_runResumeRecheck(n);
      Q_UNUSED(recheck);
    }
  });
}

QCoro::Task<> MobileDashboardController::_runResumeRecheck(int n) {
  // The timer has fired, so its id is void and must not be cancelled later.
  resumeRecheckTimer = 0;
  if (_closed || _verifiedSinceResume() || backgroundSinceMs) {
    co_return;
  }
  // A deferral leaves resumeRecheckCount alone, so the next attempt carries the same number n.
  // Three deferrals in a row slow the pace all the same.
  if (isConnectionBusy() || isResumeDialogShowing || _isPrinterCommandChannelBusy()) {
    ++resumeRecheckDeferrals;
    sdk_func::info(QStringLiteral("[Dashboard.resume] 第 ") + QString::number(n) +
                   QStringLiteral(" 次复查撞上连接操作/重连框/在途命令，顺延（不计次，连续第 ") +
                   QString::number(resumeRecheckDeferrals) + QStringLiteral(" 次）"));
    _scheduleResumeRecheck();
    co_return;
  }
  // A recheck that really runs ends the row of deferrals, so the pace returns to 10 s if fewer
  // than three rechecks have been counted.
  resumeRecheckDeferrals = 0;
  ++resumeRecheckCount;
  sdk_func::info(QStringLiteral("[Dashboard.resume] 第 ") + QString::number(n) + QStringLiteral(" 次复查"));
  QPointer<MobileDashboardController> self(this);
  try {
    // A failure is logged and swallowed, because one failed recheck must not break the chain that
    // is continued below.
    co_await _runResumeConnectionCheck();
  } catch (...) {
    sdk_func::error(QStringLiteral("[Dashboard.resume] 复查失败: ") +
                    mobile_log_text::errorText(std::current_exception()));
  }
  if (self && !self->_closed) {
    _scheduleResumeRecheck();
    update();
  }
}

QString MobileDashboardController::_pendingReconnectIpCandidate() const {
  return globals::connectType == 1 ? _currentPrinterFacts().reconnectCandidateIp : QString();
}

// Covers this class's own restore flag too, so restoreDefaultPrinterSilently has to ask before it
// sets that flag.
bool MobileDashboardController::isConnectionBusy() const {
  return connectionCoordinator.hasTransactionInFlight() || postConnectionInit.has_value() ||
         resumeSilentReconnect.has_value() || resumeRevalidation.has_value() || isSwitchingTarget ||
         isRestoringDefaultPrinter || stuckCommandRecovery.has_value();
}

// Wider than the marker alone: it also covers the delay before the pass and a request that no
// check has consumed yet.
bool MobileDashboardController::isResumeReconnectPending() const {
  return resumeSilentReconnect.has_value() || resumeReconnectRequested || resumeCheckTimer != 0 ||
         resumeRevalidation.has_value();
}

QCoro::Task<bool> MobileDashboardController::restoreDefaultPrinterSilently() {
  if (isRestoringDefaultPrinter || globals::isConnected || isConnectionBusy()) {
    co_return globals::isConnected;
  }
  isRestoringDefaultPrinter = true;
  QPointer<MobileDashboardController> self(this);
  bool result = false;
  try {
    const std::optional<Entry> stored = co_await globals::readMobileDefaultPrinterInfo();
    if (!self) {
      co_return false;
    }
    if (!stored || !_hasTargetId(*stored)) {
      isRestoringDefaultPrinter = false;
      co_return false;
    }
    // Things may have changed while the stored entry was read. isConnectionBusy cannot be asked
    // again here, because isRestoringDefaultPrinter would make it true.
    if (connectionCoordinator.hasTransactionInFlight() || isSwitchingTarget || globals::isConnected) {
      isRestoringDefaultPrinter = false;
      co_return globals::isConnected;
    }
    _activatePrintTarget(*stored, false);
    result = co_await _connectPrintTarget(*stored);
    if (!self) {
      co_return result;
    }
    if (!result) {
      // The next resume pass reads this state and then checks the printer even though isConnected
      // is false.
      globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
      globals::isConnected = false;
      update();
    }
  } catch (...) {
    sdk_func::info(QStringLiteral("移动端默认打印机轻量恢复失败: ") +
                   mobile_log_text::errorText(std::current_exception()));
    result = false;
  }
  // Left set, this flag would keep isConnectionBusy true and block later restores.
  if (self) {
    isRestoringDefaultPrinter = false;
  }
  co_return result;
}

bool MobileDashboardController::_resumeReconnectDialogSuppressed() const {
  return _mobileTakeoverBlocksCurrentRecovery() || resumeSilentReconnect.has_value() ||
         indexOfConnectedPrinter(globals::currentMobilePrinter) < 0;
}

QCoro::Task<> MobileDashboardController::_showResumeReconnectDialog() {
  if (_resumeReconnectDialogSuppressed() || isResumeDialogShowing || _closed ||
      globals::userDisconnectCleanupRunning) {
    co_return;
  }
  // A print job that runs keeps its own link: it answers the resume, not the dialog.
  if (auto *recovery = core::ServiceLocator::instance().tryFind<BackgroundPrintRecoveryController>();
      recovery && recovery->handleResume()) {
    sdk_func::info(QStringLiteral("Resume handled by the running print job; no reconnect dialog"));
    co_return;
  }
  if (_resumeReconnectDialogSuppressed()) {
    co_return;
  }
  QPointer<MobileDashboardController> self(this);
  isResumeDialogShowing = true;
  bool progressShown = false;
  try {
    PhoneNotices::ConfirmRequest request;
    request.message = i18n::tr(QStringLiteral("printerDisconnected")) + QLatin1Char('\n') +
                      i18n::tr(QStringLiteral("reconnectTips"));
    request.confirmText = i18n::tr(QStringLiteral("reconnect"));
    request.cancelText = i18n::tr(QStringLiteral("DEF_LANG_CANCEL_2"));
    // Lets the notice layer ask again about showing the dialog; by then a silent reconnect may
    // have begun or the app may have left the foreground.
    request.shouldShow = [self] {
      return self && !self->_resumeReconnectDialogSuppressed() && !self->backgroundSinceMs;
    };
    const MobileDialogResult answer = co_await phoneNotices().confirm(std::move(request));
    if (!self) {
      co_return;
    }
    if (answer == MobileDialogResult::confirm && !_closed) {
      phoneNotices().showProgress(i18n::tr(QStringLiteral("reconnectInProgress")));
      progressShown = true;
      // Goes straight to the check instead of through _runResumeConnectionCheck, so the user's
      // confirmation is not merged into a check already in flight.
      co_await _checkAndReconnectHonoringUserDisconnect();
      if (!self) {
        co_return;
      }
      phoneNotices().dismiss();
      progressShown = false;
      // The check returns no result, so success is read from the shared connection flag.
      if (globals::isConnected) {
        phoneNotices().showSuccess(i18n::tr(QStringLiteral("reconnectSuccess")));
      } else {
        phoneNotices().showError(_connectFailureMessageFor(globals::currentMobilePrinter));
      }
    }
  } catch (...) {
    // Progress is dismissed only if it is still up, so an error after the normal dismissal does
    // not dismiss a second time.
    if (progressShown) {
      phoneNotices().dismiss();
    }
    sdk_func::error(QStringLiteral("[Dashboard] 前台恢复重连弹窗处理失败: ") +
                    mobile_log_text::errorText(std::current_exception()) + QLatin1Char('\n'));
  }
  if (self) {
    isResumeDialogShowing = false;
  }
}

// Records a wish and connects nothing itself. The flag arms the marker on resume and makes the
// network check reconnect without probing first.
void MobileDashboardController::requestResumeReconnect(const QString &addressRef) {
  const QString address = addressRef.trimmed();
  if (address.isEmpty() || mobilePrinterTakeover().blocksRecovery(address)) {
    return;
  }
  if (resumeSilentReconnect) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连在途，忽略后台重连请求: ") + address);
    return;
  }
  // For a network link the trimmed addresses must match, so a late request for a former printer
  // cannot force a reconnect of the current one.
  if (globals::connectType == 1 && globals::currentIp.trimmed() != address) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 忽略与当前目标不一致的重连请求: ") + address +
                   QStringLiteral(" vs ") + globals::currentIp);
    return;
  }
  resumeReconnectRequested = true;
  sdk_func::info(QStringLiteral("[Dashboard.resume] 收到后台重连请求: ") + address);
}
