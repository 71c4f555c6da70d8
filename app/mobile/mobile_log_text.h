#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <exception>
#include <optional>

// Pieces of the phone dashboard's console lines, written one way everywhere.
namespace mobile_log_text {

// The error's what(), or "unknown error" for something that is no std::exception.
QString errorText(const std::exception_ptr &error);
// A printer entry's "uid" in capitals; empty when it has none as text.
QString upperUidOf(const nlohmann::ordered_json &entry);
// "true" or "false".
QString boolText(bool value);
// "true", "false", or "null" for no verdict.
QString boolText(const std::optional<bool> &value);

}  // namespace mobile_log_text
