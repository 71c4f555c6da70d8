// The day workbook of the production log: what the file holds after each change of the
// log, read back with the project's .xlsx reader.
#include "visual_check/production_log_workbook.h"
#include "visual_check/visual_check_controller.h"

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "label_editor/repositories/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace wb = production_log_workbook;

// Each test gets its own folder, a clock it sets by hand and a controller that writes into that
// folder. The scoped clock and preferences are declared ahead of the controller, so they are
// constructed before it and destroyed after it; keep that order when adding members.
class ProductionWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    sdk_func::setLogDirectory(dir.filePath(QStringLiteral("log")));
    sdk_func::setConsoleSink(nullptr);
    // The clock is moved by the difference between the wanted moment and its current reading, so
    // it lands on 10:20:30 whatever it started at. The name in dayFile() and the time column of
    // the rows both depend on this moment.
    clock.advance(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)).toMSecsSinceEpoch() - clock.nowMs());
    controller.currentProductName = QStringLiteral("Cap");
    controller.currentProductOrder = QStringLiteral("WO-7");
    controller.logStoragePath = dir.filePath(QStringLiteral("logs"));
    controller.logStorageEnabled = true;
  }
  void TearDown() override {
    // The log directory and the console sink are set through free functions, not on a fixture
    // member, so they have to be put back by hand for the tests that follow.
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  QString dayFile() const { return dir.filePath(QStringLiteral("logs/2026-03-04.xlsx")); }
  // Log changes are only queued by the controller; a test has to call this before it looks at the
  // file or at excelRow.
  void flush() { controller.flushPendingLogWrites(); }
  // Sheet1 of the day file, read with the reader, as rows.
  wb::Rows sheet() const {
    // The checks here are EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. That is why an empty table list needs its own early return before front().
    QFile file(dayFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const xlsx_reader::Workbook book = xlsx_reader::read(file.readAll());
    EXPECT_EQ(book.tables.size(), 1u);
    wb::Rows rows;
    if (book.tables.empty())
      return rows;
    const xlsx_reader::Table &table = book.tables.front();
    EXPECT_EQ(table.name, "Sheet1");
    for (int r = 0; r < table.rowCount; ++r) {
      QStringList row;
      // Every row is brought to 11 cells, with empty texts for columns the table lacks, so a test
      // can compare whole rows.
      for (int c = 0; c < 11; ++c)
        row << (c < int(table.columns.size()) ? table.cell(r, c) : QString());
      rows << row;
    }
    return rows;
  }
  QStringList column(int c) const {
    QStringList out;
    for (const QStringList &row : sheet())
      out << row.value(c);
    return out;
  }
  // Changes the header cell of "Vision Result" on disk without the controller knowing. Whether the
  // text "edited" is still there after the next write shows if that write restored the header.
  void editHeader() {
    wb::Book book = wb::readBook(dayFile());
    wb::logSheet(book)[0][4] = QStringLiteral("edited");
    wb::atomicWriteBytes(dayFile(), wb::encodeBook(book));
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir dir;
  VisualCheckController controller;
};

TEST_F(ProductionWorkbook, FirstLabelOfADayMakesTheFileWithHeaderAndRowOne) {
  controller.recordVerifyResult(QStringLiteral("A1 | B2"), true);
  // The write runs after the change has returned.
  EXPECT_FALSE(QFile::exists(dayFile()));
  flush();
  const wb::Rows rows = sheet();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0], wb::headers());
  // A verify result of true is written as "NG", false as "OK". The cells not filled yet are still
  // present as empty texts.
  EXPECT_EQ(rows[1],
            (QStringList{"1", "Cap", "WO-7", "A1 | B2", "NG", "", "2026-03-04 10:20:30", "", "", "", ""}));
  // excelRow counts data rows from 1, with the header as row 0, so it equals the number in the
  // "No." column.
  EXPECT_EQ(controller.productionLog[0].excelRow, 1);
  EXPECT_EQ(controller.productionLog[0].excelFile, dayFile());
  EXPECT_FALSE(QFile::exists(dayFile() + ".tmp"));
}

TEST_F(ProductionWorkbook, EntriesOfALaterRunGoBelowTheRowsOfTheDay) {
  controller.recordVerifyResult(QStringLiteral("X"), false);
  flush();
  // The reset starts a new log but leaves the day file alone. The entry for "Lid" is therefore
  // index 0 in productionLog yet row 2 in the sheet, so the index must not be used as a row
  // number.
  controller.resetProductionStats(QStringLiteral("Lid"), QString());
  controller.recordVerifyResult(QStringLiteral("Y"), false);
  flush();
  EXPECT_EQ(column(1), (QStringList{"Name", "Cap", "Lid"}));
  EXPECT_EQ(column(0), (QStringList{"No.", "1", "2"}));
  EXPECT_EQ(controller.productionLog[0].excelRow, 2);
}

