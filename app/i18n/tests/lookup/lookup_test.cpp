#include "core/memory_preferences.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "i18n/language_tables.h"
#include "i18n/messages.h"
#include "i18n/text_fill.h"
#include "i18n/translation_fallback.h"
#include "link/globals.h"
#include "testing/missing_text_keys.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QEventLoop>

#include <initializer_list>

#include <gtest/gtest-spi.h>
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

TEST(LanguageTables, ATableNestedTooDeeplyIsRefusedWithTheReason) {
  const QByteArray deep = "{\"a\":\"x\",\"b\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
  try {
    i18n::parseLanguageTable(deep);
    ADD_FAILURE() << "a table nested 100 000 levels deep was read";
  } catch (const std::invalid_argument &e) {
    EXPECT_STREQ(e.what(), "language table is not valid JSON: nested deeper than 512 levels");
  }
}

struct LocaleCase {
  const char *locale;
  int index;
  const char *font;
  const char *errorName;
};

void PrintTo(const LocaleCase &c, std::ostream *os) {
  *os << c.locale;
}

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

// Small tables that do not change as the shipped ones fill up: Czech lacks "cancel",
// Chinese has a key English lacks, an empty Chinese text stays empty.
QMap<QString, ordered_json> lookupFixtureTables() {
  return {
      {"en", ordered_json{{"cancel", "Cancel"},
                          {"yes", "Confirmed"},
                          {"skipped", "Skipped @count file(s)"},
                          {"suffix", ""},
                          {"note", "N"}}},
      {"zh", ordered_json{{"cancel", "取消"}, {"yes", "确认"}, {"suffix", "码"}, {"zhOnly", "仅中文"}}},
      {"cs", ordered_json{{"yes", "Potvrzeno"}}},
      {"es", ordered_json{{"yes", "Confirmado"}, {"note", ""}}},
  };
}

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override { core::ServiceLocator::instance().clear(); }
  void TearDown() override { core::ServiceLocator::instance().clear(); }
  i18n::ScopedLanguageTables tables{lookupFixtureTables()};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
};

TEST_F(LocalizationTest, LooksUpCurrentLanguageThenEnglishThenTheKey) {
  i18n::AppLocalization loc{QLocale(QStringLiteral("zh_CN"))};
  EXPECT_EQ(loc.translate("cancel"), QStringLiteral("取消"));
  EXPECT_EQ(loc.translate("zhOnly"), QStringLiteral("仅中文"));
  EXPECT_EQ(loc.translate("suffix"), QStringLiteral("码"));
  EXPECT_EQ(loc.translate("note"), "N");  // English stands in for what Chinese lacks
  i18n::AppLocalization czech{QLocale(QStringLiteral("cs_CZ"))};
  EXPECT_EQ(czech.translate("cancel"), "Cancel");
  EXPECT_EQ(czech.translate("yes"), "Potvrzeno");
  i18n::AppLocalization spanish{QLocale(QStringLiteral("es"))};
  EXPECT_EQ(spanish.translate("note"), "");  // an own empty text is not replaced by English
  i18n::AppLocalization english{QLocale(QStringLiteral("en"))};
  EXPECT_EQ(english.translate("suffix"), "");

  testing_support::AllowMissingTextKeys missing;
  EXPECT_EQ(loc.translate("noSuchKeyAnywhere"), "noSuchKeyAnywhere");
  EXPECT_EQ(english.translate("zhOnly"), "zhOnly");  // a Chinese-only key is its own text in English
  EXPECT_EQ(czech.translate("Cancel"), "Cancel");    // keys are compared exactly
  EXPECT_EQ(missing.keys(), (QStringList{"noSuchKeyAnywhere", "zhOnly", "Cancel"}));
}

TEST_F(LocalizationTest, ALookupOfAKeyNoTableHoldsFailsTheTest) {
  // What a misspelt key or a lost blank in a caller does in every test program.
  EXPECT_NONFATAL_FAILURE(i18n::tr(QStringLiteral("yes ")), "\"yes \"");
  EXPECT_EQ(i18n::tr(QStringLiteral("yes")), "Confirmed");
}

