/*
 * Reads typed values out of JSON maps and throws JsonTypeError for whatever does not fit. The
 * typed readers fetch their value through member, which checks the map and the key, then test its
 * kind and range before converting.
 */
#include "visual_check/json_fields.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace visual_json {

namespace {

// Never returns, so code after a call can rely on the check having passed.
[[noreturn]] void wrongKind(const char *key, const char *expected) {
  throw JsonTypeError(std::string("\"") + key + "\" must be " + expected);
}

}  // namespace

// A key holding JSON null counts as present; callers that treat null as absent must test for it.
bool has(const nlohmann::ordered_json &map, const char *key) {
  return map.is_object() && map.contains(key);
}

// The reference points into map, so it must not outlive the map or be kept across changes to it.
const nlohmann::ordered_json &member(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object())
    throw JsonTypeError(std::string("a map is needed to read \"") + key + "\"");
  const auto it = map.find(key);
  if (it == map.end())
    throw JsonTypeError(std::string("missing key \"") + key + "\"");
  return *it;
}

int integer(const nlohmann::ordered_json &map, const char *key) {
  const nlohmann::ordered_json &v = member(map, key);
  // Unsigned values come first because is_number_integer also accepts them: 18446744073709551615
  // read as a signed 64-bit value would become -1 and pass the range check.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
      wrongKind(key, "an integer within range");
    return int(v.get<std::uint64_t>());
  }
  if (!v.is_number_integer())
    wrongKind(key, "an integer");
  const std::int64_t n = v.get<std::int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    wrongKind(key, "an integer within range");
  return int(n);
}

double number(const nlohmann::ordered_json &map, const char *key) {
  const nlohmann::ordered_json &v = member(map, key);
  if (!v.is_number())
    wrongKind(key, "a number");
  // The negated comparison below also refuses NaN, for which every <= is false.
  const double d = v.get<double>();
  // Every number of these records goes to the vision PC as an int32 in the end.
  if (!(std::abs(d) <= double(std::numeric_limits<int>::max())))
    wrongKind(key, "a number within range");
  return d;
}

int truncatedInt(const nlohmann::ordered_json &map, const char *key) {
  const nlohmann::ordered_json &v = member(map, key);
  // Integers take the exact path; only fractions are truncated, toward zero: 2.9 gives 2 and -2.9
  // gives -2.
  if (v.is_number_integer() || v.is_number_unsigned())
    return integer(map, key);
  const double d = std::trunc(number(map, key));
  // Compared as doubles: both bounds are exact, and NaN was refused above.
  if (!(d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max())))
    wrongKind(key, "a number within range");
  return int(d);
}

QString text(const nlohmann::ordered_json &map, const char *key) {
  const nlohmann::ordered_json &v = member(map, key);
  if (!v.is_string())
    wrongKind(key, "a text");
  return QString::fromStdString(v.get<std::string>());
}

const nlohmann::ordered_json &list(const nlohmann::ordered_json &map, const char *key) {
  const nlohmann::ordered_json &v = member(map, key);
  if (!v.is_array())
    wrongKind(key, "a list");
  return v;
}

// Here what is the subject of the message, not a key: "golden" gives "golden must be a map".
const nlohmann::ordered_json &object(const nlohmann::ordered_json &value, const char *what) {
  if (!value.is_object())
    throw JsonTypeError(std::string(what) + " must be a map");
  return value;
}

}  // namespace visual_json
