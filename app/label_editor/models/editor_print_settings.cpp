/*
 * Brings speeds onto 0.5 or a whole number from 1 to 6, and darkness onto tenths between 0 and a
 * maximum. Speed formatting, option lookup and both directions of the printer's speed setting go
 * through normalizeSpeed, so they share one grid. formatDarkness rounds but does not clamp.
 */
#include "label_editor/models/editor_print_settings.h"

#include "printers/printer_entry.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {
// One decimal, halves away from zero.
double printSettingsRoundTenth(double value) {
  return std::round(value * 10) / 10;
}
}  // namespace

double EditorPrintSettings::normalizeSpeed(std::optional<double> value, double fallback) {
  if (!value || !std::isfinite(*value))
    return fallback;
  double v = *value;
  // Snapping first keeps rounding noise from being pushed up a whole step: 2.0000005 becomes 2,
  // where ceil alone would give 3, while 2.3 does become 3.
  const double whole = std::round(v);
  if (std::abs(v - whole) <= 0.000001)
    v = whole;
  if (v <= 0.5)
    return 0.5;
  if (v >= 6)
    return 6;
  return std::ceil(v);
}

double EditorPrintSettings::normalizeDarkness(std::optional<double> value, double fallback, double max) {
  // Unlike in normalizeSpeed, the fallback is rounded and clamped as well.
  double v = value && std::isfinite(*value) ? *value : fallback;
  v = printSettingsRoundTenth(v);
  if (v < 0)
    v = 0;
  if (v > max)
    v = max;
  if (v == 0)
    v = 0;  // no negative zero
  return v;
}

double EditorPrintSettings::stepDarkness(int steps, double darkness, double max) {
  // Counting in whole tenths keeps repeated steps from drifting: 10.1 and one step give 101 + 1 =
  // 102, so 10.2. A non-finite darkness counts from 0.
  const double tenths = std::isfinite(darkness) ? std::round(darkness * 10) : 0;
  return normalizeDarkness((tenths + steps) / 10, defaultDarkness, max);
}

QString EditorPrintSettings::formatSpeed(double speed) {
  const double v = normalizeSpeed(speed);
  return v == 0.5 ? QStringLiteral("0.5") : QString::number(static_cast<int>(v));
}

QString EditorPrintSettings::formatDarkness(double darkness) {
  double v = printSettingsRoundTenth(darkness);
  if (v == 0)
    v = 0;
  if (v == std::trunc(v))
    return QString::number(v, 'f', 0);
  return QString::number(v, 'f', 1);
}

int EditorPrintSettings::speedOptionIndex(double speed) {
  const double v = normalizeSpeed(speed);
  for (int i = 0; i < 7; ++i) {
    if (speedOptions[i] == v)
      return i;
  }
  return -1;
}

int EditorPrintSettings::speedToSdkValue(double speed) {
  const double v = normalizeSpeed(speed);
  return v == 0.5 ? 0 : static_cast<int>(v);
}

double EditorPrintSettings::speedFromSdkValue(const nlohmann::ordered_json &value, double fallback) {
  std::optional<double> number;
  if (value.is_number()) {
    number = value.get<double>();
  } else {
    bool ok = false;
    const double parsed = jsonText(value).trimmed().toDouble(&ok);
    if (ok)
      number = parsed;
  }
  // The printer's 0 needs no case of its own, since anything up to 0.5 normalises to 0.5.
  return normalizeSpeed(number, fallback);
}

const QRegularExpression &EditorPrintSettings::speedInputPattern() {
  // Empty text, "0" and "0." pass so that 0.5 can be typed one character at a time.
  static const QRegularExpression pattern(QStringLiteral("^(0(\\.5?)?|[1-6])?$"));
  return pattern;
}

const QRegularExpression &EditorPrintSettings::darknessInputPattern() {
  static const QRegularExpression pattern(QStringLiteral("^((30|[12]?\\d)(\\.\\d?)?)?$"));
  return pattern;
}

bool EditorPrintSettings::acceptsSpeedInput(const QString &text) {
  return speedInputPattern().match(text).hasMatch();
}

bool EditorPrintSettings::acceptsDarknessInput(const QString &text) {
  return darknessInputPattern().match(text).hasMatch();
}
