#pragma once

#include "i18n/text_fill.h"
#include "link/localization.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace i18n {

// The interface language controller: English, Chinese, Czech, Spanish by index 0..3.
// Texts by key come from the current language's table completed from English; a key
// that neither holds is its own text.
class AppLocalization final : public Localization {
  Q_OBJECT

 public:
  explicit AppLocalization(const QLocale &deviceLocale = QLocale::system(), QObject *parent = nullptr);

  const QStringList languageNames{QStringLiteral("English"), QStringLiteral("简体中文"),
                                  QStringLiteral("Čeština"), QStringLiteral("Español")};
  const QStringList languageColumnKeys{"lang_en", "lang_zh", "lang_cz", "lang_es"};
  const QStringList errorNameColumnKeys{"home_en", "home_zh", "home_cz", "home_es"};
  const QStringList errorHelpColumnKeys{"help_en", "help_zh", "help_cz", "help_es"};

  int languageIndex() const { return _languageIndex; }
  // The locale's language code: "en", "zh", "cs" or "es".
  QString languageCode() const;

  QString translate(const QString &key) const override;
  QString translate(const QString &key, const TextParams &params) const;

  QString printerErrorNameKey() const;
  QString printerErrorInfoKey() const;

  // Loads the saved choice (preference "language", an integer 0..3); anything else
  // keeps the device default.
  void onInit();
  // Stores the choice, applies it, runs the refresh hooks and notifies.
  QCoro::Task<> setLanguage(int index);

  // Work that later subsystems run after a change of language (controllers that
  // cache translated texts). A failing hook is swallowed; the others still run.
  void addRefreshHook(std::function<void()> hook);

  static int resolveDefaultLanguageIndex(const QLocale &locale);
  static QString localeCodeFor(int index);

 signals:
  void changed();

 private:
  void applyLanguage(int index);

  int _languageIndex = 0;
  // The current language completed from English, by key: one probe per lookup.
  std::shared_ptr<const QHash<QString, QString>> _texts;
  std::vector<std::function<void()>> _refreshHooks;
};

// The text of key in the current language through the registered Localization;
// without one, the English table, then the key.
QString tr(const QString &key);
QString tr(const QString &key, const TextParams &params);

}  // namespace i18n
