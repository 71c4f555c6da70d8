// The phone's data sources on the desktop elements of a print or export build, and the
// spreadsheet start record.
#include "mobile_label_editor/print/mobile_excel_start_record.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"

#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/one_dimensional/barcode1d_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/excel_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/repositories/excel_repository.h"
#include "mobile_label_editor/data/mobile_date_time_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "testing/printer_globals_reset.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Only the printer resolution index is fixed here. The fixture lends the editor a pointer to one
// instance and takes it back in its destructor.
class LinksPrinterProfile : public PrinterProfile {
 public:
  int dpiIndex() const override { return 0; }
};

// A cached workbook "lots" whose sheet "S1" holds a header and five rows in column 1.
class PrintDataLinks : public ::testing::Test {
 protected:
  PrintDataLinks() {
    // The printer globals outlive a test, so they are reset before the first build and again on
    // the way out. Otherwise a flag left by another test could change what a build gives.
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    MobileExcelCache::clear();
    ExcelSheetColumns columns;
    // Entry 0 of each column is the header, so with useFirstRowAsHeader data row n is entry n of
    // the list: row 2 of Column_1 is "R2".
    columns.insert(QStringLiteral("Column_0"),
                   {QStringLiteral("Id"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                    QStringLiteral("4"), QStringLiteral("5")});
    columns.insert(QStringLiteral("Column_1"),
                   {QStringLiteral("Lot"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                    QStringLiteral("R4"), QStringLiteral("R5")});
    auto data = std::make_shared<ExcelCacheData>();
    data->sheetCount = 1;
    data->sheetNames = {QStringLiteral("S1")};
    data->allSheetsData.insert(QStringLiteral("S1"), columns);
    // The key is the bare workbook name, while lotColumn() carries the path /data/lots.xlsx. The
    // link finds its sheet through the file name without folder and suffix, and /data/missing.xlsx
    // therefore finds nothing.
    MobileExcelCache::put(QStringLiteral("lots"), data);
  }
  ~PrintDataLinks() override {
    // The adapter holds the borrowed desktop state outside this fixture, so it has to be given
    // back while the editor still exists. A test that ends in the built state relies on this call.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    MobileExcelCache::clear();
    editor.setPrinterProfile(nullptr);
    testing_support::resetPrinterGlobals();
  }

  // A spreadsheet source on the "Lot" column. An empty row list means every data row, five here,
  // while {2, 4} means two records, rows 2 and 4 counted from 1 after the header.
  static std::shared_ptr<MobileExcelLinker> lotColumn(std::vector<int> rows = {},
                                                      QString path = QStringLiteral("/data/lots.xlsx")) {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = std::move(path);
    linker->sheetName = QStringLiteral("S1");
    linker->columnIndex = 1;
    linker->useFirstRowAsHeader = true;
    linker->selectedRows = std::move(rows);
    return linker;
  }
  // The one code of a built document with these sources on a Code 128 of data "SHAPE".
  Barcode1DController *buildCode(MobileDataLinkerList linkers, bool forExport = false) {
    // Each call replaces the document's shapes with this one shape. The pointer returned belongs
    // to the editor's list, so it is read before restoreDesktopSettings(), and a further call
    // needs that restore first.
    auto shape = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 40, 10);
    shape->barcodeData = QStringLiteral("SHAPE");
    shape->dataLinkers = std::move(linkers);
    document.document().setShapes({shape});
    MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, forExport, &editor);
    return dynamic_cast<Barcode1DController *>(editor.labelItemsDisplay().front().get());
  }
  // Joins the text of all links of the element in their order, once for each page from 0 up. The
  // sources "A-" and an empty constant thus give "A-" for page 0.
  static QStringList records(const WidgetSpecificController &element, int count) {
    QStringList texts;
    for (int page = 0; page < count; ++page) {
      QString text;
      for (const auto &link : element.dataLinkers())
        text += link->getLinkData(page);
      texts << text;
    }
    return texts;
  }

