/*
 * Exercises the table checker, its text rules, the table formatter and the spelling lookup on
 * small tables built in memory. The English, Czech and Chinese fixtures share their keys and
 * together give no failing finding, so most checker cases copy one, change one thing and look at
 * the findings that come back. checkerFixtureInput turns the fixtures into checker input with
 * English first, and failingOf drops the findings that are only reported. Spelling is off in that
 * input because it depends on installed dictionaries; the tests that need it ask for them first.
 */
#include "i18n/checker/spelling.h"
#include "i18n/checker/table_checker.h"
#include "i18n/checker/table_format.h"
#include "i18n/checker/table_rules.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

using nlohmann::ordered_json;

namespace {

// The fixtures and the manual-marker cases must use the same key, and it has to be one the checker
// treats as a manual document.
const char *const kManual = "mobileManualAddComponentsContent";

// The texts are chosen so that a rule has something to hold on to: "notice" has a carriage return,
// "prefix" ends in a blank, "pages" and "copies" repeat a placeholder, "help" has inner quotes and
// "suffixCode" is empty. A change here has to be carried into both translations and into the cases
// that replace these texts.
ordered_json checkerFixtureEnglish() {
  return ordered_json{{"save", "Save"},
                      {"count", "Selected @count files"},
                      {"notice", "Status: @status\r\nTime: @time"},
                      {"prefix", "Trigger time: "},
                      {"usb", "USB"},
                      {"phase", "Sending {component} ({i}/{n})"},
                      {"pages", "Page @page of @pages, @page shown"},
                      {"copies", "{n} of {n} copies"},
                      {"help", "Click the \"Save\" button"},
                      {kManual, "p|Intro\nh|Head\nb|One\nb|Two\nt|Tip\n"},
                      {"suffixCode", ""}};
}

// A Czech table that keeps every rule; each case below breaks one.
ordered_json checkerFixtureCzech() {
  // Placeholders may move within a sentence as long as each occurs as often as in English: "pages"
  // keeps @page twice and @pages once. "usb" may equal English because nothing but a name is in
  // it.
  return ordered_json{{"save", "Uložit"},
                      {"count", "Vybráno souborů: @count"},
                      {"notice", "Stav: @status\r\nČas: @time"},
                      {"prefix", "Čas spuštění: "},
                      {"usb", "USB"},
                      {"phase", "Odesílání {component} ({i}/{n})"},
                      {"pages", "Strana @page z @pages, zobrazena @page"},
                      {"copies", "{n} z {n} kopií"},
                      {"help", "Klepněte na tlačítko „Uložit“"},
                      {kManual, "p|Úvod\nh|Nadpis\nb|Jedna\nb|Dva\nt|Rada\n"},
                      {"suffixCode", ""}};
}

// Chinese differs from English at two places on purpose: "prefix" has no blank at its end, and
// "suffixCode" holds a text where English is empty. Both must pass, the latter because such a key
// may hold anything.
ordered_json checkerFixtureChinese() {
  return ordered_json{{"save", "保存"},
                      {"count", "已选 @count 个文件"},
                      {"notice", "状态：@status\r\n时间：@time"},
                      {"prefix", "触发时间:"},
                      {"usb", "USB"},
                      {"phase", "正在发送 {component} ({i}/{n})"},
                      {"pages", "第 @page 页，共 @pages 页，显示第 @page 页"},
                      {"copies", "{n}/{n} 份"},
                      {"help", "点击“保存”按钮"},
                      {kManual, "p|简介\nh|标题\nb|一\nb|二\nt|提示\n"},
                      {"suffixCode", "码"}};
}

// The area list is taken from the English fixture itself, so its keys and their order agree with
// English until a test changes one of the two.
QStringList fixtureAreaKeys() {
  QStringList keys;
  const ordered_json english = checkerFixtureEnglish();
  for (const auto &[key, text] : english.items()) {
    keys.append(QString::fromStdString(key));
  }
  return keys;
}

// English must stay the first table, since a later test replaces tables[0]. Only "help" has a
// quoted text, and only in English and Chinese, so a Czech rewording is not compared with one.
// Both translations count as complete, which makes a missing key a failure.
i18n::CheckInput checkerFixtureInput(const QByteArray &czech, const QByteArray &chinese) {
  i18n::CheckInput input;
  input.tables = {{"en", i18n::canonicalBytes(checkerFixtureEnglish())}, {"zh", chinese}, {"cs", czech}};
  input.areaKeys = fixtureAreaKeys();
  input.quotedTexts = {{"en", {{"help", "Click the \"Save\" button"}}}, {"zh", {{"help", "点击“保存”按钮"}}}};
  input.completeLanguages = {"cs", "zh"};
  input.spelling = false;
  return input;
}

// The flag of the finding decides, not its rule: a missing key fails in a complete language and is
// merely reported in another.
std::vector<i18n::Finding> failingOf(const std::vector<i18n::Finding> &findings) {
  std::vector<i18n::Finding> failing;
  for (const auto &f : findings) {
    if (f.failing) {
      failing.push_back(f);
    }
  }
  return failing;
}

// The baseline for the cases below: if the unchanged fixtures already failed a rule, a finding
// could no longer be put down to the one change a case makes.
TEST(TableChecker, TheFixtureTablesKeepEveryRule) {
  const auto findings = i18n::checkTables(checkerFixtureInput(i18n::canonicalBytes(checkerFixtureCzech()),
                                                              i18n::canonicalBytes(checkerFixtureChinese())));
  EXPECT_TRUE(failingOf(findings).empty()) << i18n::describeFindings(findings).toStdString();
}

// breakIt returns bytes and not a table because some faults, such as a key written twice or
// another layout, exist only in the written form.
struct BrokenTable {
  const char *name;
  const char *language;  // "cs" or "zh": the table the case breaks
  std::function<QByteArray(ordered_json)> breakIt;
  i18n::Rule rule;
  const char *key;  // the key a finding names ("" for the whole table)
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const BrokenTable &c, std::ostream *os) {
  *os << c.name;
}

// The table comes in by value, so the change stays in this copy. Assigning to a key that exists
// keeps its position, so replacing a text cannot break the key order as well.
QByteArray withText(ordered_json table, const char *key, const char *text) {
  table[key] = text;
  return i18n::canonicalBytes(table);
}

class TableCheckerRule : public ::testing::TestWithParam<BrokenTable> {};

// All failing findings must carry the expected rule and language, so a case whose change also
// trips a second rule fails here. The key has to be named by at least one of them, which leaves
// room for a fault that is reported under several keys.
TEST_P(TableCheckerRule, ReportsTheOneBrokenRule) {
  const BrokenTable &c = GetParam();
  const bool czech = QLatin1String(c.language) == QLatin1String("cs");
  const QByteArray broken = c.breakIt(czech ? checkerFixtureCzech() : checkerFixtureChinese());
  // The language that is not under test gets its unbroken fixture, so a finding for it would show
  // a fault spilling over.
  const auto findings = failingOf(
      i18n::checkTables(czech ? checkerFixtureInput(broken, i18n::canonicalBytes(checkerFixtureChinese()))
                              : checkerFixtureInput(i18n::canonicalBytes(checkerFixtureCzech()), broken)));
  ASSERT_FALSE(findings.empty()) << c.name;
  bool named = false;
  for (const auto &f : findings) {
    EXPECT_EQ(f.rule, c.rule) << c.name << ": " << i18n::describeFindings(findings).toStdString();
    EXPECT_EQ(f.language, QLatin1String(c.language));
    named = named || f.key == QString::fromUtf8(c.key);
  }
  EXPECT_TRUE(named) << c.name << ": no finding names \"" << c.key << "\"\n"
                     << i18n::describeFindings(findings).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TableCheckerRule,
    ::testing::Values(
        BrokenTable{"missing key", "cs",
                    [](ordered_json t) {
                      t.erase("save");
                      return i18n::canonicalBytes(t);
                    },
                    i18n::Rule::MissingKey, "save"},
        BrokenTable{"changed placeholder", "cs",
                    [](ordered_json t) { return withText(t, "count", "Vybráno souborů: @pocet"); },
                    i18n::Rule::Placeholders, "count"},
        BrokenTable{"placeholder glued to a word", "cs",
                    [](ordered_json t) { return withText(t, "count", "Vybráno @countsouborů"); },
                    i18n::Rule::Placeholders, "count"},
        // the same set of tokens, one of them fewer times than English has it
        BrokenTable{"repeated at-placeholder dropped once", "cs",
                    [](ordered_json t) { return withText(t, "pages", "Strana @page z @pages"); },
                    i18n::Rule::Placeholders, "pages"},
        BrokenTable{"repeated brace placeholder dropped once", "zh",
                    [](ordered_json t) { return withText(t, "copies", "{n} 份"); }, i18n::Rule::Placeholders,
                    "copies"},
        BrokenTable{"Chinese cut at the inner quote of its quoted text", "zh",
                    [](ordered_json t) { return withText(t, "help", "点击"); }, i18n::Rule::CutShort, "help"},
        BrokenTable{"Chinese worded otherwise than its quoted text", "zh",
                    [](ordered_json t) { return withText(t, "help", "请点击“保存”按钮"); },
                    i18n::Rule::QuotedText, "help"},
        BrokenTable{"lone bullet left of a tip", "zh",
                    [](ordered_json t) { return withText(t, "save", "•"); }, i18n::Rule::CutShort, "save"},
        BrokenTable{"brace placeholder dropped", "zh",
                    [](ordered_json t) { return withText(t, "phase", "正在发送 {component} ({i})"); },
                    i18n::Rule::Placeholders, "phase"},
        BrokenTable{"lost carriage return", "cs",
                    [](ordered_json t) { return withText(t, "notice", "Stav: @status\nČas: @time"); },
                    i18n::Rule::CarriageReturn, "notice"},
        BrokenTable{"English left in Czech", "cs", [](ordered_json t) { return withText(t, "save", "Save"); },
                    i18n::Rule::EnglishLeft, "save"},
        BrokenTable{"no Chinese character", "zh",
                    [](ordered_json t) { return withText(t, "save", "Save it"); }, i18n::Rule::EnglishLeft,
                    "save"},
        BrokenTable{"Latin word in Chinese", "zh",
                    [](ordered_json t) { return withText(t, "save", "保存 file"); }, i18n::Rule::EnglishLeft,
                    "save"},
        BrokenTable{"duplicate key", "cs",
                    [](ordered_json t) {
                      // A JSON object cannot hold one key twice, so the second entry is written
                      // into the bytes. The search text has to match the canonical layout exactly,
                      // two blanks and the closing comma included; otherwise nothing is replaced
                      // and the case fails for want of a finding.
                      QByteArray bytes = i18n::canonicalBytes(t);
                      bytes.replace("  \"save\": \"Uložit\",",
                                    "  \"save\": \"Uložit\",\n  \"save\": \"Uložte\",");
                      return bytes;
                    },
                    i18n::Rule::CanonicalForm, "save"},
        BrokenTable{"not canonical layout", "cs",
                    [](ordered_json t) { return QByteArray::fromStdString(t.dump()); },
                    i18n::Rule::CanonicalForm, ""},
        BrokenTable{
            "wrong manual marker", "cs",
            [](ordered_json t) { return withText(t, kManual, "p|Úvod\nh|Nadpis\np|Jedna\nb|Dva\nt|Rada\n"); },
            i18n::Rule::ManualMarkers, kManual},
        BrokenTable{"manual without its final line break", "zh",
                    [](ordered_json t) { return withText(t, kManual, "p|简介\nh|标题\nb|一\nb|二\nt|提示"); },
                    i18n::Rule::ManualMarkers, kManual},
        BrokenTable{"lost prefix blank", "cs",
                    [](ordered_json t) { return withText(t, "prefix", "Čas spuštění:"); },
                    i18n::Rule::EndBlanks, "prefix"},
        BrokenTable{"Chinese blank on a key not listed for one", "zh",
                    [](ordered_json t) { return withText(t, "prefix", "触发时间: "); }, i18n::Rule::EndBlanks,
                    "prefix"},
        BrokenTable{"empty text", "cs", [](ordered_json t) { return withText(t, "save", ""); },
                    i18n::Rule::EmptyText, "save"},
        BrokenTable{"key beyond English", "cs",
                    [](ordered_json t) {
                      t["clickView"] = "Zobrazit";  // an extra of Spanish and Chinese only
                      return i18n::canonicalBytes(t);
                    },
                    i18n::Rule::ExtraKey, "clickView"},
        BrokenTable{"English order", "cs",
                    [](ordered_json t) {
                      // Starting the object with "count" fixes it in first place; when the loop
                      // reaches "count" again it only assigns the same text. The result is
                      // "count", "save", "notice" and so on, with no key lost, so the order alone
                      // is wrong.
                      ordered_json swapped = ordered_json{{"count", t["count"]}};
                      for (const auto &[k, v] : t.items()) {
                        swapped[k] = v;
                      }
                      return i18n::canonicalBytes(swapped);
                    },
                    i18n::Rule::Order, "count"},
        BrokenTable{"Traditional characters", "zh",
                    [](ordered_json t) { return withText(t, "save", "儲存"); }, i18n::Rule::Traditional,
                    "save"}),
    [](const auto &info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "missing
      // key" becomes "missing_key". Names must still differ from each other after this
      // replacement.
      std::string name = info.param.name;
      for (char &ch : name) {
        // The cast matters because std::isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
          ch = '_';
        }
      }
      return name;
    });

