#pragma once

// The values of a settings file that the pages refill, checked before an import takes
// the file: each of the three maps holds under every key the pages read a value of the
// type that the refill takes, within the range the page can show. Keys the pages do not
// read pass as they are; a key the file lacks is simply not refilled.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace settings_file {

// The first value that does not fit, as "<map>.<key> <what is wrong>"; none when all fit.
std::optional<QString> unfitValue(const nlohmann::ordered_json &allProperty,
                                  const nlohmann::ordered_json &allInfo,
                                  const nlohmann::ordered_json &printerSeries);

}  // namespace settings_file
