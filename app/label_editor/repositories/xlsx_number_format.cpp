/*
 * Turns a number and a spreadsheet format code into the text a cell shows. format() splits the
 * code at its semicolons, turns each section into tokens and keeps the result in a cache per
 * thread, then picks one section by the sign of the value. The tokens go to one of two renderers,
 * one for dates and times and one for numbers, and neither looks at the code string again. Codes
 * that ask for no special form, and dates outside the calendar range, fall back to the General
 * text.
 */
#include "label_editor/repositories/xlsx_number_format.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <array>
#include <cmath>
#include <vector>

namespace xlsx_number_format {

namespace {

// `digit` stands for the three placeholders 0, # and ?, and the token's text tells them apart.
// `elapsed` is a bracketed unit such as [h], which counts on past a day, while `date` is a plain
// letter run.
enum class Kind { literal, date, ampm, elapsed, digit, point, comma, percent, exponent, text, general };

// A run of letters is one token: "yyyy" becomes date, "y", count 4. Digit placeholders stay one
// token each, because numberSectionText fills them one by one.
struct Token {
  Kind kind;
  QString text;   // literal text; the placeholder character; the date letter
  int count = 1;  // letters of a date token
  bool expPlus = false;
};

// Sections split at ';' outside quotes, escapes and brackets.
QStringList sections(const QString &code) {
  // The result has at least one part, since the last one is appended even when empty; format()
  // relies on this when it takes the first section. Quotes, backslashes and brackets stay in the
  // parts because tokens() has to read them again.
  QStringList parts;
  QString current;
  bool quoted = false;
  bool bracket = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    // Both characters are copied at once, so an escaped semicolon does not split the code and an
    // escaped quote does not open a quotation. A backslash at the very end has nothing to escape
    // and is copied as it is.
    if (!quoted && !bracket && c == u'\\' && i + 1 < code.size()) {
      current += c;
      current += code[++i];
      continue;
    }
    if (!bracket && c == u'"')
      quoted = !quoted;
    else if (!quoted && c == u'[')
      bracket = true;
    else if (!quoted && c == u']')
      bracket = false;
    if (!quoted && !bracket && c == u';') {
      parts << current;
      current.clear();
      continue;
    }
    current += c;
  }
  parts << current;
  return parts;
}

// "e" counts as a year letter here, so tokens() must test for an exponent such as "E+" before it
// asks this function.
bool isDateLetter(QChar c) {
  const QChar l = c.toLower();
  return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's' || l == u'e';
}

// Scans from left to right, and the order of the branches matters. "AM/PM" and "General" are tried
// before the date letters, as their M and e would otherwise be read as a month and a year.
// "d-mmm-yy" gives date d (1), literal "-", date m (3), literal "-", date y (2).
std::vector<Token> tokens(const QString &section) {
  std::vector<Token> out;
  // Neighbouring literal pieces are joined into one token, whether they came from quotes, escapes
  // or plain characters.
  const auto literal = [&](const QString &text) {
    if (!out.empty() && out.back().kind == Kind::literal)
      out.back().text += text;
    else
      out.push_back({Kind::literal, text});
  };
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    const QChar l = c.toLower();
    if (c == u'"') {
      // Without a closing quote the rest of the section is the literal, and setting i to the
      // section's size ends the loop.
      const qsizetype end = section.indexOf(u'"', i + 1);
      literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
      i = end < 0 ? section.size() : end;
    } else if (c == u'\\' && i + 1 < section.size()) {
      literal(section.mid(++i, 1));
    } else if (c == u'_' && i + 1 < section.size()) {
      // The underscore asks for a gap as wide as the next character; one space stands for it, so
      // "_)" gives a single space.
      literal(QStringLiteral(" "));
      ++i;
    } else if (c == u'*' && i + 1 < section.size()) {
      ++i;  // fills the column: nothing on a label
    } else if (c == u'[') {
      const qsizetype end = section.indexOf(u']', i + 1);
      const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
      i = end < 0 ? section.size() : end;
      static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
      // The pattern accepts one letter repeated, so "[hh]" is elapsed hours with count 2. Of a "$"
      // bracket the part before the hyphen is kept: "[$€-407]" gives "€" and "[$-409]" gives an
      // empty literal.
      if (elapsed.match(inside).hasMatch())
        out.push_back({Kind::elapsed, inside.left(1).toLower(), int(inside.size())});
      else if (inside.startsWith(u'$'))
        literal(inside.mid(1).section(u'-', 0, 0));  // a currency or locale mark
      // colours and conditions show nothing
    } else if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      // The text is stored in capitals however the code spells it, so the renderer can compare it
      // exactly. The loop's own step adds the fifth character to the four skipped here.
      out.push_back({Kind::ampm, QStringLiteral("AM/PM")});
      i += 4;
    } else if (section.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
      out.push_back({Kind::ampm, QStringLiteral("A/P")});
      i += 2;
    } else if (section.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
      out.push_back({Kind::general, {}});
      i += 6;
    } else if (l == u'e' && i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      out.push_back({Kind::exponent, {}, 1, section[i + 1] == u'+'});
      ++i;
    } else if (isDateLetter(c)) {
      // The run is compared in lower case, so "YYyy" is one token of four letters.
      int n = 1;
      while (i + n < section.size() && section[i + n].toLower() == l)
        ++n;
      // An "e" is stored as "y", which leaves the renderer one year letter to handle.
      out.push_back({Kind::date, QString(l == u'e' ? QChar(u'y') : l), n});
      i += n - 1;
    } else if (c == u'0' || c == u'#' || c == u'?') {
      out.push_back({Kind::digit, QString(c)});
    } else if (c == u'.') {
      out.push_back({Kind::point, {}});
    } else if (c == u',') {
      out.push_back({Kind::comma, {}});
    } else if (c == u'%') {
      out.push_back({Kind::percent, {}});
    } else if (c == u'@') {
      out.push_back({Kind::text, {}});
    } else {
      literal(QString(c));
    }
  }
  return out;
}

