// How many records a label has, which one the editor previews, and which records hold
// data a code cannot show.
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/codes/mobile_barcode_data_rules.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Controller = MobileLabelContentEditorController;

// A controller over a cached sheet "S1" of "rows" whose column 0 holds a header and the
// given cells.
class MobileDataRecords : public testing::Test {
 protected:
  // The cache is static and outlives a test, so it is emptied on both sides: rows left by one test
  // would change the record counts of the next.
  void SetUp() override { MobileExcelCache::clear(); }
  void TearDown() override { MobileExcelCache::clear(); }

  // Stores the cells below a header "Code". An Excel source treats the first row as a header by
  // default, so record 0 is the first of the given cells and the header is not counted.
  static void cacheColumn(const QStringList &cells) {
    ExcelSheetColumns columns;
    columns.insert(QStringLiteral("Column_0"), QStringList{QStringLiteral("Code")} + cells);
    auto data = std::make_shared<ExcelCacheData>();
    data->sheetCount = 1;
    data->sheetNames = {QStringLiteral("S1")};
    data->allSheetsData.insert(QStringLiteral("S1"), columns);
    // The key is the file name without folder and extension; the source built by column() has the
    // path "/imports/rows.xlsx" and finds this entry through it.
    MobileExcelCache::put(QStringLiteral("rows"), data);
  }
  static MobileDataLinkerPtr column() {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = QStringLiteral("/imports/rows.xlsx");
    linker->sheetName = QStringLiteral("S1");
    return linker;
  }
  static MobileDataLinkerPtr serial(const char *start) {
    auto linker = std::make_shared<MobileSerialLinker>();
    linker->serialData = QString::fromLatin1(start);
    return linker;
  }
  static MobileShapePtr code(MobileShapeType kind, const char *type, MobileDataLinkerList linkers = {}) {
    auto shape = std::make_shared<MobileShape>(kind, 20, 10, 30, 10);
    shape->barcodeType = QString::fromLatin1(type);
    shape->dataLinkers = std::move(linkers);
    return shape;
  }
  // Good cells have the 12 digits EAN-13 takes before its check digit. The rows listed in bad get
  // "12A", which is too short and holds a letter.
  static QStringList eanCells(int count, std::initializer_list<int> bad) {
    QStringList cells;
    for (int r = 0; r < count; ++r) {
      cells.append(std::find(bad.begin(), bad.end(), r) != bad.end() ? QStringLiteral("12A")
                                                                     : QStringLiteral("590123412345"));
    }
    return cells;
  }

  // GoogleTest builds a new fixture for each test, so the print amount, the shapes and the preview
  // index start fresh.
  Controller controller;
};
}  // namespace

TEST_F(MobileDataRecords, RecordCountAndPreviewIndex) {
  // A label without any data source still has one record.
  EXPECT_EQ(controller.codes().dynamicRecordCount(), 1);

  QStringList cells;
  for (int r = 0; r < 250; ++r) {
    cells.append(QString::number(r));
  }
  cacheColumn(cells);
  controller.document().setShapes({code(MobileShapeType::barcode, "CODE128", {column()})});
  EXPECT_EQ(controller.codes().dynamicRecordCount(), 250);
  // An index outside the records is brought to the nearest end: -5 gives 0, and 1000 gives 249,
  // the last of 250.
  controller.codes().setPreviewRecordIndex(-5);
  EXPECT_EQ(controller.codes().previewRecordIndex(), 0);
  controller.codes().setPreviewRecordIndex(1000);
  EXPECT_EQ(controller.codes().previewRecordIndex(), 249);
  controller.codes().setPreviewRecordIndex(0);

  // A serial source counts the labels to print, also inside a shared variable.
  controller.document().setPrintAmount(10);
  controller.document().setShapes(
      {code(MobileShapeType::qrCode, "",
            {std::make_shared<MobileSharedVariableLinker>(QStringLiteral("n"), serial("1"))})});
  EXPECT_EQ(controller.codes().dynamicRecordCount(), 10);

  // Each PDF page is a record. The print amount is still 10 but plays no part here, as no serial
  // source is left among the shapes.
  auto pdf = std::make_shared<MobileShape>(MobileShapeType::image, 20, 10, 30, 10);
  pdf->pdfPages = {QByteArray("p1"), QByteArray("p2"), QByteArray("p3")};
  controller.document().setShapes({pdf});
  EXPECT_EQ(controller.codes().dynamicRecordCount(), 3);
  // The RFID content never adds records.
  controller.codes().restoreRfidDataLinkers({serial("1")});
  // With a print amount of 10, a counted RFID serial would raise this from 3 to 10.
  EXPECT_EQ(controller.codes().dynamicRecordCount(), 3);
}

