/*
 * Checks how a MobileExcelLinker turns its column, header setting and row filter into display rows
 * and record texts. The fixture puts a hand-built table into the static cache under the key parts,
 * and linkers whose path has that base name find it there, so no file is parsed. The table is
 * removed again after each test. The last test needs no table, as it looks only at file and sheet
 * names.
 */
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {
// A cache holding the sheet "S1" of "parts" with the column Name, A, B at index 0 and a
// header-only column at index 1.
class MobileExcelLinkerTest : public ::testing::Test {
 protected:
  // Clears first as well as in TearDown, since the cache is static and may hold tables from other
  // tests in the process.
  void SetUp() override {
    MobileExcelCache::clear();
    ExcelSheetColumns columns;
    columns.insert(QStringLiteral("Column_0"),
                   {QStringLiteral("Name"), QStringLiteral("A"), QStringLiteral("B")});
    columns.insert(QStringLiteral("Column_1"), {QStringLiteral(" Only ")});
    auto data = std::make_shared<ExcelCacheData>();
    data->sheetCount = 1;
    data->sheetNames = {QStringLiteral("S1")};
    data->allSheetsData.insert(QStringLiteral("S1"), columns);
    MobileExcelCache::put(QStringLiteral("parts"), data);
  }
  void TearDown() override { MobileExcelCache::clear(); }

  // Returns a linker bound to the cached table. The folder in its path does not exist; the base
  // name is what matters.
  static MobileExcelLinker linkerOf(int column, bool header, std::vector<int> rows = {}) {
    MobileExcelLinker linker;
    linker.filePath = QStringLiteral("/somewhere/parts.xlsx");
    linker.sheetName = QStringLiteral("S1");
    linker.columnIndex = column;
    linker.useFirstRowAsHeader = header;
    linker.selectedRows = std::move(rows);
    return linker;
  }
};
}  // namespace

TEST_F(MobileExcelLinkerTest, RecordsOfACachedColumn) {
  struct Case {
    const char *name;
    MobileExcelLinker linker;
    int rowCount;
    QStringList rows;
    // Texts of records 0, 1 and 5.
    QStringList records;
  };
  // The table's column is Name, A, B. With the header on, records 0 and 1 are A and B, and record
  // 5 is past the end and repeats the last one. Filter entries count records from 1, so 2 means B
  // and 9 is ignored. When there are no records but the column has a header, the header cell is
  // shown untrimmed.
  const Case cases[] = {
      {"header on", linkerOf(0, true), 2, {"A", "B"}, {"A", "B", "B"}},
      {"header off", linkerOf(0, false), 3, {"Name", "A", "B"}, {"Name", "A", "B"}},
      {"filter 2, 9", linkerOf(0, true, {2, 9}), 1, {"B"}, {"B", "B", "B"}},
      {"filter keeps order and duplicates",
       linkerOf(0, true, {2, 1, 2}),
       3,
       {"B", "A", "B"},
       {"B", "A", "B"}},
      {"filter of missing rows", linkerOf(0, true, {-1, 7}), 0, {}, {"", "", ""}},
      // Record 0 is the row before the first record: with the header on, the header.
      {"filter of record 0", linkerOf(0, true, {0}), 1, {"Name"}, {"Name", "Name", "Name"}},
      {"header only", linkerOf(1, true), 0, {}, {" Only ", " Only ", " Only "}},
      {"missing column", linkerOf(4, true), 0, {}, {"", "", ""}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.linker.rowCount(), c.rowCount) << c.name;
    EXPECT_EQ(c.linker.displayRows(), c.rows) << c.name;
    EXPECT_EQ(c.linker.getDisplayData(0), c.records[0]) << c.name;
    EXPECT_EQ(c.linker.getDisplayData(1), c.records[1]) << c.name;
    EXPECT_EQ(c.linker.getDisplayData(5), c.records[2]) << c.name;
  }
  // Without a filter a negative index gives empty text; with one it falls back to the first
  // selected row.
  EXPECT_EQ(linkerOf(0, true).getDisplayData(-3), QString());
  EXPECT_EQ(linkerOf(0, true, {2}).getDisplayData(-3), QStringLiteral("B"));
}

TEST_F(MobileExcelLinkerTest, ColumnNamesAndLoading) {
  EXPECT_TRUE(linkerOf(0, true).isLoaded());
  EXPECT_EQ(linkerOf(0, true).columnDisplayName(0), QStringLiteral("Name"));
  EXPECT_EQ(linkerOf(0, true).columnDisplayName(1), QStringLiteral("Only"));
  // With the header off the name is built from the position, counted from 1: index 0 gives 列1. The
  // same form is used for a column that is not in the table, so index 6 gives 列7.
  EXPECT_EQ(linkerOf(0, false).columnDisplayName(0), QStringLiteral("列1"));
  EXPECT_EQ(linkerOf(0, true).columnDisplayName(6), QStringLiteral("列7"));

  MobileExcelLinker notCached = linkerOf(0, true);
  notCached.filePath = QStringLiteral("/elsewhere/other.xlsx");
  EXPECT_FALSE(notCached.isLoaded());
  EXPECT_EQ(notCached.getDisplayData(0), QString());
  EXPECT_EQ(notCached.rowCount(), 0);
  EXPECT_EQ(notCached.columnDisplayName(0), QStringLiteral("列1"));
  MobileExcelLinker wrongSheet = linkerOf(0, true);
  wrongSheet.sheetName = QStringLiteral("S2");
  // The file is cached but has no sheet S2, so a cached file alone does not make a linker loaded.
  EXPECT_FALSE(wrongSheet.isLoaded());
  EXPECT_FALSE(MobileExcelLinker().isLoaded());
}

TEST(MobileExcelLinkerNames, SnapshotFilesAreKnownByNameAndSheet) {
  struct Case {
    const char *path;
    const char *sheet;
    const char *fileName;
    bool csv;
    bool clipboard;
  };
  // A CSV snapshot needs all three: a name beginning with csv_ in either case, the .csv extension
  // and the sheet CSV. Changing the sheet to Sheet1 or the extension to .xlsx is enough to fail. A
  // clipboard file likewise counts only with the sheet Clipboard.
  const Case cases[] = {
      {"/docs/CSV_1.CSV", "CSV", "CSV_1.CSV", true, false},
      {"/docs/CSV_1.CSV", "Sheet1", "CSV_1.CSV", false, false},
      {"/docs/csv_171_list.csv", "CSV", "csv_171_list.csv", true, false},
      {"/docs/clipboard_171.csv", "Clipboard", "clipboard_171.csv", false, true},
      {"/docs/clipboard_171.csv", "CSV", "clipboard_171.csv", false, false},
      {"/docs/csv_1.xlsx", "CSV", "csv_1.xlsx", false, false},
      {"", "CSV", "", false, false},
  };
  for (const auto &c : cases) {
    MobileExcelLinker linker;
    linker.filePath = QString::fromUtf8(c.path);
    linker.sheetName = QString::fromUtf8(c.sheet);
    EXPECT_EQ(linker.fileName(), QString::fromUtf8(c.fileName)) << c.path;
    EXPECT_EQ(linker.isCsvSnapshot(), c.csv) << c.path << " " << c.sheet;
    EXPECT_EQ(linker.isClipboardSnapshot(), c.clipboard) << c.path << " " << c.sheet;
  }
}
