// The phone's own socket to the held printer died during a real stay in the
// background and nothing points to a takeover: the printer is reconnected without
// asking, and only a failure is handed to the user.
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/phone_notices.h"
#include "transport/report_listener.h"

#include <QPointer>

#include <exception>

namespace {

// How long the success notice stays on screen, in milliseconds.
constexpr int kSilentReconnectToastMs = 2000;

}  // namespace

// Starts the reconnect and returns a completion that ends with it. A second call while one is
// running gets the same completion, so two reconnects never overlap through this path.
core::Completion MobileDashboardController::_startResumeSilentReconnect(const QString &target) {
  if (resumeSilentReconnect) {
    return *resumeSilentReconnect;
  }
  // Releasing the hold yields the uid that, together with the address, identifies the card from
  // here on. An empty uid means there was nothing to release, and the caller gets a completion
  // that is already done.
  const QString uid = mobilePrinterTakeover().releaseResumeHoldForReconnect(target);
  interruptedResumeHoldIp.clear();
  if (uid.isEmpty()) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] hold 已不在或已有待决事件，放弃静默重连: ") + target);
    return core::Completion::completed();
  }
  core::Completion done;
  // Stored before the coroutine starts, since it runs synchronously up to its first suspension and
  // may call back into code that looks at this member.
  resumeSilentReconnect = done;
  QPointer<MobileDashboardController> self(this);
  [](QPointer<MobileDashboardController> self, QString target, QString uid,
     core::Completion done) -> QCoro::Task<> {
    co_await self->_runResumeSilentReconnect(target, uid);
    // The controller can be destroyed during the wait, so its members are touched only behind this
    // check.
    if (self) {
      // Cleared only if the member still holds this run's completion, so that a later run is not
      // wiped out.
      if (self->resumeSilentReconnect && self->resumeSilentReconnect->sameAs(done)) {
        self->resumeSilentReconnect.reset();
      }
      if (!self->_closed) {
        self->update();
      }
    }
    // Completed even when the controller is gone, otherwise callers that joined would wait
    // forever. It comes after the reset, so a woken caller no longer finds this run in flight.
    done.complete();
  }(self, target, uid, done);
  return done;
}

// Runs the reconnect, then decides what it meant. The order of the tests matters: a disconnect by
// the user comes first, then a return to the background, then success, then a new hold, and only
// what is left counts as a failure to put before the user.
QCoro::Task<> MobileDashboardController::_runResumeSilentReconnect(QString target, QString uid) {
  QPointer<MobileDashboardController> self(this);
  // Both counters are captured before the first wait. A difference afterwards tells that the app
  // went through another resume round or that the user let the printer go.
  const int probe = ethProbeGeneration;
  const int attempt = connectAttemptGeneration;
  // Uid and address must both match: another printer that has been given the same address is not
  // this one.
  auto belongs = [&target, &uid](const Entry &e) {
    return mobile_log_text::upperUidOf(e) == uid && _ethTargetIdOf(e) == target;
  };
  try {
    // The card in the connected list is preferred; the current printer is the fallback when no
    // card matches.
    Entry entry = globals::currentMobilePrinter;
    for (const Entry &e : connectedList) {
      if (belongs(e)) {
        entry = e;
        break;
      }
    }
    sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连开始: ") + target + QStringLiteral(" uid=") +
                   uid + QStringLiteral("（唤醒复验确认本机 socket 已失效，hold 期间无接管证据）"));
    globals::isConnected = false;
    reconnectingIp = target;
    if (!_closed) {
      update();
    }
    // The action holds a guarded pointer and its own copy of the entry because the listener may
    // run it later. If the controller is gone by then, it reports false.
    std::function<QCoro::Task<bool>()> action = [self, entry]() -> QCoro::Task<bool> {
      co_return self ? co_await self->_activatePrinterForActionInternal(entry, MobilePrinterAction::view,
                                                                        false, false, true)
                     : false;
    };
    bool reconnected = false;
    auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>();
    try {
      // With a listener registered, the reconnect goes through its exclusive path; without one,
      // the action is awaited directly.
      reconnected = listener ? co_await listener->runExclusiveReconnect(target, action) : co_await action();
    } catch (...) {
      // The marker is cleared only while it still names this target, so a reconnect to another
      // printer keeps its own. The normal path below does the same.
      if (self && reconnectingIp == target) {
        reconnectingIp.clear();
      }
      throw;
    }
    if (!self) {
      co_return;
    }
    if (reconnectingIp == target) {
      reconnectingIp.clear();
    }
    if (_closed) {
      co_return;
    }
    // releaseMobileRecoveryPrinter raises this counter. The test stands before the success test,
    // so a link that came up after the user let go is taken down again instead of being announced.
    if (connectAttemptGeneration != attempt) {
      sdk_func::info(
          QStringLiteral("[Dashboard.resume] 静默重连期间用户断开了这台，按用户意图收尾、不弹框: ") + target +
          QStringLiteral(" (reconnected=") + mobile_log_text::boolText(reconnected) + QLatin1Char(')'));
      co_await _settleUserDisconnectDuringReconnect();
      co_return;
    }
    // A result obtained across a trip to the background proves nothing either way. The address is
    // remembered as an interrupted hold, and no notice is shown.
    if (ethProbeGeneration != probe || backgroundSinceMs) {
      sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连期间应用又进后台，本轮不下结论: ") + target +
                     QStringLiteral(" (reconnected=") + mobile_log_text::boolText(reconnected) +
                     QLatin1Char(')'));
      interruptedResumeHoldIp = target;
      co_return;
    }
    auto &takeover = mobilePrinterTakeover();
    // A true result is not enough: the link must still be up, on this address, with this uid, and
    // without a takeover decision pending for it.
    if (reconnected && globals::isConnected && globals::currentIp.trimmed() == target &&
        belongs(globals::currentMobilePrinter) && !takeover.hasDecision(target)) {
      sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连成功: ") + target);
      _markActiveConnection(globals::currentMobilePrinter, true);
      _concludeResumeRoundAfterSilentReconnect();
      phoneNotices().showSuccess(i18n::tr(QStringLiteral("reconnectSuccess")), kSilentReconnectToastMs);
      co_return;
    }
    if (_interruptedByNewResumeHold(target, reconnected)) {
      co_return;
    }
    sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连失败，转交用户决定: ") + target +
                   QStringLiteral(" (reconnected=") + mobile_log_text::boolText(reconnected) +
                   QStringLiteral(" isConnected=") + mobile_log_text::boolText(globals::isConnected) +
                   QStringLiteral(" takeover=") + mobile_log_text::boolText(takeover.hasDecision(target)) +
                   QLatin1Char(')'));
    _fallBackAfterFailedSilentReconnect(target, uid);
  } catch (...) {
    sdk_func::error(QStringLiteral("[Dashboard.resume] 静默重连异常: ") + target + QStringLiteral(": ") +
                    mobile_log_text::errorText(std::current_exception()));
    // The exception path repeats the tests above, starting with the pointer, since no member may
    // be read once the controller is gone.
    if (!self || _closed || connectAttemptGeneration != attempt) {
      co_return;
    }
    if (ethProbeGeneration == probe && !backgroundSinceMs) {
      if (!_interruptedByNewResumeHold(target, false)) {
        _fallBackAfterFailedSilentReconnect(target, uid);
      }
    } else {
      interruptedResumeHoldIp = target;
    }
  }
}

