#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

// The canonical form and order of a language table, which the checker demands and the
// i18n_tables format command writes.
namespace i18n {

// Keys that stand more than once at the top level of a JSON object text, in order
// (nlohmann merges them silently: first position, last text).
QStringList duplicateKeys(const QByteArray &json);

// The canonical bytes: UTF-8, non-ASCII unescaped, 2-space indent, one entry a line,
// ending with a line break.
QByteArray canonicalBytes(const nlohmann::ordered_json &table);

// The order a table's keys must have. English: the area lists' order, then keys no
// area lists in their present order. A translation: English order, each extra key
// right after its neighbour, then any other key in its present order.
QStringList expectedOrder(const QString &code, const nlohmann::ordered_json &table,
                          const nlohmann::ordered_json &english, const QStringList &areaKeys);

// The table rewritten in its expected order (nothing dropped, texts unchanged).
nlohmann::ordered_json ordered(const QString &code, const nlohmann::ordered_json &table,
                               const nlohmann::ordered_json &english, const QStringList &areaKeys);

}  // namespace i18n
