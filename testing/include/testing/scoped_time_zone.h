#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace testing_support {

// The process's local time zone is zone ("UTC", "Asia/Shanghai") while it lives.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char *zone) : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    if (_had) {
      qputenv("TZ", _old);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone &) = delete;
  ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

 private:
  QByteArray _old;
  bool _had;
};

}  // namespace testing_support
