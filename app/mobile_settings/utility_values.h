#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <optional>

// How the phone settings read the printer's values and show them. A reader throws
// std::invalid_argument naming the key when the value has another type.
namespace utility_values {

// The shortest decimal text that reads back as the value, always with a fractional
// part: 4 gives "4.0".
QString realText(double value);
// The text form of any JSON value: a text as it stands, a number or bool as written.
QString anyText(const nlohmann::ordered_json &value);
// A finite number of any JSON number type.
std::optional<double> finiteNumber(const nlohmann::ordered_json &value);

// Each gives nothing when map holds no key. int: a whole number (an integral real
// counts); real and number: any number; bool; text.
std::optional<int> readInt(const nlohmann::ordered_json &map, const char *key);
std::optional<double> readReal(const nlohmann::ordered_json &map, const char *key);
std::optional<bool> readBool(const nlohmann::ordered_json &map, const char *key);
std::optional<QString> readText(const nlohmann::ordered_json &map, const char *key);

// Printer dots in the display unit as a number; a unit or resolution without a
// display form is a format error for key.
double parsedDotDisplay(double dots, const char *key);

// The model the printer reports for the standard cutter.
QString defaultCutterModel();

}  // namespace utility_values