// Returns true when a new hold on the target has begun, which tells the caller to stop without a
// verdict. The address is recorded so that the interruption is not lost.
bool MobileDashboardController::_interruptedByNewResumeHold(const QString &target, bool reconnected) {
  if (!mobilePrinterTakeover().hasResumeHold(target)) {
    return false;
  }
  interruptedResumeHoldIp = target;
  sdk_func::info(
      QStringLiteral("[Dashboard.resume] 静默重连途中开始了新一轮 hold（inactive 打断），本轮不下结论，"
                     "交给这一轮 hold 复验: ") +
      target + QStringLiteral(" (reconnected=") + mobile_log_text::boolText(reconnected) + QLatin1Char(')'));
  return true;
}

// Turns the failure into a question for the user, but only if no decision is pending for this
// address and the card is still in the connected list.
void MobileDashboardController::_fallBackAfterFailedSilentReconnect(const QString &target,
                                                                    const QString &uid) {
  auto &takeover = mobilePrinterTakeover();
  if (takeover.hasDecision(target)) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连期间已有接管 / 待决事件，不再叠加提示: ") +
                   target);
    return;
  }
  for (const Entry &e : connectedList) {
    if (mobile_log_text::upperUidOf(e) == uid && _ethTargetIdOf(e) == target) {
      // An empty event means no decision was opened, and then no card is marked.
      if (auto event = takeover.requireReconnectDecision(uid, target)) {
        _landRecoveryDecision(event);
      }
      return;
    }
  }
  sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连失败时卡片已不在已连接列表，不再询问: ") +
                 target);
}

// Closes the resume round after the link came back: the generation moves on, both timers are
// cancelled and the request flags are lowered, so that no leftover check of this round acts on the
// new link.
void MobileDashboardController::_concludeResumeRoundAfterSilentReconnect() {
  ++resumeGeneration;
  core::clock().cancel(resumeCheckTimer);
  resumeCheckTimer = 0;
  core::clock().cancel(resumeRecheckTimer);
  resumeRecheckTimer = 0;
  resumeReconnectRequested = false;
  resumeCheckForced = false;
  _completeResumeRevalidation();
  // The deferred init is dropped here, so a later call to _rescheduleResumeDeferredPostConnection
  // finds an empty key and returns.
  deferredPostConnectionKey.clear();
  if (!_closed) {
    update();
  }
}

// Used when a connection check arrives while a silent reconnect is running: it waits for that
// reconnect instead of dialling a second time.
QCoro::Task<> MobileDashboardController::_joinResumeSilentReconnect(core::Completion inFlight) {
  sdk_func::info(QStringLiteral("[Dashboard.resume] 静默重连在途，本次连接检查并入"));
  QPointer<MobileDashboardController> self(this);
  co_await inFlight;
  if (!self || _closed || backgroundSinceMs) {
    co_return;
  }
  const QString target = _ethTargetIdOf(globals::currentMobilePrinter);
  // A further check runs only if the current printer is under a hold again. In other cases the
  // outcome of the joined reconnect stands.
  if (!target.isEmpty() && mobilePrinterTakeover().hasResumeHold(target)) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 并入的静默重连被新一轮 hold 打断，接着做这一轮复验: ") +
                   target);
    co_await _checkAndReconnectHonoringUserDisconnect();
  }
}
