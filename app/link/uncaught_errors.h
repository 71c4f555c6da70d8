#pragma once

#include <QString>

#include <exception>
#include <functional>

// Where errors go that escape work nobody waits for (the error log writer, detached
// tasks): to the handler installed here, by default the application log.
namespace global_error_logging {

using Handler = std::function<void(const QString &text)>;

// Hands the error to the current handler as "<source>: <error text>".
void reportUncaughtError(const std::exception_ptr &error, const QString &source);
// Installs a handler and returns the one before it (so a new one can chain to it);
// an empty handler restores the default.
Handler setUncaughtErrorHandler(Handler handler);
// Whether the handler is the default one (the application log), so a handler that
// logs by itself need not chain to it.
bool isDefaultUncaughtErrorHandler(const Handler &handler);

}  // namespace global_error_logging
