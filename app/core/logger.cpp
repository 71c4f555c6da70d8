#include "core/logger.h"

#include "core/sdk_log.h"

void Logger::error(const QString &message, const std::optional<QString> &error,
                   const std::optional<QString> &stackTrace) {
  try {
    sdk_func::error(message, error, stackTrace);
  } catch (...) {
    // A failing log write must not reach the code that logged.
  }
}
