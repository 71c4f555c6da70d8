/*
 * Runs each keyring operation as one QtKeychain job and suspends the calling coroutine until the
 * job ends or a timer fires. The job's handler and the timer's share one state: the first to run
 * marks it, calls off the other and resumes the caller. write, read and remove then turn the
 * outcome into a plain return, an empty optional or a SecureStorageError.
 */
#include "platform/secure_storage/qtkeychain_store.h"

#include "core/clock.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace platform {

namespace {

const QString kKeychainService = QStringLiteral("ZANTOR");

// After a time-out, error still holds NoError, so callers have to test timedOut as well before
// they take an outcome as a success.
struct KeychainJobOutcome {
  bool timedOut = false;
  QKeychain::Error error = QKeychain::NoError;
  QString errorText;
  QString text;
};

// What a running job and its time-out share; whichever comes first resumes the caller.
struct KeychainJobState {
  bool resumed = false;
  KeychainJobOutcome outcome;
  std::coroutine_handle<> handle;
  QMetaObject::Connection finished;
  core::TimerId timer = 0;
};

// Runs a started job to its end or to the time-out. A job that timed out is left to
// finish on its own and then deletes itself. Awaited as a named object: the state is
// shared with the job's and the clock's callbacks, never owned by the awaiter alone.
struct KeychainJobAwaiter {
  QKeychain::Job *job;
  std::shared_ptr<KeychainJobState> state;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    state->handle = h;
    QKeychain::Job *running = job;
    std::shared_ptr<KeychainJobState> shared = state;
    shared->finished =
        QObject::connect(running, &QKeychain::Job::finished, running, [shared](QKeychain::Job *done) {
          if (shared->resumed) {
            return;
          }
          shared->resumed = true;
          core::clock().cancel(shared->timer);
          shared->outcome.error = done->error();
          shared->outcome.errorText = done->errorString();
          // Only a read job carries text. For the other jobs the cast gives null and the text
          // stays empty.
          if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(done)) {
            shared->outcome.text = reading->textData();
          }
          // Deletion is deferred because the job is still emitting the signal that led here.
          done->deleteLater();
          // Resumed last, since the caller may run to its end inside this call. The results are
          // already copied, and the captured pointer keeps the state alive.
          shared->handle.resume();
        });
    // Set before the job starts, so the finished handler has a timer id to cancel however early
    // the job ends.
    shared->timer = core::clock().callAfter(QtKeychainStore::kJobTimeoutMs, nullptr, [shared, running] {
      if (shared->resumed) {
        return;
      }
      shared->resumed = true;
      QObject::disconnect(shared->finished);
      // newJob turned this off. With the handler disconnected nobody else would delete the job, so
      // it has to do so itself.
      running->setAutoDelete(true);
      shared->outcome.timedOut = true;
      shared->handle.resume();
    });
    running->start();
  }
  KeychainJobOutcome await_resume() const { return state->outcome; }
};

template <class Job>
Job *newJob(const QString &key) {
  auto *job = new Job(kKeychainService);
  // The finished handler reads the result and then deletes the job itself.
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

// Looks at the time-out first, because the error code says nothing in that case. A read that ran
// out of time gives "keyring read timed out after 30 s", from 30000 ms divided by 1000.
[[noreturn]] void fail(const char *what, const KeychainJobOutcome &outcome) {
  if (outcome.timedOut) {
    throw SecureStorageError(QStringLiteral("keyring %1 timed out after %2 s")
                                 .arg(QLatin1String(what))
                                 .arg(QtKeychainStore::kJobTimeoutMs / 1000));
  }
  throw SecureStorageError(QStringLiteral("keyring %1 failed (%2): %3")
                               .arg(QLatin1String(what))
                               .arg(int(outcome.error))
                               .arg(outcome.errorText));
}

}  // namespace

QCoro::Task<> QtKeychainStore::write(QString key, QString value) {
  auto *job = newJob<QKeychain::WritePasswordJob>(key);
  job->setTextData(value);
  KeychainJobAwaiter running{job, std::make_shared<KeychainJobState>()};
  const KeychainJobOutcome outcome = co_await running;
  if (outcome.timedOut || outcome.error != QKeychain::NoError) {
    fail("write", outcome);
  }
}

QCoro::Task<std::optional<QString>> QtKeychainStore::read(QString key) {
  auto *job = newJob<QKeychain::ReadPasswordJob>(key);
  KeychainJobAwaiter running{job, std::make_shared<KeychainJobState>()};
  const KeychainJobOutcome outcome = co_await running;
  // A key that is not stored is an ordinary answer, kept apart from a keyring failure, which
  // throws. A stored empty text comes back as an empty string, not as an empty optional.
  if (!outcome.timedOut && outcome.error == QKeychain::EntryNotFound) {
    co_return std::nullopt;
  }
  if (outcome.timedOut || outcome.error != QKeychain::NoError) {
    fail("read", outcome);
  }
  co_return outcome.text;
}

QCoro::Task<> QtKeychainStore::remove(QString key) {
  auto *job = newJob<QKeychain::DeletePasswordJob>(key);
  KeychainJobAwaiter running{job, std::make_shared<KeychainJobState>()};
  const KeychainJobOutcome outcome = co_await running;
  // Removing a key that is not there counts as done, so the call can be repeated.
  if (!outcome.timedOut && outcome.error == QKeychain::EntryNotFound) {
    co_return;
  }
  if (outcome.timedOut || outcome.error != QKeychain::NoError) {
    fail("remove", outcome);
  }
}

}  // namespace platform
