#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "i18n/language_tables.h"
#include "i18n/messages.h"
#include "i18n/translation_fallback.h"
#include "link/globals.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

void finish(QCoro::Task<> task) {
  bool done = false;
  QEventLoop loop;
  auto run = [&]() -> QCoro::Task<> {
    co_await task;
    done = true;
    loop.quit();
  };
  auto runner = run();
  if (!done)
    loop.exec();
}

TEST(TranslationFallback, KeepsOwnTextsAndOrderThenAppendsMissingInFallbackOrder) {
  const ordered_json table = {{"b", "B-zh"}, {"empty", ""}};
  const ordered_json fallback = {{"a", "A"}, {"b", "B"}, {"empty", "E"}, {"c", "C"}};
  const ordered_json completed = TranslationFallback::withFallback(table, fallback);
  std::vector<std::string> keys;
  for (const auto &[k, v] : completed.items())
    keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "empty", "a", "c"}));
  EXPECT_EQ(completed["b"], "B-zh");
  EXPECT_EQ(completed["empty"], "");  // an empty own text is kept, not replaced
  EXPECT_EQ(table.size(), 2u);        // inputs unchanged
}

TEST(Messages, EnglishIsTheTableItselfOthersAreFreshCompletedCopies) {
  Messages messages;
  const auto first = messages.keys();
  const auto second = messages.keys();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].first, "en");
  EXPECT_EQ(first[1].first, "zh");
  EXPECT_EQ(first[2].first, "cs");
  EXPECT_EQ(first[3].first, "es");
  EXPECT_EQ(first[0].second.get(), &i18n::languageTable("en"));
  EXPECT_EQ(first[0].second.get(), second[0].second.get());
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_NE(first[i].second.get(), second[i].second.get());
    EXPECT_EQ(*first[i].second, *second[i].second);
    // every English key resolves in every language
    for (const auto &[k, v] : i18n::languageTable("en").items())
      EXPECT_TRUE(first[i].second->contains(k)) << k;
  }
}

TEST(LanguageTables, RejectsTablesThatAreNotObjectsOfTexts) {
  EXPECT_THROW(i18n::parseLanguageTable("[1]"), std::invalid_argument);
  EXPECT_THROW(i18n::parseLanguageTable("{\"a\": 1}"), std::invalid_argument);
  EXPECT_THROW(i18n::parseLanguageTable("{"), std::invalid_argument);
  EXPECT_EQ(i18n::parseLanguageTable("{\"a\": \"x\"}")["a"], "x");
}

struct LocaleCase {
  const char *locale;
  int index;
  const char *font;
  const char *errorName;
};

class DefaultLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DefaultLanguage, FollowsTheDeviceLanguageOnly) {
  const LocaleCase c = GetParam();
  i18n::AppLocalization loc{QLocale(QString::fromLatin1(c.locale))};
  EXPECT_EQ(loc.languageIndex(), c.index);
  EXPECT_EQ(globals::fontFamily(), c.font);
  EXPECT_EQ(globals::isNonChineseLanguage, c.index != 1);
  EXPECT_EQ(loc.printerErrorNameKey(), c.errorName);
}

INSTANTIATE_TEST_SUITE_P(Locales, DefaultLanguage,
                         ::testing::Values(LocaleCase{"zh_TW", 1, "noto sans", "home_zh"},
                                           LocaleCase{"zh_CN", 1, "noto sans", "home_zh"},
                                           LocaleCase{"pt_BR", 0, "Inter", "home_en"},
                                           LocaleCase{"cs_CZ", 2, "Inter", "home_en"},
                                           LocaleCase{"es_ES", 3, "Inter", "home_es"}));

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ServiceLocator::instance().clear(); }
  void TearDown() override { core::ServiceLocator::instance().clear(); }
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
};

TEST_F(LocalizationTest, LooksUpCurrentLanguageThenEnglishThenTheKey) {
  i18n::AppLocalization loc{QLocale(QStringLiteral("zh_CN"))};
  EXPECT_EQ(loc.translate("DEF_LANG_CANCEL_2"), QStringLiteral("取消"));
  EXPECT_EQ(loc.translate("noSuchKeyAnywhere"), "noSuchKeyAnywhere");
  i18n::AppLocalization czech{QLocale(QStringLiteral("cs_CZ"))};
  // the Czech table lacks the key: the English text stands in
  EXPECT_EQ(czech.translate("DEF_LANG_CANCEL_2"), "Cancel");
}

TEST_F(LocalizationTest, FillsAtPlaceholdersInTheCallersOrder) {
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  EXPECT_EQ(loc.translate("downloadSkippedBlockedFiles", {{"count", "3"}}),
            "Skipped 3 file(s) that are not allowed to be downloaded");
  EXPECT_EQ(loc.translate("downloadSkippedBlockedFiles"),
            "Skipped @count file(s) that are not allowed to be downloaded");
  // each parameter replaces all its occurrences, in the order given
  EXPECT_EQ(i18n::fillParams("@a-@b-@a", {{"a", "@b"}, {"b", "x"}}), "x-x-x");
  EXPECT_EQ(i18n::fillParams("@a-@b", {{"b", "x"}, {"a", "@b"}}), "@b-x");
}

TEST_F(LocalizationTest, SetLanguageStoresAppliesRefreshesAndNotifies) {
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  int notified = 0;
  int refreshed = 0;
  QObject::connect(&loc, &i18n::AppLocalization::changed, [&] { ++notified; });
  loc.addRefreshHook([] { throw std::runtime_error("refresh failed"); });
  loc.addRefreshHook([&] { ++refreshed; });
  finish(loc.setLanguage(1));
  EXPECT_EQ(prefs.getInt("language"), 1);
  EXPECT_FALSE(globals::isNonChineseLanguage);
  EXPECT_EQ(globals::fontFamily(), "noto sans");
  EXPECT_EQ(loc.translate("DEF_LANG_YES"), QStringLiteral("确认"));
  EXPECT_EQ(refreshed, 1);  // a failing hook does not stop the next one
  EXPECT_EQ(notified, 1);
  finish(loc.setLanguage(0));
  EXPECT_TRUE(globals::isNonChineseLanguage);
  EXPECT_EQ(globals::fontFamily(), "Inter");

  i18n::AppLocalization restarted{QLocale(QStringLiteral("en"))};
  prefs.setInt("language", 3);
  restarted.onInit();
  EXPECT_EQ(restarted.languageCode(), "es");
  prefs.setInt("language", 7);  // out of range: the device default stays
  i18n::AppLocalization other{QLocale(QStringLiteral("zh"))};
  other.onInit();
  EXPECT_EQ(other.languageIndex(), 1);
}

TEST_F(LocalizationTest, FreeLookupWorksBeforeAndAfterRegistration) {
  EXPECT_EQ(i18n::tr("DEF_LANG_YES"), "Confirmed");
  EXPECT_EQ(i18n::tr("unknownKey"), "unknownKey");
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("zh"))));
  EXPECT_EQ(i18n::tr("DEF_LANG_YES"), QStringLiteral("确认"));
}

}  // namespace