TEST_F(MobileDataRecords, RiskyRecordsAndTheJumpWrappingAround) {
  cacheColumn(eanCells(10, {2, 7}));
  auto hidden =
      code(MobileShapeType::barcode, "EAN13", {std::make_shared<MobileConstLinker>(QStringLiteral("x"))});
  hidden->isVisible = false;
  // Three shapes separate the rules. The column breaks EAN-13 in rows 2 and 7; the hidden barcode
  // holds "x" and would make all ten records risky if it were judged; the QR code reads the same
  // cells and can show "12A".
  controller.document().setShapes({code(MobileShapeType::barcode, "EAN13", {column()}), hidden,
                                   code(MobileShapeType::qrCode, "", {column()})});
  EXPECT_EQ(controller.codes().riskyDynamicRecordIndices(), (QList<int>{2, 7}));

  // The search begins after the current record and wraps past the end. From 7 it passes 8, 9, 0
  // and 1 and stops at 2; from 2 it goes on to 7 instead of staying.
  const struct {
    int from;
    int to;
  } jumps[] = {{7, 2}, {3, 7}, {0, 2}, {2, 7}, {9, 2}};
  for (const auto &j : jumps) {
    controller.codes().setPreviewRecordIndex(j.from);
    EXPECT_TRUE(controller.codes().jumpToNextRiskyRecord()) << j.from;
    EXPECT_EQ(controller.codes().previewRecordIndex(), j.to) << j.from;
  }

  // Hidden, the bad barcode makes nothing risky; visible, also its empty data is.
  controller.document().shapes()[0]->isVisible = false;
  EXPECT_TRUE(controller.codes().riskyDynamicRecordIndices().isEmpty());
  EXPECT_FALSE(controller.codes().jumpToNextRiskyRecord());
  hidden->isVisible = true;
  // With neither sources nor stored data the barcode has an empty text in each record, and EAN-13
  // cannot show that, so all ten become risky.
  hidden->dataLinkers.clear();
  hidden->barcodeData.clear();
  EXPECT_EQ(controller.codes().riskyDynamicRecordIndices().size(), 10);
}

// The jump stops at the first bad record: a serial label of a million labels whose
// counter outgrows EAN-13 three records on is judged three times.
TEST_F(MobileDataRecords, TheJumpJudgesOnlyTheRecordsItPasses) {
  // Starting from record 0, the jump looks at 1 and 2, whose values end in 998 and 999 and still
  // have 13 digits, and then at 3, where the counter reaches 10000000000000 with 14 digits.
  controller.document().setPrintAmount(1000000);
  controller.document().setShapes({code(MobileShapeType::barcode, "EAN13", {serial("9999999999997")})});
  ASSERT_EQ(controller.codes().dynamicRecordCount(), 1000000);
  // The counter keeps running across calls, so the test takes the difference and not the value
  // itself.
  const qint64 judgedBefore = controller.codes().riskyRecordEvaluations();
  EXPECT_TRUE(controller.codes().jumpToNextRiskyRecord());
  EXPECT_EQ(controller.codes().previewRecordIndex(), 3);
  EXPECT_EQ(controller.codes().riskyRecordEvaluations() - judgedBefore, 3);
}

TEST_F(MobileDataRecords, TheFullListMatchesAPlainScan) {
  QStringList cells;
  for (int r = 0; r < 1000; ++r) {
    // Every seventh row breaks EAN-13 (and, by its odd length, ITF on some records);
    // every thirteenth is empty.
    cells.append(r % 13 == 0  ? QString()
                 : r % 7 == 0 ? QStringLiteral("59012")
                              : QStringLiteral("590123412345"));
  }
  cacheColumn(cells);
  // The ITF text is the serial joined to the cell, and ITF needs an even number of digits. Record
  // 1 gives "99" and 12 digits, 14 in all, which fits; record 2 gives "100" and 12 digits, 15 in
  // all, which does not. From record 902 on the serial has four digits and full cells fit again,
  // so some records fail by one barcode and others by both.
  auto itf = code(MobileShapeType::barcode, "ITF", {serial("98"), column()});
  controller.document().setPrintAmount(1000);
  controller.document().setShapes({code(MobileShapeType::barcode, "EAN13", {column()}), itf});
  ASSERT_EQ(controller.codes().dynamicRecordCount(), 1000);

  // Rebuilds the expected list from text lengths alone, which is enough because the cells hold
  // nothing but digits.
  QList<int> reference;
  for (int r = 0; r < 1000; ++r) {
    const QString cell = cells[r];
    const QString ean =
        mobile_data_linker::resolveMobileLinkerData(controller.document().shapes()[0]->dataLinkers, r);
    // Computes the serial part by plain arithmetic, so a mistake in the serial source cannot hide
    // in both lists.
    const QString interleaved = QString::number(98 + r) + cell;
    const bool eanBad = ean.size() != 12 && ean.size() != 13;
    const bool itfBad = interleaved.size() % 2 != 0;
    // Ties record r to cell r; without it a shifted header row could go unnoticed in the
    // comparison below.
    ASSERT_EQ(ean, cell);
    if (eanBad || itfBad) {
      reference.append(r);
    }
  }
  EXPECT_EQ(controller.codes().riskyDynamicRecordIndices(), reference);
}

// Each kind previews its own stored content when it has no sources.
TEST_F(MobileDataRecords, StoredContentOfEachKind) {
  const struct {
    MobileShapeType kind;
    const char *expected;
  } cases[] = {
      {MobileShapeType::barcode, "bar"},   {MobileShapeType::qrCode, "qr"},
      {MobileShapeType::pdf417, "qr"},     {MobileShapeType::hanxinCode, "qr"},
      {MobileShapeType::dataMatrix, "dm"}, {MobileShapeType::text, "text"},
  };
  for (const auto &c : cases) {
    // All four contents are set to different texts, so reading the wrong field shows up by name.
    // Data Matrix has a field of its own, while PDF417 and Han Xin share the one of the QR code.
    MobileShape shape(c.kind, 20, 10, 30, 10);
    shape.barcodeData = QStringLiteral("bar");
    shape.qrData = QStringLiteral("qr");
    shape.dataMatrixData = QStringLiteral("dm");
    shape.textContent = QStringLiteral("text");
    EXPECT_EQ(MobileLabelCodesAndData::fallbackDataForShape(shape), QString::fromLatin1(c.expected))
        << int(c.kind);
    // With no sources the preview must give the same text as the fallback.
    EXPECT_EQ(controller.codes().previewDataForShape(shape), QString::fromLatin1(c.expected)) << int(c.kind);
  }
}
