/*
 * Drives the localization controller against in-memory preference stores along two paths:
 * onInit(), which takes the saved language index or stays with the device language chosen at
 * construction, and setLanguage(), which stores the index, applies it, runs the refresh slots and
 * hooks and emits changed last. The fixture swaps in four tables with a single key and resets the
 * service locator and the default locale. Each test installs its store through ScopedPreferences
 * before it builds the controller. Store variants that fail or answer late show what must stay
 * untouched when a step does not complete.
 */
#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "i18n/language_tables.h"
#include "link/globals.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/open_gate.h"
#include "testing/task_wait.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace language_controller_test {

using nlohmann::ordered_json;

// One text per language, so a lookup shows which table is current.
QMap<QString, ordered_json> languageControllerTables() {
  return {
      {"en", ordered_json{{"title", "Languages"}}},
      {"zh", ordered_json{{"title", "语言"}}},
      {"cs", ordered_json{{"title", "Jazyky"}}},
      {"es", ordered_json{{"title", "Idiomas"}}},
  };
}

// A store that cannot be opened.
class UnopenablePreferences final : public core::MemoryPreferences {
 public:
  QCoro::Task<> whenOpen() override {
    throw core::PreferencesError("the preferences file is locked");
    // Never reached, but it makes the function a coroutine: the exception is then held in the task
    // and surfaces at co_await, not at the call itself.
    co_return;
  }
};

// A store that opens but cannot be read.
class UnreadablePreferences final : public core::MemoryPreferences {
 public:
  // Claims that the key exists, so a caller that asks contains() first still goes on to read() and
  // meets the error.
  bool contains(const QString &) const override { return true; }

 protected:
  std::optional<ordered_json> read(const QString &) const override {
    throw core::PreferencesError("the preferences file is damaged");
  }
};

// A store that refuses every write.
class UnwritablePreferences final : public core::MemoryPreferences {
 protected:
  void write(const QString &, const ordered_json &) override {
    throw core::PreferencesError("the disk is full");
  }
};

// A store that answers later: it opens when open() is called.
class GatedPreferences final : public core::MemoryPreferences {
 public:
  QCoro::Task<> whenOpen() override {
    if (!_open) {
      co_await _gate.opening();
    }
  }
  void open() {
    // Set before the gate opens, so a whenOpen() called by code that the gate resumes returns at
    // once and does not wait again.
    _open = true;
    _gate.open();
  }

 private:
  bool _open = false;
  testing_support::OpenGate _gate;
};

class LanguageControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    // The default locale is process-wide and a language switch changes it, so it is pinned before
    // each test. The expectations on "en_US" depend on this.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override { core::ServiceLocator::instance().clear(); }

  // Built before SetUp() and destroyed after TearDown(), so the small tables are in place for the
  // whole life of a controller created in a test body.
  i18n::ScopedLanguageTables tables{languageControllerTables()};
  LogCapture log;
};

// Beginnings of the two log lines that tell which way onInit() went; the locale and index, or the
// index alone, follow in the full line.
const QString kUnsavedLine = QStringLiteral("未保存语言，按系统语言初始化: ");
const QString kSavedLine = QStringLiteral("使用已保存语言: ");

// One start-up: the saved index, or nullopt for none, and the device locale, then the expected
// outcome. The index counts en, zh, cs, es from 0.
struct StartCase {
  std::optional<int> stored;
  const char *device;
  int index;
  const char *code;
  const char *title;
  const char *logLine;
};

