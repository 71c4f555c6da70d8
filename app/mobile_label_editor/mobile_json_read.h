#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <stdexcept>

// Raised by the strict readers of the phone formats when a key holds a value of the
// wrong kind; the callers catch it and fall back.
class MobileJsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict readers of one key of a JSON map: a missing or null key gives the fallback,
// a value of another kind raises MobileJsonTypeError. Integers are read as 64-bit, so
// a real (2.0) or a value outside the 32-bit range is another kind, never wrapped.
namespace mobile_json_read {
int strictInt(const nlohmann::ordered_json &map, const char *key, int fallback = 0);
bool strictBool(const nlohmann::ordered_json &map, const char *key, bool fallback = false);
// Any number as a double; a missing or null value gives the fallback, another kind
// raises.
double strictNumber(const nlohmann::ordered_json &map, const char *key, double fallback = 0);
// A text; a missing or null value gives "" and any other value its JSON text form.
QString looseText(const nlohmann::ordered_json &map, const char *key);
// A text; a missing or null value gives the fallback, another kind raises.
QString strictText(const nlohmann::ordered_json &map, const char *key, const QString &fallback = {});

// A number as a double; a missing key, a value of another kind or a map that is none
// gives the fallback (the lenient reading of files made by other programs).
double numberOr(const nlohmann::ordered_json &map, const char *key, double fallback);

// The same rules for a value already found (none or null: the fallback); key names it
// in the error.
int strictIntValue(const nlohmann::ordered_json *value, const char *key, int fallback = 0);
bool strictBoolValue(const nlohmann::ordered_json *value, const char *key, bool fallback = false);
double strictNumberValue(const nlohmann::ordered_json *value, const char *key, double fallback = 0);
QString strictTextValue(const nlohmann::ordered_json *value, const char *key, const QString &fallback = {});
}  // namespace mobile_json_read
