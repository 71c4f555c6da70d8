#pragma once

#include "mobile_label_editor/setup/editor_unit.h"

#include <QString>

#include <optional>

// The number field's rules over plain values: how a value is shown, how typed text
// becomes millimetres, the bounds, what may be typed and the button steps.
namespace number_input_rules {

struct Kind {
  bool isInteger = false;
  bool useDisplayUnit = false;
  bool allowNegative = false;
};

struct Bounds {
  double min = 0;
  std::optional<double> max;
  bool allowNegative = false;
};

// The unit of the texts: the display unit for lengths, else mm.
EditorUnit unitOf(const Kind &kind, EditorUnit displayUnit);
// Whole numbers truncated toward zero; lengths in the unit; else one decimal.
QString format(const Kind &kind, EditorUnit unit, double value);
// The typed number in mm (inches times 25.4 for lengths), read by the program's one
// number reader (core/number_entry.h: "." or "," is the mark); none for text that is no
// finite number.
std::optional<double> parseToMm(const Kind &kind, EditorUnit unit, const QString &text);
// Negative to 0 unless allowed, then min, then max.
double clamp(const Bounds &bounds, double value);
// The text an edit from oldText to nextText leaves: where decimals are taken, the
// program's number-entry rule first ("," or "." is the mark, kept as ".", one per
// value); then characters outside the field's set are dropped, and a text that is no
// (partial) number refuses the edit (oldText).
QString filterEdit(const Kind &kind, const QString &oldText, const QString &nextText);
// The buttons' step in mm: the step itself in mm; in inches 0.05, 0.025 or 0.005 in
// by the size of the step.
double effectiveStep(EditorUnit unit, double step);
// Half a unit of the last decimal shown: a caller's value this close to the typed text
// leaves the text as typed.
double displayEpsilonMm(EditorUnit unit);

}  // namespace number_input_rules
