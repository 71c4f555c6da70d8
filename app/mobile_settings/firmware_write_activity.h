#pragma once

#include <qcoro/qcorotask.h>

#include <utility>

// How many firmware writes run now in the whole application; while one does, the
// phone dashboard leaves the printer's command channel alone.
class FirmwareWriteActivity {
 public:
  static inline int activeCount = 0;

  // Runs the task with the count raised; lowered again however the task ends.
  template <class T>
  static QCoro::Task<T> run(QCoro::Task<T> task) {
    struct Raised {
      Raised() { ++activeCount; }
      ~Raised() { --activeCount; }
    } raised;
    co_return co_await std::move(task);
  }
};
