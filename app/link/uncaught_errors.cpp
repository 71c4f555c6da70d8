/*
 * Keeps one process-wide handler for escaped errors, guarded by a mutex.
 */
#include "link/uncaught_errors.h"

#include "core/exception_text.h"
#include "core/sdk_log.h"

#include <QMutex>

namespace global_error_logging {

namespace {

void logToApplicationLog(const QString &text) {
  sdk_func::logUnhandledError(text);
}

QMutex handlerLock;
Handler currentHandler = &logToApplicationLog;

}  // namespace

void reportUncaughtError(const std::exception_ptr &error, const QString &source) {
  Handler handler;
  {
    QMutexLocker lock(&handlerLock);
    handler = currentHandler;
  }
  // Called outside the lock: QMutex is not recursive, so a handler that installs another would
  // deadlock inside it.
  handler(source + QStringLiteral(": ") + core::exceptionText(error));
}

Handler setUncaughtErrorHandler(Handler handler) {
  QMutexLocker lock(&handlerLock);
  Handler previous = std::move(currentHandler);
  currentHandler = handler ? std::move(handler) : Handler(&logToApplicationLog);
  return previous;
}

bool isDefaultUncaughtErrorHandler(const Handler &handler) {
  using Plain = void (*)(const QString &);
  // target() needs the exact stored type, so a lambda that wraps the same function does not count
  // as the default.
  const Plain *target = handler.target<Plain>();
  return target && *target == &logToApplicationLog;
}

}  // namespace global_error_logging
