// The gate every phone foreground command passes: drain the channel within a budget,
// register the command, and tear down a channel that does not drain.
#include "mobile/mobile_dashboard_controller.h"

#include "command/connect_handshake.h"
#include "core/sdk_log.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "mobile/mobile_connection_deadline.h"
#include "mobile/phone_settings_port.h"

#include <algorithm>

namespace {

// Limit in milliseconds for tearing down stuck sockets. If it wins the race, the recovery logs the
// failure and answers false.
constexpr qint64 kSocketDestructionLimitMs = 3000;

// Gives the synchronous socket clean-up the Task<bool> form that raceWithLimit is handed below.
// The true tells nothing, and the caller ignores it.
QCoro::Task<bool> forceCleanupFlag(MobileDashboardController *dashboard) {
  dashboard->_forceCleanupAllSockets();
  co_return true;
}

}  // namespace

// Waits in turn for tracked commands, for printer queries and for the SDK command or connection to
// go idle. All three share one budget, and the first that fails ends the sequence with false. A
// std::exception becomes false as well. Nothing is torn down here; that is left to the recovery
// below.
QCoro::Task<bool> MobileDashboardController::prepareForPrinterCommand(QString reason, qint64 timeoutMs) {
  const QString tag = QStringLiteral("[Dashboard.mobileCommand] ");
  auto &queries = MobilePrinterQueryCoordinator::instance();
  if (commandActivity.hasActivity() || queries.inFlight > 0) {
    sdk_func::info(tag + QStringLiteral("前台操作等待移动端命令排空: ") + reason +
                   QStringLiteral(", target=") + _effectiveActiveConnectionKey());
  }
  const qint64 startedMs = core::clock().nowMs();
  // Time left of the shared budget, never negative. With timeoutMs 5000 and 3200 ms spent in the
  // first wait, the second gets 1800; after 5400 ms the result is 0, not -400.
  auto remaining = [&] { return std::max<qint64>(0, timeoutMs - (core::clock().nowMs() - startedMs)); };
  bool ok = false;
  try {
    ok = co_await commandActivity.prepareForeground(remaining());
    if (ok && remaining() > 0) {
      ok = co_await queries.waitForIdle(remaining());
    } else if (ok) {
      // The first wait succeeded but used up the budget, so the channel counts as not drained.
      ok = false;
    }
    if (ok) {
      const qint64 left = remaining();
      ok = left > 0 && co_await sdk_func::waitForSdkCommandOrConnectionIdle(reason, left);
    }
  } catch (const std::exception &e) {
    sdk_func::error(tag + QStringLiteral("排空异常: ") + reason, QString::fromUtf8(e.what()));
    ok = false;
  }
  if (!ok) {
    sdk_func::error(tag + QStringLiteral("移动端命令排空超时: ") + reason + QStringLiteral(", target=") +
                    _effectiveActiveConnectionKey());
  }
  co_return ok;
}

void MobileDashboardController::_logTrackedCommand(const QString &name) const {
  sdk_func::info(QStringLiteral("[Dashboard.mobileCommand] 登记移动端命令: ") + name +
                 QStringLiteral(", target=") + _effectiveActiveConnectionKey());
}

bool MobileDashboardController::_isPrinterCommandChannelBusy() const {
  return hasMobileCommandActivity() || MobilePrinterQueryCoordinator::instance().inFlight > 0 ||
         (mobileUtilityController && mobileUtilityController->isFirmwareWriteActive());
}

// Callers that arrive while a recovery runs join it and share its result; their own key is not
// used. Commands that time out together therefore cause one teardown.
QCoro::Task<bool> MobileDashboardController::_recoverStuckMobileCommandChannel(QString key) {
  if (stuckCommandRecovery) {
    // Both handles are copied before the wait, because the running recovery resets these members
    // before it wakes its waiters.
    const core::Completion running = *stuckCommandRecovery;
    const std::shared_ptr<bool> result = stuckCommandRecoveryResult;
    co_await running;
    co_return *result;
  }
  core::Completion done;
  auto result = std::make_shared<bool>(false);
  stuckCommandRecovery = done;
  stuckCommandRecoveryResult = result;
  QPointer<MobileDashboardController> self(this);
  // State goes in as parameters, which are copied into the coroutine frame. Captures would live in
  // the temporary lambda, which is gone once this statement ends.
  [](QPointer<MobileDashboardController> self, QString key, core::Completion done,
     std::shared_ptr<bool> result) -> QCoro::Task<> {
    if (self) {
      try {
        *result = co_await self->_runStuckMobileCommandRecovery(key);
      } catch (...) {
        *result = false;
      }
    }
    // The members are cleared before completion so that a woken waiter can start a new recovery,
    // and sameAs keeps this run from clearing a later one.
    if (self && self->stuckCommandRecovery && self->stuckCommandRecovery->sameAs(done)) {
      self->stuckCommandRecovery.reset();
      self->stuckCommandRecoveryResult.reset();
    }
    done.complete();
  }(self, key, done, result);
  co_await done;
  co_return *result;
}

QCoro::Task<bool> MobileDashboardController::_runStuckMobileCommandRecovery(QString key) {
  const QString tag = QStringLiteral("[Dashboard.mobileCommand] ");
  sdk_func::info(tag + QStringLiteral("前台等待超时，失效旧移动端会话后重连: ") + key);
  std::optional<QString> failure;
  try {
    co_await raceWithLimit(
        forceCleanupFlag(this), kSocketDestructionLimitMs,
        std::make_exception_ptr(std::runtime_error("TimeoutException: socket destruction")));
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  if (failure) {
    sdk_func::error(tag + QStringLiteral("失效卡死会话失败: ") + key, *failure);
    co_return false;
  }
  // With the sockets gone, the shared state must stop claiming a link. An empty current record
  // stays empty instead of gaining a lone connectionState.
  globals::isConnected = false;
  if (globals::currentMobilePrinter.is_object() && !globals::currentMobilePrinter.empty()) {
    globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
  }
  primaryPrinter = Entry::object();
  _clearActiveConnection();
  if (!_closed) {
    update();
  }
  // Dropping the sockets should release the commands waiting on them, so the drain is tried once
  // more. True means the channel is idle, not that a printer is connected again.
  if (co_await prepareForPrinterCommand(QStringLiteral("recover-stuck-command-channel"))) {
    co_return true;
  }
  sdk_func::error(tag + QStringLiteral("旧会话失效后命令仍未排空: ") + key);
  co_return false;
}
