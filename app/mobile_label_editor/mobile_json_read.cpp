/*
 * Reads typed values out of JSON maps. The readers that take a map and a key look the value up
 * through valueAt, which turns a missing key, a null or a map that is no object into a null
 * pointer. The strict ones then pass that pointer to their Value counterpart, which gives the
 * fallback for it and throws through wrongKind on a value of another kind.
 */
#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace mobile_json_read {
namespace {
const nlohmann::ordered_json *valueAt(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return nullptr;
  }
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) {
    return nullptr;
  }
  return &*it;
}

// The message names the key and both kinds, such as "width" holds string, not a number. Being
// noreturn, it lets strictIntValue end in this call without a return.
[[noreturn]] void wrongKind(const char *key, const char *wanted, const nlohmann::ordered_json &value) {
  throw MobileJsonTypeError(std::string("\"") + key + "\" holds " + value.type_name() + ", not " + wanted);
}
}  // namespace

int strictInt(const nlohmann::ordered_json &map, const char *key, int fallback) {
  return strictIntValue(valueAt(map, key), key, fallback);
}

int strictIntValue(const nlohmann::ordered_json *value, const char *key, int fallback) {
  if (!value || value->is_null()) {
    return fallback;
  }
  // Unsigned values are tested first because is_number_integer is true for them too, and a large
  // one would not fit the signed 64-bit read below. 3000000000 exceeds 2147483647, so it leaves
  // this branch and reaches wrongKind.
  if (value->is_number_unsigned()) {
    const auto v = value->get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      return static_cast<int>(v);
    }
  } else if (value->is_number_integer()) {
    const auto v = value->get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      return static_cast<int>(v);
    }
  }
  wrongKind(key, "a 32-bit integer", *value);
}

// Never raises on a wrong kind: a text "5" gives the fallback, while the integer 5 gives 5.0.
double numberOr(const nlohmann::ordered_json &map, const char *key, double fallback) {
  const nlohmann::ordered_json *value = valueAt(map, key);
  return value && value->is_number() ? value->get<double>() : fallback;
}

double strictNumber(const nlohmann::ordered_json &map, const char *key, double fallback) {
  return strictNumberValue(valueAt(map, key), key, fallback);
}

double strictNumberValue(const nlohmann::ordered_json *value, const char *key, double fallback) {
  if (!value || value->is_null()) {
    return fallback;
  }
  if (!value->is_number()) {
    wrongKind(key, "a number", *value);
  }
  return value->get<double>();
}

bool strictBool(const nlohmann::ordered_json &map, const char *key, bool fallback) {
  return strictBoolValue(valueAt(map, key), key, fallback);
}

bool strictBoolValue(const nlohmann::ordered_json *value, const char *key, bool fallback) {
  if (!value || value->is_null()) {
    return fallback;
  }
  if (!value->is_boolean()) {
    wrongKind(key, "a bool", *value);
  }
  return value->get<bool>();
}

QString looseText(const nlohmann::ordered_json &map, const char *key) {
  const auto *value = valueAt(map, key);
  if (!value) {
    return {};
  }
  if (value->is_string()) {
    return QString::fromStdString(value->get<std::string>());
  }
  // Numbers, bools, arrays and objects keep their JSON spelling: 12 gives "12" and true gives
  // "true".
  return QString::fromStdString(value->dump());
}

QString strictText(const nlohmann::ordered_json &map, const char *key, const QString &fallback) {
  return strictTextValue(valueAt(map, key), key, fallback);
}

QString strictTextValue(const nlohmann::ordered_json *value, const char *key, const QString &fallback) {
  if (!value || value->is_null()) {
    return fallback;
  }
  if (!value->is_string()) {
    wrongKind(key, "a text", *value);
  }
  return QString::fromStdString(value->get<std::string>());
}
}  // namespace mobile_json_read
