#pragma once

#include <QString>

#include <optional>

class ApiException;

namespace zantor_error_text {

// The display text of a cloud error in the current language: the code's text, or the
// fallback unchanged for a code without one.
QString zantorErrorText(const ApiException &e, const QString &fallback);
// The translation key of the code, or none.
std::optional<QString> keyForCode(const QString &code);

}  // namespace zantor_error_text

// The password rule of registration and password reset.
namespace ZantorPasswordRule {

// None for an acceptable password, else the display text: empty, or fewer than 8
// UTF-16 units, or more than 72 bytes of UTF-8 (the back end's bcrypt limit).
std::optional<QString> validate(const QString &password);

}  // namespace ZantorPasswordRule
