/*
 * Turns logind's single sleep signal, with its true or false argument, into the separate signals
 * systemWillSleep and systemWoke. start() subscribes and keeps the outcome in a flag, so a call
 * after success does nothing and a call after a failure tries again.
 */
#include "platform/power/logind_power_events.h"

#include "core/sdk_log.h"

#include <QDBusError>

namespace platform {

LogindPowerEvents::LogindPowerEvents(QObject *parent)
    : LogindPowerEvents(QDBusConnection::systemBus(), parent) {}

LogindPowerEvents::LogindPowerEvents(const QDBusConnection &bus, QObject *parent)
    : PowerEvents(parent), _bus(bus) {}

bool LogindPowerEvents::start() {
  if (_listening) {
    return true;
  }
  if (!_bus.isConnected()) {
    sdk_func::info(QStringLiteral("[power] no system bus, sleep and wake are not followed: ") +
                   _bus.lastError().message());
    return false;
  }
  // Qt matches the message to the slot by its signature at run time, so the slot's bool parameter
  // has to fit the signal's one argument.
  _listening =
      _bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                   QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
  if (!_listening) {
    sdk_func::info(QStringLiteral("[power] cannot follow PrepareForSleep: ") + _bus.lastError().message());
  }
  return _listening;
}

void LogindPowerEvents::onPrepareForSleep(bool sleeping) {
  if (sleeping) {
    emit systemWillSleep();
  } else {
    emit systemWoke(QString::fromLatin1(kWakeSource));
  }
}

}  // namespace platform
