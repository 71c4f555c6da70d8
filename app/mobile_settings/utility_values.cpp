#include "mobile_settings/utility_values.h"

#include "core/json_redact.h"
#include "settings/unit_conversions.h"
#include "settings/utility_function_controller.h"

#include <nlohmann/json.hpp>

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace utility_values {

namespace {

// The message reaches the log: a password-like key shows no value.
[[noreturn]] void typeError(const char *key, const char *expected, const nlohmann::ordered_json &value) {
  const QString shown = core::redactedJsonText(nlohmann::ordered_json{{key, value}});
  throw std::invalid_argument(std::string("allProperty \"") + key + "\" is not " + expected + ": " +
                              shown.toStdString());
}

}  // namespace

QString realText(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

QString anyText(const nlohmann::ordered_json &value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  return QString::fromStdString(value.dump());
}

std::optional<double> finiteNumber(const nlohmann::ordered_json &value) {
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double number = value.get<double>();
  return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<int> readInt(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object() || !map.contains(key)) {
    return std::nullopt;
  }
  const auto &value = map[key];
  // A whole number past the range of an index or count is no value the printer means.
  if (value.is_number_integer()) {
    const auto whole =
        value.is_number_unsigned()
            ? std::int64_t(std::min<std::uint64_t>(value.get<std::uint64_t>(), std::uint64_t(INT64_MAX)))
            : value.get<std::int64_t>();
    if (whole >= INT_MIN && whole <= INT_MAX) {
      return int(whole);
    }
  } else if (value.is_number_float()) {
    const double real = value.get<double>();
    if (std::isfinite(real) && std::trunc(real) == real && std::abs(real) < 1e9) {
      return int(real);
    }
  }
  typeError(key, "a whole number", value);
}

std::optional<double> readReal(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object() || !map.contains(key)) {
    return std::nullopt;
  }
  const auto &value = map[key];
  if (!value.is_number()) {
    typeError(key, "a number", value);
  }
  return value.get<double>();
}

std::optional<bool> readBool(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object() || !map.contains(key)) {
    return std::nullopt;
  }
  const auto &value = map[key];
  if (!value.is_boolean()) {
    typeError(key, "true or false", value);
  }
  return value.get<bool>();
}

std::optional<QString> readText(const nlohmann::ordered_json &map, const char *key) {
  if (!map.is_object() || !map.contains(key)) {
    return std::nullopt;
  }
  const auto &value = map[key];
  if (!value.is_string()) {
    typeError(key, "a text", value);
  }
  return QString::fromStdString(value.get<std::string>());
}

double parsedDotDisplay(double dots, const char *key) {
  const QString shown = unitConversions::showValue(dots);
  bool ok = false;
  const double value = shown.toDouble(&ok);
  if (shown.isEmpty() || !ok) {
    throw std::invalid_argument(std::string(key) + " has no display form in this unit and resolution");
  }
  return value;
}

QString defaultCutterModel() {
  return settings::UtilityFunctionController::defaultCutterModel();
}

}  // namespace utility_values
