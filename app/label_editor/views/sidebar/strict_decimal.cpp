/*
 * Checks the shape of a typed number by hand before letting Qt convert it, so forms that Qt would
 * accept but the fields must not are stopped early.
 */
#include "label_editor/views/sidebar/strict_decimal.h"

#include <QLocale>

#include <cmath>

namespace label_editor {

namespace {

// Counts the digits of text from pos on; pos moves past them.
int strictDecimalDigitRun(const QString &text, qsizetype &pos) {
  int digits = 0;
  while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
    ++pos;
    ++digits;
  }
  return digits;
}

}  // namespace

std::optional<double> readStrictDecimal(const QString &text) {
  qsizetype pos = 0;
  if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+'))
    ++pos;
  int digits = strictDecimalDigitRun(text, pos);
  if (pos < text.size() && text.at(pos) == u'.') {
    ++pos;
    digits += strictDecimalDigitRun(text, pos);
  }
  // Digits on both sides of the point count together: ".5" has one and passes, "." and "+" have
  // none. Anything left over, as in "5mm", fails too.
  if (digits == 0 || pos != text.size())
    return std::nullopt;
  bool ok = false;
  const double value = QLocale::c().toDouble(text, &ok);
  // A long enough run of digits has a valid shape yet exceeds a double.
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<qint64> readStrictInteger(const QString &text) {
  qsizetype pos = 0;
  if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+'))
    ++pos;
  if (strictDecimalDigitRun(text, pos) == 0 || pos != text.size())
    return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  // Catches overflow, as in 9223372036854775808, one above the largest qint64.
  if (!ok)
    return std::nullopt;
  return value;
}

}  // namespace label_editor
