#pragma once

#include "core/json_fwd.h"

// Completing a language table from another one.
namespace TranslationFallback {

// A new table: table's entries in their order and with their texts (an empty text
// included), then every key of fallback that table lacks, in fallback's order.
nlohmann::ordered_json withFallback(const nlohmann::ordered_json &table,
                                    const nlohmann::ordered_json &fallback);

}  // namespace TranslationFallback