// English is checked against the texts its keys are quoted with: a text cut at the first inner
// quotation mark ends in a blank, a bullet or an opening word where the quoted text goes on.
TEST(TableChecker, EnglishMustReadAsItsQuotedText) {
  struct Case {
    const char *name;
    const char *key;
    const char *english;
    i18n::Rule rule;
  };
  // The quoted text of "help" is: Click the "Save" button. A text that is merely its beginning,
  // such as "Click the", counts as cut short, while "Click the Save button" leaves it at the
  // missing quote and counts as worded otherwise. The bullet cases use "save", which has no quoted
  // text, so they must be recognised from the bullet alone.
  const Case cases[] = {
      {"cut before the inner quote, blank kept", "help", "Click the ", i18n::Rule::CutShort},
      {"cut before the inner quote, blank lost", "help", "Click the", i18n::Rule::CutShort},
      {"cut after the opening word", "help", "Click", i18n::Rule::CutShort},
      {"inner quotes lost", "help", "Click the Save button", i18n::Rule::QuotedText},
      {"worded otherwise", "help", "Click the \"Save\" key", i18n::Rule::QuotedText},
      {"bullet alone, no quoted text for the key", "save", "• ", i18n::Rule::CutShort},
      {"bullet ending a tip", "save", "• Save first\n• ", i18n::Rule::CutShort},
  };
  for (const Case &c : cases) {
    ordered_json english = checkerFixtureEnglish();
    english[c.key] = c.english;
    i18n::CheckInput input = checkerFixtureInput(i18n::canonicalBytes(checkerFixtureCzech()),
                                                 i18n::canonicalBytes(checkerFixtureChinese()));
    input.tables[0].bytes = i18n::canonicalBytes(english);
    std::vector<i18n::Finding> englishFindings;
    // The translations are checked against the changed English too, so findings on them are left
    // out and only those on English are counted.
    for (const auto &f : failingOf(i18n::checkTables(input))) {
      if (f.language == "en") {
        englishFindings.push_back(f);
      }
    }
    // Exactly one finding is wanted: a cut text must not be reported a second time as a wrong
    // wording.
    ASSERT_EQ(englishFindings.size(), 1u) << c.name << "\n"
                                          << i18n::describeFindings(englishFindings).toStdString();
    EXPECT_EQ(englishFindings[0].rule, c.rule) << c.name;
    EXPECT_EQ(englishFindings[0].key, QString::fromLatin1(c.key)) << c.name;
  }
}

