#pragma once

// A gate that coroutines of a test wait at until the test opens it. Each opening lets
// through those waiting then, who resume on a later turn of the event loop (as a queued
// signal would resume them); later waiters wait for the next opening. A stand-in for
// waiting on a private signal such as QObject::objectNameChanged, whose tag argument Qt
// hands a waiting coroutine as a reference to nothing.
#include <QFuture>
#include <QPromise>

#include <optional>

namespace testing_support {

class OpenGate {
 public:
  OpenGate() { arm(); }
  // What a coroutine awaits (qcoro/qcorofuture.h).
  QFuture<void> opening() const { return _future; }
  void open() {
    QPromise<void> opened = std::move(*_promise);
    arm();
    opened.finish();
  }

 private:
  void arm() {
    _promise.emplace();
    _promise->start();
    _future = _promise->future();
  }

  std::optional<QPromise<void>> _promise;
  QFuture<void> _future;
};

}  // namespace testing_support