void PrintTo(const StartCase &c, std::ostream *os) {
  *os << (c.stored ? std::to_string(*c.stored) : std::string("none")) << " on " << c.device;
}

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StartLanguage : public LanguageControllerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartLanguage, SavedChoiceOrDeviceLanguageIsAppliedLoggedAndAnnounced) {
  const StartCase &c = GetParam();
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
  if (c.stored) {
    prefs.setInt("language", *c.stored);
  }
  const QLocale device{QString::fromLatin1(c.device)};
  i18n::AppLocalization loc{device};
  int notified = 0;
  // Connected after construction, so the count covers what onInit() announces and not the
  // constructor's own choice of language.
  QObject::connect(&loc, &i18n::AppLocalization::changed, [&] { ++notified; });

  loc.onInit();
  // onInit() may return before its work is finished; the event loop has to run before the results
  // are checked.
  testing_support::processEventsFor(2);

  EXPECT_EQ(loc.languageIndex(), c.index);
  EXPECT_EQ(loc.languageCode(), c.code);
  EXPECT_EQ(loc.translate("title"), QString::fromUtf8(c.title));
  EXPECT_EQ(QLocale::languageToCode(QLocale().language()), c.code);  // the application's locale follows
  EXPECT_EQ(globals::isNonChineseLanguage, c.index != 1);
  EXPECT_EQ(notified, 1);

  const QString line = QString::fromUtf8(c.logLine);
  EXPECT_EQ(log.count("INFO", line), 1) << log.text().toStdString();
  // Exactly one of the two lines may appear, so the test also looks for the beginning of the one
  // that does not belong to this case.
  const QString other = line.startsWith(kSavedLine) ? kUnsavedLine : kSavedLine;
  EXPECT_FALSE(log.contains(other)) << log.text().toStdString();
  // First the application's locale, then the device's.
  const QString localeLine = QStringLiteral("当前语言环境: en_US, 设备语言环境: ") + device.name();
  // The expected "en_US" is the default from SetUp(), so this line has to be written before the
  // chosen language becomes the application's locale.
  EXPECT_TRUE(log.has("INFO", localeLine)) << log.text().toStdString();
  EXPECT_LT(log.text().indexOf(localeLine), log.text().indexOf(line));

  // The preference is only read here.
  if (c.stored) {
    // An index out of range stays in the store as well: a saved 7 is still 7 although language 0
    // is in use.
    EXPECT_EQ(prefs.getInt("language"), *c.stored);
  } else {
    EXPECT_FALSE(prefs.contains("language"));
  }
}

// Valid indexes run from 0 to 3. The values 7, -1 and 4 count as not saved, so 4 on es_ES ends at
// 3 through the device language. A saved 0 on zh_CN must give English, which shows that 0 is not
// mistaken for "nothing saved". Portuguese has no table and falls back to index 0.
INSTANTIATE_TEST_SUITE_P(
    StoredAndDevice, StartLanguage,
    ::testing::Values(
        StartCase{std::nullopt, "zh_TW", 1, "zh", "语言", "未保存语言，按系统语言初始化: zh_TW -> 1"},
        StartCase{std::nullopt, "cs_CZ", 2, "cs", "Jazyky", "未保存语言，按系统语言初始化: cs_CZ -> 2"},
        StartCase{std::nullopt, "pt_BR", 0, "en", "Languages", "未保存语言，按系统语言初始化: pt_BR -> 0"},
        StartCase{2, "de_DE", 2, "cs", "Jazyky", "使用已保存语言: 2"},
        StartCase{2, "zh_CN", 2, "cs", "Jazyky", "使用已保存语言: 2"},
        StartCase{3, "en_US", 3, "es", "Idiomas", "使用已保存语言: 3"},
        StartCase{7, "de_DE", 0, "en", "Languages", "未保存语言，按系统语言初始化: de_DE -> 0"},
        StartCase{-1, "de_DE", 0, "en", "Languages", "未保存语言，按系统语言初始化: de_DE -> 0"},
        StartCase{4, "es_ES", 3, "es", "Idiomas", "未保存语言，按系统语言初始化: es_ES -> 3"},
        StartCase{0, "zh_CN", 0, "en", "Languages", "使用已保存语言: 0"}));

