#pragma once

#include <QRegularExpression>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

// Which print speeds and darkness values a label may carry, how values are brought
// onto that grid, shown, and exchanged with the printer's own speed setting.
class EditorPrintSettings {
 public:
  static constexpr double defaultSpeed = 4;
  static constexpr double defaultDarkness = 10;
  static constexpr double maxDarkness = 30;

  // The seven speed options, in option-index order.
  static constexpr double speedOptions[] = {0.5, 1, 2, 3, 4, 5, 6};

  static double normalizeSpeed(std::optional<double> value, double fallback = defaultSpeed);
  static double normalizeDarkness(std::optional<double> value, double fallback = defaultDarkness,
                                  double max = maxDarkness);
  // darkness x 10 rounded half away from zero, plus steps tenths, normalised with max.
  static double stepDarkness(int steps, double darkness, double max = maxDarkness);
  static QString formatSpeed(double speed);
  static QString formatDarkness(double darkness);
  // Position of the normalised speed among the options, or -1.
  static int speedOptionIndex(double speed);
  // The printer's speed setting: 0 stands for 0.5.
  static int speedToSdkValue(double speed);
  // A number is used as it is; anything else is read as trimmed text.
  static double speedFromSdkValue(const nlohmann::ordered_json &value, double fallback);

  // Whole-text patterns of the speed and darkness fields: an edit is kept only when the
  // new text matches.
  static const QRegularExpression &speedInputPattern();
  static const QRegularExpression &darknessInputPattern();
  static bool acceptsSpeedInput(const QString &text);
  static bool acceptsDarknessInput(const QString &text);
};
