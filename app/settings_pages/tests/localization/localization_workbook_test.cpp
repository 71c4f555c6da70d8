// The translation workbook: the provider's tables exported and imported back unchanged,
// the mends of the import (keys with blanks, full escaping, untranslated rows), and
// the dialog's entries derived from the sheet names.
#include "support/localization_support.h"

#include "localization_workbook/localization_workbook.h"

#include "i18n/language_tables.h"
#include "i18n/messages.h"
#include "label_editor/repositories/xlsx_reader.h"
#include "testing/source_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

using nlohmann::ordered_json;
namespace lw = localization_workbook;

std::map<std::string, std::string> contentOf(const QByteArray &bytes) {
  std::map<std::string, std::string> out;
  const ordered_json table = ordered_json::parse(bytes.toStdString());
  for (const auto &[key, text] : table.items()) {
    out[key] = text.get<std::string>();
  }
  return out;
}

std::map<std::string, std::string> contentOf(const ordered_json &table) {
  return contentOf(QByteArray::fromStdString(table.dump()));
}

const char *const kCodes[] = {"en", "zh", "cs", "es"};

QByteArray shippedTable(const char *code) {
  QFile shipped(QStringLiteral(":/i18n/%1.json").arg(QLatin1String(code)));
  return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
}

// Each entry of book imports as the shipped table, byte for byte.
void expectTheShippedTables(const xlsx_reader::Workbook &book, const ordered_json &english) {
  for (int entry = 0; entry < lw::kEntryCount; ++entry) {
    SCOPED_TRACE(kCodes[entry]);
    const lw::ImportedTable imported = lw::importSheet(book, entry, english);
    EXPECT_EQ(imported.code, QString::fromLatin1(kCodes[entry]).toUpper());
    const QByteArray expected = shippedTable(kCodes[entry]);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(imported.bytes.size(), expected.size());
    EXPECT_TRUE(imported.bytes == expected)
        << "first difference at byte "
        << std::mismatch(expected.begin(), expected.end(), imported.bytes.begin(), imported.bytes.end())
                   .first -
               expected.begin();
  }
}

class LocalizationWorkbookTest : public ::testing::Test {
 protected:
  xlsx_reader::Workbook exportAndRead(const lw::Tables &tables) {
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    EXPECT_EQ(lw::exportWorkbook(path, tables), QString());
    return localization_test::readWorkbook(path);
  }
  QTemporaryDir dir;
};

// Every shipped table comes back byte for byte: texts with line breaks, CR LF,
// backslashes, quotes, blank-carrying keys, empty English, the extras of the
// translations and Czech without clickView.
TEST_F(LocalizationWorkbookTest, TheShippedTablesComeBackByteForByte) {
  const lw::Tables tables = Messages().keys();
  const xlsx_reader::Workbook book = exportAndRead(tables);
  EXPECT_EQ(lw::sheetNamesOf(book), (QStringList{"Sheet1", "en&zh", "en&cs", "en&es"}));
  EXPECT_EQ(lw::entriesOf(lw::sheetNamesOf(book)), (QStringList{"EN", "ZH", "CS", "ES"}));
  EXPECT_EQ(lw::refusalOf(book), QString());
  const xlsx_reader::Table &chinese = book.tables[1];
  EXPECT_EQ(chinese.cell(0, 0), "No.");
  EXPECT_EQ(chinese.cell(0, 1), "Parameter Name");
  EXPECT_EQ(chinese.cell(0, 2), "en");
  EXPECT_EQ(chinese.cell(0, 3), "zh");
  EXPECT_EQ(chinese.cell(1, 0), "1");
  const ordered_json &english = *tables.front().second;
  expectTheShippedTables(book, english);
  // English read from the Chinese sheet leaves out the five Chinese-only keys, whose
  // English cells are empty; Czech leaves out clickView.
  EXPECT_EQ(lw::importSheet(book, 0, english).emptySkipped, 5);
  EXPECT_EQ(lw::importSheet(book, 2, english).emptySkipped, 1);
}

