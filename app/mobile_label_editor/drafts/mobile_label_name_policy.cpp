/*
 * Reduces a label name to its stored form. The JSON overload only produces text and leaves
 * trimming and the untitled check to the QString overload.
 */
#include "mobile_label_editor/drafts/mobile_label_name_policy.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {
// The untitled names of the four UI languages.
const std::array<QString, 4> &untitledNames() {
  static const std::array<QString, 4> kNames = {
      QStringLiteral("未命名标签"), QStringLiteral("Untitled Label"), QStringLiteral("Etiqueta sin título"),
      QStringLiteral("Nepojmenovaný štítek")};
  return kNames;
}
}  // namespace

QString MobileLabelNamePolicy::normalize(const QString &name) {
  const QString trimmed = name.trimmed();
  for (const QString &untitled : untitledNames()) {
    // The match is exact and case-sensitive: " Untitled Label " gives "", while "untitled label"
    // is kept.
    if (trimmed == untitled) {
      return {};
    }
  }
  return trimmed;
}

QString MobileLabelNamePolicy::normalize(const nlohmann::ordered_json &value) {
  if (value.is_null()) {
    return {};
  }
  // Non-strings use their JSON text, so 12 becomes "12".
  return normalize(value.is_string() ? QString::fromStdString(value.get<std::string>())
                                     : QString::fromStdString(value.dump()));
}
