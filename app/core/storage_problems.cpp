/*
 * Remembers the first settings folder and the first log folder that could not be written, and
 * passes both to the handler at most once until a reset. Noting a setting and installing the
 * handler both end in sayIfDue, so either may come first.
 */
#include "core/storage_problems.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <optional>

namespace core {

namespace {

struct State {
  QMutex lock;
  StorageProblemHandler handler;
  // Optional, so that even an empty folder name counts as a noted failure.
  std::optional<QString> settingsFolder;
  QString logFolder;
  bool said = false;
};

State &state() {
  static State s;
  return s;
}

// Hands the problem to the handler once; the caller holds no lock.
void sayIfDue() {
  State &s = state();
  StorageProblemHandler handler;
  StorageProblem problem;
  {
    QMutexLocker locker(&s.lock);
    if (s.said || !s.handler || !s.settingsFolder) {
      return;
    }
    // Set under the lock, so two threads cannot both deliver. The handler runs on copies after the
    // lock is released and may call back into these functions.
    s.said = true;
    handler = s.handler;
    problem = {*s.settingsFolder, s.logFolder};
  }
  QCoreApplication *app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(
        app, [handler, problem] { handler(problem); }, Qt::QueuedConnection);
  } else {
    handler(problem);
  }
}

}  // namespace

void noteSettingNotStored(const QString &folder) {
  {
    QMutexLocker locker(&state().lock);
    if (!state().settingsFolder) {
      state().settingsFolder = folder;
    }
  }
  sayIfDue();
}

void noteLogNotWritten(const QString &folder) {
  QMutexLocker locker(&state().lock);
  if (state().logFolder.isEmpty()) {
    state().logFolder = folder;
  }
}

void setStorageProblemHandler(StorageProblemHandler handler) {
  {
    QMutexLocker locker(&state().lock);
    state().handler = std::move(handler);
  }
  sayIfDue();
}

void resetStorageProblems() {
  QMutexLocker locker(&state().lock);
  state().handler = nullptr;
  state().settingsFolder.reset();
  state().logFolder.clear();
  state().said = false;
}

}  // namespace core
