#pragma once

#include <QString>

#include <optional>

// The error facade that model code logs through: an Error entry in the application
// log with the message and, when given, the error and its stack trace. It never
// fails towards the caller.
class Logger {
 public:
  static void error(const QString &message, const std::optional<QString> &error = std::nullopt,
                    const std::optional<QString> &stackTrace = std::nullopt);
};
