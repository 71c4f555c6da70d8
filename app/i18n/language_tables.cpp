/*
 * Loads a language's key-to-text table on first request, keeps it and its lookup index in the
 * active set, and lets tests swap that whole set. The public functions take one shared mutex and
 * then work through tableLocked and addTexts, which do not lock themselves. textIndex therefore
 * calls tableLocked and not languageTable, which would wait forever for the mutex already held. An
 * unknown code is cached as an empty table, so its index holds the English texts alone.
 */
#include "i18n/language_tables.h"

#include "core/outside_json.h"

#include <QFile>
#include <QMutex>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace i18n {

namespace {

// One set of tables with the indexes built from them. The embedded set lives for the
// whole run (lookups hand out references into its tables); a test's fixture set lives
// as long as its ScopedLanguageTables.
struct TableSet {
  bool embedded = true;
  QMap<QString, nlohmann::ordered_json> fixtures;
  // Each table is a heap object owned by the set, so a rehash of this map moves pointers and
  // leaves references handed out by languageTable valid.
  QHash<QString, nlohmann::ordered_json *> tables;
  QHash<QString, std::shared_ptr<const TextIndex>> indexes;

  ~TableSet() { qDeleteAll(tables); }
};

QMutex &tablesMutex() {
  static QMutex mutex;
  return mutex;
}

std::shared_ptr<TableSet> &activeSet() {
  static std::shared_ptr<TableSet> set = std::make_shared<TableSet>();
  return set;
}

// The caller must hold tablesMutex.
const nlohmann::ordered_json &tableLocked(TableSet &set, const QString &code) {
  if (auto it = set.tables.constFind(code); it != set.tables.cend()) {
    return **it;
  }
  auto *table = new nlohmann::ordered_json(nlohmann::ordered_json::object());
  if (!set.embedded) {
    *table = set.fixtures.value(code, nlohmann::ordered_json::object());
  } else if (QFile file(QStringLiteral(":/i18n/%1.json").arg(code)); file.open(QIODevice::ReadOnly)) {
    *table = parseLanguageTable(file.readAll());
  }
  set.tables.insert(code, table);
  return *table;
}

void addTexts(TextIndex &index, const nlohmann::ordered_json &table) {
  for (const auto &[key, text] : table.items()) {
    const QString k = QString::fromStdString(key);
    // The first text added for a key wins, so the language's own table has to be added before the
    // English one.
    if (!index.contains(k) && text.is_string()) {
      index.insert(k, QString::fromStdString(text.get<std::string>()));
    }
  }
}

}  // namespace

nlohmann::ordered_json parseLanguageTable(const QByteArray &json) {
  std::string why;
  const std::string_view text(json.constData(), size_t(json.size()));
  nlohmann::ordered_json table = core::parseOutsideJson(text, &why);
  if (table.is_discarded()) {
    // The parser's own message is passed on only for input nested too deeply; other syntax errors
    // get the fixed text.
    throw std::invalid_argument(core::jsonNestsDeeperThan(text)
                                    ? "language table is not valid JSON: " + why
                                    : std::string("language table is not valid JSON"));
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
  QMutexLocker lock(&tablesMutex());
  return tableLocked(*activeSet(), code);
}

std::shared_ptr<const TextIndex> textIndex(const QString &code) {
  QMutexLocker lock(&tablesMutex());
  TableSet &set = *activeSet();
  if (auto it = set.indexes.constFind(code); it != set.indexes.cend()) {
    return *it;
  }
  auto index = std::make_shared<TextIndex>();
  const nlohmann::ordered_json &own = tableLocked(set, code);
  index->reserve(static_cast<qsizetype>(own.size()));
  addTexts(*index, own);  // the language's own texts win, an empty one included
  if (code != QLatin1String("en")) {
    addTexts(*index, tableLocked(set, QStringLiteral("en")));
  }
  set.indexes.insert(code, index);
  return index;
}

ScopedLanguageTables::ScopedLanguageTables(const QMap<QString, nlohmann::ordered_json> &tables) {
  auto set = std::make_shared<TableSet>();
  set->embedded = false;
  set->fixtures = tables;
  QMutexLocker lock(&tablesMutex());
  // Holding the replaced set keeps its tables alive until the destructor puts it back, so nested
  // scopes must end in reverse order.
  _previous = activeSet();
  activeSet() = std::move(set);
}

ScopedLanguageTables::~ScopedLanguageTables() {
  QMutexLocker lock(&tablesMutex());
  activeSet() = std::static_pointer_cast<TableSet>(_previous);
}

}  // namespace i18n
