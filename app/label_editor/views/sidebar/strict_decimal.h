#pragma once

#include <QString>

#include <optional>

namespace label_editor {

// The one reader of numbers that users type into the editor's fields, in the C
// locale: an optional sign, digits, and optionally a point followed by digits (at
// least one digit in all). Anything else — "nan", "inf", exponents, hexadecimal,
// thousands separators, spaces — is not a number.
std::optional<double> readStrictDecimal(const QString &text);
// The same for whole numbers: an optional sign and digits only.
std::optional<qint64> readStrictInteger(const QString &text);

}  // namespace label_editor
