#pragma once

#include <QChar>
#include <QString>

class QObject;

#include <optional>

// The one number-entry rule of the program, for every field that takes a decimal
// number, in both layouts: a "," or a "." typed is the decimal mark (many languages
// write a comma), a value holds one mark, and the field shows and keeps "." — the form
// every setting is stored and sent in. The fields' own filters (digits, sign, length,
// decimals) run after it.
namespace number_entry {

inline constexpr QChar Point = QLatin1Char('.');

// Whether c is typed as the decimal mark.
bool isDecimalMark(QChar c);

// The text with every mark written ".". Only for a field whose own rule answers an edit
// it does not take by emptying itself (that answer then holds for a second mark too).
QString pointMarks(const QString &text);

// The text an edit of a decimal field from oldText to nextText leaves: every mark is
// ".", and an edit that would give the value a second mark is refused (oldText stays,
// so nothing typed before the mark is lost and no digit moves).
QString decimalEdit(const QString &oldText, const QString &nextText);

// A number as a user types it: an optional sign, digits, and optionally one mark ("."
// or ",") followed by digits, with at least one digit. Anything else (spaces,
// exponents, "nan", a thousands separator next to a mark) is no number.
std::optional<double> readDecimal(const QString &text);

// A field that takes digits and points but no number (an IPv4 address) says so: the
// rule is not for it, and the check that walks the program's number fields passes it by.
void markAddressField(QObject *field);
bool isAddressField(const QObject *field);

}  // namespace number_entry