// One date, elapsed or AM/PM token makes the whole section a date. Quoted words are literals by
// now, so the letters of 0 "days" do not count.
bool isDateSection(const std::vector<Token> &ts) {
  for (const Token &t : ts)
    if (t.kind == Kind::date || t.kind == Kind::ampm || t.kind == Kind::elapsed)
      return true;
  return false;
}

// Looks at the stored text and not at the double, since the digits a double cannot hold survive
// only there. Accepts one sign and ASCII digits; an empty text, a lone "-", "1.0" and "1E5" are
// refused.
bool isIntegerLiteral(const QString &stored) {
  const QString text = stored.trimmed();
  qsizetype i = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
  if (i >= text.size())
    return false;
  for (; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9')
      return false;
  return true;
}

// What General shows: 15 significant digits, integers longer than that as stored.
QString generalText(const QString &stored, double value) {
  if (isIntegerLiteral(stored)) {
    QString digits = stored.trimmed();
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
      digits.remove(0, 1);
    // The last digit is kept, so "000" becomes "0" and "007" becomes "7". A minus before a zero is
    // dropped below, so "-0" reads "0".
    while (digits.size() > 1 && digits.startsWith(u'0'))
      digits.remove(0, 1);
    return (negative && digits != u"0" ? QStringLiteral("-") : QString()) + digits;
  }
  if (!std::isfinite(value))
    return stored;
  // Fifteen digits hide the binary remainder of a sum: 0.30000000000000004 comes out as "0.3".
  QString text = QString::number(value, 'g', 15);
  if (text.contains(u'e')) {
    // 1.5E+21, as spreadsheets write it
    QString mantissa = text.section(u'e', 0, 0);
    // The sign is written apart from the digits, which are padded to two: "1.5e-07" is read as -7
    // and gives "1.5E-07".
    const int exponent = text.section(u'e', 1).toInt();
    return mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
           QString::number(std::abs(exponent)).rightJustified(2, u'0');
  }
  return text;
}

const std::array<const char *, 12> kMonths = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
// Starts with Monday because QDate::dayOfWeek() returns 1 for Monday; the lookup subtracts one.
const std::array<const char *, 7> kDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};

