#pragma once

// The values of a settings file that the pages refill, checked before an import takes
// the file: each of the three maps holds under every key the pages read a value of the
// type that the refill takes, within the range the page can show. Keys the pages do not
// read pass as they are; a key the file lacks is simply not refilled.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace settings_file {

// How strictly the values are checked: a file must fit the pages in type and range; a
// read-back from the printer only in the types the refill cannot take otherwise (a
// number, a whole number, true or false, a list), so that it never stops half-way.
enum class Fit { file, readBack };

// The first value that does not fit, as "<map>.<key> <what is wrong>"; none when all fit.
// A read-back also counts a setting the printer sent too large to keep
// (globals::allPropertyNotKept, allInfoNotKept) as one that does not fit.
std::optional<QString> unfitValue(const nlohmann::ordered_json &allProperty,
                                  const nlohmann::ordered_json &allInfo,
                                  const nlohmann::ordered_json &printerSeries, Fit fit = Fit::file);

}  // namespace settings_file
