/*
 * Turns a message into a timestamped, redacted and wrapped entry, echoes it to the console and
 * adds it to the application log. The logging functions end in logEntry, which formats the text,
 * and writeEntry, which picks the path, starts or extends the file and reports a failure. Separate
 * mutexes guard file writing, the path settings and the console sink. The write lock is taken
 * first and the other two only briefly inside it, never the reverse; that order has to stay.
 * Report snapshots take the same write lock.
 */
#include "core/sdk_log.h"

#include "core/app_folders.h"
#include "core/clock.h"
#include "core/json_redact.h"
#include "core/storage_problems.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sdk_func {

namespace {

const QString kLogDateFmt = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
const QByteArray kBom("\xEF\xBB\xBF");
const QString kCrLf = QStringLiteral("\r\n");

// Held for every write and while a snapshot reads the files, so entries reach the
// file one at a time, in the order the writers took it.
QMutex &writeLock() {
  static QMutex lock;
  return lock;
}

// Guards the path settings and the cached log file path.
QMutex &pathLock() {
  static QMutex lock;
  return lock;
}
QString &cachedLogFile() {
  static QString path;
  return path;
}
QString &logDirOverride() {
  static QString dir;
  return dir;
}
QString &errorLogOverride() {
  static QString path;
  return path;
}

QMutex &consoleLock() {
  static QMutex lock;
  return lock;
}
// Returns a reference so that setConsoleSink can replace the pointer; callers hold consoleLock.
// The stream is borrowed: nothing here closes it, so it must stay open while it is set.
std::FILE *&consoleSink() {
  static std::FILE *sink = stderr;
  return sink;
}

void printLine(const QString &line) {
  // One lock covers text, newline and flush, so lines from different threads do not mix.
  QMutexLocker locker(&consoleLock());
  if (std::FILE *sink = consoleSink()) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), sink);
    std::fputc('\n', sink);
    std::fflush(sink);
  }
}

void clearCachedLogFile() {
  QMutexLocker locker(&pathLock());
  cachedLogFile().clear();
}

QString levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return QStringLiteral("DEBUG");
    case LogLevel::Info:
      return QStringLiteral("INFO");
    case LogLevel::Warning:
      return QStringLiteral("WARNING");
    case LogLevel::Error:
      return QStringLiteral("ERROR");
  }
  return {};
}

// Starts the file afresh: byte-order mark and the entry, written to a temporary
// file and moved over the old one so a failed restart keeps the old log.
bool restartFile(const QString &path, const QByteArray &entry, QString *why) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *why = file.errorString();
    return false;
  }
  // The log holds the user's printers and account: the user's alone from the start.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write counts as a failure too; going on to commit would replace the old log with a
  // truncated one.
  if (file.write(kBom) != kBom.size() || file.write(entry) != entry.size()) {
    *why = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    *why = file.errorString();
    return false;
  }
  return true;
}

bool appendToFile(const QString &path, const QByteArray &entry, QString *why) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    *why = file.errorString();
    return false;
  }
  // QFile buffers, so a full disk may show only at the flush; without it the entry could be
  // reported as written too early.
  if (file.write(entry) != entry.size() || !file.flush()) {
    *why = file.errorString();
    return false;
  }
  return true;
}

// Gives why the write failed, empty when it succeeded; `quiet` leaves the console
// report to the caller.
QString writeEntry(const QString &entry, bool quiet) {
  // The size check below is under this lock as well, so two threads cannot both decide to restart
  // the file. Code called from here must not log through this module, as the lock is not
  // recursive.
  QMutexLocker locker(&writeLock());
  const QString path = getLogFile();
  QString why;
  bool ok = false;
  const QFileInfo info(path);
  bool isNew = !info.exists();
  if (isNew && !QDir().mkpath(info.absolutePath())) {
    why = QStringLiteral("cannot create folder ") + info.absolutePath();
  } else {
    // The size is tested before the write, so the file may pass the limit by one entry: at 5242879
    // bytes an entry is still appended, and the next one finds the file too large and replaces it,
    // dropping the old entries.
    const bool tooLarge = !isNew && info.size() >= AppLogSizeLimit;
    // The entry already ends in CR LF, so this second one leaves a blank line between entries.
    const QByteArray bytes = (entry + kCrLf).toUtf8();
    ok = (isNew || tooLarge) ? restartFile(path, bytes, &why) : appendToFile(path, bytes, &why);
  }
  if (ok) {
    // A log kept from an earlier run may still be readable by others.
    static QString madeUserOnly;  // under the write lock
    // Remembering the path saves the call on later entries; a failed attempt is not remembered and
    // is tried again with the next entry.
    if (madeUserOnly != path && core::keepUserOnly(path)) {
      madeUserOnly = path;
    }
    return {};
  }
  if (!quiet) {
    printLine(QStringLiteral("Failed to write to log file: ") + why);
  }
  core::noteLogNotWritten(info.absolutePath());
  // Makes the next entry work out the path again instead of reusing the one that just failed.
  clearCachedLogFile();
  // An empty string means success to the callers, so a failure without a text gets one.
  return why.isEmpty() ? QStringLiteral("unknown write error") : why;
}

