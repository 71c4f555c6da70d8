#pragma once

#include <QString>

#include "core/json_fwd.h"

// Masking of password-like values before a JSON value or body reaches a log or the
// console. The text sent to a printer is never masked.
namespace core {

// Whether a key names a password: its lower-cased text contains "password" or
// "passwd", or ends with "pwd".
bool isSensitiveKey(const std::string &key);

// A copy in which the value of every sensitive key, at any depth and inside lists,
// is the text "<redacted>"; key order is kept.
nlohmann::ordered_json redactSensitiveJson(const nlohmann::ordered_json &value);

// The compact JSON text of the masked value.
QString redactedJsonText(const nlohmann::ordered_json &value);
// The same for a JSON text; text that is not JSON is returned as "<unparsed body>"
// so that nothing unmasked slips through.
QString redactedJsonText(const QString &jsonText);

// Masks, inside free text such as a log message, the value of every quoted JSON key
// that is sensitive ("userPassword":"x" becomes "userPassword":"<redacted>"), so a
// body logged as text is masked too. Text without such keys is returned unchanged.
QString redactSensitiveJsonInText(const QString &text);

}  // namespace core
