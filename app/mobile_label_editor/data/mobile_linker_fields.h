#pragma once

#include "core/json_fwd.h"

#include <optional>

// Integer readers of the data-source maps. Stored maps come from phones, desktops and
// hand-edited files, so a number outside the 32-bit range, or not finite, counts as
// absent instead of being converted; reals are truncated toward zero.
namespace mobile_linker_fields {
// The number as a 32-bit integer, or none when it is not a number or out of range.
std::optional<int> truncatedInt(const nlohmann::ordered_json &value);
// A missing, null or out-of-range value gives the fallback; a value that is not a
// number raises MobileJsonTypeError.
int readInt(const nlohmann::ordered_json &map, const char *key, int fallback);
}  // namespace mobile_linker_fields
