#include "platform/secure_storage/qtkeychain_store.h"

#include "core/clock.h"

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <memory>

namespace platform {

namespace {

const QString kKeychainService = QStringLiteral("ZANTOR");

struct KeychainJobOutcome {
  bool timedOut = false;
  QKeychain::Error error = QKeychain::NoError;
  QString errorText;
  QString text;
};

// Runs a started job to its end or to the time-out, whichever comes first. A job that
// timed out is left to finish on its own and then deletes itself.
struct KeychainJobAwaiter {
  QKeychain::Job *job;
  KeychainJobOutcome outcome;
  std::coroutine_handle<> handle;
  QMetaObject::Connection finished;
  core::TimerId timer = 0;
  std::shared_ptr<bool> resumed = std::make_shared<bool>(false);

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    handle = h;
    std::shared_ptr<bool> once = resumed;
    finished = QObject::connect(job, &QKeychain::Job::finished, job, [this, once](QKeychain::Job *done) {
      if (*once) {
        return;
      }
      *once = true;
      core::clock().cancel(timer);
      outcome.error = done->error();
      outcome.errorText = done->errorString();
      if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(done)) {
        outcome.text = reading->textData();
      }
      done->deleteLater();
      handle.resume();
    });
    timer = core::clock().callAfter(QtKeychainStore::kJobTimeoutMs, nullptr, [this, once] {
      if (*once) {
        return;
      }
      *once = true;
      QObject::disconnect(finished);
      job->setAutoDelete(true);
      outcome.timedOut = true;
      handle.resume();
    });
    job->start();
  }
  KeychainJobOutcome await_resume() { return std::move(outcome); }
};

template <class Job>
Job *newJob(const QString &key) {
  auto *job = new Job(kKeychainService);
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  job->setKey(key);
  return job;
}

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
  const KeychainJobOutcome outcome = co_await KeychainJobAwaiter{job, {}, {}, {}};
  if (outcome.timedOut || outcome.error != QKeychain::NoError) {
    fail("write", outcome);
  }
}

QCoro::Task<std::optional<QString>> QtKeychainStore::read(QString key) {
  auto *job = newJob<QKeychain::ReadPasswordJob>(key);
  const KeychainJobOutcome outcome = co_await KeychainJobAwaiter{job, {}, {}, {}};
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
  const KeychainJobOutcome outcome = co_await KeychainJobAwaiter{job, {}, {}, {}};
  if (!outcome.timedOut && outcome.error == QKeychain::EntryNotFound) {
    co_return;
  }
  if (outcome.timedOut || outcome.error != QKeychain::NoError) {
    fail("remove", outcome);
  }
}

}  // namespace platform
