#pragma once

#include <QString>

#include "core/json_fwd.h"

#include <optional>
#include <string_view>

// Safe reads of a printer's reply body. The body comes from outside, so every read
// tolerates a missing key, a body that is not a map and a value of the wrong type.
namespace reply_body {

// The value under key, or null when obj is not a map or has no such key.
const nlohmann::ordered_json &field(const nlohmann::ordered_json &obj, std::string_view key);

// The "retCode" of a body when it is an integer.
std::optional<qint64> retCode(const nlohmann::ordered_json &body);
// "retCode" is the integer 200 (200.0 is not).
bool isSuccess(const nlohmann::ordered_json &body);

// An integer value, or nothing for any other type.
std::optional<qint64> integerOf(const nlohmann::ordered_json &value);
// Any finite number, truncated toward zero, or nothing when it is no number or
// does not fit 64 bits.
std::optional<qint64> numberAsInteger(const nlohmann::ordered_json &value);

// The text a value takes in a log line: a string as it is, an absent value as
// "null", anything else as compact JSON.
QString text(const nlohmann::ordered_json &value);
// A map or list as compact JSON for a log line, password-like values masked.
QString forLog(const nlohmann::ordered_json &value);
// The keys of a map as a list text "[a, b]"; "[]" for anything else.
QString keyList(const nlohmann::ordered_json &value);

}  // namespace reply_body
