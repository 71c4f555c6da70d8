#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

// The typed readers of the settings refill. A key without a value gives none; a value
// of the wrong type throws std::invalid_argument naming the key, which ends the
// refill. Any JSON number is taken where a real is expected (a printer may send 10
// for 10.0); integers refuse texts and fractions.
namespace refill_values {

std::optional<double> realOf(const nlohmann::ordered_json &map, const char *key);
std::optional<int> integerOf(const nlohmann::ordered_json &map, const char *key);
std::optional<bool> booleanOf(const nlohmann::ordered_json &map, const char *key);
// The map holds a value under key.
bool has(const nlohmann::ordered_json &map, const char *key);
// The value under key taken as text (a text as it is, anything else as JSON); none
// when the map holds no value there. Never throws.
std::optional<QString> textOf(const nlohmann::ordered_json &map, const char *key);

}  // namespace refill_values
