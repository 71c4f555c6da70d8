#include "mobile_pages/mobile_entry_guard.h"

#include "cloud/first_outcome.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "mobile_pages/toast_manager.h"

#include <QHash>

#include <exception>
#include <optional>

namespace MobileEntryGuard {
namespace {
// Per name: the run number of the one running, so a late end of a timed-out run does
// not release a newer one.
QHash<QString, quint64> &running() {
  static QHash<QString, quint64> names;
  return names;
}
quint64 nextRun = 0;

// How a run ended: in time, by its time limit, or with a failure.
struct GuardOutcome {
  bool timedOut = false;
  std::optional<QString> failure;
};

// Runs the action and tells how it ended. A free function, not a generic lambda: GCC 12
// destroys the parameters of an immediately called generic coroutine lambda twice.
QCoro::Task<> runAndSettle(Action action, std::function<void(GuardOutcome)> settle) {
  try {
    co_await action();
    settle(GuardOutcome{});
  } catch (const std::exception &error) {
    settle(GuardOutcome{false, QString::fromUtf8(error.what())});
  } catch (...) {
    settle(GuardOutcome{false, QStringLiteral("unknown failure")});
  }
}

void reportFailure(const QString &id, const QString &key, const QString &why) {
  ToastManager::instance().dismiss();
  ToastManager::instance().showError(i18n::tr(key));
  sdk_func::printConsole(QStringLiteral("[MobileEntryGuard] ") + id + QStringLiteral(" 失败: ") + why);
}
}  // namespace

bool isRunning(const QString &id) {
  return running().contains(id);
}

QCoro::Task<> run(QString id, Action action, qint64 timeoutMs) {
  if (isRunning(id)) {
    ToastManager::instance().showInfo(i18n::tr(QStringLiteral("mobileEntryBusy")));
    co_return;
  }
  const quint64 mine = ++nextRun;
  running().insert(id, mine);
  cloud::FirstOutcome<GuardOutcome> outcome;
  // The action goes on by itself after a time-out; only its end no longer counts.
  auto acting = runAndSettle(std::move(action), outcome.settler());
  const core::TimerId timer = core::clock().callAfter(timeoutMs, nullptr, [settle = outcome.settler()] {
    settle(GuardOutcome{true, std::nullopt});
  });
  const GuardOutcome ended = co_await outcome.wait();
  core::clock().cancel(timer);
  if (ended.timedOut) {
    reportFailure(id, QStringLiteral("mobilePrinterConnectionTimedOut"),
                  QStringLiteral("超时 %1s").arg(timeoutMs / 1000));
  } else if (ended.failure) {
    reportFailure(id, QStringLiteral("mobileEntryActionFailed"), *ended.failure);
  }
  if (running().value(id) == mine) {
    running().remove(id);
  }
}

}  // namespace MobileEntryGuard
