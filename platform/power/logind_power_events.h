#pragma once

#include "platform/power/power_events.h"

#include <QDBusConnection>

namespace platform {

// Sleep and wake from systemd-logind: its manager signals PrepareForSleep(true)
// before the machine sleeps and PrepareForSleep(false) after it woke. Listens on the
// system bus unless another connection is given (tests use a private bus).
class LogindPowerEvents : public PowerEvents {
  Q_OBJECT

 public:
  static constexpr const char *kService = "org.freedesktop.login1";
  static constexpr const char *kPath = "/org/freedesktop/login1";
  static constexpr const char *kInterface = "org.freedesktop.login1.Manager";
  static constexpr const char *kWakeSource = "logind";

  explicit LogindPowerEvents(QObject *parent = nullptr);
  LogindPowerEvents(const QDBusConnection &bus, QObject *parent = nullptr);

  bool start() override;
  bool isListening() const override { return _listening; }

 private slots:
  void onPrepareForSleep(bool sleeping);

 private:
  QDBusConnection _bus;
  bool _listening = false;
};

}  // namespace platform