// A store that fails to open, to read, or holds a text where the index belongs: the
// device language of the constructor stays, nothing is announced, the failure is logged.
TEST_F(LanguageControllerTest, AFailingStoreKeepsTheDeviceLanguage) {
  UnopenablePreferences unopenable;
  UnreadablePreferences unreadable;
  core::MemoryPreferences textValue;
  // The text "2" looks like the index of Czech, but it must not be converted: the expected
  // language stays 1, from zh_TW.
  textValue.setString("language", "2");
  const std::pair<core::Preferences *, const char *> stores[] = {
      {&unopenable, "locked"}, {&unreadable, "damaged"}, {&textValue, "language"}};
  for (const auto &[store, reason] : stores) {
    SCOPED_TRACE(reason);
    core::ScopedPreferences scoped{*store};
    i18n::AppLocalization loc{QLocale(QStringLiteral("zh_TW"))};
    int notified = 0;
    QObject::connect(&loc, &i18n::AppLocalization::changed, [&] { ++notified; });

    loc.onInit();
    testing_support::processEventsFor(2);

    EXPECT_EQ(loc.languageIndex(), 1);
    EXPECT_EQ(loc.translate("title"), QStringLiteral("语言"));
    EXPECT_EQ(notified, 0);
    // The constructor picks the table but leaves the application's locale alone; that follows when
    // a language is applied, which does not happen here.
    EXPECT_EQ(QLocale().name(), "en_US");
    EXPECT_FALSE(log.contains(kUnsavedLine));
    EXPECT_FALSE(log.contains(kSavedLine));
    EXPECT_TRUE(log.contains(QStringLiteral("[Localization] the saved language could not be read")));
    EXPECT_TRUE(log.contains(QString::fromLatin1(reason)));
  }
}

// The store holds 3 and the device speaks Chinese. While the gate is closed the index stays 1
// without a signal; once it opens, the index becomes 3 with a single signal.
TEST_F(LanguageControllerTest, DeviceLanguageHoldsUntilTheStoreAnswers) {
  GatedPreferences prefs;
  prefs.setInt("language", 3);
  core::ScopedPreferences scoped{prefs};
  i18n::AppLocalization loc{QLocale(QStringLiteral("zh_CN"))};
  int notified = 0;
  QObject::connect(&loc, &i18n::AppLocalization::changed, [&] { ++notified; });

  loc.onInit();  // returns before the preference is read
  testing_support::processEventsFor(2);
  EXPECT_EQ(loc.languageIndex(), 1);
  EXPECT_EQ(notified, 0);

  prefs.open();
  testing_support::processEventsFor(2);
  EXPECT_EQ(loc.languageIndex(), 3);
  EXPECT_EQ(notified, 1);
}

// onInit() is left waiting at the gate when its controller is destroyed. Opening the gate
// afterwards resumes that wait, which must end without using the controller; the missing "saved
// language" line shows that it stopped there. The store itself outlives the wait.
TEST_F(LanguageControllerTest, AControllerGoneBeforeTheStoreAnswersIsLeftAlone) {
  GatedPreferences prefs;
  prefs.setInt("language", 2);
  core::ScopedPreferences scoped{prefs};
  auto loc = std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en")));
  loc->onInit();
  loc.reset();
  prefs.open();
  testing_support::processEventsFor(2);
  EXPECT_FALSE(log.contains(kSavedLine));
}

// What each refresh slot and hook saw when it ran.
struct LanguageSwitchRecord {
  // Slots, hook and signal all write to order, while codesSeen is filled by the slots alone, as
  // table code and locale code, for example "cs/cs".
  QStringList order;
  QStringList codesSeen;
};

