/*
 * Walks the pattern once from left to right; each pass of the loop consumes a quoted run, one
 * literal character or a run of one repeated letter, and appends its text. Numbers come from the
 * date and time halves of the moment, names from the locale. There is no partial result: an
 * invalid moment, an unclosed quote or an unknown letter gives nullopt.
 */
#include "label_editor/models/data_link/date_pattern_format.h"

namespace date_pattern {

namespace {

QString datePatternPadded(long long value, int width) {
  // The width is a minimum, so nothing is cut off: 7 at width 2 gives "07", 2024 at width 1 stays
  // "2024".
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

bool datePatternIsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

}  // namespace

std::optional<QString> format(const QDateTime &moment, const QString &pattern, const QLocale &locale) {
  const QDate date = moment.date();
  const QTime time = moment.time();
  if (!date.isValid() || !time.isValid())
    return std::nullopt;
  QString out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern.at(i);
    if (c == QLatin1Char('\'')) {
      if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
        out += QLatin1Char('\'');
        i += 2;
        continue;
      }
      // A quoted run; '' inside it is one quote.
      qsizetype at = i + 1;
      // 'o''clock' gives o'clock: the doubled quote adds one quote and the run goes on, while a
      // single quote ends it.
      for (;;) {
        if (at >= pattern.size())
          return std::nullopt;
        if (pattern.at(at) == QLatin1Char('\'')) {
          if (at + 1 < pattern.size() && pattern.at(at + 1) == QLatin1Char('\'')) {
            out += QLatin1Char('\'');
            at += 2;
            continue;
          }
          break;
        }
        out += pattern.at(at++);
      }
      i = at + 1;
      continue;
    }
    if (!datePatternIsAsciiLetter(c)) {
      out += c;
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < pattern.size() && pattern.at(end) == c)
      ++end;
    const int count = int(end - i);
    i = end;
    switch (c.unicode()) {
      case 'y': {
        const int year = date.year();
        // Only a run of exactly two shortens the year: for 2024, yy gives 24, y gives 2024 and
        // yyyyy gives 02024.
        out += count == 2 ? datePatternPadded(year % 100, 2) : datePatternPadded(year, count);
        break;
      }
      case 'M':
        if (count >= 4)
          out += locale.monthName(date.month(), QLocale::LongFormat);
        else if (count == 3)
          out += locale.monthName(date.month(), QLocale::ShortFormat);
        else
          out += datePatternPadded(date.month(), count);
        break;
      case 'd':
        out += datePatternPadded(date.day(), count);
        break;
      case 'D':
        out += datePatternPadded(date.dayOfYear(), count);
        break;
      case 'E':
        out += locale.dayName(date.dayOfWeek(), count >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
        break;
      case 'c':
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others
        // unchanged.
        out += datePatternPadded(date.dayOfWeek() % 7, count);
        break;
      case 'w':
        out += datePatternPadded(date.weekNumber(), count);
        break;
      case 'H':
        out += datePatternPadded(time.hour(), count);
        break;
      case 'h': {
        // Hours 0 and 12 both leave 0 here and print as 12; 13 prints as 1.
        const int hour = time.hour() % 12;
        out += datePatternPadded(hour == 0 ? 12 : hour, count);
        break;
      }
      case 'm':
        out += datePatternPadded(time.minute(), count);
        break;
      case 's':
        out += datePatternPadded(time.second(), count);
        break;
      case 'a':
        out += time.hour() < 12 ? locale.amText() : locale.pmText();
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace date_pattern