// A small table of the texts spreadsheets like to change: each one survives.
TEST_F(LocalizationWorkbookTest, AwkwardTextsAndKeysSurviveTheRoundTrip) {
  const ordered_json english{
      {"autoInputEnter", "Auto input \"\\r\\n\""},
      {"notificationDescription", "First line\r\nSecond line"},
      {"apostrophe", "It's the printer's"},
      {"backslash", "C:\\labels\\new"},
      {"verificationResults ", "Verification results"},
      {" verticalOffset", "Vertical offset"},
      {"prefix", "Printer: "},
      {"twoLines", "Calibration &&\nRegistration"},
      {"mobileLabelEditorCodeSuffix", ""},
      {"literalEscape", "_x000D_ is how Excel writes a CR; _x005F_ an underscore"},
      {"symbols", "• — … → ° ± × Δ ™ ✅ ❌ 💡 🔍 🖨 ⚠️，"},
      {"control", "bell\x07 tab\t end"},
  };
  ordered_json chinese = english;
  chinese["autoInputEnter"] = "自动输入\"\\r\\n\"";
  chinese["mobileLabelEditorCodeSuffix"] = "码";
  chinese["createNewFile"] = "新建文件";
  i18n::ScopedLanguageTables scoped({{"en", english}, {"zh", chinese}, {"cs", english}, {"es", english}});
  const lw::Tables tables = Messages().keys();
  const xlsx_reader::Workbook book = exportAndRead(tables);
  EXPECT_EQ(contentOf(lw::importSheet(book, 0, english).bytes), contentOf(english));
  EXPECT_EQ(contentOf(lw::importSheet(book, 1, english).bytes), contentOf(chinese));
  EXPECT_EQ(contentOf(lw::importSheet(book, 3, english).bytes), contentOf(english));
}

// The key column as translators leave it: blanks that belong to a key stay, others go;
// all-blank keys, rows without a key and untranslated rows are left out; a repeated key
// keeps its first place and takes the later text.
TEST_F(LocalizationWorkbookTest, TheImportMendsTheRowsTranslatorsLeave) {
  const ordered_json english{{" verticalOffset", "Vertical offset"},
                             {"verificationResults ", "Results"},
                             {"plain", "Plain"},
                             {"untranslated", "Untranslated"},
                             {"mobileLabelEditorCodeSuffix", ""}};
  const QString path = dir.filePath(QStringLiteral("filled.xlsx"));
  ASSERT_TRUE(localization_test::writeSheets(
      path, {{"Sheet1", {}},
             {"en&es",
              {{"No.", "Parameter Name", "en", "es"},
               {"1", " verticalOffset", "Vertical offset", "Desplazamiento vertical"},
               {"2", "verificationResults ", "Results", "Resultados"},
               {"3", "  plain  ", "Plain", "Sencillo"},
               {"4", "   ", "Blank", "En blanco"},
               {"5"},
               {"6", "untranslated", "Untranslated", ""},
               {"7", "plain", "Plain", "Simple"},
               {"8", "mobileLabelEditorCodeSuffix", "", ""},
               {"9", "newKey", "", "Nuevo"}}},
             {"en&cs", {}},
             {"en&zh", {}}}));
  const xlsx_reader::Workbook book = localization_test::readWorkbook(path);
  const lw::ImportedTable imported = lw::importSheet(book, 1, english);
  EXPECT_EQ(imported.code, "ES");
  EXPECT_EQ(imported.emptySkipped, 1);
  const ordered_json table = ordered_json::parse(imported.bytes.toStdString());
  // English order first, then the key English lacks.
  EXPECT_EQ(table.dump(), ordered_json({{" verticalOffset", "Desplazamiento vertical"},
                                        {"verificationResults ", "Resultados"},
                                        {"plain", "Simple"},
                                        {"mobileLabelEditorCodeSuffix", ""},
                                        {"newKey", "Nuevo"}})
                              .dump());
  EXPECT_EQ(imported.entries, 5);
  // "EN" reads column C of the first language sheet: the rows with empty English text
  // are left out, except where English is empty itself.
  const ordered_json fromEnglish = ordered_json::parse(lw::importSheet(book, 0, english).bytes.toStdString());
  EXPECT_FALSE(fromEnglish.contains("newKey"));
  EXPECT_EQ(fromEnglish.value("mobileLabelEditorCodeSuffix", "missing"), "");
  EXPECT_EQ(fromEnglish.value("plain", ""), "Plain");
}