// Fills every slot with a recorder; the listed slots throw.
void fillRecordingSlots(i18n::AppLocalization &loc, LanguageSwitchRecord &record,
                        const QList<i18n::RefreshSlot> &throwing) {
  const std::pair<i18n::RefreshSlot, const char *> recorders[] = {
      {i18n::RefreshSlot::LabelEditorNames, "editor"},  // filled out of order on purpose
      {i18n::RefreshSlot::PhoneSettings, "phone"},
      {i18n::RefreshSlot::Notifications, "notifications"},
      {i18n::RefreshSlot::UpgradeFirmware, "firmware"},
      {i18n::RefreshSlot::Users, "users"},
      {i18n::RefreshSlot::Files, "files"},
      {i18n::RefreshSlot::UpdateConnectInfo, "connection"},
      {i18n::RefreshSlot::ReportListener, "status"},
      {i18n::RefreshSlot::QuickAccess, "quickAccess"},
  };
  for (const auto &recorder : recorders) {
    const bool fails = throwing.contains(recorder.first);
    // The slot keeps references to the record and the controller, so both must still exist when it
    // runs. The name and the flag are copied because they belong to this loop pass.
    loc.setRefreshSlot(recorder.first, [&record, &loc, name = QString::fromLatin1(recorder.second), fails] {
      // Recorded before the throw, so a failing slot still shows up in the order.
      record.order << name;
      record.codesSeen << loc.languageCode() + QLatin1Char('/') +
                              QLocale::languageToCode(QLocale().language());
      if (fails) {
        throw std::runtime_error("refresh failed");
      }
    });
  }
  loc.addRefreshHook([&record] { record.order << "hook"; });
  QObject::connect(&loc, &i18n::AppLocalization::changed, [&record] { record.order << "notify"; });
}

// One switch to Czech: the slots that throw, the calls expected in order, and the parts named in
// the warnings.
struct SwitchCase {
  const char *name;
  QList<i18n::RefreshSlot> throwing;
  QStringList order;
  QStringList warnings;  // the log names what failed
};

void PrintTo(const SwitchCase &c, std::ostream *os) {
  *os << c.name;
}

class LanguageSwitch : public LanguageControllerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LanguageSwitch, StoresAppliesThenRefreshesInOrderAndNotifiesLast) {
  const SwitchCase &c = GetParam();
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  LanguageSwitchRecord record;
  fillRecordingSlots(loc, record, c.throwing);

  // Waits for the whole switch, refreshes included, so the checks below see its final state.
  finish(loc.setLanguage(2));

  EXPECT_EQ(prefs.getInt("language"), 2);
  EXPECT_EQ(record.order, c.order);
  // Every refresh already sees the new language and the new application locale.
  for (const QString &seen : record.codesSeen) {
    EXPECT_EQ(seen, "cs/cs");
  }
  EXPECT_EQ(loc.translate("title"), "Jazyky");
  for (const QString &warning : c.warnings) {
    EXPECT_TRUE(
        log.has("WARNING", QStringLiteral("[Localization] ") + warning +
                               QStringLiteral(" failed after the change of language: refresh failed")))
        << warning.toStdString() << "\n"
        << log.text().toStdString();
  }
  // Checked in both directions: a case without expected warnings must not log a single failed
  // refresh.
  EXPECT_EQ(log.contains(QStringLiteral("failed after the change of language")), !c.warnings.isEmpty());
}

// When the phone slot throws, the notifications slot behind the same guard is skipped and missing
// from the order. When the notifications slot throws, both have run, yet the warning is the same
// because it names the guard. Users and label editor names have guards of their own, so each gets
// its own warning.
INSTANTIATE_TEST_SUITE_P(
    Slots, LanguageSwitch,
    ::testing::Values(SwitchCase{"all_succeed",
                                 {},
                                 {"phone", "notifications", "firmware", "users", "files", "connection",
                                  "status", "quickAccess", "editor", "hook", "notify"},
                                 {}},
                      // the phone settings and the notifications share one guard
                      SwitchCase{"phone_settings_fail",
                                 {i18n::RefreshSlot::PhoneSettings},
                                 {"phone", "firmware", "users", "files", "connection", "status",
                                  "quickAccess", "editor", "hook", "notify"},
                                 {"phone settings and notifications"}},
                      SwitchCase{"notifications_fail",
                                 {i18n::RefreshSlot::Notifications},
                                 {"phone", "notifications", "firmware", "users", "files", "connection",
                                  "status", "quickAccess", "editor", "hook", "notify"},
                                 {"phone settings and notifications"}},
                      // a failing controller refresh does not keep the next ones or the screens stale
                      SwitchCase{"users_and_editor_fail",
                                 {i18n::RefreshSlot::Users, i18n::RefreshSlot::LabelEditorNames},
                                 {"phone", "notifications", "firmware", "users", "files", "connection",
                                  "status", "quickAccess", "editor", "hook", "notify"},
                                 {"users", "label editor names"}}),
    [](const ::testing::TestParamInfo<SwitchCase> &info) { return std::string(info.param.name); });

