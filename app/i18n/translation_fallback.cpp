/*
 * Completes a copy of one language table from another; neither input changes.
 */
#include "i18n/translation_fallback.h"
#include <nlohmann/json.hpp>

namespace TranslationFallback {

nlohmann::ordered_json withFallback(const nlohmann::ordered_json &table,
                                    const nlohmann::ordered_json &fallback) {
  // Null or any other non-object counts as an empty table.
  nlohmann::ordered_json completed = table.is_object() ? table : nlohmann::ordered_json::object();
  if (!fallback.is_object()) {
    return completed;
  }
  for (const auto &[key, text] : fallback.items()) {
    // Compares top-level keys only; nested objects are not merged.
    if (!completed.contains(key)) {
      completed[key] = text;
    }
  }
  return completed;
}

}  // namespace TranslationFallback
