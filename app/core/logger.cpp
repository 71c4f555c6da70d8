/*
 * Hands each message to the sdk_func function of the same level and discards whatever it throws,
 * so a caller gets no sign that an entry was lost.
 */
#include "core/logger.h"

#include "core/sdk_log.h"

// A failing log write must not reach the code that logged.

void Logger::info(const QString &message) {
  try {
    sdk_func::info(message);
  } catch (...) {
  }
}

void Logger::debug(const QString &message) {
  try {
    sdk_func::debug(message);
  } catch (...) {
  }
}

void Logger::warning(const QString &message) {
  try {
    sdk_func::warning(message);
  } catch (...) {
  }
}

void Logger::error(const QString &message, const std::optional<QString> &error,
                   const std::optional<QString> &stackTrace) {
  try {
    sdk_func::error(message, error, stackTrace);
  } catch (...) {
  }
}
