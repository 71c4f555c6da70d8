#pragma once

#include <QString>

#include "core/json_fwd.h"

// The language tables: key -> text in insertion order, one embedded JSON file per
// language (":/i18n/en.json", ...). Each is read once, on first use, and never changed.
namespace i18n {

// The table of a language code ("en", "zh", "cs", "es"); an unknown code or a file that
// cannot be read gives an empty table. Throws std::invalid_argument when a file holds
// anything but an object of texts.
const nlohmann::ordered_json &languageTable(const QString &code);

// Reads one table from a JSON text (the same checks as the embedded files).
nlohmann::ordered_json parseLanguageTable(const QByteArray &json);

}  // namespace i18n
