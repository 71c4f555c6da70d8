#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

// Typed reads of an element's stored values map, shared by the element kinds: a key
// that is absent or null leaves the field as it is; a value of another JSON type
// throws std::invalid_argument naming the key. Reals accept an integer of the same
// value.
namespace stored_values {

// No size, position, scale or angle of a label comes near this; a stored real beyond
// it would overflow the integer pixel sizes and positions made of it.
inline constexpr double kMaxMagnitude = 1e6;
// The value, or std::invalid_argument naming the key when it is beyond kMaxMagnitude.
double withinRange(double value, const char *key);

void readBool(const nlohmann::ordered_json &map, const char *key, bool &field);
void readDouble(const nlohmann::ordered_json &map, const char *key, double &field);
// Integers only: a real, even a whole one, is of another type.
void readInt(const nlohmann::ordered_json &map, const char *key, int &field);

}  // namespace stored_values
