/*
 * Turns pointer positions and typed text into slider values, keeping no state between calls. A
 * pointer position goes through pointerValue onto the step grid before press or drag checks it
 * against the range, while typed text goes through readNumber and skips the grid. Both paths end
 * in make, which pairs the exact value with its display text and derives the one-decimal report
 * from it.
 */
#include "shell/widgets/slider_rules.h"

#include "core/number_entry.h"
#include "shell/widgets/input_filters.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace slider_rules {

namespace {

Outcome make(double value, QString text) {
  return Outcome{value, std::move(text), roundOneDecimal(value)};
}

// A text that is not a number counts as min: the control then shows and reports
// its lower bound rather than a made-up value.
double numberOr(const QString &text, double fallback) {
  return readNumber(text).value_or(fallback);
}

}  // namespace

bool isIntStep(double step) {
  return std::isfinite(step) && std::floor(step) == step;
}

double roundOneDecimal(double value) {
  // Using floor rather than std::round sends negative halves upward too: -0.25 becomes -0.2, not
  // -0.3.
  return std::floor(value * 10 + 0.5) / 10;
}

QString fixedForm(double value, bool isInt) {
  if (isInt) {
    return QString::number(std::floor(value + 0.5), 'f', 0);
  }
  return QString::number(roundOneDecimal(value), 'f', 1);
}

QString plainForm(double value) {
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // 200 becomes "200.0", but "1e+20" is left alone because a suffix after the exponent would no
  // longer read as a number.
  if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
    text += QStringLiteral(".0");
  }
  return text;
}

std::optional<double> readNumber(const QString &text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double pointerValue(double x, const Range &range) {
  const double raw = x / TrackSpan * range.max;
  if (range.step <= 0) {
    return raw;  // no grid to snap to
  }
  // Truncation drops the partial step: x = 97 with max 300 and step 20 gives raw 150, which is 7.5
  // steps, so the result is 140.
  return std::trunc(raw / range.step) * range.step;
}

Outcome press(double x, const Range &range) {
  const bool isInt = isIntStep(range.step);
  const double snapped = pointerValue(x, range);
  if (range.min < snapped && snapped <= range.max) {
    return make(snapped, fixedForm(snapped, isInt));
  }
  // plainForm keeps a fractional minimum readable on a whole-step control: 0.5 shows as "0.5",
  // where fixedForm would show "1".
  return make(range.min, plainForm(range.min));
}

Outcome drag(double x, const Range &range) {
  const bool isInt = isIntStep(range.step);
  const double snapped = pointerValue(x, range);
  if (range.min < snapped && snapped <= range.max) {
    return make(snapped, fixedForm(snapped, isInt));
  }
  // Unlike in press, a pointer past the upper end holds the value at max.
  if (snapped <= range.min) {
    return make(range.min, plainForm(range.min));
  }
  return make(range.max, fixedForm(range.max, isInt));
}

Outcome typedCommit(const QString &text, const Range &range) {
  const bool isInt = isIntStep(range.step);
  const std::optional<double> typed = readNumber(text);
  if (typed && range.min < *typed && *typed <= range.max) {
    // Rounding touches just the text: 4.5 on a whole-step control shows "5" but is stored and
    // reported as 4.5.
    return make(*typed, fixedForm(*typed, isInt));
  }
  return make(range.min, plainForm(range.min));
}

Outcome focusLossCommit(const QString &text, const Range &range) {
  const bool isInt = isIntStep(range.step);
  double value = numberOr(text, range.min);
  if (value > range.max || value < range.min) {
    value = range.min;
  }
  return make(value, fixedForm(value, isInt));
}

double clickReport(const QString &text, const Range &range) {
  return roundOneDecimal(numberOr(text, range.min));
}

double filledWidth(const QString &text, const Range &range) {
  if (range.max <= 0) {
    return 0;
  }
  // The text may hold a number beyond the range while it is being edited, so 150 with max 100
  // gives 291 here and is clamped to 194.
  const double width = TrackSpan / range.max * numberOr(text, range.min);
  return std::clamp(width, 0.0, TrackSpan);
}

// A whole step makes no whole value: the print speed's lowest is 0.5, and a typed 4.5
// is 4.5 (the box then shows it rounded). So every box takes the decimal mark.
QString boxCharacters(bool) {
  return QStringLiteral("0-9.");
}

int boxMaxLength(bool) {
  return 4;
}

QString boxEdit(bool isInt, const QString &oldText, const QString &nextText) {
  // The order matters: filtering first would remove a typed comma before decimalEdit could turn it
  // into a dot.
  return input_filters::keepCharacters(number_entry::decimalEdit(oldText, nextText), boxCharacters(isInt));
}

}  // namespace slider_rules
