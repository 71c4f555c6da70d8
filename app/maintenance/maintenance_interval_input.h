#pragma once

#include <QString>

#include <optional>

// What the interval forms accept: the phone dialog's typing filters and its result,
// and the desktop form's checks on Confirm.
namespace maintenance_interval {

// Runs the length field's filters over an edit from oldText to newText: digits with
// at most one decimal point, no leading zero before another digit, not zeros only,
// at most 10 characters (a longer edit is refused and oldText stays).
QString filterLength(const QString &oldText, const QString &newText);
// The day field's filters: at most 3 characters, 1 to 999 without a leading zero.
QString filterDays(const QString &oldText, const QString &newText);

// The first texts of both forms: the length as a real number ("300.0"), the whole
// days of the seconds.
QString initialLengthText(double initialLength);
QString initialDaysText(qint64 initialSeconds);

// The phone dialog's result: the length and the days as seconds.
struct IntervalResult {
  double length = 0;
  qint64 seconds = 0;
};
// Both texts parsed as they stand; none when either is not a number.
std::optional<IntervalResult> dialogResult(const QString &lengthText, const QString &daysText);

// The desktop form's checks; each error is the field's label and "is required".
struct IntervalErrors {
  std::optional<QString> lengthError;
  std::optional<QString> timeError;
  bool ok() const { return !lengthError && !timeError; }
};
IntervalErrors validate(const QString &lengthText, const QString &daysText, bool showTimeField);
// The trimmed texts as numbers; only after validate found no error.
double confirmedLength(const QString &lengthText);
// The days the form reports: the typed ones while the day field is shown, else the
// whole days it was opened with, so that a hidden field keeps the day interval.
qint64 confirmedDays(const QString &daysText, bool showTimeField, qint64 initialSeconds);

}  // namespace maintenance_interval
