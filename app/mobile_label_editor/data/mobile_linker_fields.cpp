/*
 * Narrows JSON numbers to int for the data-source maps: readInt settles missing, null and
 * non-number values itself, then leaves range and truncation to truncatedInt.
 */
#include "mobile_label_editor/data/mobile_linker_fields.h"

#include "mobile_label_editor/mobile_json_read.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace mobile_linker_fields {
std::optional<int> truncatedInt(const nlohmann::ordered_json &value) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // Tested before the signed case because is_number_integer is also true for unsigned values; read
  // as int64, 18446744073709551615 would turn into -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    return v <= std::uint64_t(kMax) ? std::optional<int>(int(v)) : std::nullopt;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    return v >= kMin && v <= kMax ? std::optional<int>(int(v)) : std::nullopt;
  }
  if (value.is_number_float()) {
    // Truncating before the range check keeps 2147483647.9, which becomes 2147483647 and still
    // fits.
    const double v = std::trunc(value.get<double>());
    // NaN fails both comparisons.
    return v >= double(kMin) && v <= double(kMax) ? std::optional<int>(int(v)) : std::nullopt;
  }
  return std::nullopt;
}

int readInt(const nlohmann::ordered_json &map, const char *key, int fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) {
    return fallback;
  }
  if (!it->is_number()) {
    throw MobileJsonTypeError(std::string("\"") + key + "\" holds " + it->type_name() + ", not a number");
  }
  return truncatedInt(*it).value_or(fallback);
}
}  // namespace mobile_linker_fields