// The list the shipped tables are held to is read from the checker's own data.
TEST(TableChecker, TheEmbeddedQuotedTextsHoldWholeSentences) {
  // This reads the real data and not the fixture. The first text must run on past its inner quotes
  // and its semicolon to the end of the sentence, and the Chinese one must arrive with an actual
  // line break in it.
  const i18n::QuotedTexts texts = i18n::quotedTexts();
  ASSERT_TRUE(texts.contains("en"));
  EXPECT_EQ(
      texts["en"].value("visualCheckHelpSwitchAddAcceptedDesc"),
      "In the \"Region Action Mode Menu\" on the left of the image area, select \"Add Accepted\"; the mouse "
      "becomes a selection box");
  EXPECT_EQ(texts["en"].value("LHGH"), "LHGH");
  EXPECT_EQ(texts["zh"].value("DEF_LANG_DHCP_SERVER"), "DHCP\n服务器");
}

TEST(TableChecker, AMissingKeyFailsOnlyForCompleteLanguages) {
  ordered_json czech = checkerFixtureCzech();
  czech.erase("save");
  i18n::CheckInput input =
      checkerFixtureInput(i18n::canonicalBytes(czech), i18n::canonicalBytes(checkerFixtureChinese()));
  // Leaving out "cs" is what turns the erased key from a failure into a report.
  input.completeLanguages = {"zh"};
  std::vector<i18n::Finding> findings;
  for (const auto &f : i18n::checkTables(input)) {
    // Being soft belongs to the rule and failing to the single finding: MissingKey is not a soft
    // rule, so it passes this filter although the finding does not fail here.
    if (!i18n::isSoft(f.rule)) {
      findings.push_back(f);
    }
  }
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].rule, i18n::Rule::MissingKey);
  EXPECT_EQ(findings[0].key, "save");
  EXPECT_FALSE(findings[0].failing);
}

