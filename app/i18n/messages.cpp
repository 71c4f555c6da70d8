/*
 * Hands out the language tables in the order of localeCodes: English as a non-owning pointer to
 * the shared table, the others as new copies filled from English on each call.
 */
#include "i18n/messages.h"

#include "i18n/language_tables.h"
#include "i18n/translation_fallback.h"

#include <QStringList>
#include <nlohmann/json.hpp>

const QStringList &Messages::localeCodes() {
  static const QStringList codes{QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("cs"),
                                 QStringLiteral("es")};
  return codes;
}

std::vector<std::pair<QString, Messages::Table>> Messages::keys() const {
  const nlohmann::ordered_json &english = i18n::languageTable(QStringLiteral("en"));
  std::vector<std::pair<QString, Table>> result;
  // The English entry aliases the table itself; it is never freed.
  result.emplace_back(QStringLiteral("en"), Table(&english, [](const nlohmann::ordered_json *) {}));
  // English was added above, so mid(1) skips it; this relies on "en" staying first in localeCodes.
  for (const QString &code : localeCodes().mid(1)) {
    result.emplace_back(code, std::make_shared<const nlohmann::ordered_json>(
                                  TranslationFallback::withFallback(i18n::languageTable(code), english)));
  }
  return result;
}
