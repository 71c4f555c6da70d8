/*
 * Keeps the language in force as an index (0 English, 1 Chinese, 2 Czech, 3 Spanish) and looks up
 * texts in that language's table. Construction applies the device's language at once, and onInit
 * then starts a read of the saved index that may replace it. A change by the user is saved first,
 * then applied, then passed to the refresh slots and hooks, and announced by changed last. The
 * free tr functions use the localization registered in the service locator, or the English table
 * when there is none.
 */
#include "i18n/app_localization.h"

#include "i18n/qt_translations.h"

#include <nlohmann/json.hpp>
#include "core/preferences.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/language_tables.h"
#include "i18n/missing_key_trap.h"
#include "link/globals.h"

#include <QPointer>

#include <optional>

namespace i18n {

namespace {

// The refresh slots as the log names them, in slot order.
constexpr const char *kRefreshSlotNames[RefreshSlotCount] = {
    "phone settings", "notifications", "firmware update",   "users", "files", "connection status",
    "status state",   "quick access",  "label editor names"};

// Presence decides, not content: an entry with an empty text is returned empty and not reported,
// while an absent key is reported and shown as itself.
QString lookupText(const TextIndex &texts, const QString &key) {
  if (const auto it = texts.constFind(key); it != texts.cend()) {
    return *it;
  }
  reportMissingKey(key);
  return key;
}

}  // namespace

AppLocalization::AppLocalization(const QLocale &deviceLocale, QObject *parent) : _deviceLocale(deviceLocale) {
  setParent(parent);
  applyLanguage(resolveDefaultLanguageIndex(deviceLocale));
}

// Only the language counts, not the territory: zh_TW and zh_CN both give 1, and de_DE gives 0.
// These numbers are also what the preferences store, so renumbering them changes the meaning of
// saved choices.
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

// Sets the index, the texts and the process-wide font and language flag together, but neither the
// default QLocale nor the changed signal, which are left to the callers.
void AppLocalization::applyLanguage(int index) {
  _languageIndex = index;
  _texts = textIndex(localeCodeFor(index));
  const bool chinese = index == 1;
  globals::isNonChineseLanguage = !chinese;
  globals::fontFamily() = chinese ? QStringLiteral("noto sans") : QStringLiteral("Inter");
  qt_translations::install(localeCodeFor(index));
}

QString AppLocalization::translate(const QString &key) const {
  return lookupText(*_texts, key);
}

QString AppLocalization::translate(const QString &key, const TextParams &params) const {
  return fillParams(translate(key), params);
}

// Czech has no key of its own here: index 2 gives home_en.
QString AppLocalization::printerErrorNameKey() const {
  return _languageIndex == 1 ? "home_zh" : _languageIndex == 3 ? "home_es" : "home_en";
}

QString AppLocalization::printerErrorInfoKey() const {
  return _languageIndex == 1 ? "info_zh" : _languageIndex == 3 ? "info_es" : "info_en";
}

void AppLocalization::onInit() {
  getStrorageLanguage();  // not awaited: the device language stays until the store answers
}

QCoro::Task<> AppLocalization::getStrorageLanguage() {
  // onInit drops the task, so this object may be destroyed during the wait; the pointer is tested
  // before any member is used again.
  const QPointer<AppLocalization> self(this);
  const QLocale device = _deviceLocale;
  sdk_func::info(QStringLiteral("当前语言环境: ") + QLocale().name() + QStringLiteral(", 设备语言环境: ") +
                 device.name());
  // Empty means nothing was saved, which differs from a saved 0: on a Chinese device the first
  // gives Chinese, the second English.
  std::optional<qint64> stored;
  try {
    core::Preferences &prefs = core::preferences();
    co_await prefs.whenOpen();
    if (!self) {
      co_return;
    }
    if (prefs.contains(QStringLiteral("language"))) {
      stored = prefs.getInt(QStringLiteral("language"));
    }
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[Localization] the saved language could not be read, the device "
                                     "language stays: ") +
                      QString::fromUtf8(e.what()));
    co_return;
  }
  int index = 0;
  // Checked at 64 bits before the cast, so 4294967297 is rejected rather than cut down to 1. A
  // further language needs this limit raised.
  if (!stored || *stored < 0 || *stored > 3) {
    index = resolveDefaultLanguageIndex(device);
    sdk_func::info(QStringLiteral("未保存语言，按系统语言初始化: ") + device.name() + QStringLiteral(" -> ") +
                   QString::number(index));
  } else {
    index = static_cast<int>(*stored);
    sdk_func::info(QStringLiteral("使用已保存语言: ") + QString::number(index));
  }
  applyLanguage(index);
  QLocale::setDefault(locale());
  emit changed();
}

// Nothing is caught around the wait and the write, so their exceptions reach whoever awaits the
// task.
QCoro::Task<> AppLocalization::setLanguage(int index) {
  const QPointer<AppLocalization> self(this);
  core::Preferences &prefs = core::preferences();
  co_await prefs.whenOpen();
  if (!self) {
    co_return;
  }
  prefs.setInt(QStringLiteral("language"), index);  // a failed write throws: nothing applied
  applyLanguage(index);
  QLocale::setDefault(locale());
  // The phone settings and the notifications share one guard: the second only runs
  // when the first went well.
  runGuarded(QString::fromLatin1(kRefreshSlotNames[0]) + QStringLiteral(" and ") +
                 QString::fromLatin1(kRefreshSlotNames[1]),
             [this] {
               runRefreshSlot(RefreshSlot::PhoneSettings);
               runRefreshSlot(RefreshSlot::Notifications);
             });
  // Each remaining slot has its own guard, so one that throws does not keep the later ones from
  // running. The enum's order must match kRefreshSlotNames, or the log blames the wrong slot.
  for (int slot = static_cast<int>(RefreshSlot::UpgradeFirmware); slot < RefreshSlotCount; ++slot) {
    runGuarded(QString::fromLatin1(kRefreshSlotNames[slot]),
               [this, slot] { runRefreshSlot(static_cast<RefreshSlot>(slot)); });
  }
  for (std::size_t i = 0; i < _refreshHooks.size(); ++i) {
    runGuarded(QStringLiteral("refresh hook ") + QString::number(i + 1), [this, i] { _refreshHooks[i](); });
  }
  if (self) {
    emit changed();
  }
}

// A slot that was never set is skipped.
void AppLocalization::runRefreshSlot(RefreshSlot slot) {
  if (const auto &refresh = _refreshSlots[static_cast<std::size_t>(slot)]) {
    refresh();
  }
}

void AppLocalization::runGuarded(const QString &what, const std::function<void()> &work) {
  try {
    work();
  } catch (const std::exception &e) {
    sdk_func::warning(QStringLiteral("[Localization] ") + what +
                      QStringLiteral(" failed after the change of language: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    sdk_func::warning(QStringLiteral("[Localization] ") + what +
                      QStringLiteral(" failed after the change of language"));
  }
}

void AppLocalization::setRefreshSlot(RefreshSlot slot, std::function<void()> refresh) {
  _refreshSlots[static_cast<std::size_t>(slot)] = std::move(refresh);
}

// Hooks add up and run in the order added, after the slots; one added twice runs twice.
void AppLocalization::addRefreshHook(std::function<void()> hook) {
  _refreshHooks.push_back(std::move(hook));
}

// Null when nothing is registered or when the registered Localization is of another class, so
// callers must test the result.
AppLocalization *registeredLocalization() {
  return dynamic_cast<AppLocalization *>(core::ServiceLocator::instance().tryFind<Localization>());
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
