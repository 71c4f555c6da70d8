#pragma once

#include <QString>

#include <optional>

// The value rules of the slider with its number box: what a press, a drag, a typed
// number and leaving the box give, and the text forms of a value.
namespace slider_rules {

struct Range {
  double min = 0;
  double max = 0;
  double step = 1;
};

// Pixels of the track that span 0 to max; the thumb takes the rest of the 200.
inline constexpr double TrackSpan = 194;

// A whole-number step makes an integer control.
bool isIntStep(double step);
// Rounded to one decimal, halves upward.
double roundOneDecimal(double value);
// 0 decimals on an integer control, else 1; halves upward (7 -> "7" or "7.0").
QString fixedForm(double value, bool isInt);
// The shortest text that reads back as the value, ".0" after a whole number.
QString plainForm(double value);
// The number in the box, or none when the text is not a number.
std::optional<double> readNumber(const QString &text);

// The value under the pointer x pixels from the track's left edge, snapped down to
// the step grid (the track maps 0, not min, to its left edge).
double pointerValue(double x, const Range &range);

// What a gesture or a commit gives: the value, the text the box shows, and the value
// reported to the owner (rounded to one decimal).
struct Outcome {
  double value = 0;
  QString text;
  double reported = 0;
};

Outcome press(double x, const Range &range);
Outcome drag(double x, const Range &range);
// Enter in the box. A typed value is not snapped; outside (min, max] it gives min.
Outcome typedCommit(const QString &text, const Range &range);
// The box lost the focus: a value beyond the bounds gives min; min and max stay.
Outcome focusLossCommit(const QString &text, const Range &range);
// The report of a click into the box.
double clickReport(const QString &text, const Range &range);

// Width of the filled part for the value in the box, within the track.
double filledWidth(const QString &text, const Range &range);

// What the number box lets through: its characters and its length (digits and the
// mark, four characters, on every control).
QString boxCharacters(bool isInt);
// The text an edit of the box leaves: the program's number-entry rule first ("," or "."
// is the mark, kept as ".", one per value), then the box's characters.
QString boxEdit(bool isInt, const QString &oldText, const QString &nextText);
int boxMaxLength(bool isInt);

}  // namespace slider_rules