TEST_F(LocalizationTest, FillsAtPlaceholdersOfTheLookedUpText) {
  i18n::AppLocalization loc{QLocale(QStringLiteral("en"))};
  EXPECT_EQ(loc.translate("skipped", {{"count", "3"}}), "Skipped 3 file(s)");
  EXPECT_EQ(loc.translate("skipped"), "Skipped @count file(s)");
  EXPECT_EQ(loc.translate("skipped", {}), "Skipped @count file(s)");
}

struct FillCase {
  const char *text;
  i18n::TextParams params;
  const char *filled;
};

void PrintTo(const FillCase &c, std::ostream *os) {
  *os << c.text;
}

class AtPlaceholderFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(AtPlaceholderFill, OnePassLongestNameFirst) {
  const FillCase &c = GetParam();
  EXPECT_EQ(i18n::fillParams(QString::fromUtf8(c.text), c.params), QString::fromUtf8(c.filled));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AtPlaceholderFill,
    ::testing::Values(
        // an inserted value is never scanned again, whatever the order of the parameters
        FillCase{"@a-@b", {{"a", "@b"}, {"b", "x"}}, "@b-x"},
        FillCase{"@a-@b", {{"b", "x"}, {"a", "@b"}}, "@b-x"},
        FillCase{"@a-@b-@a", {{"a", "@b"}, {"b", "x"}}, "@b-x-@b"},
        // a file name holding a placeholder survives a later parameter
        FillCase{"Deleted @name (@count files)",
                 {{"name", "x@count.txt"}, {"count", "2"}},
                 "Deleted x@count.txt (2 files)"},
        // not bounded by word ends: the unit behind the name stays
        FillCase{"Net offset Δx=@xmm Δy=@ymm", {{"x", "1.5"}, {"y", "-2"}}, "Net offset Δx=1.5mm Δy=-2mm"},
        // the longest given name wins where one name begins another
        FillCase{"@printer-@printerName", {{"printer", "P"}, {"printerName", "N"}}, "P-N"},
        FillCase{"@printerName", {{"printer", "P"}}, "PName"},
        // a placeholder without a value stays; stray and doubled "@" stay
        FillCase{"@value @unit", {{"value", "3"}}, "3 @unit"},
        FillCase{"a@ @@count", {{"count", "7"}}, "a@ @7"}, FillCase{"@count", {{"", "z"}}, "@count"},
        // a backslash escape written out in a text is no placeholder; line ends stay
        FillCase{R"(\r\n @count)"
                 "\r\n",
                 {{"count", "1"}},
                 R"(\r\n 1)"
                 "\r\n"}));

TEST(BracePlaceholderFill, OnePassOnlyGivenNames) {
  EXPECT_EQ(i18n::fillBraces("Sending {component} ({i}/{n}) {pct}%",
                             {{"component", "{n}"}, {"i", "1"}, {"n", "3"}, {"pct", "50"}}),
            "Sending {n} (1/3) 50%");
  EXPECT_EQ(i18n::fillBraces("Queued ({n}/{m})", {{"n", "2"}}), "Queued (2/{m})");
  EXPECT_EQ(i18n::fillBraces("{{n}} {", {{"n", "5"}}), "{5} {");
  EXPECT_EQ(i18n::fillBraces("@count {count}", {{"count", "4"}}), "@count 4");
  EXPECT_EQ(i18n::fillParams("@count {count}", {{"count", "4"}}), "4 {count}");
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
  EXPECT_EQ(loc.translate("yes"), QStringLiteral("确认"));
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
  EXPECT_EQ(i18n::tr("yes"), "Confirmed");
  {
    testing_support::AllowMissingTextKeys missing;
    EXPECT_EQ(i18n::tr("unknownKey"), "unknownKey");
  }
  core::ServiceLocator::instance().put<Localization>(
      std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("zh"))));
  EXPECT_EQ(i18n::tr("yes"), QStringLiteral("确认"));
  EXPECT_EQ(i18n::tr("skipped", {{"count", "1"}}), "Skipped 1 file(s)");
}

}  // namespace

namespace shipped_lookup {

// A shipped table's texts as written, through the real lookup on an empty service locator.
struct Case {
  const char *key;
  i18n::TextParams params;
  const char *text;
};

class ShippedTable : public ::testing::Test {
 protected:
  ShippedTable() { core::ServiceLocator::instance().clear(); }
  ~ShippedTable() override { core::ServiceLocator::instance().clear(); }
  static void expectTexts(const i18n::AppLocalization &localization, std::initializer_list<Case> cases) {
    for (const Case &c : cases)
      EXPECT_EQ(localization.translate(QString::fromUtf8(c.key), c.params), QString::fromUtf8(c.text))
          << c.key;
  }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
};

}  // namespace shipped_lookup

