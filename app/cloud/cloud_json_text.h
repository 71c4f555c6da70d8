#pragma once

#include "core/json_fwd.h"

#include <QString>

namespace cloud {

// The value under key as text: a string as it is, any other value in its JSON form,
// the empty text when the key is missing or null.
QString jsonText(const nlohmann::ordered_json &object, const char *key);

}  // namespace cloud
