#pragma once

#include "core/clock.h"
#include "core/completion.h"

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// The phone's printer command channel shared by three kinds of work: foreground work
// the user waits for, critical work that must run to its end once started, and
// ancillary work that waits behind a delay and is dropped when foreground work comes.
// One per dashboard controller; main thread only.
class MobileCommandActivityCoordinator {
 public:
  using Work = std::function<QCoro::Task<>()>;

  // A scheduled ancillary job waiting for its delay.
  struct _PendingAncillary {
    core::Completion completer;
    core::TimerId timer = 0;
    void complete() { completer.complete(); }
    void completeError(std::exception_ptr error) { completer.fail(std::move(error)); }
  };

  ~MobileCommandActivityCoordinator();

  void prioritizeForeground();
  void _cancelPendingAncillary();
  // Completes at once (nothing run) when g is not the current generation; the running
  // job's completion while one runs; else the new job's, which a later schedule or a
  // foreground request may drop (it then completes normally without running).
  core::Completion scheduleAncillary(qint64 g, qint64 delayMs, Work work);
  // Registers the operation as critical work and hands it back: the caller sees its
  // own result and error.
  template <class T>
  QCoro::Task<T> trackCritical(QCoro::Task<T> operation);
  // Drops pending ancillary work and waits for running work; false when timeoutMs
  // ran out first.
  QCoro::Task<bool> prepareForeground(qint64 timeoutMs);
  QCoro::Task<> _drainRunningOperations();

  bool hasActivity() const { return critical || runningAncillary || pendingAncillary; }

  std::optional<core::Completion> critical;
  std::optional<core::Completion> runningAncillary;
  std::shared_ptr<_PendingAncillary> pendingAncillary;
  qint64 generation = 0;

 private:
  core::Completion _registerCritical();
  void _startAncillary(std::shared_ptr<_PendingAncillary> job, qint64 g, Work work);
};

// Printer queries one after another in call order; concurrent full retrieves of one
// target run once. One for the process.
class MobilePrinterQueryCoordinator {
 public:
  using Query = std::function<QCoro::Task<bool>()>;

  static MobilePrinterQueryCoordinator &instance();

  // The query's result or error, after every earlier query has ended.
  QCoro::Task<bool> runSerialized(Query task);
  // One serialized run per "<target>::full-retrieve" while it is in flight.
  QCoro::Task<bool> runCoalesced(Query task, const QString &targetKey);
  // False when timeoutMs ran out before the queue was empty.
  QCoro::Task<bool> waitForIdle(qint64 timeoutMs);
  QCoro::Task<> _waitForIdle();

  core::Completion tail = core::Completion::completed();
  struct Coalesced {
    core::Completion done;
    std::shared_ptr<bool> result;
  };
  QMap<QString, Coalesced> coalesced;
  qint64 inFlight = 0;
};

template <class T>
QCoro::Task<T> MobileCommandActivityCoordinator::trackCritical(QCoro::Task<T> operation) {
  core::Completion done = _registerCritical();
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(operation);
      done.complete();
      co_return;
    } else {
      T result = co_await std::move(operation);
      done.complete();
      co_return result;
    }
  } catch (...) {
    done.complete();  // critical work ends either way; the error is the caller's
    throw;
  }
}
