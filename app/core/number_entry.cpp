/*
 * Rewrites typed marks to points while a field is edited, and turns text into a number under the
 * same notion of a mark.
 */
#include "core/number_entry.h"

#include <QLocale>
#include <QObject>
#include <QVariant>

#include <cmath>

namespace number_entry {

bool isDecimalMark(QChar c) {
  return c == QLatin1Char('.') || c == QLatin1Char(',');
}

QString pointMarks(const QString &text) {
  QString marked = text;
  marked.replace(QLatin1Char(','), Point);
  return marked;
}

QString decimalEdit(const QString &oldText, const QString &nextText) {
  const QString text = pointMarks(nextText);
  // With "1.5" in the field, typing "," gives "1.5.", which has two points, so "1.5" comes back.
  return text.count(Point) > 1 ? oldText : text;
}

std::optional<double> readDecimal(const QString &text) {
  QString number;
  number.reserve(text.size());
  int digits = 0;
  bool mark = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Compared with ASCII digits only, so digits of other scripts are refused.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
    } else if (isDecimalMark(c) && !mark) {
      mark = true;
      number.append(Point);
      continue;
    } else if (i != 0 || (c != QLatin1Char('-') && c != QLatin1Char('+'))) {
      return std::nullopt;
    }
    number.append(c);
  }
  if (digits == 0) {
    // Reached by empty text, a lone sign or a lone mark.
    return std::nullopt;
  }
  bool ok = false;
  // The C locale reads the point the same way whatever the user's language.
  const double value = QLocale::c().toDouble(number, &ok);
  if (!ok || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

namespace {
constexpr char addressFieldProperty[] = "numberEntryAddressField";
}  // namespace

void markAddressField(QObject *field) {
  field->setProperty(addressFieldProperty, true);
}

bool isAddressField(const QObject *field) {
  // An unmarked field yields an invalid variant, which reads as false.
  return field->property(addressFieldProperty).toBool();
}

}  // namespace number_entry