TEST_F(ProductionWorkbook, HeaderIsRestoredByAppendVisionAndOcrButNotByManualResult) {
  controller.recordVerifyResult(QString(), false);
  flush();
  struct Case {
    const char *name;
    std::function<void()> change;
    bool restores;
    int column;
    QString value;
  };
  OcrInspectionResult failed;
  failed.ok = false;
  const Case cases[] = {
      {"manual", [&] { controller.updateLastManualResult(false, 0); }, false, 5, "NG"},
      {"vision", [&] { controller.updateEntryFinalResult(0, true); }, true, 4, "NG"},
      {"ocr", [&] { controller.updateEntryOcrResultFromSnapshot(0, failed); }, true, 8, "NG"},
      {"append", [&] { controller.recordVerifyResult(QString(), false); }, true, 4, "OK"},
  };
  // The cases share one controller and one file. The append case has to stay last: the others
  // change entry 0 and look for it in the last row, which holds only while the sheet has a single
  // data row.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editHeader();
    c.change();
    flush();
    const wb::Rows rows = sheet();
    EXPECT_EQ(rows[0][4], c.restores ? QString("Vision Result") : QString("edited"));
    EXPECT_EQ(rows.last()[c.column], c.value);
  }
}

TEST_F(ProductionWorkbook, DeletingRowTwoRenumbersTheRowsAndTheEntriesBehindIt) {
  for (int i = 0; i < 4; ++i)
    controller.recordVerifyResult(QStringLiteral("L%1").arg(i + 1), false);
  flush();
  // Index 1 is "L2" in sheet row 2. After its removal "L3" moves from row 3 to 2 and "L4" from 4
  // to 3, both in the "No." column and in the entries' excelRow.
  ASSERT_TRUE(controller.discardProductionLogEntry(1));
  flush();
  EXPECT_EQ(column(0), (QStringList{"No.", "1", "2", "3"}));
  EXPECT_EQ(column(3), (QStringList{"Barcode Content", "L1", "L3", "L4"}));
  ASSERT_EQ(controller.productionLog.size(), 3);
  EXPECT_EQ(controller.productionLog[1].excelRow, 2);
  EXPECT_EQ(controller.productionLog[2].excelRow, 3);
}

TEST_F(ProductionWorkbook, TwoDeletesQueuedTogetherRemoveTheirOwnRows) {
  for (int i = 0; i < 4; ++i)
    controller.recordVerifyResult(QStringLiteral("L%1").arg(i + 1), false);
  flush();
  ASSERT_TRUE(controller.discardProductionLogEntry(1));
  // No flush happens between the deletes. Index 1 now means "L3", which was row 3 but becomes row
  // 2 once the first delete is written; deleting by the old number 3 would take out "L4" instead.
  ASSERT_TRUE(controller.discardProductionLogEntry(1));
  flush();
  EXPECT_EQ(column(3), (QStringList{"Barcode Content", "L1", "L4"}));
  EXPECT_EQ(controller.productionLog[1].excelRow, 2);
}

TEST_F(ProductionWorkbook, EntriesRecordedWhileStorageWasOffNeverAppear) {
  controller.logStorageEnabled = false;
  controller.recordVerifyResult(QStringLiteral("off"), false);
  controller.logStorageEnabled = true;
  // Changing an entry that has no row does not give it one, even though storage is on again by
  // now.
  controller.updateEntryFinalResult(0, true);
  controller.recordVerifyResult(QStringLiteral("on"), false);
  flush();
  EXPECT_EQ(column(3), (QStringList{"Barcode Content", "on"}));
  EXPECT_FALSE(controller.productionLog[0].excelRow);
}

TEST_F(ProductionWorkbook, AWorkbookThatCannotBeDecodedIsKeptAndTheFailureLogged) {
  QDir().mkpath(controller.logStoragePath);
  QFile bad(dayFile());
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a workbook");
  bad.close();
  controller.recordVerifyResult(QString(), false);
  flush();
  QFile kept(dayFile());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The file must keep its exact bytes: a failed decode may not lead to a fresh workbook being
  // written over it. The entry then has no excelRow, as it is in no sheet.
  EXPECT_EQ(kept.readAll(), QByteArray("not a workbook"));
  EXPECT_FALSE(controller.productionLog[0].excelRow);
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("[ProductionStats] 实时写入Excel失败: "));
}

TEST(ProductionWorkbookCells, TextsSurviveTheRoundTrip) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.xlsx");
  // Each text is one that a careless writer or reader would change: XML parsing turns a bare
  // carriage return into a line feed, "_x0041_" looks like the format's own escape for "A", "=1+1"
  // could become a formula and "007" the number 7.
  const QStringList texts{"a\rb", "_x0041_", "条码 | 二", "=1+1", "007"};
  wb::atomicWriteBytes(path, wb::encodeBook({{"Sheet1", {texts}}}));
  EXPECT_EQ(wb::readBook(path).first().rows.first(), texts);
}

}  // namespace
