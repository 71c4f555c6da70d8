#include "i18n/app_localization.h"

#include <nlohmann/json.hpp>
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/language_tables.h"
#include "i18n/missing_key_trap.h"
#include "link/globals.h"

namespace i18n {

namespace {

QString lookupText(const TextIndex &texts, const QString &key) {
  if (const auto it = texts.constFind(key); it != texts.cend()) {
    return *it;
  }
  reportMissingKey(key);
  return key;
}

}  // namespace

AppLocalization::AppLocalization(const QLocale &deviceLocale, QObject *parent) {
  setParent(parent);
  applyLanguage(resolveDefaultLanguageIndex(deviceLocale));
}

int AppLocalization::resolveDefaultLanguageIndex(const QLocale &locale) {
  const QString code = QLocale::languageToCode(locale.language()).toLower();
  if (code == QLatin1String("zh"))
    return 1;
  if (code == QLatin1String("cs"))
    return 2;
  if (code == QLatin1String("es"))
    return 3;
  return 0;
}

QString AppLocalization::localeCodeFor(int index) {
  switch (index) {
    case 1:
      return QStringLiteral("zh");
    case 2:
      return QStringLiteral("cs");
    case 3:
      return QStringLiteral("es");
    default:
      return QStringLiteral("en");
  }
}

QString AppLocalization::languageCode() const {
  return localeCodeFor(_languageIndex);
}

void AppLocalization::applyLanguage(int index) {
  _languageIndex = index;
  _texts = textIndex(localeCodeFor(index));
  const bool chinese = index == 1;
  globals::isNonChineseLanguage = !chinese;
  globals::fontFamily() = chinese ? QStringLiteral("noto sans") : QStringLiteral("Inter");
}

QString AppLocalization::translate(const QString &key) const {
  return lookupText(*_texts, key);
}

QString AppLocalization::translate(const QString &key, const TextParams &params) const {
  return fillParams(translate(key), params);
}

QString AppLocalization::printerErrorNameKey() const {
  return _languageIndex == 1 ? "home_zh" : _languageIndex == 3 ? "home_es" : "home_en";
}

QString AppLocalization::printerErrorInfoKey() const {
  return _languageIndex == 1 ? "info_zh" : _languageIndex == 3 ? "info_es" : "info_en";
}

void AppLocalization::onInit() {
  try {
    core::Preferences &prefs = core::preferences();
    if (prefs.contains(QStringLiteral("language"))) {
      const qint64 saved = prefs.getInt(QStringLiteral("language"), 0);
      if (saved >= 0 && saved <= 3) {
        applyLanguage(static_cast<int>(saved));
      }
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[Localization] saved language unreadable: ") +
                   QString::fromUtf8(e.what()));
  }
  emit changed();
}

QCoro::Task<> AppLocalization::setLanguage(int index) {
  core::Preferences &prefs = core::preferences();
  co_await prefs.whenOpen();
  prefs.setInt(QStringLiteral("language"), index);  // a failed write throws: nothing applied
  applyLanguage(index);
  for (const auto &hook : _refreshHooks) {
    try {
      hook();
    } catch (...) {
    }
  }
  emit changed();
}

void AppLocalization::addRefreshHook(std::function<void()> hook) {
  _refreshHooks.push_back(std::move(hook));
}

QString tr(const QString &key) {
  if (auto *loc = core::ServiceLocator::instance().tryFind<Localization>()) {
    return loc->translate(key);
  }
  return lookupText(*textIndex(QStringLiteral("en")), key);
}

QString tr(const QString &key, const TextParams &params) {
  return fillParams(tr(key), params);
}

}  // namespace i18n
