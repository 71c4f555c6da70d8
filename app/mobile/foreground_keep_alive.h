#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <exception>
#include <stdexcept>
#include <type_traits>

// How many tasks hold the keep-alive; the last one to end stops it.
class KeepAliveGate {
 public:
  void hold() { ++holders; }
  // False at 0 (nothing changes); else one holder less, true exactly when that was the last.
  bool release();
  int holders = 0;
};

// What keeps the app alive while a long task runs (on a phone a foreground service
// with a notification). Registered in core::ServiceLocator where the platform has one.
class KeepAlivePlatform {
 public:
  virtual ~KeepAlivePlatform() = default;
  // True when the keep-alive runs.
  virtual QCoro::Task<bool> start(QString title, QString text) = 0;
  virtual QCoro::Task<> stop() = 0;
};

// Runs a long task (the phone's firmware download) while the app is kept alive, and
// stops the keep-alive when the last such task ends. Process-wide, main thread only.
class ForegroundKeepAlive {
 public:
  static constexpr qint64 kStopLimitMs = 3000;

  template <class T>
  static QCoro::Task<T> run(QCoro::Task<T> task, QString title, QString text);
  static bool isHeld() { return _gate.holders > 0; }

  // True when this call now holds the keep-alive.
  static QCoro::Task<bool> _acquire(QString title, QString text);
  // Never throws.
  static QCoro::Task<> _release();
  static QCoro::Task<> _stopServiceOnPlatform();

  static KeepAliveGate _gate;
};

template <class T>
QCoro::Task<T> ForegroundKeepAlive::run(QCoro::Task<T> task, QString title, QString text) {
  const bool acquired = co_await _acquire(title, text);
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
    } else {
      T value = co_await std::move(task);
      if (acquired) {
        co_await _release();
      }
      co_return value;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (acquired) {
    co_await _release();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
  if constexpr (!std::is_void_v<T>) {
    throw std::logic_error("unreachable");
  }
}
