#pragma once

#include <QString>

#include <optional>

// The logging facade most of the application logs through: each call hands the
// message unchanged to the application log (core/sdk_log.h) at its level, without
// waiting and without failing towards the caller. The callers compose the message
// ("[Class.method] text"). `&Logger::info` also serves as a log callback.
class Logger {
 public:
  static void info(const QString &message);
  // Debug entries are dropped by the application log writer.
  static void debug(const QString &message);
  static void warning(const QString &message);
  // Also prints a banner on the debug console; the error and the stack trace are
  // passed on as given.
  static void error(const QString &message, const std::optional<QString> &error = std::nullopt,
                    const std::optional<QString> &stackTrace = std::nullopt);
};