using ShippedEnglishTable = shipped_lookup::ShippedTable;
using ShippedCzechTable = shipped_lookup::ShippedTable;
using ShippedSpanishTable = shipped_lookup::ShippedTable;
using ShippedChineseTable = shipped_lookup::ShippedTable;

// The shipped English table through the real lookup: keys that differ only in case, a
// doubled ampersand and a line break kept, an at-sign parameter filled, brace
// placeholders left to the screen and a joining blank kept.
TEST_F(ShippedEnglishTable, TellingEntriesLookUpAsWritten) {
  i18n::AppLocalization english{QLocale(QStringLiteral("en"))};
  expectTexts(
      english,
      {
          {"printOffset", {}, "Print Position"},
          {"PrintOffset", {}, "Print Offset"},
          {"DEF_LANG_CALIBRATION_AND_REGISTRATION", {}, "Calibration &&\nRegistration"},
          {"LinuxUpdateAvailable",
           {{"ver", "1.2"}},
           "Version 1.2 is available. Confirm to open the download page, then install it manually."},
          {"fwQueued", {{"n", "1"}, {"m", "2"}}, "Queued ({n}/{m})"},
          {"useField", {}, "Use field: "},
          {"LHGH", {}, "LHGH"},
          {"DEF_LANG_MILITARY_TIME", {}, "Military time"},
          {"DEF_LANG_MEASURE_THE_EXACT_LENGTH_MM",
           {},
           "Measure the exact length between the 0\n    and 200 mm marks of the ruler on the\n    Self-Test "
           "pages;"},
          {"DEF_LANG_TREVA_QUALITY", {}, "TREVA\u2122 Effect"},
      });
  EXPECT_TRUE(english.translate(QStringLiteral("settingsModified")).startsWith(QStringLiteral("out of 30")));
}

// The visual-check and phone entries: a key's own blank belongs to it, unit letters behind
// a placeholder stay, a lookup without parameters keeps the tokens, the notification
// texts keep their carriage return and one entry is deliberately empty.
TEST_F(ShippedEnglishTable, PhoneAndVisualCheckEntriesLookUpAsWritten) {
  i18n::AppLocalization english{QLocale(QStringLiteral("en"))};
  EXPECT_EQ(english.translate(QStringLiteral("performingOTAUpdate ")), "Performing OTA update...");
  {
    testing_support::AllowMissingTextKeys missing;
    EXPECT_EQ(english.translate(QStringLiteral("performingOTAUpdate")), "performingOTAUpdate");
  }
  EXPECT_EQ(english.translate(QStringLiteral("visualCheckNetOffset"), {{"x", "1"}, {"y", "2"}}),
            QStringLiteral("Net offset \u0394x=1mm \u0394y=2mm"));
  const QString colGap = english.translate(QStringLiteral("mobileLabelEditorColGapAdjusted"));
  EXPECT_TRUE(colGap.contains(QStringLiteral("@value")) && colGap.contains(QStringLiteral("@unit")))
      << colGap.toStdString();
  EXPECT_TRUE(english.translate(QStringLiteral("notificationDisconnectedDescription"))
                  .contains(QStringLiteral("\r\n")));
  EXPECT_EQ(english.translate(QStringLiteral("mobileLabelEditorCodeSuffix")), QString());
}