// Expects a finite serial between 0 and kLastSerialDay, which format() checks before the call. The
// day part selects the date and the fraction is the time: 1.5 in the 1900 system is 1 January
// 1900, 12:00.
QString dateSectionText(const std::vector<Token> &ts, double serial, bool date1904) {
  // Fractional second digits: the zeros after a point that follows the seconds.
  int fraction = 0;
  // "mm:ss.00" gives a fraction of 2. A point elsewhere, as in "dd.mm.yyyy", leaves it at 0 and is
  // a plain dot.
  for (size_t i = 0; i + 1 < ts.size(); ++i)
    if (ts[i].kind == Kind::point && i > 0 && (ts[i - 1].text == u"s")) {
      for (size_t j = i + 1; j < ts.size() && ts[j].kind == Kind::digit; ++j)
        ++fraction;
    }
  const double unit = std::pow(10.0, fraction);
  // Rounds once, at the finest unit shown, before the value is split, so that a carry reaches the
  // day. 0.999999 is 86399.9136 seconds; without fraction digits it rounds to 86400, which is the
  // next day at 00:00:00 and not a 60th second.
  const long long ticks = std::llround(serial * 86400.0 * unit);  // of 10^-fraction s
  const long long totalSeconds = ticks / qint64(unit);
  const long long days = totalSeconds / 86400;
  const long long secondOfDay = totalSeconds % 86400;
  const QDate date = serialDate(days, date1904);
  const int hour = int(secondOfDay / 3600);
  const int minute = int(secondOfDay / 60 % 60);
  const int second = int(secondOfDay % 60);
  bool twelve = false;
  // Has to run before any output, as the AM/PM mark usually stands after the hour it changes.
  for (const Token &t : ts)
    twelve = twelve || t.kind == Kind::ampm;

  // An "m" right after hours or right before seconds counts minutes.
  const auto neighbour = [&](size_t i, int step) -> QString {
    // Steps over separators such as ":" to the nearest date or elapsed token and returns its
    // letter, or an empty text at either end. An elapsed "[h]" also returns "h", so the "mm" of
    // "[h]:mm" counts minutes.
    for (long long j = static_cast<long long>(i) + step; j >= 0 && j < static_cast<long long>(ts.size());
         j += step)
      if (ts[size_t(j)].kind == Kind::date || ts[size_t(j)].kind == Kind::elapsed)
        return ts[size_t(j)].text;
    return {};
  };
  QString out;
  for (size_t i = 0; i < ts.size(); ++i) {
    const Token &t = ts[i];
    const auto padded = [&](long long v) {
      return QString::number(v).rightJustified(std::min(t.count, 2), u'0');
    };
    switch (t.kind) {
      case Kind::literal:
        out += t.text;
        break;
      case Kind::ampm:
        out += t.text == u"A/P" ? (hour < 12 ? QStringLiteral("A") : QStringLiteral("P"))
                                : (hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
        break;
      case Kind::elapsed: {
        // Elapsed units come from the whole serial and do not wrap at a day: 1.5 shows 36 for
        // "[h]".
        const long long whole = t.text == u"h"   ? totalSeconds / 3600
                                : t.text == u"m" ? totalSeconds / 60
                                                 : totalSeconds;
        out += QString::number(whole).rightJustified(t.count, u'0');
        break;
      }
      case Kind::point:
        out += u'.';
        // Moves i past the digit placeholders too, otherwise the default branch would print them
        // after the fraction.
        for (size_t j = i + 1; j < ts.size() && ts[j].kind == Kind::digit; ++j, ++i)
          ;
        // The remainder of the ticks is the fraction of the second: 12.3 seconds with two places
        // are 1230 ticks, and 1230 % 100 gives "30".
        if (fraction > 0)
          out += QString::number(ticks % qint64(unit)).rightJustified(fraction, u'0');
        break;
      case Kind::date: {
        const QString &letter = t.text;
        if (letter == u"y") {
          out += t.count <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0')
                              : QString::number(date.year());
        } else if (letter == u"m" && t.count <= 2 && (neighbour(i, -1) == u"h" || neighbour(i, 1) == u"s")) {
          out += padded(minute);
        } else if (letter == u"m") {
          // Reached when no hour stands before and no second behind. In "m/d/yyyy h:mm" the first
          // m has d as its neighbour and is the month; the second follows h and has become
          // minutes. Three letters give "Jan", four the full name, five or more its first letter.
          const QString name = QString::fromLatin1(kMonths[size_t(date.month() - 1)]);
          out += t.count <= 2   ? padded(date.month())
                 : t.count == 3 ? name.left(3)
                 : t.count == 4 ? name
                                : name.left(1);
        } else if (letter == u"d") {
          const QString name = QString::fromLatin1(kDays[size_t(date.dayOfWeek() - 1)]);
          out += t.count <= 2 ? padded(date.day()) : t.count == 3 ? name.left(3) : name;
        } else if (letter == u"h") {
          // On the twelve-hour clock 0 and 12 both show 12, and 13 shows 1.
          out += padded(twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour);
        } else if (letter == u"s") {
          out += padded(second);
        }
        break;
      }
      default:
        out += t.text;
        break;
    }
  }
  return out;
}

QString numberSectionText(const std::vector<Token> &ts, const QString &stored, double value, bool autoSign) {
  bool general = false;
  int percents = 0;
  // firstDigit starts at the token count, which doubles as the sign that no placeholder was found.
  size_t firstDigit = ts.size(), lastDigit = 0;
  for (size_t i = 0; i < ts.size(); ++i) {
    general = general || ts[i].kind == Kind::general;
    percents += ts[i].kind == Kind::percent;
    if (ts[i].kind == Kind::digit) {
      firstDigit = std::min(firstDigit, i);
      lastDigit = i;
    }
  }
  const QString sign = autoSign && value < 0 ? QStringLiteral("-") : QString();
  if (general || firstDigit == ts.size()) {
    QString out;
    for (const Token &t : ts)
      out += t.kind == Kind::general   ? generalText(stored, std::fabs(value))
             : t.kind == Kind::literal ? t.text
             : t.kind == Kind::percent ? QStringLiteral("%")
                                       : QString();
    return sign + out;
  }
  // The placeholders of the integer part, the fraction and the exponent.
  std::vector<QChar> integer, fractionDigits, exponentDigits;
  bool grouping = false, afterPoint = false, afterExp = false, expPlus = false, hasExp = false;
  int scaleDown = 0;
  // A comma between placeholders means grouping, while one after the last placeholder scales; this
  // loop therefore stops at lastDigit. "#,##0," has both, and 1234567 becomes 1234.567, then
  // "1,235".
  for (size_t i = firstDigit; i <= lastDigit; ++i) {
    const Token &t = ts[i];
    if (t.kind == Kind::digit)
      (afterExp ? exponentDigits : afterPoint ? fractionDigits : integer).push_back(t.text[0]);
    else if (t.kind == Kind::point && !afterExp)
      afterPoint = true;
    else if (t.kind == Kind::exponent)
      afterExp = hasExp = true, expPlus = t.expPlus;
    else if (t.kind == Kind::comma && !afterPoint && !afterExp)
      grouping = true;
    else if (t.kind == Kind::literal && t.text.contains(u'/'))
      return sign + generalText(stored, std::fabs(value));  // fractions: not drawn as such
  }
  for (size_t i = lastDigit + 1; i < ts.size() && ts[i].kind == Kind::comma; ++i)
    ++scaleDown;  // "0," shows thousands
  // A percent sign multiplies by 100, so 0.256 with "0.0%" gives "25.6%". The sign is left out
  // here, so the digit work below sees no minus.
  double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scaleDown);
  const int places = int(fractionDigits.size());
  int exponent = 0;
  if (hasExp && v != 0) {
    // The exponent is kept a multiple of the number of integer placeholders. With "##0.0E+0" the
    // step is 3: 12345 has exponent 4, lowered to 3, and shows "12.3E+3".
    const int step = std::max<int>(1, int(integer.size()));
    exponent = int(std::floor(std::log10(v)));
    // C++ gives a negative remainder for a negative exponent, so the step is added and the
    // remainder taken again: -4 with step 3 becomes -6, not -3.
    exponent -= ((exponent % step) + step) % step;
    v /= std::pow(10.0, exponent);
    // Rounding to the shown places can add a digit. 9.996 with "0.00E+00" would print 10.00, so
    // the exponent goes up by one and the result is "1.00E+01".
    if (QString::number(v, 'f', places).section(u'.', 0, 0).size() > step) {
      exponent += step;
      v /= std::pow(10.0, step);
    }
  }
  QString whole, part;
  const QString digits = stored.trimmed().remove(u'-').remove(u'+');
  // The stored digits can stand in for the number only while nothing scales it or asks for
  // decimals; in the other cases the double is used.
  if (!hasExp && places == 0 && percents == 0 && scaleDown == 0 && isIntegerLiteral(stored) &&
      digits.size() > 15) {
    whole = digits;  // more digits than a double holds: as stored
  } else {
    const QString fixed = QString::number(v, 'f', places);
    whole = fixed.section(u'.', 0, 0);
    part = fixed.section(u'.', 1);
  }
  // A zero before the point is dropped here and comes back only through a "0" placeholder: 0.5
  // shows ".50" with "#.00" and "0.50" with "0.00".
  while (whole.startsWith(u'0'))
    whole.remove(0, 1);
  // Integer placeholders from the right; the leftmost takes the digits left over.
  QString intText;
  qsizetype next = whole.size();
  for (qsizetype p = qsizetype(integer.size()) - 1; p >= 0; --p) {
    if (next > 0) {
      intText.prepend(p == 0 ? whole.left(next) : whole.mid(next - 1, 1));
      next = p == 0 ? 0 : next - 1;
    } else if (integer[size_t(p)] == u'0') {
      intText.prepend(u'0');
    } else if (integer[size_t(p)] == u'?') {
      intText.prepend(u' ');
    }
  }
  if (integer.empty())
    intText = whole;
  if (grouping) {
    QString grouped;
    int n = 0;
    for (qsizetype i = intText.size() - 1; i >= 0; --i) {
      grouped.prepend(intText[i]);
      // A comma goes in only between two digits, so the spaces of "?" placeholders get none.
      // Padding zeros do count: 5 with "0,000" gives "0,005".
      if (intText[i].isDigit() && ++n % 3 == 0 && i > 0 && intText[i - 1].isDigit())
        grouped.prepend(u',');
    }
    intText = grouped;
  }
  // Trailing zeros of optional fraction places go ('#') or turn to spaces ('?').
  for (qsizetype i = part.size() - 1; i >= 0 && part[i] == u'0' && fractionDigits[size_t(i)] != u'0'; --i)
    part[i] = fractionDigits[size_t(i)] == u'?' ? u' ' : QChar();
  // Null characters mark the dropped "#" places. 1.5 with "0.0##" has the fraction "500", of which
  // "5" remains.
  part.remove(QChar());
  QString number = intText;
  // The point is written even when no fraction digit is left, so 5 with "0.##" gives "5.".
  if (afterPoint)
    number += u'.' + part;
  if (hasExp) {
    QString e = QString::number(std::abs(exponent));
    int minimum = 0;
    // The zeros of the exponent set its least width: "E+00" writes 3 as "03".
    for (QChar c : exponentDigits)
      minimum += c == u'0';
    number += u'E' +
              QString(exponent < 0 ? QStringLiteral("-")
                      : expPlus    ? QStringLiteral("+")
                                   : QString()) +
              e.rightJustified(minimum, u'0');
  }
  QString out;
  // The finished number takes the place of the first placeholder, and the tokens up to the last
  // one are skipped because it already contains them. Around it literals and percent signs are
  // written, so "(#,##0)" keeps its parentheses, while scaling commas print nothing.
  for (size_t i = 0; i < ts.size(); ++i) {
    if (i == firstDigit)
      out += number;
    if (i >= firstDigit && i <= lastDigit)
      continue;
    const Token &t = ts[i];
    if (t.kind == Kind::literal)
      out += t.text;
    else if (t.kind == Kind::percent)
      out += u'%';
  }
  return sign + out;
}

}  // namespace

