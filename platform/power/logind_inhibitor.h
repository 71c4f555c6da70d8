#pragma once

#include <qcoro/qcorotask.h>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>

#include <memory>

namespace platform {

// Keeps the machine from idling or sleeping while a long task runs: a systemd-logind
// inhibitor lock ("idle:sleep", mode "block"), held as long as its file descriptor is
// open. Asks the system bus unless another connection is given (tests use a private
// bus). Main thread only.
class LogindInhibitor {
 public:
  static constexpr const char *kWhat = "idle:sleep";
  static constexpr const char *kMode = "block";
  // How long logind may take to answer, on core::clock().
  static constexpr qint64 kAnswerLimitMs = 3000;

  LogindInhibitor();
  explicit LogindInhibitor(const QDBusConnection &bus);
  ~LogindInhibitor();

  // True when the lock is held afterwards; a second call while held keeps the one
  // lock. False without a system bus (a container) or when logind refuses.
  QCoro::Task<bool> acquire(QString who, QString why);
  // Closes the lock; nothing when none is held.
  void release();
  bool isHeld() const { return _lock.isValid(); }

 private:
  QDBusConnection _bus;
  QDBusUnixFileDescriptor _lock;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
