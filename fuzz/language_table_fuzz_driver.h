#pragma once

// First: the readers' headers take the JSON type by value.
#include <nlohmann/json.hpp>

#include "i18n/language_tables.h"
#include "i18n/text_fill.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>
#include <vector>

// A language table as the program reads it (the embedded tables are files of the
// source tree anyone may change): read and checked, then every text filled with
// values as the lookups do, placeholders that look alike among them.
namespace decoder_fuzz {

inline void languageTable(const QByteArray &input) {
  nlohmann::ordered_json table;
  try {
    table = i18n::parseLanguageTable(input);
  } catch (const std::invalid_argument &) {
    return;
  }
  const i18n::TextParams params{{QStringLiteral("total"), QStringLiteral("@total {n}")},
                                {QStringLiteral("t"), QStringLiteral("5")},
                                {QStringLiteral("n"), QStringLiteral("{n}")},
                                {QString(), QStringLiteral("empty")}};
  for (const auto &[key, text] : table.items()) {
    const QString value = QString::fromStdString(text.get<std::string>());
    static_cast<void>(i18n::fillParams(value, params));
    static_cast<void>(i18n::fillBraces(value, params));
  }
}

// Small tables, then the program's own (embedded in the program).
inline std::vector<QByteArray> languageTableSeeds() {
  std::vector<QByteArray> seeds{
      R"({"ok":"OK","files":"@total files, @t left","named":"{n} of {total}","e":""})",
      R"({"dup":"a","dup":"b","x":"\u00e9\n@"})", "{}", "[]"};
  for (const char *code : {"en", "zh"}) {
    QFile file(QStringLiteral(":/i18n/%1.json").arg(QLatin1String(code)));
    if (file.open(QIODevice::ReadOnly)) {
      seeds.push_back(file.readAll());
    }
  }
  return seeds;
}

}  // namespace decoder_fuzz
