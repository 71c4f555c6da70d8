/*
 * Finds repeated top-level keys in a JSON text, writes a table's bytes, and works out and applies
 * the order of its keys. expectedOrder builds a master list from the area keys or from English,
 * using the extras and moved blocks of table_rules, and ordered copies the entries in that
 * sequence. The functions share no state and leave their inputs unchanged.
 */
#include "i18n/checker/table_format.h"

#include "i18n/checker/table_rules.h"

#include "core/outside_json.h"

#include <QSet>

#include <nlohmann/json.hpp>

namespace i18n {

QStringList duplicateKeys(const QByteArray &json) {
  QSet<QString> seen;
  QStringList duplicates;
  auto callback = [&](int depth, nlohmann::ordered_json::parse_event_t event,
                      nlohmann::ordered_json &parsed) {
    // Keys of the outermost object arrive at depth 1, those of nested objects deeper. A key that
    // stands three times is listed twice.
    if (event == nlohmann::ordered_json::parse_event_t::key && depth == 1) {
      const QString key = QString::fromStdString(parsed.get<std::string>());
      if (seen.contains(key)) {
        duplicates.append(key);
      }
      seen.insert(key);
    }
    return true;
  };
  if (core::jsonNestsDeeperThan(std::string_view(json.constData(), size_t(json.size())))) {
    return duplicates;  // refused by the reader, which says why
  }
  try {
    const auto parsed =
        nlohmann::ordered_json::parse(json.constData(), json.constData() + json.size(), callback);
    (void)parsed;
  } catch (const nlohmann::json::exception &) {
    // not JSON: the reader reports that
  }
  return duplicates;
}

QByteArray canonicalBytes(const nlohmann::ordered_json &table) {
  // dump throws if a text is not valid UTF-8.
  return QByteArray::fromStdString(table.dump(2)) + '\n';
}

QStringList expectedOrder(const QString &code, const nlohmann::ordered_json &table,
                          const nlohmann::ordered_json &english, const QStringList &areaKeys) {
  QStringList master;
  if (code == QLatin1String("en")) {
    master = areaKeys;
  } else {
    for (const auto &[key, text] : english.items()) {
      master.append(QString::fromStdString(key));
    }
    // Each extra stands right after its neighbour (a neighbour may itself be an extra);
    // one whose neighbour English lacks goes to the end with the other keys.
    for (const auto &[extra, neighbour] : table_rules::extraKeys(code)) {
      if (const qsizetype at = master.indexOf(neighbour); at >= 0) {
        master.insert(at + 1, extra);
      }
    }
    // This follows the extras because a block may name one, as the Chinese list does with
    // changeCursorTips1.
    for (const table_rules::KeyBlock &block : table_rules::movedBlocks(code)) {
      if (!master.contains(block.anchor)) {
        continue;
      }
      for (const QString &key : block.keys) {
        master.removeAll(key);
      }
      // Look the anchor up after the removals, which shift it: file, cut, copy with the block
      // file, copy shrinks to cut, then becomes cut, file, copy.
      qsizetype at = master.indexOf(block.anchor) + 1;
      for (const QString &key : block.keys) {
        master.insert(at++, key);
      }
    }
  }
  QStringList order;
  QSet<QString> placed;
  for (const QString &key : master) {
    if (!placed.contains(key) && table.contains(key.toStdString())) {
      order.append(key);
      placed.insert(key);
    }
  }
  for (const auto &[key, text] : table.items()) {
    const QString k = QString::fromStdString(key);
    if (!placed.contains(k)) {
      order.append(k);
      placed.insert(k);
    }
  }
  return order;
}

nlohmann::ordered_json ordered(const QString &code, const nlohmann::ordered_json &table,
                               const nlohmann::ordered_json &english, const QStringList &areaKeys) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const QString &key : expectedOrder(code, table, english, areaKeys)) {
    const std::string k = key.toStdString();
    // ordered_json appends a new key at the end, so the insertion order is the written order.
    out[k] = table.at(k);
  }
  return out;
}

}  // namespace i18n