TEST(TableChecker, EnglishKeysMustBeListedByAnAreaAndKeepItsOrder) {
  ordered_json english = checkerFixtureEnglish();
  english["saev"] = "Save";  // a misspelt key no area lists
  i18n::CheckInput input;
  input.tables = {{"en", i18n::canonicalBytes(english)}};
  input.areaKeys = fixtureAreaKeys();
  // The list now begins "count", "save", while the table begins "save", "count"; the finding is
  // expected to name "save" only, not both keys of the swapped pair.
  input.areaKeys.move(0, 1);  // the area lists "count" before "save"
  input.areaKeys.append("later");
  const auto findings = i18n::checkTables(input);
  std::map<i18n::Rule, QStringList> byRule;
  for (const auto &f : findings) {
    // The map creates an empty list on first access, so a rule without findings compares as an
    // empty list in the checks below.
    byRule[f.rule].append(f.key);
  }
  EXPECT_EQ(byRule[i18n::Rule::UnlistedKey], QStringList{"saev"});
  EXPECT_EQ(byRule[i18n::Rule::Order], QStringList{"save"});
  EXPECT_EQ(byRule[i18n::Rule::MissingKey], QStringList{"later"});  // reported while English is incomplete
  // The unlisted key and the order fail. The absent "later" does not, as "en" is not among the
  // complete languages of this input.
  EXPECT_EQ(failingOf(findings).size(), 2u);
}

