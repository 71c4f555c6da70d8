/*
 * Formats a timestamped entry and writes it to the error log under a mutex, choosing between
 * restart and append by the file's size. Write failures are thrown as std::runtime_error by fail
 * and caught in errorLogs, which hands them to the uncaught-error reporter.
 */
#include "link/globals_error_log.h"

#include "core/app_folders.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/uncaught_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include <stdexcept>

namespace globals {

namespace {

QMutex &errorLogLock() {
  static QMutex lock;
  return lock;
}

[[noreturn]] void fail(const QString &what, const QString &path, const QString &reason) {
  throw std::runtime_error((what + QStringLiteral(" ") + path + QStringLiteral(": ") + reason).toStdString());
}

void writeEntry(const QString &path, const QByteArray &entry) {
  // Held from the size check to the end of the write, so two threads cannot both find the file
  // full and the second replace the first one's entry.
  QMutexLocker lock(&errorLogLock());
  const QFileInfo info(path);
  if (info.exists() && info.size() >= sdk_func::MaxLogSize) {
    QSaveFile file(path);
    // Owner-only permissions are set before the entry goes in, and the old file stays in place
    // until commit() succeeds.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(entry) != entry.size() || !file.commit()) {
      fail(QStringLiteral("cannot restart"), path, file.errorString());
    }
    return;
  }
  // Opening for appending creates a missing file.
  QFile file(path);
  // Unbuffered, so a failed write shows up in write() here and not at a later flush.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    fail(QStringLiteral("cannot open"), path, file.errorString());
  }
  if (file.write(entry) != entry.size()) {
    fail(QStringLiteral("cannot append to"), path, file.errorString());
  }
  core::keepUserOnly(path);
}

}  // namespace

QString errorLogFilePath() {
  return sdk_func::errorLogPath();
}

void errorLogs(const QString &message) {
  try {
    const QString stamp = core::clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray entry =
        (QStringLiteral("[ERROR][") + stamp + QStringLiteral("]") + message + QStringLiteral("\n")).toUtf8();
    writeEntry(errorLogFilePath(), entry);
  } catch (...) {
    global_error_logging::reportUncaughtError(std::current_exception(), QStringLiteral("globals::errorLogs"));
  }
}

}  // namespace globals