// Spreadsheet programs may save a cell's CR LF as a bare line feed: where English breaks
// a text with CR LF, the imported text does too; elsewhere line breaks stay as they are.
TEST_F(LocalizationWorkbookTest, LineBreaksFollowTheEnglishText) {
  const ordered_json english{{"crLf", "First\r\nSecond\r\nThird"},
                             {"lineFeed", "First\nSecond"},
                             {"mixed", "One\r\nTwo"},
                             {"single", "Single line"}};
  struct Case {
    const char *key;
    const char *cell;
    const char *imported;
  };
  const Case cases[] = {
      {"crLf", "一\n二\n三", "一\r\n二\r\n三"},  // as LibreOffice Calc saves it
      {"crLf", "一\r\n二\r\n三", "一\r\n二\r\n三"}, {"lineFeed", "一\n二", "一\n二"},
      {"mixed", "一\r\n二\n三", "一\r\n二\r\n三"},  {"single", "一\n二", "一\n二"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key + std::string(" ") + c.cell);
    ordered_json chinese = english;
    chinese[c.key] = c.cell;
    i18n::ScopedLanguageTables scoped({{"en", english}, {"zh", chinese}, {"cs", english}, {"es", english}});
    const xlsx_reader::Workbook book = exportAndRead(Messages().keys());
    EXPECT_EQ(contentOf(lw::importSheet(book, 1, english).bytes).at(c.key), c.imported);
  }
}

// A workbook that LibreOffice Calc opened and saved again imports as the shipped tables.
TEST_F(LocalizationWorkbookTest, AWorkbookSavedByLibreOfficeComesBackByteForByte) {
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) {
    GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
  }
  const QString exported = dir.filePath(QStringLiteral("exported.xlsx"));
  ASSERT_EQ(lw::exportWorkbook(exported, Messages().keys()), QString());
  const QString savedDir = dir.filePath(QStringLiteral("saved"));
  QProcess calc;
  // A profile of its own: a LibreOffice the user has open elsewhere is left alone.
  calc.start(office,
             {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
              QStringLiteral("--outdir"), savedDir, exported});
  ASSERT_TRUE(calc.waitForFinished(120000)) << calc.errorString().toStdString();
  const QString saved = QDir(savedDir).filePath(QStringLiteral("exported.xlsx"));
  ASSERT_TRUE(QFile::exists(saved)) << calc.readAllStandardError().toStdString();
  expectTheShippedTables(localization_test::readWorkbook(saved), *Messages().keys().front().second);
}

// The translators' command line: i18n_tables exports the checkout's tables and imports
// each language back as the table it was.
TEST_F(LocalizationWorkbookTest, TheTablesToolExportsAndImportsTheWorkbook) {
  const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/i18n_tables");
  const QString languages = testing_support::sourceDir() + QStringLiteral("/app/i18n/languages");
  const QString workbook = dir.filePath(QStringLiteral("tables.xlsx"));
  auto run = [&](const QStringList &args) {
    QProcess process;
    process.start(tool, QStringList{QStringLiteral("--dir"), languages} + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAllStandardError()));
  };
  ASSERT_EQ(run({QStringLiteral("workbook-export"), workbook}).first, 0);
  for (const char *code : kCodes) {
    SCOPED_TRACE(code);
    const QString table = dir.filePath(QString::fromLatin1(code) + QStringLiteral(".json"));
    ASSERT_EQ(run({QStringLiteral("workbook-import"), workbook, QString::fromLatin1(code), table}).first, 0);
    QFile imported(table);
    ASSERT_TRUE(imported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(imported.readAll() == shippedTable(code));
  }
  // A language the workbook has no sheet for, and a file that is no workbook, say why.
  const auto [missingCode, missingText] =
      run({QStringLiteral("workbook-import"), workbook, QStringLiteral("de")});
  EXPECT_NE(missingCode, 0);
  QFile notABook(dir.filePath(QStringLiteral("notes.xlsx")));
  ASSERT_TRUE(notABook.open(QIODevice::WriteOnly));
  notABook.write("not a workbook");
  notABook.close();
  const auto [badCode, badText] =
      run({QStringLiteral("workbook-import"), notABook.fileName(), QStringLiteral("zh")});
  EXPECT_EQ(badCode, 1);
  EXPECT_TRUE(badText.contains(QStringLiteral("not a readable .xlsx workbook"))) << badText.toStdString();
}