TEST(TableChecker, SoftReportsNeverFail) {
  ordered_json english = checkerFixtureEnglish();
  english["keep"] = "Save";  // shares its English text with "save"
  english["ok"] = "OK";
  ordered_json czech = checkerFixtureCzech();
  // "save" and "keep" have the same English text but different Czech ones, "Uložit" and
  // "Ponechat". The finding names the later key of the two.
  czech["keep"] = "Ponechat";
  // Two characters of English against nineteen of Czech, which is far enough apart for the length
  // report.
  czech["ok"] = "Rozumím, pokračovat";
  i18n::CheckInput input;
  input.tables = {{"en", i18n::canonicalBytes(english)}, {"cs", i18n::canonicalBytes(czech)}};
  input.areaKeys = fixtureAreaKeys() + QStringList{"keep", "ok"};
  // The glossary is a Markdown table with one column per language. The Czech term "Čas" does occur
  // in "notice", but "Označeno" does not occur in "count", whose text says "Vybráno", so only the
  // second row gives a finding.
  input.glossary = i18n::parseGlossary(
      "| English term | zh | cs | es | part of speech | note | example key |\n"
      "|---|---|---|---|---|---|---|\n"
      "| Time | 时间 | Čas | Hora | noun, f. | | `notice` |\n"
      "| Selected | 已选 | Označeno | — | | | `count` |\n");
  input.spelling = false;
  const auto findings = i18n::checkTables(input);
  EXPECT_TRUE(failingOf(findings).empty()) << i18n::describeFindings(findings).toStdString();
  std::map<i18n::Rule, QStringList> byRule;
  for (const auto &f : findings) {
    byRule[f.rule].append(f.key);
  }
  EXPECT_EQ(byRule[i18n::Rule::SharedText], QStringList{"keep"});
  EXPECT_TRUE(byRule[i18n::Rule::Length].contains("ok"));
  EXPECT_FALSE(byRule[i18n::Rule::Length].contains("notice"));  // long or broken texts are not measured
  // "Čas" is there; "Označeno" is not; "@time" is a placeholder, not the term
  EXPECT_EQ(byRule[i18n::Rule::Glossary], QStringList{"count"});
}

