/*
 * Reads one key of a JSON map as a real, a whole number, a flag or a text. The three typed readers
 * share one lookup, which treats a missing key, a null and a map that is not an object alike as no
 * value, and one helper that throws when the value present has another type. The text reader does
 * the same lookup itself and takes a value of any type.
 */
#include "settings/refill_values.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace refill_values {

namespace {

const nlohmann::ordered_json *valueAt(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return nullptr;
  }
  const auto it = map.find(key);
  // A null counts as absent, so callers give none for it instead of a type error. The pointer
  // leads into the caller's map and holds only while that map is unchanged.
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char *key, const char *expected, const nlohmann::ordered_json &value) {
  throw std::invalid_argument(std::string("\"") + key + "\" is not " + expected + ": " + value.dump());
}

}  // namespace

bool has(const nlohmann::ordered_json &map, const char *key) {
  return valueAt(map, key) != nullptr;
}

std::optional<double> realOf(const nlohmann::ordered_json &map, const char *key) {
  const auto *value = valueAt(map, key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_number()) {
    wrongType(key, "a number", *value);
  }
  return value->get<double>();
}

std::optional<int> integerOf(const nlohmann::ordered_json &map, const char *key) {
  const auto *value = valueAt(map, key);
  if (!value) {
    return std::nullopt;
  }
  if (value->is_number_integer()) {
    return value->get<int>();
  }
  if (value->is_number_float()) {
    const double number = value->get<double>();
    // A whole number may arrive as a real: 10.0 equals its truncation and gives 10, while 10.5
    // drops to the error below.
    if (std::isfinite(number) && number == std::trunc(number)) {
      return int(number);
    }
  }
  // wrongType never returns, so this path needs no return statement.
  wrongType(key, "an integer", *value);
}

std::optional<bool> booleanOf(const nlohmann::ordered_json &map, const char *key) {
  const auto *value = valueAt(map, key);
  if (!value) {
    return std::nullopt;
  }
  if (!value->is_boolean()) {
    wrongType(key, "true or false", *value);
  }
  return value->get<bool>();
}

std::optional<QString> textOf(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object()) {
    return std::nullopt;
  }
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) {
    return std::nullopt;
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

}  // namespace refill_values
