#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include "core/json_fwd.h"

#include <memory>

// The language tables: key -> text in insertion order, one embedded JSON file per
// language (":/i18n/en.json", ...). Each is read once, on first use, and never changed.
namespace i18n {

// The table of a language code ("en", "zh", "cs", "es"); an unknown code or a file that
// cannot be read gives an empty table. Throws std::invalid_argument when a file holds
// anything but an object of texts.
const nlohmann::ordered_json &languageTable(const QString &code);

// Reads one table from a JSON text (the same checks as the embedded files).
nlohmann::ordered_json parseLanguageTable(const QByteArray &json);

// A language's texts completed from English, by key: what a lookup probes. Built once
// per language beside the ordered tables (which stay for the provider and the export).
using TextIndex = QHash<QString, QString>;
std::shared_ptr<const TextIndex> textIndex(const QString &code);

// For tests: while it lives, the tables are these (by language code) instead of the
// embedded files, so lookups are tested on fixtures that do not change as the real
// tables fill up. A code it lacks has an empty table. Not nestable across threads.
class ScopedLanguageTables {
 public:
  explicit ScopedLanguageTables(const QMap<QString, nlohmann::ordered_json> &tables);
  ~ScopedLanguageTables();
  ScopedLanguageTables(const ScopedLanguageTables &) = delete;
  ScopedLanguageTables &operator=(const ScopedLanguageTables &) = delete;

 private:
  std::shared_ptr<void> _previous;
};

}  // namespace i18n