LogWritten logEntry(LogLevel level, const QString &message, const std::optional<QString> &errorText,
                    const std::optional<QString> &stackTrace, bool customConsolePrint, bool quietFailure);

// Adds one log under a title line. An unreadable source is reported on the console and skipped, so
// the other log can still go into the report, while a failed write to the snapshot throws. The
// wrote flag is left untouched unless the whole section went in.
void appendSection(QFile &snapshot, const QString &title, const QString &path, bool *wrote) {
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly)) {
    printLine(QStringLiteral("Failed to append ") + title + QStringLiteral(" to report snapshot: ") +
              source.errorString());
    return;
  }
  const QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError) {
    printLine(QStringLiteral("Failed to append ") + title + QStringLiteral(" to report snapshot: ") +
              source.errorString());
    return;
  }
  const QByteArray section = ("===== " + title + " =====\r\n").toUtf8() + bytes + "\r\n\r\n";
  if (snapshot.write(section) != section.size()) {
    throw std::runtime_error("cannot write report snapshot: " + snapshot.errorString().toStdString());
  }
  *wrote = true;
}

}  // namespace

// Cuts by length, not at words. With maxWidth 120 a line of 250 units becomes pieces of 120, 120
// and 10, the last two behind the indent, which does not count towards the width. Lines that fit
// get no indent, and empty text still gives one CR LF. maxWidth must be above zero, since the loop
// advances by it.
QString wrap(const QString &text, int maxWidth, const QString &indent) {
  QString out;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    line.remove(QLatin1Char('\r'));
    if (line.size() <= maxWidth) {
      out += line + kCrLf;
      continue;
    }
    out += line.left(maxWidth) + kCrLf;
    for (qsizetype at = maxWidth; at < line.size(); at += maxWidth) {
      out += indent + line.mid(at, maxWidth) + kCrLf;
    }
  }
  return out;
}

LogWritten _log(LogLevel level, const QString &message, const std::optional<QString> &errorText,
                const std::optional<QString> &stackTrace, bool customConsolePrint) {
  return logEntry(level, message, errorText, stackTrace, customConsolePrint, false);
}

namespace {

LogWritten logEntry(LogLevel level, const QString &message, const std::optional<QString> &errorText,
                    const std::optional<QString> &stackTrace, bool customConsolePrint, bool quietFailure) {
  if (level == LogLevel::Debug) {
    return {};
  }
  const QString time = core::clock().now().toString(kLogDateFmt);
  const QString prefix =
      QStringLiteral("[") + time + QStringLiteral("][") + levelName(level) + QStringLiteral("] ");
  // Bodies logged as text keep their password-like values out of the log.
  const QString masked = core::redactSensitiveJsonInText(message);
  // Redaction comes before wrapping, as the inserted line breaks could split a value. For an Info
  // entry the prefix is 32 characters, so pieces cut from an overlong line are indented by 32
  // spaces.
  QString entry = prefix + wrap(masked, 120, QString(prefix.size(), QLatin1Char(' ')));
  if (errorText) {
    entry += QStringLiteral("  Error   : ") +
             wrap(core::redactSensitiveJsonInText(*errorText), 120, QString(13, QLatin1Char(' '))) + kCrLf;
  }
  if (stackTrace) {
    entry += QStringLiteral("  StackTrace:") + kCrLf;
    for (QString piece : stackTrace->split(QLatin1Char('\n'))) {
      piece = piece.remove(QLatin1Char('\r')).trimmed();
      if (!piece.isEmpty()) {
        entry += QStringLiteral("    ") + piece + kCrLf;
      }
    }
  }
  if (!customConsolePrint) {
    printLine(entry);
  }
  return LogWritten{writeEntry(entry, quietFailure)};
}

}  // namespace

LogWritten info(const QString &message) {
  return _log(LogLevel::Info, message);
}

LogWritten debug(const QString &message) {
  return _log(LogLevel::Debug, message);
}

LogWritten warning(const QString &message) {
  return _log(LogLevel::Warning, message);
}