// The Czech entries other parts of the program quote: they read exactly so, counts stand
// after a colon, "clickView" is a key Czech does not have, and the unnamed-label text is the
// one the label-name policy compares against.
TEST_F(ShippedCzechTable, QuotedEntriesLookUpAsWritten) {
  i18n::AppLocalization czech{QLocale(QStringLiteral("cs"))};
  expectTexts(
      czech,
      {
          {"DEF_LANG_YES", {}, "Potvrzeno"},
          {"DEF_LANG_CANCEL_2", {}, "Zrušit"},
          {"DEF_LANG_LANGUAGES", {}, "Jazyky"},
          {"ready", {}, "Připraveno"},
          {"notConnected", {}, "Nepřipojeno"},
          {"languageSpanish", {}, "Španělština"},
          {"networkErrorTips", {}, "Síť je odpojena, zkontrolujte prosím nastavení sítě"},
          {"downloadSkippedBlockedFiles", {{"count", "7"}}, "Přeskočeno 7 souborů, které nelze stáhnout"},
          {"mobileImportMoreRows", {{"count", "4"}}, "Dalších řádků: 4"},
          {"fwPhaseSending", {}, "Odesílání {component} ({i}/{n}) {pct} %"},
          {"useField", {}, "Použít pole: "},
          {"LHGH", {}, "LHGH"},
          {"mobileLabelEditorUnnamedLabel", {}, "Nepojmenovaný štítek"},
          {"DEF_LANG_CALIBRATION_AND_REGISTRATION", {}, "Kalibrace &&\nregistrace"},
          {"selectedFileCount", {{"count", "3"}}, "Vybrané soubory: 3"},
      });
  {
    testing_support::AllowMissingTextKeys missing;
    EXPECT_EQ(czech.translate(QStringLiteral("clickView")), "clickView");
    EXPECT_EQ(missing.keys(), QStringList{QStringLiteral("clickView")});
  }
}

// The shipped Spanish table through the real lookup: the rows every Spanish screen shows
// as written, a count filled into a "(s)" text, brace placeholders left to the screen, a
// joining blank kept, the maintenance note entry that only the translations carry, the
// untitled-label text the draft names are compared with, parameters filled inside "@xmm",
// the notification's "\r\n" and an indented step kept.
TEST_F(ShippedSpanishTable, TellingEntriesLookUpAsWritten) {
  i18n::AppLocalization spanish{QLocale(QStringLiteral("es"))};
  expectTexts(
      spanish,
      {
          {"DEF_LANG_YES", {}, "Confirmado"},
          {"DEF_LANG_CANCEL_2", {}, "Cancelar"},
          {"DEF_LANG_LANGUAGES", {}, "Idiomas"},
          {"ready", {}, "Listo"},
          {"notConnected", {}, "No conectada"},
          {"languageSpanish", {}, "Español"},
          {"networkErrorTips", {}, "Red Desconectada, Por favor compruebe los ajustes de red"},
          {"downloadSkippedBlockedFiles",
           {{"count", "3"}},
           "Se omitieron 3 archivo(s) que no se pueden descargar"},
          {"fwPhaseSending", {}, "Enviando {component} ({i}/{n}) {pct} %"},
          {"useField", {}, "Usar campo: "},
          {"LHGH", {}, "LHGH"},
          {"clickView", {}, "Haga clic para ver la anotación"},
          {"DEF_LANG_CALIBRATION_AND_REGISTRATION", {}, "Calibración &&\nregistro"},
          {"mobileImportMoreRows", {{"count", "4"}}, "4 filas más"},
          {"mobileLabelEditorUnnamedLabel", {}, "Etiqueta sin título"},
          {"visualCheckNetOffset", {{"x", "0.4"}, {"y", "-1.2"}}, "Desplazamiento neto Δx=0.4mm Δy=-1.2mm"},
          {"notificationPrinterStatusDescription",
           {{"status", "Listo"}, {"time", "13:41"}},
           "Estado de la impresora: Listo\r\nHora de activación: 13:41"},
          {"visualStep2", {}, "    Elija un archivo de verificación guardado (.zntv) o cree uno nuevo."},
      });
  // The count is not re-read as a parameter name: a value holding "@count" stays as given.
  EXPECT_EQ(spanish.translate(QStringLiteral("downloadSkippedBlockedFiles"), {{"count", "@count"}}),
            QStringLiteral("Se omitieron @count archivo(s) que no se pueden descargar"));
}

