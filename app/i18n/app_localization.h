#pragma once

#include "i18n/text_fill.h"
#include "link/localization.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace i18n {

// The controllers that keep translated texts of their own, refreshed after a change of
// language in this order. The module that registers a controller fills its slot with
// a function that finds it and refreshes it; an empty slot is skipped.
enum class RefreshSlot {
  PhoneSettings,      // the phone printer settings rebuild their option lists
  Notifications,      // the notification controller's listeners
  UpgradeFirmware,    // UpgradeFWController::onInit
  Users,              // UsersController::onInit
  Files,              // file_management::FilesController::onInit
  UpdateConnectInfo,  // UpdateConnectInfo::onInit
  ReportListener,     // ReportListener::onInit
  QuickAccess,        // QuickAccessController::onInit
  LabelEditorNames,   // LabelEditorController::updateWidgetNames
};
inline constexpr int RefreshSlotCount = static_cast<int>(RefreshSlot::LabelEditorNames) + 1;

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
  // The translation locale of the current language (a language without country).
  QLocale locale() const { return QLocale(languageCode()); }
  // The device locale the controller was made with.
  const QLocale &deviceLocale() const { return _deviceLocale; }

  QString translate(const QString &key) const override;
  QString translate(const QString &key, const TextParams &params) const;

  QString printerErrorNameKey() const;
  QString printerErrorInfoKey() const;

  // Starts getStrorageLanguage without waiting for it.
  void onInit();
  // Applies the saved choice (preference "language", an integer 0..3) or, when none
  // is stored or it is out of range, the device language; sets the application's
  // default locale and notifies. A store that cannot be read keeps the language in
  // force. The preference is never written here.
  QCoro::Task<> getStrorageLanguage();
  // Stores the choice (a failed write ends the task with its error and applies
  // nothing), applies it, sets the application's default locale, runs the refresh
  // slots in their order, then the extra hooks, and notifies.
  QCoro::Task<> setLanguage(int index);

  // Fills (or, with an empty function, clears) one refresh slot. The phone settings
  // and the notifications run under one guard: an error in the first skips the
  // second. An error in any later slot is logged and the next one still runs.
  void setRefreshSlot(RefreshSlot slot, std::function<void()> refresh);
  // Work of other users after every refresh slot, in the order added; a failing hook
  // is logged and the others still run.
  void addRefreshHook(std::function<void()> hook);

  static int resolveDefaultLanguageIndex(const QLocale &locale);
  static QString localeCodeFor(int index);

 signals:
  void changed();

 private:
  void applyLanguage(int index);
  void runRefreshSlot(RefreshSlot slot);
  void runGuarded(const QString &what, const std::function<void()> &work);

  QLocale _deviceLocale;
  int _languageIndex = 0;
  // The current language completed from English, by key: one probe per lookup.
  std::shared_ptr<const QHash<QString, QString>> _texts;
  std::array<std::function<void()>, RefreshSlotCount> _refreshSlots;
  std::vector<std::function<void()>> _refreshHooks;
};

// The registered language controller, or none.
AppLocalization *registeredLocalization();

// The text of key in the current language through the registered Localization;
// without one, the English table, then the key.
QString tr(const QString &key);
QString tr(const QString &key, const TextParams &params);

}  // namespace i18n
