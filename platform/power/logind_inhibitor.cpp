/*
 * Takes a logind lock with one asynchronous D-Bus call and holds it as a file descriptor, which
 * release() drops. acquire() waits for the reply or a timer, whichever comes first. It then rules
 * out a missing answer, a destroyed object, an error reply and a lock gained during the wait
 * before it stores the descriptor. Failures come back as false, and those met while the object
 * still exists are mostly logged.
 */
#include "platform/power/logind_inhibitor.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/sdk_log.h"
#include "platform/power/logind_power_events.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

LogindInhibitor::LogindInhibitor() : LogindInhibitor(QDBusConnection::systemBus()) {}

LogindInhibitor::LogindInhibitor(const QDBusConnection &bus) : _bus(bus) {}

LogindInhibitor::~LogindInhibitor() {
  *_alive = false;
  release();
}

QCoro::Task<bool> LogindInhibitor::acquire(QString who, QString why) {
  if (isHeld()) {
    co_return true;
  }
  if (!_bus.isConnected()) {
    sdk_func::info(QStringLiteral("[power] no system bus, the keep-alive cannot hold the machine awake: ") +
                   _bus.lastError().message());
    co_return false;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(LogindPowerEvents::kService), QString::fromLatin1(LogindPowerEvents::kPath),
      QString::fromLatin1(LogindPowerEvents::kInterface), QStringLiteral("Inhibit"));
  call << QString::fromLatin1(kWhat) << who << why << QString::fromLatin1(kMode);
  // Has no parent, because the call may outlast this object. Both ways out of the wait below
  // therefore arrange its deletion themselves.
  auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call));
  core::Completion answered;
  auto timedOut = std::make_shared<bool>(false);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [answered]() mutable { answered.complete(); });
  const core::TimerId limit =
      core::clock().callAfter(kAnswerLimitMs, nullptr, [answered, timedOut]() mutable {
        *timedOut = true;
        answered.complete();
      });
  // This object can be destroyed during the wait. The local copy keeps the flag readable
  // afterwards, when touching a member would not be allowed.
  const std::shared_ptr<bool> alive = _alive;
  co_await answered;
  core::clock().cancel(limit);
  // A reply that has arrived by now is used even if the timer fired first.
  if (*timedOut && !watcher->isFinished()) {
    // A late lock is closed as it arrives: nobody holds it any more.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    sdk_func::info(QStringLiteral("[power] logind did not answer the keep-alive lock in time"));
    co_return false;
  }
  const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
  watcher->deleteLater();
  // Nothing is stored for a destroyed object: the descriptor goes away with the reply and the
  // watcher, and the lock ends with it.
  if (!*alive) {
    co_return false;
  }
  if (reply.isError()) {
    sdk_func::info(QStringLiteral("[power] logind refused the keep-alive lock: ") + reply.error().message());
    co_return false;
  }
  if (isHeld()) {
    co_return true;  // a second caller got there first; its lock is the one kept
  }
  _lock = reply.value();
  co_return _lock.isValid();
}

void LogindInhibitor::release() {
  // The lock ends when its last descriptor closes.
  _lock = QDBusUnixFileDescriptor();
}

}  // namespace platform