TEST(TableRules, NameOnlyTextsMayStayEnglish) {
  // In each of these nothing is left after placeholders, numbers, punctuation, units, listed names
  // and lone letters are taken away. "@count MB", for example, loses the placeholder and then the
  // unit.
  for (const char *text : {"USB", "@count MB", "IPv4 (DHCP)", "Code 128", "*.zntu", "300 dpi", "Wi-Fi, 5 MB",
                           "50 %", "X", "0-9, A-F"}) {
    EXPECT_TRUE(table_rules::isNameOnly(QString::fromUtf8(text))) << text;
  }
  // One ordinary word is enough to make a text translatable: "USB printer" leaves "printer", and
  // "X axis" leaves "axis" although "X" alone is accepted. "PW" shows that capitals by themselves
  // do not make a name.
  for (const char *text : {"Save", "USB printer", "@count files", "Close Wi-Fi", "X axis", "PW"}) {
    EXPECT_FALSE(table_rules::isNameOnly(QString::fromUtf8(text))) << text;
  }
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("无效的IP地址，请检查 .config 与 ZANTOR")), QStringList());
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("打开Wi-Fi设置 now")), QStringList{"now"});
  // a unit written right after its value
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("输出20ms低电平，标尺0mm线与200mm线，文件超过 10MB")),
            QStringList());
  // The unit has to be the whole run of letters after the number: "20ms" above is dropped, but
  // "20msec" leaves "msec". In "mm2" the digit follows the letters, so "mm" is not a unit after
  // its value and stays a word.
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("20msec 或 mm2")), (QStringList{"msec", "mm"}));
  // lone letters and the printer's font names are not English words
  EXPECT_EQ(table_rules::latinWords(
                QStringLiteral("X 坐标，类型(T)：，只允许 0-9、A-F，字体 zantor-chn / zantor-en")),
            QStringList());
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("Mod-43 校验")), QStringList{"Mod"});
  EXPECT_EQ(table_rules::latinWords(
                QStringLiteral("欧洲 europe.pool.ntp.org，NA2 (北美 2)，\n<getUserInfo>\n1\n</getUserInfo>")),
            QStringList());
  // a field setting the printer reports names a field, not words; prose around "=" still counts
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("仅当打印机配置为“暂停模式”（isReprint=true）时显示")),
            QStringList());
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("蓝色 = anchor 框")), QStringList{"anchor"});
  // The host name above is dropped as a whole; its part "pool" standing alone is still a word.
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("打开 Google 或 pool 页面")),
            (QStringList{"Google", "pool"}));
  // a MAC address example is a pattern; letters around it, or a shorter run of pairs, are still words
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("例如：DC:0D:30:XX:XX:XX")), QStringList());
  // "DC:0D:30" has three pairs and so is no address: "DC" is a word, the lone "D" and the digits
  // drop out. The second run has six groups but ends in the three letters "XXY", so its groups are
  // returned one by one.
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("例如：DC:0D:30 或 AB:CD:EF:XX:XX:XXY")),
            (QStringList{"DC", "AB", "CD", "EF", "XX", "XX", "XXY"}));
  // the vision system's codes stay, as product words and protocol names do
  EXPECT_EQ(table_rules::latinWords(QStringLiteral("Cortalis 帮助，IPC 配置，连续 NG 报警，锚点 NCC 90%")),
            QStringList());
}

TEST(TableRules, PlaceholderTokensAndStrayMarks) {
  // A token takes in all letters and digits after the "@", so a unit written against it becomes
  // part of the name: "@xmm" and not "@x". An "@" before a blank or at the end of the text starts
  // no token.
  EXPECT_EQ(table_rules::atTokens(QStringLiteral("Δx=@xmm Δy=@ymm @ 5@")), (QStringList{"@xmm", "@ymm"}));
  EXPECT_EQ(table_rules::braceTokens(QStringLiteral("{a} {b1} { c} {}")), (QStringList{"{a}", "{b1}"}));
  EXPECT_EQ(table_rules::strayAts(QStringLiteral("a@b.com @ x")), 1);
  // A line without a marker still gets an entry, "(none)", so that the list stays in step with the
  // lines. The final line break adds no entry.
  EXPECT_EQ(table_rules::manualMarkers(QStringLiteral("p|a\nb|b\nno\n")),
            (QStringList{"p|", "b|", "(none)"}));
  EXPECT_TRUE(table_rules::holdsTerm(QStringLiteral("Printer is Ready."), QStringLiteral("ready")));
  // "already" contains "ready", but only as part of a longer word.
  EXPECT_FALSE(table_rules::holdsTerm(QStringLiteral("The user already exists"), QStringLiteral("ready")));
  EXPECT_FALSE(table_rules::holdsTerm(QStringLiteral("At @time"), QStringLiteral("time")));
}

