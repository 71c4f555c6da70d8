#include "i18n/language_tables.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace i18n {

nlohmann::ordered_json parseLanguageTable(const QByteArray &json) {
  nlohmann::ordered_json table;
  try {
    table = nlohmann::ordered_json::parse(json.constData(), json.constData() + json.size());
  } catch (const nlohmann::json::exception &) {
    throw std::invalid_argument("language table is not valid JSON");
  }
  if (!table.is_object()) {
    throw std::invalid_argument("language table is not an object");
  }
  for (const auto &[key, text] : table.items()) {
    if (!text.is_string()) {
      throw std::invalid_argument("language table entry is not a text: " + key);
    }
  }
  return table;
}

const nlohmann::ordered_json &languageTable(const QString &code) {
  static QMutex mutex;
  static QHash<QString, nlohmann::ordered_json *> tables;
  QMutexLocker lock(&mutex);
  if (auto it = tables.constFind(code); it != tables.cend()) {
    return **it;
  }
  // Kept for the whole run: lookups hand out references into the tables.
  auto *table = new nlohmann::ordered_json(nlohmann::ordered_json::object());
  QFile file(QStringLiteral(":/i18n/%1.json").arg(code));
  if (file.open(QIODevice::ReadOnly)) {
    *table = parseLanguageTable(file.readAll());
  }
  tables.insert(code, table);
  return *table;
}

}  // namespace i18n
