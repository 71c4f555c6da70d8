#include "assistant_pages/mobile_entry_guard.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "mobile_pages/toast_manager.h"

#include <QHash>

#include <exception>

namespace MobileEntryGuard {
namespace {
// Per name: the run number of the one running, so a late end of a timed-out run does
// not release a newer one.
QHash<QString, quint64> &running() {
  static QHash<QString, quint64> names;
  return names;
}
quint64 nextRun = 0;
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
  core::clock().callAfter(timeoutMs, nullptr, [id, mine] {
    if (running().value(id) == mine) {
      running().remove(id);
    }
  });
  try {
    co_await action();
  } catch (const std::exception &error) {
    sdk_func::warning(QStringLiteral("[MobileEntryGuard] ") + id + QStringLiteral(": ") +
                      QString::fromUtf8(error.what()));
  }
  if (running().value(id) == mine) {
    running().remove(id);
  }
}

}  // namespace MobileEntryGuard
