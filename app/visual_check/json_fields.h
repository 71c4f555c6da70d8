#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <stdexcept>

// Checked readers of the visual check's JSON records (product configurations, region
// files): a missing key, a value of another kind or a number the target cannot hold
// (hand-edited files, 1e300) raise JsonTypeError instead of converting undefinedly.
namespace visual_json {

class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The member, or JsonTypeError "missing key <key>" (the map itself checked too).
const nlohmann::ordered_json &member(const nlohmann::ordered_json &map, const char *key);
bool has(const nlohmann::ordered_json &map, const char *key);

// A JSON integer within int's range.
int integer(const nlohmann::ordered_json &map, const char *key);
// Any JSON number within int's range (each ends as an int32 on the wire), as a double.
double number(const nlohmann::ordered_json &map, const char *key);
// A number converted to int by dropping the fraction; outside int's range raises.
int truncatedInt(const nlohmann::ordered_json &map, const char *key);
QString text(const nlohmann::ordered_json &map, const char *key);
const nlohmann::ordered_json &list(const nlohmann::ordered_json &map, const char *key);
const nlohmann::ordered_json &object(const nlohmann::ordered_json &value, const char *what);

}  // namespace visual_json
