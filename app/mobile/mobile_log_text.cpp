/*
 * Turns errors, printer entries and flags into text for log lines, with a fixed fallback where
 * there is no value.
 */
#include "mobile/mobile_log_text.h"

#include "core/exception_text.h"

#include <nlohmann/json.hpp>

namespace mobile_log_text {

QString errorText(const std::exception_ptr &error) {
  return core::exceptionText(error);
}

// A missing "uid" and one that is not a string both give the empty string, so get() never meets a
// wrong type.
QString upperUidOf(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("uid");
  return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).toUpper()
                                              : QString();
}

QString boolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString boolText(const std::optional<bool> &value) {
  return value ? boolText(*value) : QStringLiteral("null");
}

}  // namespace mobile_log_text
