#include "core/json_redact.h"

#include <algorithm>
#include <cctype>

namespace core {

bool isSensitiveKey(const std::string &key) {
  std::string lower = key;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("password") != std::string::npos || lower.find("passwd") != std::string::npos ||
         (lower.size() >= 3 && lower.compare(lower.size() - 3, 3, "pwd") == 0);
}

nlohmann::ordered_json redactSensitiveJson(const nlohmann::ordered_json &value) {
  if (value.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto &[key, item] : value.items()) {
      out[key] = isSensitiveKey(key) ? nlohmann::ordered_json("<redacted>") : redactSensitiveJson(item);
    }
    return out;
  }
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto &item : value) {
      out.push_back(redactSensitiveJson(item));
    }
    return out;
  }
  return value;
}

QString redactedJsonText(const nlohmann::ordered_json &value) {
  return QString::fromStdString(
      redactSensitiveJson(value).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString redactedJsonText(const QString &jsonText) {
  const std::string text = jsonText.toStdString();
  auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    return QStringLiteral("<unparsed body>");
  }
  return redactedJsonText(parsed);
}

}  // namespace core