TEST(LocalizationSheetEntries, EverySheetPrefixGoesAndTheRestIsCapitalised) {
  struct Case {
    const char *sheet;
    const char *entry;
  };
  const Case cases[] = {{"en&zh", "ZH"},    {"foo", "FOO"}, {"en&xen&cs", "XCS"},
                        {"EN&zh", "EN&ZH"}, {"en&", ""},    {"zh-en&", "ZH-"}};
  for (const Case &c : cases) {
    EXPECT_EQ(lw::entryOfSheet(QString::fromUtf8(c.sheet)), QString::fromUtf8(c.entry)) << c.sheet;
  }
}

TEST_F(LocalizationWorkbookTest, SheetCountsGiveFourEntriesOrARefusal) {
  struct Case {
    QStringList sheets;
    QStringList entries;  // empty: refused
  };
  const QList<Case> cases{
      {{"Sheet1", "en&zh", "en&cs", "en&es"}, {"EN", "ZH", "CS", "ES"}},
      {{"Sheet1", "en&zh", "en&cs", "en&es", "en&fr", "notes"}, {"EN", "ZH", "CS", "ES"}},
      {{"Sheet1", "en&zh", "en&cs"}, {}},
      {{"only"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sheets.join(',').toStdString());
    std::vector<localization_test::Sheet> sheets;
    for (const QString &name : c.sheets) {
      sheets.push_back({name.toStdString(), {}});
    }
    const QString path = dir.filePath(QStringLiteral("sheets.xlsx"));
    ASSERT_TRUE(localization_test::writeSheets(path, sheets));
    const xlsx_reader::Workbook book = localization_test::readWorkbook(path);
    EXPECT_EQ(lw::sheetNamesOf(book), c.sheets);
    const QString refusal = lw::refusalOf(book);
    if (c.entries.isEmpty()) {
      // The tip names the sheets there are and no others.
      ASSERT_FALSE(refusal.isEmpty());
      for (const QString &name : c.sheets) {
        EXPECT_TRUE(refusal.contains(name)) << refusal.toStdString();
      }
      EXPECT_FALSE(refusal.contains(QLatin1String("en&es"))) << refusal.toStdString();
    } else {
      EXPECT_EQ(refusal, QString());
      EXPECT_EQ(lw::entriesOf(c.sheets), c.entries);
    }
  }
}

TEST(LocalizationCellEscapes, LiteralEscapesAreKeptAndEncodedCharactersDecoded) {
  struct Case {
    const char *text;
    const char *stored;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"_x000D_", "_x005F_x000D_"},
      {"a_x0041_b_x00e9_", "a_x005F_x0041_b_x005F_x00e9_"},
      {"_x12_ too short", "_x12_ too short"},
  };
  for (const Case &c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(lw::escapeCellText(text), QString::fromUtf8(c.stored)) << c.text;
    EXPECT_EQ(xlsx_reader::decodeEscapes(lw::escapeCellText(text)), text) << c.text;
  }
  // What Excel and the writer store for characters XML cannot carry.
  EXPECT_EQ(xlsx_reader::decodeEscapes(QStringLiteral("a_x000D_\nb_x0007_")), QStringLiteral("a\r\nb\a"));
  EXPECT_EQ(xlsx_reader::decodeEscapes(QStringLiteral("_xD83D__xDCA1_")), QStringLiteral("💡"));
}

TEST_F(LocalizationWorkbookTest, AnExportThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
  const QString blocked = dir.filePath(QStringLiteral("missing/folder/out.xlsx"));
  EXPECT_NE(lw::exportWorkbook(blocked, Messages().keys()), QString());
  EXPECT_FALSE(QFile::exists(blocked));
  // A text longer than a cell can hold fails the export; the file there stays.
  const QString kept = dir.filePath(QStringLiteral("kept.xlsx"));
  {
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  const ordered_json english{{"long", std::string(40000, 'x')}};
  i18n::ScopedLanguageTables scoped({{"en", english}, {"zh", english}});
  EXPECT_NE(lw::exportWorkbook(kept, Messages().keys()), QString());
  QFile old(kept);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old");
}

}  // namespace
