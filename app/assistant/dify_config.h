#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

// The anonymous per-install user id the assistant chat names its user by, kept in the
// preferences under "dify_device_id". Process-wide; loaded once.
class DifyConfig {
 public:
  // Completes once the device id is loaded; every caller during the first load waits
  // for that one load.
  static QCoro::Task<> ensureLoaded();
  // "app-" + the device id, or "app-anonymous" while none is loaded.
  static QString user();
  static std::optional<QString> deviceId();
  static bool loaded();
  // Forgets the loaded id (tests: a fresh process).
  static void resetForTests();

 private:
  static QCoro::Task<> _load();
};