LogWritten error(const QString &message, const std::optional<QString> &errorText,
                 const std::optional<QString> &stackTrace) {
  const QString xs(20, QLatin1Char('X'));
  const QString bar = xs + QStringLiteral("  ERROR  ") + xs;
  printLine(QString());
  printLine(bar);
  printLine(QStringLiteral("Message: ") + core::redactSensitiveJsonInText(message));
  if (errorText) {
    printLine(QStringLiteral("Exception: ") + core::redactSensitiveJsonInText(*errorText));
  }
  if (stackTrace) {
    printLine(QStringLiteral("StackTrace:\n") + *stackTrace);
  }
  printLine(bar);
  printLine(QString());
  // The banner has already shown the message, so the last argument keeps the entry from being
  // printed a second time. The raw text is passed on because logEntry does its own redaction.
  return _log(LogLevel::Error, message, errorText, stackTrace, true);
}

LogWritten vital(const QString &message) {
  const QString shown = core::redactSensitiveJsonInText(message);
  // Four more than the text, for the star and space on either side: a message of 5 characters gets
  // 9 stars.
  const QString stars(shown.size() + 4, QLatin1Char('*'));
  printLine(stars);
  printLine(QStringLiteral("* ") + shown + QStringLiteral(" *"));
  printLine(stars);
  return _log(LogLevel::Info, message, std::nullopt, std::nullopt, true);
}

LogWritten logUnhandledError(const QString &message, const std::optional<QString> &errorText,
                             const std::optional<QString> &stackTrace) {
  return logEntry(LogLevel::Error, message, errorText, stackTrace, true, true);
}

QString getLogFile() {
  QMutexLocker locker(&pathLock());
  QString &cached = cachedLogFile();
  if (cached.isEmpty()) {
    const QString dir = logDirOverride();
    cached = dir.isEmpty() ? core::applicationLogFile()
                           : QDir(dir).filePath(QLatin1String(core::kApplicationLogName));
  }
  return cached;
}

void setLogDirectory(const QString &dir) {
  QMutexLocker locker(&pathLock());
  logDirOverride() = dir;
  // Without this the old path would stay in use, as getLogFile looks at the folder only when the
  // cache is empty.
  cachedLogFile().clear();
}

QString errorLogPath() {
  QMutexLocker locker(&pathLock());
  const QString path = errorLogOverride();
  return path.isEmpty() ? core::errorLogFile() : path;
}

void setErrorLogPath(const QString &path) {
  QMutexLocker locker(&pathLock());
  errorLogOverride() = path;
}

void printConsole(const QString &line) {
  printLine(line);
}

void setConsoleSink(std::FILE *sink) {
  QMutexLocker locker(&consoleLock());
  consoleSink() = sink;
}

std::optional<QString> createLogSnapshotForReport() {
  // Waits for the entry being written and keeps new ones out while the files are read.
  QMutexLocker locker(&writeLock());
  const QString appLog = getLogFile();
  const QString errorLog = errorLogPath();
  const bool haveApp = QFileInfo::exists(appLog);
  const bool haveError = QFileInfo::exists(errorLog);
  if (!haveApp && !haveError) {
    return std::nullopt;
  }
  const QString target =
      QDir(QDir::tempPath())
          .filePath(QStringLiteral("report_log_") + QString::number(core::clock().nowMs() * 1000) +
                    QStringLiteral(".txt"));
  // A uniquely named private file, renamed to its final name once complete, so a
  // file or link planted under the predictable name is never written through.
  QTemporaryFile snapshot(QDir(QDir::tempPath()).filePath(QStringLiteral("report_log_XXXXXX.part")));
  if (!snapshot.open()) {
    throw std::runtime_error("cannot create report snapshot: " + snapshot.errorString().toStdString());
  }
  bool wrote = false;
  if (haveApp) {
    appendSection(snapshot, QStringLiteral("app_logs.txt"), appLog, &wrote);
  }
  if (haveError) {
    appendSection(snapshot, QLatin1String(core::kErrorLogName), errorLog, &wrote);
  }
  // Both logs may exist and still be unreadable, which gives the same result as having none.
  if (!wrote) {
    return std::nullopt;  // the temporary file removes itself
  }
  if (!snapshot.flush()) {
    throw std::runtime_error("cannot write report snapshot: " + snapshot.errorString().toStdString());
  }
  snapshot.close();
  if (std::rename(QFile::encodeName(snapshot.fileName()).constData(),
                  QFile::encodeName(target).constData()) != 0) {
    throw std::runtime_error("cannot store report snapshot as " + target.toStdString());
  }
  // Switched off only now: an earlier return or exception leaves auto-removal on, so the
  // destructor deletes the temporary file.
  snapshot.setAutoRemove(false);
  return target;
}

}  // namespace sdk_func
