/*
 * Filters what is typed into the interval fields and converts the accepted texts to a length and a
 * time. The filters run on each edit and return the text the field should hold. After that there
 * are two routes: dialogResult parses both texts at once and returns seconds, while validate
 * reports errors per field and confirmedLength and confirmedDays then deliver the values, the
 * latter in days. The parsing helpers leave their output untouched on failure, which the callers
 * rely on for their zero defaults.
 */
#include "maintenance/maintenance_interval_input.h"

#include "core/number_entry.h"
#include "maintenance/maintenance_details.h"

#include "i18n/app_localization.h"

#include <QRegularExpression>

namespace maintenance_interval {

namespace {

constexpr qint64 kIntervalSecondsPerDay = 86400;
constexpr int kLengthMaxChars = 10;
constexpr int kDaysMaxChars = 3;

// Keeps only the parts of text that match pattern.
QString intervalAllow(const QString &text, const QRegularExpression &pattern) {
  // The patterns used here are anchored at both ends, so the result is the whole text or nothing:
  // "12a" gives an empty string, not "12".
  QString kept;
  QRegularExpressionMatchIterator it = pattern.globalMatch(text);
  while (it.hasNext()) {
    kept += it.next().captured();
  }
  return kept;
}

// Removes the parts of text that match pattern.
QString intervalDeny(const QString &text, const QRegularExpression &pattern) {
  QString rest = text;
  return rest.remove(pattern);
}

// A longer edit is refused: the text before it stays (or is cut when it was longer too).
QString intervalLimit(const QString &oldText, const QString &newText, int maxChars) {
  if (newText.size() <= maxChars) {
    return newText;
  }
  // With a limit of 3, typing a fourth digit after "365" keeps "365", while pasting "12345" over
  // "7" is cut to "123".
  return oldText.size() == maxChars ? oldText : newText.left(maxChars);
}

bool intervalIsReal(const QString &text, double *value) {
  bool ok = false;
  const double parsed = text.toDouble(&ok);
  // A null pointer asks only whether the text parses, as validate does.
  if (ok && value) {
    *value = parsed;
  }
  return ok;
}

bool intervalIsInteger(const QString &text, qint64 *value) {
  bool ok = false;
  const qint64 parsed = text.toLongLong(&ok, 10);
  if (ok && value) {
    *value = parsed;
  }
  return ok;
}

QString requiredText(const char *labelKey) {
  return i18n::tr(QString::fromLatin1(labelKey)) + QLatin1Char(' ') + i18n::tr(QStringLiteral("required"));
}

}  // namespace

QString filterLength(const QString &oldText, const QString &newText) {
  static const QRegularExpression allowNumber(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
  static const QRegularExpression leadingZeros(QStringLiteral("^0+(?=\\d)"));
  static const QRegularExpression onlyZeros(QStringLiteral("^0*$"));
  static const QRegularExpression allowDigits(QStringLiteral("^\\d*\\.?\\d*$"));
  // Each step sees what the one before it left, the program's number-entry rule first.
  QString text = intervalAllow(number_entry::pointMarks(newText), allowNumber);
  // The lookahead keeps a zero that stands before the point: "007" becomes "7", but "0.5" stays.
  text = intervalDeny(text, leadingZeros);
  // Runs after the leading zeros are gone; a lone "0" or "00" ends up empty, so a length cannot
  // begin with a zero typed on its own.
  text = intervalDeny(text, onlyZeros);
  text = intervalAllow(text, allowDigits);
  // The limit comes last so that removed zeros do not count: "01234567890" has 11 characters but
  // passes as "1234567890".
  return intervalLimit(oldText, text, kLengthMaxChars);
}

QString filterDays(const QString &oldText, const QString &newText) {
  static const QRegularExpression allowDays(QStringLiteral("^[1-9][0-9]*$"));
  // Here the limit comes first, and the pattern then judges the shortened text; "0" and "05" both
  // give an empty field.
  const QString text = intervalLimit(oldText, newText, kDaysMaxChars);
  return intervalAllow(text, allowDays);
}

QString initialLengthText(double initialLength) {
  return maintenance_details::realText(initialLength);
}

QString initialDaysText(qint64 initialSeconds) {
  // Integer division drops a started day: 129600 seconds show as "1".
  return QString::number(initialSeconds / kIntervalSecondsPerDay);
}

std::optional<IntervalResult> dialogResult(const QString &lengthText, const QString &daysText) {
  double length = 0;
  qint64 days = 0;
  // As typed: the filters leave no blanks, and a blank would not parse.
  if (lengthText.trimmed() != lengthText || daysText.trimmed() != daysText ||
      !intervalIsReal(lengthText, &length) || !intervalIsInteger(daysText, &days)) {
    return std::nullopt;
  }
  // Typing "300.0" and "90" yields 300.0 and 7776000 seconds.
  return IntervalResult{length, days * kIntervalSecondsPerDay};
}

IntervalErrors validate(const QString &lengthText, const QString &daysText, bool showTimeField) {
  IntervalErrors errors;
  const QString length = lengthText.trimmed();
  if (length.isEmpty() || !intervalIsReal(length, nullptr)) {
    errors.lengthError = requiredText("MaintenanceIntervalLength");
  }
  // A hidden day field is not checked, so its content cannot block Confirm.
  if (showTimeField) {
    const QString days = daysText.trimmed();
    if (days.isEmpty() || !intervalIsInteger(days, nullptr)) {
      errors.timeError = requiredText("MaintenanceIntervalTime");
    }
  }
  return errors;
}

double confirmedLength(const QString &lengthText) {
  double length = 0;
  intervalIsReal(lengthText.trimmed(), &length);
  return length;
}

qint64 confirmedDays(const QString &daysText, bool showTimeField, qint64 initialSeconds) {
  if (!showTimeField) {
    // The hidden field's text is ignored and the opening value is used: 7776000 seconds give 90.
    return initialSeconds / kIntervalSecondsPerDay;
  }
  qint64 days = 0;
  intervalIsInteger(daysText.trimmed(), &days);
  return days;
}

}  // namespace maintenance_interval