// In the 1900 system serial 59 is 28 February and 61 is 1 March 1900. Serial 60 names the day that
// never was and is shown as 28 February; serial 0 gives 30 December 1899. In the 1904 system
// serial 0 is 1 January 1904.
QDate serialDate(long long days, bool date1904) {
  if (date1904)
    return QDate(1904, 1, 1).addDays(days);
  if (days >= 61)
    return QDate(1899, 12, 30).addDays(days);
  if (days >= 1)
    return QDate(1899, 12, 31).addDays(days == 60 ? 59 : days);
  return QDate(1899, 12, 30);
}

QString builtInCode(int id) {
  static const QHash<int, QString> codes = {
      {1, "0"},
      {2, "0.00"},
      {3, "#,##0"},
      {4, "#,##0.00"},
      {9, "0%"},
      {10, "0.00%"},
      {11, "0.00E+00"},
      {12, "# ?/?"},
      {13, "# ?\?/??"},
      {14, "m/d/yyyy"},
      {15, "d-mmm-yy"},
      {16, "d-mmm"},
      {17, "mmm-yy"},
      {18, "h:mm AM/PM"},
      {19, "h:mm:ss AM/PM"},
      {20, "h:mm"},
      {21, "h:mm:ss"},
      {22, "m/d/yyyy h:mm"},
      {37, "#,##0 ;(#,##0)"},
      {38, "#,##0 ;[Red](#,##0)"},
      {39, "#,##0.00;(#,##0.00)"},
      {40, "#,##0.00;[Red](#,##0.00)"},
      {45, "mm:ss"},
      {46, "[h]:mm:ss"},
      {47, "mm:ss.0"},
      {48, "##0.0E+0"},
      {49, "@"},
  };
  return codes.value(id);
}

