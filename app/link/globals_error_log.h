#pragma once

#include <QString>

// The error log Error.log in the user's state folder (never the folder the program was
// started from): unexpected failures, one entry
// "[ERROR][yyyy-MM-dd HH:mm:ss]<message>\n" each (local time of core::clock()).
namespace globals {

// sdk_func::errorLogPath(): the one path that this writer and the issue report's
// snapshot share (core::errorLogFile() unless a test set another).
QString errorLogFilePath();

// Writes one entry. A file that has reached sdk_func::MaxLogSize (20 MiB) is started
// afresh: the entry replaces its content, through a temporary file, so a failure
// never leaves half a file. Below the limit the entry is appended in one write, so
// entries of concurrent callers are never merged. Callers do not wait for a result:
// a failure goes to global_error_logging::reportUncaughtError, never to the caller.
void errorLogs(const QString &message);

}  // namespace globals
