#pragma once

#include "core/json_fwd.h"

#include <QString>

#include <optional>

namespace cloud {

// The value under key as text: a string as it is, any other value in its JSON form,
// the empty text when the key is missing or null.
QString jsonText(const nlohmann::ordered_json &object, const char *key);

// The value under key as a single text: a string as it is, a number or a boolean in
// its JSON form, the empty text when the key is missing or null; none for a list or
// an object, which stand for no text at all.
std::optional<QString> jsonScalarText(const nlohmann::ordered_json &object, const char *key);

}  // namespace cloud
