// The print of a phone label and the checks of its preparation share the print preview's
// symbol sizes: a datum the print encoded for a record is not encoded again for its size.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/print/print_quality_preflight.h"

#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <limits>

namespace {

class SizesPrinterProfile : public PrinterProfile {
 public:
  int dpiIndex() const override { return 0; }
};

constexpr int kRecords = 6;

// A cached workbook whose column holds records from 3 to 120 characters.
class PrintSymbolSizesOfThePrint : public ::testing::Test {
 protected:
  PrintSymbolSizesOfThePrint() {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    MobileExcelCache::clear();
    QStringList column{QStringLiteral("Lot")};
    for (const int length : {3, 10, 24, 48, 80, 120})
      column << QString(length, QLatin1Char('7')).replace(0, 1, QStringLiteral("A"));
    ExcelSheetColumns columns;
    columns.insert(QStringLiteral("Column_0"), column);
    auto data = std::make_shared<ExcelCacheData>();
    data->sheetCount = 1;
    data->sheetNames = {QStringLiteral("S1")};
    data->allSheetsData.insert(QStringLiteral("S1"), columns);
    MobileExcelCache::put(QStringLiteral("lots"), data);
  }
  ~PrintSymbolSizesOfThePrint() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    MobileExcelCache::clear();
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  static std::shared_ptr<MobileShape> linkedCode(MobileShapeType type, double x) {
    auto shape = std::make_shared<MobileShape>(type, x, 20, 12, 12);
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = QStringLiteral("/data/lots.xlsx");
    linker->sheetName = QStringLiteral("S1");
    linker->columnIndex = 0;
    linker->useFirstRowAsHeader = true;
    shape->dataLinkers = {linker};
    return shape;
  }

  // The records' check of the label's codes on the sizes given; the sizes it worked out.
  std::vector<std::pair<int, int>> check(const std::shared_ptr<PrintSymbolSizes> &sizes, int &computed) {
    PrintQualityRecordCheck running = PrintQualityPreflight::begin(
        document.document().shapes(), 80, 50, 203, std::nullopt, kRecords,
        [](const MobileShape &shape, int record) {
          return shape.processedDataAt(
              shape.type == MobileShapeType::dataMatrix ? shape.dataMatrixData : shape.qrData, record);
        },
        sizes);
    while (!running.runFor(std::numeric_limits<qint64>::max())) {
    }
    computed = running.symbolSizesComputed();
    std::vector<std::pair<int, int>> doesNotFit;  // shape, record
    for (const PrintQualityIssue &issue : running.report().issues)
      if (issue.code == PrintQualityIssueCode::doesNotFit)
        doesNotFit.emplace_back(issue.shapeIndex, *issue.recordIndex);
    return doesNotFit;
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  SizesPrinterProfile profile;
  LabelEditorController editor;
  MobileLabelContentEditorController document;
};

}  // namespace

// A print of every record, then the preparation's check of the same label: the check
// computes no size, and finds what a check of its own finds (a QR, a Data Matrix and a
// PDF417, whose rows count at their height ratio).
TEST_F(PrintSymbolSizesOfThePrint, APrintedRecordIsNotEncodedAgainForItsSize) {
  auto pdf417 = linkedCode(MobileShapeType::pdf417, 60);
  pdf417->pdf417RowHeightRatio = 3;
  document.document().setShapes(
      {linkedCode(MobileShapeType::qrCode, 10), linkedCode(MobileShapeType::dataMatrix, 35), pdf417});
  const auto sizes = std::make_shared<PrintSymbolSizes>();
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, false, &editor, sizes);
  editor.settingsManager()->printAmount = kRecords;
  for (int label = 1; label <= kRecords; ++label) {
    RunningTask<QByteArray> building(editor.generateGlobalCommand(label));
    for (int round = 0; !building.done() && round < 100000; ++round) {
      QCoreApplication::processEvents();
      clock.advance(1);
    }
    ASSERT_TRUE(building.done());
    EXPECT_FALSE(building.take().isEmpty());
  }
  EXPECT_EQ(sizes->computed(), 0) << "the print worked sizes out as a check does";

  int computed = -1;
  const auto afterThePrint = check(sizes, computed);
  EXPECT_EQ(computed, 0) << "a datum the print encoded was encoded again for its size";
  int alone = 0;
  EXPECT_EQ(afterThePrint, check(nullptr, alone));
  EXPECT_EQ(alone, 3 * kRecords);
  EXPECT_FALSE(afterThePrint.empty()) << "the case's long records must not fit their 12 mm box";
}
