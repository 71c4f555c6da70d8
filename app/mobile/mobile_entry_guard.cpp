/*
 * Races a keyed action against a timer. run() marks the key, starts the action detached and waits
 * on one completion that either side can finish. What happened travels in a shared record, which
 * run() reads after waking, to report it and then free the key.
 */
#include "mobile/mobile_entry_guard.h"

#include "core/clock.h"
#include "core/completion.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"

#include <QDebug>

#include <memory>

QSet<QString> MobileEntryGuard::_running;

namespace {

struct EntryOutcome {
  bool timedOut = false;
  std::optional<QString> error;
};

// Takes its arguments by value, as it may outlive run() after a time-out. Nobody awaits it, so an
// exception is kept as text for run() instead of being passed on.
QCoro::Task<> runEntryAction(MobileEntryGuard::Action action, core::Completion done,
                             std::shared_ptr<EntryOutcome> outcome) {
  try {
    co_await action();
  } catch (const std::exception &e) {
    outcome->error = QString::fromUtf8(e.what());
  } catch (...) {
    outcome->error = QStringLiteral("unknown error");
  }
  done.complete();
}

}  // namespace

QCoro::Task<> MobileEntryGuard::run(QString key, Action action, qint64 timeoutMs) {
  if (_running.contains(key)) {
    phoneNotices().showInfo(i18n::tr(QStringLiteral("mobileEntryBusy")));
    co_return;
  }
  _running.insert(key);
  core::Completion done;
  auto outcome = std::make_shared<EntryOutcome>();
  // A timer firing after the action has ended must leave the outcome alone, hence the check.
  // timedOut is set before complete(), which is what wakes run() to read it.
  const core::TimerId timer = core::clock().callAfter(timeoutMs, nullptr, [done, outcome]() mutable {
    if (!done.isDone()) {
      outcome->timedOut = true;
      done.complete();
    }
  });
  if (action) {
    runEntryAction(action, done, outcome);  // runs on its own; the time-out does not stop it
  } else {
    done.complete();
  }
  co_await done;
  core::clock().cancel(timer);
  if (outcome->timedOut) {
    _report(key, i18n::tr(QStringLiteral("mobilePrinterConnectionTimedOut")),
            QStringLiteral("超时 ") + QString::number(timeoutMs / 1000) + QStringLiteral("s"));
  } else if (outcome->error) {
    _report(key, i18n::tr(QStringLiteral("mobileEntryActionFailed")), *outcome->error);
  }
  // Freed last, so the key stays refused until the outcome is reported. After a time-out the old
  // action may still be running when the key is taken again.
  _running.remove(key);
}

void MobileEntryGuard::_report(const QString &key, const QString &message, const QString &detail,
                               const std::optional<QString> &stackTrace) {
  phoneNotices().dismiss();
  phoneNotices().showError(message);
  QString line = QStringLiteral("[MobileEntryGuard] ") + key + QStringLiteral(" 失败: ") + detail;
  if (stackTrace) {
    line += QLatin1Char('\n') + *stackTrace;
  }
  qDebug().noquote() << line;
}
