/*
 * Converts between a number field's text and its value in mm, and limits both. Typing passes
 * through filterEdit(), the accepted text through parseToMm(), and a value through clamp() and
 * format(). The functions keep no state between calls.
 */
#include "mobile_label_editor_pages/panels/number_input_rules.h"

#include "core/number_entry.h"

#include <QRegularExpression>

#include <cmath>

namespace number_input_rules {

EditorUnit unitOf(const Kind &kind, EditorUnit displayUnit) {
  return kind.useDisplayUnit ? displayUnit : EditorUnit::mm;
}

QString format(const Kind &kind, EditorUnit unit, double value) {
  if (!std::isfinite(value)) {
    value = 0;
  }
  if (kind.isInteger) {
    // Whole numbers are cut, not rounded: 2.9 gives "2", and -0.4 gives "0".
    const double whole = std::trunc(value);
    return QString::number(whole + 0.0, 'f', 0);  // + 0.0: no "-0"
  }
  if (kind.useDisplayUnit) {
    return EditorUnitConverter::displayText(unit, value);
  }
  // Halves round away from zero: 2.25 becomes 22.5, then 23, shown as "2.3".
  return QString::number(std::round(value * 10.0) / 10.0 + 0.0, 'f', 1);
}

std::optional<double> parseToMm(const Kind &kind, EditorUnit unit, const QString &typed) {
  std::optional<double> value = number_entry::readDecimal(typed.trimmed());
  // Only lengths are converted: "2" in inches gives 50.8 mm, while other kinds keep 2.
  if (value && kind.useDisplayUnit && unit == EditorUnit::inch) {
    *value *= EditorUnitConverter::MmPerInch;
  }
  return value;
}

double clamp(const Bounds &bounds, double value) {
  if (value < 0 && !bounds.allowNegative) {
    value = 0;
  }
  if (value < bounds.min) {
    value = bounds.min;
  }
  // Tested last, so max wins if the bounds cross: 4 with min 5 and max 3 ends as 3.
  if (bounds.max && value > *bounds.max) {
    value = *bounds.max;
  }
  return value;
}

QString filterEdit(const Kind &kind, const QString &oldText, const QString &nextText) {
  // A whole-number field takes no mark; a decimal one follows the program's rule.
  const QString marked = kind.isInteger ? nextText : number_entry::decimalEdit(oldText, nextText);
  QString kept;
  kept.reserve(marked.size());
  for (const QChar c : marked) {
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c == number_entry::Point && !kind.isInteger) ||
        (c == QLatin1Char('-') && kind.allowNegative)) {
      kept.append(c);
    }
  }
  // The patterns accept unfinished input such as "", "-" or "5.", or typing could not pass through
  // it.
  static const QRegularExpression signedDecimal(QStringLiteral("^-?\\d*(\\.\\d*)?$"));
  static const QRegularExpression unsignedDecimal(QStringLiteral("^\\d*(\\.\\d*)?$"));
  static const QRegularExpression signedWhole(QStringLiteral("^-?\\d*$"));
  static const QRegularExpression unsignedWhole(QStringLiteral("^\\d*$"));
  const QRegularExpression &pattern = kind.isInteger ? (kind.allowNegative ? signedWhole : unsignedWhole)
                                                     : (kind.allowNegative ? signedDecimal : unsignedDecimal);
  // "12a" is stored as "12", but "1-2" in a signed field brings back oldText.
  return pattern.match(kept).hasMatch() ? kept : oldText;
}

double effectiveStep(EditorUnit unit, double step) {
  if (unit == EditorUnit::mm) {
    return step;
  }
  // A step of 0.5 becomes 0.025 in, which is 0.635 mm.
  const double inches = step >= 1 ? 0.05 : (step >= 0.5 ? 0.025 : 0.005);
  return inches * EditorUnitConverter::MmPerInch;
}

double displayEpsilonMm(EditorUnit unit) {
  return unit == EditorUnit::inch ? 0.0005 * EditorUnitConverter::MmPerInch : 0.05;
}

}  // namespace number_input_rules