// The shipped Chinese table through the real lookup: parameters filled around Chinese text,
// a key only Chinese has (English shows the key itself), a text English leaves empty, the
// carriage return of a notification, the joining blank at the front of a suffix and the
// literal escape sequence of the command page.
TEST_F(ShippedChineseTable, TellingEntriesLookUpAsWritten) {
  i18n::AppLocalization chinese{QLocale(QStringLiteral("zh"))};
  expectTexts(chinese,
              {
                  {"mobileImportPartial", {{"placed", "3"}, {"total", "5"}}, "画布空间不足，已生成 3/5 项"},
                  {"folderEmpty", {}, "文件夹为空"},
                  {"mobileLabelEditorCodeSuffix", {}, "码"},
                  {"notificationDisconnectedDescription",
                   {{"printer", "QV-1"}, {"ip", "10.0.0.7"}, {"time", "13:41"}},
                   "QV-1-10.0.0.7-连接断开\r\n触发时间：13:41"},
                  {"remainingDays", {{"days", "12"}}, "剩余12天"},
                  {"DEF_LANG_CALIBRATION_AND_REGISTRATION", {}, "校准&&定位"},
                  {"autoInputEnter", {}, "自动输入\"\\r\\n\""},
                  {"useField", {}, "使用字段: "},
                  {"LHGH", {}, "LHGH"},
                  {"dateFormat5", {}, "九月 15, 2025"},
                  {"timeFormat4", {}, "1:41:48 下午 (12 小时制)"},
                  // the visual-check and phone halves: unit letters behind a placeholder stay, a key's own
                  // blank belongs to it, brace tokens are left to the screen, and the untitled name is the
                  // one the label-name policy compares with
                  {"visualCheckNetOffset", {{"x", "1"}, {"y", "2"}}, "净偏移 Δx=1mm Δy=2mm"},
                  {"visualCheckTolerance", {{"x", "0.5"}, {"y", "0.3"}}, "容差 ±0.5/±0.3mm"},
                  {"performingOTAUpdate ", {}, "正在进行 OTA 升级..."},
                  {"nfcRetryMessage", {}, "正在读取 NFC 标签...（{retry}/{max}）"},
                  {"mobileLabelEditorUnnamedLabel", {}, "未命名标签"},
                  {"dashboardPrinterPositionLabel", {{"index", "2"}, {"total", "5"}}, "第 2 台，共 5 台"},
              });
  EXPECT_EQ(QStringLiteral("5") + chinese.translate(QStringLiteral("settingsModified")),
            QStringLiteral("5 / 30个设置已修改"));

  i18n::AppLocalization english{QLocale(QStringLiteral("en"))};
  EXPECT_EQ(english.translate(QStringLiteral("mobileLabelEditorCodeSuffix")), QString());
  testing_support::AllowMissingTextKeys missing;
  EXPECT_EQ(english.translate(QStringLiteral("folderEmpty")), QStringLiteral("folderEmpty"));
}

// The Czech visual-check and phone entries: keys with their own blank, unit letters joined to
// a placeholder, counts after a colon, indented steps, prefixes that keep their joining blank,
// the notification texts' carriage return and the entry that stays empty.
TEST_F(ShippedCzechTable, PhoneAndVisualCheckEntriesLookUpAsWritten) {
  i18n::AppLocalization czech{QLocale(QStringLiteral("cs"))};
  expectTexts(czech, {
                         {" verticalOffset", {}, "Svislý posun"},
                         {"verificationResults ", {}, "Výsledky ověření"},
                         {"visualCheckNetOffset", {{"x", "1"}, {"y", "2"}}, "Čistý posun Δx=1mm Δy=2mm"},
                         {"visualCheckTolerance", {{"x", "0,5"}, {"y", "0,3"}}, "Tolerance: ±0,5/±0,3mm"},
                         {"visualCheckRegionsCount", {{"count", "3"}}, "Oblasti: 3"},
                         {"mobileLabelEditorSelectedComponents", {{"count", "2"}}, "Vybrané komponenty: 2"},
                         {"triggerTime", {}, "Čas spuštění: "},
                         {"notificationDisconnectedDescription",
                          {{"printer", "T4"}, {"ip", "10.0.0.7"}, {"time", "13:41"}},
                          "T4-10.0.0.7-Odpojeno\r\nČas spuštění: 13:41"},
                         {"mobileLabelEditorCodeSuffix", {}, ""},
                     });
  EXPECT_TRUE(czech.translate(QStringLiteral("visualStep2")).startsWith(QStringLiteral("    Vyberte")));
  const QString manual = czech.translate(QStringLiteral("mobileManualPrintPreviewContent"));
  EXPECT_TRUE(manual.startsWith(QStringLiteral("p|")) && manual.endsWith(QLatin1Char('\n')));
}
