/*
 * Reads one member of an ordered JSON object as text: jsonScalarText first turns away a list or an
 * object and leaves the rest to jsonText, so 5 gives "5" while {"a":1} gives none.
 */
#include "cloud/cloud_json_text.h"

#include <nlohmann/json.hpp>

namespace cloud {

QString jsonText(const nlohmann::ordered_json &object, const char *key) {
  if (!object.is_object()) {
    return {};
  }
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) {
    return {};
  }
  return it->is_string() ? QString::fromStdString(it->get<std::string>())
                         : QString::fromStdString(it->dump());
}

std::optional<QString> jsonScalarText(const nlohmann::ordered_json &object, const char *key) {
  if (object.is_object()) {
    const auto it = object.find(key);
    if (it != object.end() && it->is_structured()) {
      return std::nullopt;
    }
  }
  return jsonText(object, key);
}

}  // namespace cloud