QString format(const QString &stored, double value, const QString &code, bool date1904) {
  if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || code == u"@")
    return generalText(stored, value);
  // A workbook has a few formats for many cells: each is read once a thread.
  thread_local QHash<QString, std::vector<std::vector<Token>>> parsed;
  // The tokens depend on the code alone, not on the value or the date system, so the code is a
  // sufficient key. One cache per thread needs no lock.
  auto found = parsed.find(code);
  if (found == parsed.end()) {
    std::vector<std::vector<Token>> all;
    for (const QString &part : sections(code))
      all.push_back(tokens(part));
    found = parsed.insert(code, std::move(all));
  }
  const std::vector<std::vector<Token>> &parts = *found;
  // Zero has its own section only when there are three, otherwise it uses the first. -5 with
  // "#,##0 ;(#,##0)" takes the second section and shows "(5)".
  size_t chosen = 0;
  if (parts.size() >= 3 && value == 0)
    chosen = 2;
  else if (parts.size() >= 2 && value < 0)
    chosen = 1;
  const std::vector<Token> &ts = parts[chosen];
  if (isDateSection(ts)) {
    // dateSectionText has no checks of its own, so values that name no calendar day are turned
    // away here and shown as plain numbers.
    if (!std::isfinite(value) || value < 0 || value > kLastSerialDay)
      return generalText(stored, value);
    return dateSectionText(ts, value, date1904);
  }
  // A section of its own for negative numbers writes its own sign.
  return numberSectionText(ts, stored, chosen == 0 ? value : std::fabs(value), chosen == 0);
}

}  // namespace xlsx_number_format