  // Members are built in this order: the clock comes before the scope that refers to it, and both
  // come before the editor, so the editor is created and destroyed under the test clock.
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  LinksPrinterProfile profile;
  LabelEditorController editor;
  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(PrintDataLinks, FallbacksOfOneAndOfSeveralSources) {
  // A constant with no text. As the only source of the code it gives way to the shape's own data.
  auto blank = std::make_shared<MobileConstLinker>(QString());
  EXPECT_EQ(records(*buildCode({blank}), 1), QStringList{QStringLiteral("SHAPE")});
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  // Two sources: each falls back on its own text, never on the shape's.
  auto own = std::make_shared<MobileConstLinker>(QStringLiteral("A-"));
  EXPECT_EQ(records(*buildCode({own, blank}), 1), QStringList{QStringLiteral("A-")});
  MobilePrintPreviewAdapter::restoreDesktopSettings();

  auto serial = std::make_shared<MobileSerialLinker>();
  // With no start value of its own the serial takes "1001" from the shape, and pages 0 to 2 count
  // on from there.
  serial->serialData.clear();  // counts from the shape's data
  auto counted = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 40, 10);
  counted->barcodeData = QStringLiteral("1001");
  counted->dataLinkers = {serial};
  document.document().setShapes({counted});
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document, false, &editor);
  EXPECT_EQ(records(*editor.labelItemsDisplay().front(), 3),
            (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")}));
}

TEST_F(PrintDataLinks, PrintAndExportKindsOfEachSource) {
  // One row for each source and build kind. A print build resolves a shared variable to the source
  // inside it, here Excel, while an export keeps the variable. A spreadsheet that is not in the
  // cache stays an Excel link for print but is exported as a constant.
  struct Case {
    const char *name;
    MobileDataLinkerPtr linker;
    bool forExport;
    LinkerType kind;
  };
  // The same date linker is used again at the end of the test, which changes its dateType. That is
  // harmless to the table, whose conversions have run by then.
  auto date = std::make_shared<MobileDateTimeLinker>(1, 1);
  auto uncached = lotColumn({}, QStringLiteral("/data/missing.xlsx"));
  const std::vector<Case> cases{
      {"serial print", std::make_shared<MobileSerialLinker>(), false, LinkerType::Serial},
      {"serial export", std::make_shared<MobileSerialLinker>(), true, LinkerType::Serial},
      {"date", date, false, LinkerType::DateTime},
      {"input", std::make_shared<MobileInputLinker>(QStringLiteral("who"), QStringLiteral("me")), false,
       LinkerType::InputVariable},
      {"excel print", lotColumn(), false, LinkerType::Excel},
      {"excel export", lotColumn(), true, LinkerType::Excel},
      {"uncached excel print", uncached, false, LinkerType::Excel},
      {"uncached excel export", uncached, true, LinkerType::Const},
      {"shared print", std::make_shared<MobileSharedVariableLinker>(QStringLiteral("LOT"), lotColumn()),
       false, LinkerType::Excel},
      {"shared export", std::make_shared<MobileSharedVariableLinker>(QStringLiteral("LOT"), lotColumn()),
       true, LinkerType::SharedVariable},
  };
  for (const Case &c : cases) {
    const auto link =
        MobilePrintPreviewAdapter::convertMobileLinker(c.linker, QStringLiteral("FB"), c.forExport, &editor);
    // The assertion stops the test here, as the next lines go through the pointer.
    ASSERT_TRUE(link) << c.name;
    EXPECT_EQ(link->linkerType(), c.kind) << c.name;
    EXPECT_TRUE(link->isLinked()) << c.name;
  }
  // The uncached spreadsheet shows the fallback in a print build and is saved as it.
  EXPECT_EQ(MobilePrintPreviewAdapter::convertMobileLinker(uncached, QStringLiteral("FB"), false, &editor)
                ->getLinkData(0),
            QStringLiteral("FB"));
  const auto saved =
      MobilePrintPreviewAdapter::convertMobileLinker(uncached, QStringLiteral("FB"), true, &editor);
  // The cast relies on the Const kind that the table above expects for the same source and build.
  EXPECT_EQ(static_cast<ConstDataLinkInformation &>(*saved).constData(), QStringLiteral("FB"));

  // Serial steps are clamped to 1..9999; phone date type 0 is a date, else a time.
  for (const auto &[phone, desktop] :
       {std::pair{0, 1}, std::pair{10000, 9999}, std::pair{-5, 1}, std::pair{7, 7}}) {
    auto serial = std::make_shared<MobileSerialLinker>();
    serial->step = phone;
    const auto link = MobilePrintPreviewAdapter::convertMobileLinker(serial, {}, true, &editor);
    EXPECT_EQ(static_cast<SerialDataLinkInformation &>(*link).step(), desktop) << phone;
  }
  for (const auto &[phone, desktop] : {std::pair{0, DateType::date}, std::pair{1, DateType::time}}) {
    date->dateType = phone;
    const auto link = MobilePrintPreviewAdapter::convertMobileLinker(date, {}, false, &editor);
    EXPECT_EQ(static_cast<DateDataLinkInformation &>(*link).dateType(), desktop) << phone;
  }
}

TEST_F(PrintDataLinks, StartRecordRules) {
  using mobile_excel_start_record::truncateRecordRows;
  // The arguments are the selected rows, the start record and the record count. With no selection
  // the rows are the plain numbers from the start to the count, so 3 of 5 gives 3, 4, 5.
  EXPECT_EQ(truncateRecordRows({}, 3, 5), (std::vector<int>{3, 4, 5}));
  // A start past the end is held to the last record instead of giving an empty list.
  EXPECT_EQ(truncateRecordRows({}, 9, 5), (std::vector<int>{5}));
  EXPECT_EQ(truncateRecordRows({}, 1, 3), (std::vector<int>{1, 2, 3}));
  // With a selection the start counts positions in it, not row numbers: start 2 drops row 2 and
  // keeps 4 and 5.
  EXPECT_EQ(truncateRecordRows({2, 4, 5}, 2, 5), (std::vector<int>{4, 5}));
  // A count of zero leaves no row whatever the start is.
  EXPECT_EQ(truncateRecordRows({}, 4, 0), std::vector<int>{});

  const MobileConstLinker constant(QStringLiteral("x"));
  // Start records count from 1 and pages from 0, so page 0 with start 4 reads index 0 + 4 - 1 = 3.
  // Start 1 shifts nothing.
  EXPECT_EQ(mobile_excel_start_record::excelAwarePageIndex(*lotColumn(), 0, 4), 3);
  EXPECT_EQ(mobile_excel_start_record::excelAwarePageIndex(*lotColumn(), 2, 1), 2);
  // A constant has no rows to skip, so its page index stays as it was.
  EXPECT_EQ(mobile_excel_start_record::excelAwarePageIndex(constant, 0, 4), 0);

  const auto shared = std::make_shared<MobileSharedVariableLinker>(QStringLiteral("LOT"), lotColumn({2, 4}));
  // A shared variable is judged by the source inside it.
  EXPECT_TRUE(mobile_excel_start_record::isExcelBackedLinker(*shared));
  // The constant adds no records, so the two selected rows of the shared column decide.
  EXPECT_EQ(mobile_excel_start_record::maxExcelRecordCount({std::make_shared<MobileConstLinker>(), shared}),
            2);
  // The largest source wins: two selected rows against all five data rows, the header not counted.
  EXPECT_EQ(mobile_excel_start_record::maxExcelRecordCount({shared, lotColumn()}), 5);
  EXPECT_EQ(mobile_excel_start_record::maxExcelRecordCount({}), 0);
}

// The labels printed from a start record are those previewed: print-only spreadsheet
// links read from the start record on, export links keep only the rows from it.
TEST_F(PrintDataLinks, TheStartRecordReachesPrintAndExportBuilds) {
  auto *code = buildCode({lotColumn({2, 4, 5})});
  EXPECT_EQ(records(*code, 3),
            (QStringList{QStringLiteral("R2"), QStringLiteral("R4"), QStringLiteral("R5")}));
  // The start is applied to the elements already built, so the same code pointer is read again.
  // Page 0 now gives the second selected row, R4.
  MobilePrintPreviewAdapter::applyExcelStartRecord(editor, 2);
  EXPECT_EQ(records(*code, 2), (QStringList{QStringLiteral("R4"), QStringLiteral("R5")}));
  MobilePrintPreviewAdapter::restoreDesktopSettings();

  code = buildCode({lotColumn({2, 4, 5})}, true);
  auto *excel = dynamic_cast<ExcelLinkInformation *>(code->dataLinkers().front().get());
  ASSERT_TRUE(excel);
  // An export keeps its selection under the sheet name, and this list is what the start record
  // shortens.
  EXPECT_EQ(excel->selectedRowsBySheet().value(QStringLiteral("S1")), (QList<int>{2, 4, 5}));
  MobilePrintPreviewAdapter::applyExcelStartRecord(editor, 2);
  // The link object is changed in place: start 2 removes the first of its three rows from the link
  // itself, not just from the pages read through it.
  EXPECT_EQ(excel->selectedRowsBySheet().value(QStringLiteral("S1")), (QList<int>{4, 5}));
}

TEST_F(PrintDataLinks, ASharedVariableInItsDocumentForm) {
  const MobileSharedVariableLinker lot(QStringLiteral("LOT"),
                                       std::make_shared<MobileConstLinker>(QStringLiteral("A1")));
  // The ordered form keeps the keys as they were inserted, so the text comparison below also fixes
  // their order.
  nlohmann::ordered_json json = MobilePrintPreviewAdapter::sharedLinkerToDesktopJson(lot);
  // Identity numbers differ from run to run.
  json.erase("stableId");
  // The inner source has an identity number of its own, so both levels are cleared before the
  // comparison.
  json["internalLinkerInformation"].erase("stableId");
  EXPECT_EQ(
      json.dump(),
      R"({"linkerType":"SharedVariable","isLinked":true,"sharedVariableName":"LOT","internalLinkerInformation":{"linkerType":"Const","isLinked":true,"constData":"A1"}})");
}