// Two switches with two slots filled. The first gives "files" and "quickAccess again", since
// setting a slot twice keeps the later function. After Files is cleared, the second switch adds
// just one more "quickAccess again".
TEST_F(LanguageControllerTest, EmptySlotsAreSkippedAndAClearedSlotNoLongerRuns) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  QStringList order;
  loc.setRefreshSlot(i18n::RefreshSlot::Files, [&] { order << "files"; });
  loc.setRefreshSlot(i18n::RefreshSlot::QuickAccess, [&] { order << "quickAccess"; });
  loc.setRefreshSlot(i18n::RefreshSlot::QuickAccess, [&] { order << "quickAccess again"; });  // replaces
  finish(loc.setLanguage(1));
  EXPECT_EQ(order, (QStringList{"files", "quickAccess again"}));
  // An empty function clears the slot; the next switch must skip it and not try to call it.
  loc.setRefreshSlot(i18n::RefreshSlot::Files, {});
  finish(loc.setLanguage(0));
  EXPECT_EQ(order, (QStringList{"files", "quickAccess again", "quickAccess again"}));
}

// The write comes before anything is applied, so a refused write reaches the caller as an
// exception and leaves language, locale and screens as they were.
TEST_F(LanguageControllerTest, AFailedWriteAppliesNothing) {
  UnwritablePreferences prefs;
  core::ScopedPreferences scoped{prefs};
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  LanguageSwitchRecord record;
  fillRecordingSlots(loc, record, {});

  EXPECT_THROW(finish(loc.setLanguage(1)), core::PreferencesError);

  EXPECT_EQ(loc.languageIndex(), 0);
  EXPECT_EQ(loc.translate("title"), "Languages");
  EXPECT_EQ(loc.languageCode(), "en");
  EXPECT_EQ(QLocale().name(), "en_US");
  // Applying index 1 would have made this false.
  EXPECT_TRUE(globals::isNonChineseLanguage);
  // An empty record means that no slot, no hook and no changed signal ran.
  EXPECT_TRUE(record.order.isEmpty()) << record.order.join(',').toStdString();
}

// The column lists are indexed by language, in the same order as the language indexes.
// printerErrorNameKey() is a separate choice and need not match the list entry.
TEST_F(LanguageControllerTest, EachLanguageKeepsItsErrorColumns) {
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
  i18n::AppLocalization loc{QLocale(QStringLiteral("zh_HK"))};
  EXPECT_EQ(loc.languageCode(), "zh");

  finish(loc.setLanguage(3));
  EXPECT_EQ(loc.languageCode(), "es");
  EXPECT_EQ(loc.printerErrorNameKey(), "home_es");
  EXPECT_EQ(loc.errorNameColumnKeys.at(loc.languageIndex()), "home_es");
  EXPECT_EQ(loc.languageColumnKeys.at(loc.languageIndex()), "lang_es");

  finish(loc.setLanguage(2));
  EXPECT_EQ(loc.languageCode(), "cs");
  EXPECT_EQ(loc.printerErrorNameKey(), "home_en");  // Czech reads the English error column
  // The list still has a Czech entry at index 2, although printerErrorNameKey() answers "home_en".
  // The two agree for Spanish, so they are easily taken for the same thing.
  EXPECT_EQ(loc.errorNameColumnKeys.at(loc.languageIndex()), "home_cz");
}

}  // namespace language_controller_test