TEST(TableFormat, OrdersTranslationsByEnglishWithTheExtrasAfterTheirNeighbours) {
  const ordered_json english{
      {"copy", "Copy"}, {"paste", "Paste"}, {"undo", "Undo"}, {"maintenanceRecord", "Record"}};
  // The keys are scrambled, with the second cursor tip before the first. The expected order puts
  // both behind "paste" with the first one leading, and "clickView" behind "maintenanceRecord",
  // whatever their places here.
  const ordered_json chinese{{"undo", "撤销"},
                             {"private", "自有"},
                             {"changeCursorTips2", "二"},
                             {"clickView", "查看"},
                             {"changeCursorTips1", "一"},
                             {"paste", "粘贴"},
                             {"folderEmpty", "空"},
                             {"copy", "复制"},
                             {"maintenanceRecord", "记录"}};
  // "folderEmpty" follows "selectSaveLocation", which English lacks here: it goes to the
  // end with the key English does not know, in their present order.
  EXPECT_EQ(i18n::expectedOrder("zh", chinese, english, {}),
            (QStringList{"copy", "paste", "changeCursorTips1", "changeCursorTips2", "undo",
                         "maintenanceRecord", "clickView", "private", "folderEmpty"}));
  // Formatting may only move entries: the size must stay the same and a moved key must keep its
  // text.
  const ordered_json formatted = i18n::ordered("zh", chinese, english, {});
  EXPECT_EQ(formatted.size(), chinese.size());
  EXPECT_EQ(formatted["changeCursorTips2"], "二");
  // English follows the area lists; keys no area lists stay behind, in their order.
  EXPECT_EQ(i18n::expectedOrder("en", english, english, {"undo", "copy", "missing"}),
            (QStringList{"undo", "copy", "paste", "maintenanceRecord"}));
}

// A Czech reviewer kept "Text" and a host name as they are: only the keys on the Czech
// list may do so, and only in Czech.
TEST(TableChecker, KeptEnglishKeysHoldOnlyForTheirLanguage) {
  const ordered_json english{{"text", "Text"}, {"ntpGlobal", "Global pool.ntp.org"}, {"save", "Save"}};
  i18n::CheckInput input;
  input.tables = {{"en", i18n::canonicalBytes(english)},
                  {"cs", i18n::canonicalBytes(ordered_json{
                             {"text", "Text"}, {"ntpGlobal", "Celosvětový pool.ntp.org"}, {"save", "Save"}})},
                  {"zh", i18n::canonicalBytes(ordered_json{
                             {"text", "Text"}, {"ntpGlobal", "全球 pool.ntp.org"}, {"save", "保存"}})}};
  input.areaKeys = {"text", "ntpGlobal", "save"};
  input.completeLanguages = {"cs", "zh"};
  // The host name should also get past the spelling check, so that check is switched on when both
  // dictionaries answer. Without them the test still runs, only without spelling.
  input.spelling = spelling::unknownWords("en_US", {"pool"}) && spelling::unknownWords("cs_CZ", {"pool"});
  QStringList named;
  for (const auto &f : failingOf(i18n::checkTables(input))) {
    EXPECT_EQ(f.rule, i18n::Rule::EnglishLeft) << f.detail.toStdString();
    named.append(f.language + ":" + f.key);
  }
  // Sorting makes the comparison independent of the order in which the checker visits the tables.
  named.sort();
  // Chinese may keep a host name but not "Text", which only the Czech list allows;
  // Czech "Save" is not on the Czech list.
  EXPECT_EQ(named, (QStringList{"cs:save", "zh:text"}));
}

