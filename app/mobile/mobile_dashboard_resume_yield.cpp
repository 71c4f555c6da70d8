// The post-connection work of the held printer steps aside while the resume check
// proves the link, and what it gave up is scheduled again once the link passed.
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/printer_connection_state.h"

#include <QPointer>

#include <exception>
#include <memory>

namespace {

// Cap on the wait for the work that was asked to step aside. After 8 seconds the resume check goes
// on even if that work is still running.
constexpr qint64 kYieldWaitMs = 8000;

// Log text for one piece of work: "false" when there is none, "true" when it is scheduled,
// "true(running)" once it has started.
QString presence(bool present, bool running) {
  return (present ? QStringLiteral("true") : QStringLiteral("false")) +
         (running ? QStringLiteral("(running)") : QString());
}

}  // namespace

// Returns the command generation as it stood before the wait.
// _rescheduleResumeDeferredPostConnection compares it with the current one to learn whether
// another command came in between. With neither an init nor a refresh pending, it returns at once.
QCoro::Task<qint64> MobileDashboardController::_yieldOwnPostConnectionWorkForResumeVerify(QString target) {
  if (!postConnectionInit && !postConnectionAncillary) {
    co_return commandActivity.generation;
  }
  const bool init = postConnectionInit.has_value();
  const bool refresh = postConnectionAncillary.has_value();
  const bool initScheduled = init && !postConnectionInitRunning;
  const bool refreshScheduled = refresh && !postConnectionAncillaryRunning;
  // A running init is stale when the takeover epoch of the target has moved since it started, for
  // example from 3 to 4. It is then noted for another run although it is still finishing.
  const bool initStale = init && postConnectionInitRunning && postConnectionInitEpoch &&
                         *postConnectionInitEpoch != mobilePrinterTakeover().epoch(target);
  // The key is stored when something is lost or outdated. A running refresh, or a running init of
  // the current epoch, is just waited for and needs no second run.
  if (initScheduled || initStale || refreshScheduled) {
    deferredPostConnectionKey = PrinterConnectionState::_connectionKey(globals::currentMobilePrinter);
  }
  sdk_func::info(QStringLiteral("[Dashboard.resume] hold 复验前让出连接后任务: ") + target +
                 QStringLiteral(", init=") + presence(init, init && postConnectionInitRunning) +
                 QStringLiteral(", refresh=") + presence(refresh, refresh && postConnectionAncillaryRunning));
  if (initScheduled || refreshScheduled) {
    commandActivity.prioritizeForeground();  // drops what has not started
  }
  // Read after prioritizeForeground, so that a change made by that call is not later mistaken for
  // a foreground action.
  const qint64 generation = commandActivity.generation;
  std::vector<core::Completion> work;
  // The members are looked at again because dropping the scheduled work may have changed them.
  if (postConnectionInit) {
    work.push_back(*postConnectionInit);
  }
  if (postConnectionAncillary) {
    work.push_back(*postConnectionAncillary);
  }
  core::Completion done;
  auto timedOut = std::make_shared<bool>(false);
  auto failure = std::make_shared<std::exception_ptr>();
  const core::TimerId timer = core::clock().callAfter(kYieldWaitMs, nullptr, [done, timedOut]() mutable {
    *timedOut = true;
    done.complete();
  });
  // The work, the completion and the error slot are passed as parameters because the coroutine
  // frame keeps its own copies; captures would die with the temporary lambda at its first
  // suspension.
  [](std::vector<core::Completion> work, core::Completion d,
     std::shared_ptr<std::exception_ptr> err) -> QCoro::Task<> {
    for (const core::Completion &w : work) {
      try {
        co_await w;
      } catch (...) {
        // The first exception is kept for the log, and the loop goes on to wait for the remaining
        // work.
        if (!*err) {
          *err = std::current_exception();
        }
      }
    }
    d.complete();
  }(work, done, failure);
  QPointer<MobileDashboardController> self(this);
  co_await done;
  core::clock().cancel(timer);
  if (*timedOut) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 连接后任务 ") + QString::number(kYieldWaitMs) +
                   QStringLiteral("ms 内未结束，按原逻辑探活（仍忙即无结论）: ") + target);
  } else if (*failure) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] 让出的连接后任务以异常结束（不影响复验）: ") +
                   mobile_log_text::errorText(*failure));
  }
  co_return generation;
}

// One-shot: the stored key is cleared both when the work is given up and when it is scheduled
// again.
void MobileDashboardController::_rescheduleResumeDeferredPostConnection(qint64 generation) {
  const QString key = deferredPostConnectionKey;
  if (key.isEmpty()) {
    return;
  }
  // If the yield returned generation 7 and the counter now says 8, something else has used the
  // channel and the deferred init is abandoned. A switch, a connection transaction, a restore or a
  // stuck-command recovery has the same effect.
  if (generation != commandActivity.generation || isSwitchingTarget || _connectionTransactionInFlight() ||
      isRestoringDefaultPrinter || stuckCommandRecovery) {
    sdk_func::info(
        QStringLiteral(
            "[Dashboard.resume] hold 复验期间前台动作 / 连接事务抢占了通道，放弃补排连接后初始化: ") +
        key);
    deferredPostConnectionKey.clear();
    return;
  }
  // The init is scheduled only if the connected printer is still the one whose key was stored.
  if (!_closed && globals::isConnected &&
      PrinterConnectionState::_connectionKey(globals::currentMobilePrinter) == key) {
    sdk_func::info(QStringLiteral("[Dashboard.resume] hold 复验通过，补排被让掉的连接后初始化: ") + key);
    deferredPostConnectionKey.clear();
    _schedulePostConnectionInitialization(globals::currentMobilePrinter, MobileConnectionDeadline(),
                                          postConnectionInitFlag);
  }
}
