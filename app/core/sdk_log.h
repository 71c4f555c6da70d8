#pragma once

#include <QString>

#include <coroutine>
#include <cstdio>
#include <optional>

// The application log: logs.txt in the user's documents folder, one writer at a
// time. Every module logs through these functions. To log a map or a JSON body,
// pass it through core::redactedJsonText (core/json_redact.h) first so that
// password-like values never reach the file.
namespace sdk_func {

enum class LogLevel { Debug = 0, Info, Warning, Error };

// The limit of the error log Error.log (20 MiB); the application log uses its own.
inline constexpr qint64 MaxLogSize = 20971520;
// A log file at least this long is started afresh by the next entry.
inline constexpr qint64 AppLogSizeLimit = 5242880;

// What the log functions return: the entry has been written (or the write has
// failed) by the time the call returns, so it can be dropped or co_awaited.
// `failure` holds why the write failed, empty when the entry reached the file.
struct LogWritten {
  QString failure;
  bool await_ready() const noexcept { return true; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

LogWritten info(const QString &message);
// Debug entries are neither printed nor written.
LogWritten debug(const QString &message);
LogWritten warning(const QString &message);
// Prints a banner to the console, then writes an Error entry.
LogWritten error(const QString &message, const std::optional<QString> &errorText = std::nullopt,
                 const std::optional<QString> &stackTrace = std::nullopt);
// Prints a framed banner to the console, then writes an Info entry.
LogWritten vital(const QString &message);
// The sink of the global error handlers: an Error entry without console echo; a
// failed write is not printed either but handed back in the result's `failure`.
LogWritten logUnhandledError(const QString &message, const std::optional<QString> &errorText = std::nullopt,
                             const std::optional<QString> &stackTrace = std::nullopt);

// The single writer behind the functions above.
LogWritten _log(LogLevel level, const QString &message,
                const std::optional<QString> &errorText = std::nullopt,
                const std::optional<QString> &stackTrace = std::nullopt, bool customConsolePrint = false);

// Wraps each line of text longer than maxWidth UTF-16 code units into pieces; later
// pieces get the indent. Every emitted line ends in CR LF.
QString wrap(const QString &text, int maxWidth = 120, const QString &indent = QStringLiteral("    "));

// Path of the application log (the file need not exist yet). Resolved once and
// cached; a failed write clears the cache.
QString getLogFile();

// Folder of the application log: the setter wins, then core::applicationLogFile()
// ($ZANTOR_LOG_DIR, then the user's documents folder). An empty path restores the default lookup.
void setLogDirectory(const QString &dir);

// Path of the error log that globals::errorLogs writes and issue reports include:
// core::errorLogFile() (Error.log in the user's state folder) unless set otherwise.
QString errorLogPath();
void setErrorLogPath(const QString &path);

// Prints one line to the debug console (not to the log file).
void printConsole(const QString &line);
// Where the console output goes (stderr unless set; nullptr silences it).
void setConsoleSink(std::FILE *sink);

// Joins the application log and the error log into one new temporary file for an
// issue report and returns its path, or nothing when neither log exists. Throws
// std::runtime_error when the snapshot cannot be written (no file is left behind).
std::optional<QString> createLogSnapshotForReport();

}  // namespace sdk_func