TEST(TableFormat, ChineseKeepsTheShortcutAndStepBlocksTogether) {
  const ordered_json english{{"file", "File"},       {"cut", "Cut"},           {"copy", "Copy"},
                             {"paste", "Paste"},     {"undo", "Undo"},         {"redo", "Redo"},
                             {"moveUp", "Move Up"},  {"toggleMouseMode", "T"}, {"shortCutTips", "Keys"},
                             {"command", "Command"}, {"shortCutKeys", "K"},    {"edit", "Edit"},
                             {"visualStep1", "S1"},  {"visualStep2", "S2"},    {"visualPrinted", "Printed"},
                             {"visualOther", "O"}};
  // The table reuses the English texts because only the keys matter for the order. The two cursor
  // tips are added last, so the result shows that they are moved to their places and not left
  // where they stood.
  ordered_json table = ordered_json::object();
  for (const auto &[key, text] : english.items()) {
    table[key] = text;
  }
  table["changeCursorTips1"] = "1";
  table["changeCursorTips2"] = "2";
  // The whole block stands behind "cut", which is why "file", first in English, comes second in
  // the Chinese order. The keys inside follow the block's own order, so "undo" and "redo" come
  // before "copy" and "paste".
  const QStringList shortcutBlock{
      "file", "shortCutTips", "command",           "shortCutKeys",      "edit",           "undo", "redo",
      "copy", "paste",        "changeCursorTips1", "changeCursorTips2", "toggleMouseMode"};
  const QStringList chineseOrder =
      QStringList{"cut"} + shortcutBlock +
      QStringList{"moveUp", "visualPrinted", "visualStep1", "visualStep2", "visualOther"};
  EXPECT_EQ(i18n::expectedOrder("zh", table, english, {}), chineseOrder);
  // the other languages keep the English order with the extras after their neighbours
  EXPECT_EQ(i18n::expectedOrder("es", table, english, {}),
            (QStringList{"file", "cut", "copy", "paste", "changeCursorTips1", "changeCursorTips2", "undo",
                         "redo", "moveUp", "toggleMouseMode", "shortCutTips", "command", "shortCutKeys",
                         "edit", "visualStep1", "visualStep2", "visualPrinted", "visualOther"}));
}

TEST(TableFormat, CanonicalBytesAndDuplicates) {
  const ordered_json table{
      {" verticalOffset", "Vertical offset"}, {"crlf", "a\r\nb"}, {"cjk", "打印头 ⚠️"}};
  const QByteArray bytes = i18n::canonicalBytes(table);
  EXPECT_EQ(bytes, QByteArray("{\n  \" verticalOffset\": \"Vertical offset\",\n  \"crlf\": \"a\\r\\nb\",\n"
                              "  \"cjk\": \"打印头 ⚠️\"\n}\n"));
  EXPECT_EQ(i18n::canonicalBytes(ordered_json::object()), QByteArray("{}\n"));
  // Only keys of the outer object are compared: the "a" inside "b" is no repetition, while the
  // second outer "a" and the second "c" are. Each repeated key is listed once.
  EXPECT_EQ(i18n::duplicateKeys(R"({"a": "1", "b": {"a": "x"}, "a": "2", "c": "3", "c": "4"})"),
            (QStringList{"a", "c"}));
  // Input that does not parse gives an empty list and no exception.
  EXPECT_TRUE(i18n::duplicateKeys("{").isEmpty());
}

TEST(Spelling, ReportsEnglishWordsTheCzechDictionaryDoesNotKnow) {
  // The lookup's result tests false when its dictionary is not available, so a plain word of each
  // language serves as the probe.
  if (!spelling::unknownWords("en_US", {"printer"}) || !spelling::unknownWords("cs_CZ", {"tiskárna"})) {
    GTEST_SKIP() << "hunspell with en_US and cs_CZ is not installed";
  }
  ordered_json czech = checkerFixtureCzech();
  // The English word stands in an otherwise Czech text that keeps its placeholder, so the
  // placeholder rule stays quiet and only the dictionaries can tell that "selected" does not
  // belong.
  czech["count"] = "Vybráno selected souborů: @count";
  i18n::CheckInput input =
      checkerFixtureInput(i18n::canonicalBytes(czech), i18n::canonicalBytes(checkerFixtureChinese()));
  // The fixture input has spelling off, so it has to be switched on before the check.
  input.spelling = true;
  const auto findings = failingOf(i18n::checkTables(input));
  ASSERT_EQ(findings.size(), 1u) << i18n::describeFindings(findings).toStdString();
  EXPECT_EQ(findings[0].rule, i18n::Rule::EnglishLeft);
  EXPECT_EQ(findings[0].key, "count");
  EXPECT_TRUE(findings[0].detail.contains("selected")) << findings[0].detail.toStdString();
}

}  // namespace
