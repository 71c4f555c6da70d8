#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

// How many firmware writes run now in the whole application; while one does, the
// phone dashboard leaves the printer's command channel alone.
class FirmwareWriteActivity {
 public:
  static inline int activeCount = 0;

  // Starts the task (a callable giving a QCoro::Task) with the count raised and
  // lowers it again however the task ends. The task is started here, not by the
  // caller, because a task runs up to its first wait as soon as it is made.
  template <class T>
  static QCoro::Task<T> run(std::function<QCoro::Task<T>()> start) {
    struct Raised {
      Raised() { ++activeCount; }
      ~Raised() { --activeCount; }
      Raised(const Raised &) = delete;
      Raised &operator=(const Raised &) = delete;
    };
    Raised raised;
    co_return co_await start();
  }
};
