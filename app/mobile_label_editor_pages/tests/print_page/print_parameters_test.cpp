// The print screen's parameters: what a document opens with, the automatic quantity,
// the start record, the handling modes a printer offers, speed and darkness on the
// printer's grid, what goes to the printer's pending settings (never in compatibility
// printing) and that every change is written back into the document.
#include "mobile_label_editor_pages/print/mobile_print_parameters.h"
#include "print_page_fixtures.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/repositories/excel_repository.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/data/mobile_excel_cache.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "testing/printer_globals_reset.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks MobilePrintParameters together with a document, the desktop print controller and the
// printer globals. A test fills the label and the stored settings first and then calls open(),
// which reads them, settles the quantity and writes the result back. Changes then go through the
// returned parameters with *print, and their effect is looked up in the controller, the document
// and globals::setProperty. Those globals, the workbook cache and the desktop editor instance
// outlive a test, so the fixture resets them at both ends, and a test that opens twice tears the
// desktop side down in between.
class PrintParameters : public ::testing::Test {
 protected:
  PrintParameters() {
    testing_support::resetPrinterGlobals();
    MobileExcelCache::clear();
    document.document().setLabelWidth(50);
    document.document().setLabelHeight(30);
    document.document().setPaperWidth(50);
  }
  ~PrintParameters() override {
    // The controller was built on the shared desktop editor, so it goes before that editor's
    // settings are restored.
    print.reset();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    MobileExcelCache::clear();
    testing_support::resetPrinterGlobals();
  }

  // Replaces the whole shape list, so a second call without linkers turns a spreadsheet label back
  // into plain text.
  void setText(MobileDataLinkerList linkers = {}) {
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 25, 15, 20, 6);
    text->textContent = QStringLiteral("LOT");
    text->dataLinkers = std::move(linkers);
    document.document().setShapes({text});
  }
  // The page's opening: the desktop pipeline built from the document, then the stored
  // settings, the automatic quantity and the write-back.
  MobilePrintParameters &open() {
    // Destroys the parameters of an earlier open(); a reference returned by that call must not be
    // used after this line.
    parameters = std::make_unique<MobilePrintParameters>(document);
    // The modes come from globals::printerSeries, so a test sets the series before it calls
    // open().
    parameters->_buildSeparateModeValues();
    MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document);
    // Takes the editor instance that the adapter has just filled from the document, hence the
    // order of these two steps.
    print = std::make_unique<PrintAndPreviewController>(&LabelEditorController::instance());
    parameters->_applyStoredPrintSettingsToPreview(*print);
    // Runs after the stored settings so that it can override them: with a 5-page PDF and a stored
    // quantity of 2 the controller ends at 5.
    parameters->_autoSetPrintAmount(*print);
    // Comes last so that the document receives the settled values, not the stored ones.
    parameters->_persistPreviewParametersToMobile(*print);
    return *parameters;
  }

  MobileLabelContentEditorController document;
  std::unique_ptr<MobilePrintParameters> parameters;
  std::unique_ptr<PrintAndPreviewController> print;
};

}  // namespace

TEST_F(PrintParameters, ANewDocumentOpensWithTheDefaultsAndStaysUnedited) {
  setText();
  // Cleared after the label is filled, so a flag seen at the end can only come from open().
  document.document().setHasUnsavedChanges(false);
  MobilePrintParameters &p = open();
  EXPECT_EQ(p.printMode(), 0);
  EXPECT_EQ(p.separateType(), 1);
  EXPECT_EQ(p.startRecord(), 1);
  EXPECT_EQ(p.printDirection(), 0);
  EXPECT_EQ(print->printAmount(), 1);
  EXPECT_EQ(print->copies(), 1);
  EXPECT_EQ(print->printSpeed(), 4);
  EXPECT_EQ(print->printDensity(), 10);
  EXPECT_EQ(print->offsetTop(), 0);
  EXPECT_EQ(print->offsetLeft(), 0);
  EXPECT_EQ(print->mediaType, 0);
  EXPECT_FALSE(document.document().hasUnsavedChanges()) << "opening the screen is no edit";
}

TEST_F(PrintParameters, TheQuantityFollowsASpreadsheetOrTheLargestPdf) {
  // A pdfPages of 0 means no PDF shape at all; stored is the quantity the document holds before
  // the screen opens.
  struct Case {
    const char *name;
    bool spreadsheet;
    int pdfPages;
    int stored;
    int expected;
  };
  // Where the quantity is to be replaced, the stored one differs from the expected one (7 becomes
  // 1, 2 becomes 5), so an untouched value would fail.
  const Case cases[] = {
      {"a spreadsheet source prints one label by default", true, 0, 7, 1},
      {"a spreadsheet wins over a PDF", true, 5, 7, 1},
      {"a 5-page PDF prints its pages", false, 5, 2, 5},
      {"a 1-page PDF keeps the stored quantity", false, 1, 3, 3},
      {"nothing to count keeps the stored quantity", false, 0, 4, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MobileShapeList shapes;
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 25, 15, 20, 6);
    if (c.spreadsheet)
      text->dataLinkers = {print_page_fixtures::lotsSpreadsheet(10)};
    shapes.push_back(text);
    if (c.pdfPages > 0) {
      auto pdf = std::make_shared<MobileShape>(MobileShapeType::image, 10, 10, 8, 8);
      // Only the number of entries matters here; the bytes are no real page picture.
      pdf->pdfPages.assign(std::size_t(c.pdfPages), QByteArray("page"));
      shapes.push_back(pdf);
    }
    document.document().setShapes(shapes);
    // The fifth argument is the stored quantity, the first the start record.
    document.document().updatePrintSettings(1, {}, {}, {}, c.stored);
    open();
    EXPECT_EQ(print->printAmount(), c.expected);
    EXPECT_EQ(document.document().printAmount(), c.expected) << "written back";
    // The next round opens again from another document, so this one is torn down in the
    // destructor's order.
    print.reset();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
}

TEST_F(PrintParameters, TheStartRecordLimitsTheQuantityAndTellsWhenAllArePrinted) {
  // With ten records, start s leaves 10 - s + 1 to print: start 3 cuts a quantity of 10 to 8, and
  // start 15 is first brought back to 10, which leaves 1. Start 2.6 rounds to 3, where a quantity
  // of 4 still fits. Only standing on the last record counts as exhausted.
  struct Case {
    double start;
    int quantity;
    int shownStart;
    int expectedQuantity;
    bool exhausted;
  };
  const Case cases[] = {
      {3, 10, 3, 8, false},  {10, 10, 10, 1, true}, {15, 10, 10, 1, true},
      {0, 10, 1, 10, false}, {2.6, 4, 3, 4, false}, {9, 1, 9, 1, false},
  };
  setText({print_page_fixtures::lotsSpreadsheet(10)});
  MobilePrintParameters &p = open();
  // The column holds eleven entries; its header "Lot" is not counted.
  EXPECT_EQ(p._excelRecordCount(), 10);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    // Going back to record 1 first frees all ten records, so the limit of the previous row cannot
    // affect the quantity set next.
    p.changeStartRecord(*print, 1);
    print->setPrintAmount(c.quantity);
    p.changeStartRecord(*print, c.start);
    EXPECT_EQ(p.startRecord(), c.shownStart);
    EXPECT_EQ(print->printAmount(), c.expectedQuantity);
    EXPECT_EQ(p.startRecordExhausted(), c.exhausted);
    EXPECT_EQ(document.document().excelStartRecord(), c.shownStart);
  }
}

TEST_F(PrintParameters, AStoredStartRecordIsClampedToTheRecordsAndIsOneWithoutASpreadsheet) {
  setText({print_page_fixtures::lotsSpreadsheet(4)});
  // Record 9 of a four-record sheet opens as 4, the last one.
  document.document().updatePrintSettings(9);
  EXPECT_EQ(open().startRecord(), 4);
  print.reset();
  MobilePrintPreviewAdapter::restoreDesktopSettings();
  setText();
  // Without records the stored 3 has nothing to refer to and opens as 1.
  document.document().updatePrintSettings(3);
  MobilePrintParameters &p = open();
  EXPECT_EQ(p.startRecord(), 1);
  EXPECT_EQ(p._excelRecordCount(), 0);
  // A count of 0 must not make start record 1 look like the end of the data.
  EXPECT_FALSE(p.startRecordExhausted());
}

TEST_F(PrintParameters, HandlingModesFollowThePrinterSeries) {
  // The expected modes are in the order offered. 0 and 1 appear in every row; a cutter adds 2, a
  // peeler 3 except on series 8, and series 4 and 6 add 4.
  struct Case {
    const char *name;
    nlohmann::ordered_json series;
    QList<int> modes;
  };
  const Case cases[] = {
      {"no cutter named", {{"printerSeries", 2}, {"cutterModel", "NONE"}}, {0, 1}},
      {"a cutter of \"--\"", {{"printerSeries", 2}, {"cutterModel", "--"}}, {0, 1}},
      {"an empty cutter", {{"printerSeries", 2}, {"cutterModel", ""}}, {0, 1}},
      {"a cutter", {{"printerSeries", 2}, {"cutterModel", "CT-200"}}, {0, 1, 2}},
      {"a peeler", {{"printerSeries", 2}, {"peelerModel", "PL-1"}}, {0, 1, 3}},
      {"a peeler on series 8", {{"printerSeries", 8}, {"peelerModel", "PL-1"}}, {0, 1}},
      {"series 4 rewinds", {{"printerSeries", 4}}, {0, 1, 4}},
      {"series 6 rewinds", {{"printerSeries", 6}, {"cutterModel", "CT"}}, {0, 1, 2, 4}},
  };
  setText();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    globals::printerSeries = c.series;
    // Built without open(), since the mode list needs only the globals and no desktop controller.
    MobilePrintParameters p(document);
    p._buildSeparateModeValues();
    EXPECT_EQ(p.separateModeValues(), c.modes);
  }
  // Series 4 with both accessories offers all five modes, so each label can be checked at its
  // place in the list.
  globals::printerSeries = {{"printerSeries", 4}, {"cutterModel", "CT"}, {"peelerModel", "P"}};
  MobilePrintParameters p(document);
  p._buildSeparateModeValues();
  EXPECT_EQ(p._separateModeItems(),
            (QStringList{QStringLiteral("Standard Mode"), QStringLiteral("Tear-off Mode"),
                         QStringLiteral("Cutter Mode"), QStringLiteral("Peeling Mode"),
                         QStringLiteral("Rollback Mode")}));
  EXPECT_EQ(p._findSeparateModeIndex(3), 3);
  // A mode that is not in the list falls back to index 0, so the dropdown still has a valid
  // selection.
  EXPECT_EQ(p._findSeparateModeIndex(7), 0);
  EXPECT_EQ(MobilePrintParameters::_separateModeLabel(9), QStringLiteral("Standard Mode"));
}

TEST_F(PrintParameters, AStoredModeThePrinterLacksGivesWayToTheFirstOffered) {
  globals::printerSeries = {{"printerSeries", 2}, {"cutterModel", "NONE"}};
  setText();
  // Mode 2 needs a cutter, and this printer offers only 0 and 1.
  document.document().setLabelSeparateType(2);
  MobilePrintParameters &p = open();
  EXPECT_EQ(p.separateType(), 0);
  EXPECT_EQ(document.document().labelSeparateType(), 0) << "used as shown";
  p._syncPreviewParametersIntoPrintCommand(*print);
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(globals::setProperty.value("labelSeparateType", -1), 0);
  // An index past the list is ignored.
  p.changeSeparateMode(*print, 5);
  EXPECT_EQ(p.separateType(), 0);
  p.changeSeparateMode(*print, 1);
  EXPECT_EQ(p.separateType(), 1);
}

TEST_F(PrintParameters, SpeedAndDarknessLandOnThePrintersGrid) {
  // Set before open(), because the stored darkness is limited by the series while opening.
  globals::printerSeries = {{"printerSeries", 8}};
  setText();
  // The seventh argument is the darkness, 25, and the ninth the speed, 3.4; both lie off this
  // printer's grid.
  document.document().updatePrintSettings(1, {}, {}, {}, {}, {}, 25.0, {}, 3.4);
  MobilePrintParameters &p = open();
  EXPECT_EQ(print->printSpeed(), 4) << "3.4 normalised up";
  EXPECT_EQ(print->printDensity(), 20) << "series 8 stops at 20";
  EXPECT_EQ(MobilePrintParameters::darknessMaximum(), 20);

  // Option 0 is the odd one: the controller and the document hold 0.5 while the printer is given
  // 0. For options 4 and 6 all three numbers agree.
  struct SpeedCase {
    int option;
    double speed;
    int printerValue;
  };
  for (const SpeedCase &c : {SpeedCase{4, 4, 4}, SpeedCase{0, 0.5, 0}, SpeedCase{6, 6, 6}}) {
    SCOPED_TRACE(c.speed);
    p.changeSpeed(*print, c.option);
    EXPECT_EQ(print->printSpeed(), c.speed);
    EXPECT_EQ(globals::setProperty.value("printSpeed", -1), c.printerValue);
    EXPECT_EQ(document.document().printSpeed(), c.speed);
  }
  p.changeDarkness(*print, 25);
  EXPECT_EQ(print->printDensity(), 20);
  // value() converts to the type of its fallback, so -1.0 reads the darkness as a double and keeps
  // any fraction.
  EXPECT_EQ(globals::setProperty.value("printDarkness", -1.0), 20.0);
  // The limit is looked up at each change, not fixed at opening: the same open screen now accepts
  // 25.
  globals::printerSeries = {{"printerSeries", 2}};
  p.changeDarkness(*print, 25);
  EXPECT_EQ(print->printDensity(), 25) << "other series go to 30";
}

TEST_F(PrintParameters, CompatibilityPrintingNeverTouchesThePendingPrinterSettings) {
  for (const bool compat : {false, true}) {
    SCOPED_TRACE(compat ? "compatibility" : "newer printer");
    // The first round fills these settings; without emptying them the compatibility round would
    // find the first round's keys and fail.
    globals::setProperty = nlohmann::ordered_json::object();
    // Set before open(), so that opening too runs in the mode under test.
    globals::compatibilityMode = compat;
    setText();
    MobilePrintParameters &p = open();
    p.changePrintMode(*print, 1);
    p.changeSeparateMode(*print, 0);
    p.changeDirection(*print, 1);
    p.changeSpeed(*print, 2);
    p.changeDarkness(*print, 12);
    // Even the explicit hand-over to the print command must leave the pending settings empty in
    // compatibility mode.
    p._syncPreviewParametersIntoPrintCommand(*print);
    if (compat) {
      EXPECT_TRUE(globals::setProperty.empty()) << globals::setProperty.dump();
    } else {
      EXPECT_EQ(globals::setProperty.value("printMode", -1), 1);
      EXPECT_EQ(globals::setProperty.value("labelSeparateType", -1), 0);
      EXPECT_EQ(globals::setProperty.value("printDirection", -1), 1);
      EXPECT_EQ(globals::setProperty.value("printSpeed", -1), 2);
      EXPECT_EQ(globals::setProperty.value("printDarkness", -1.0), 12.0);
      // The fallback is true, so only a stored false passes, not a missing key.
      EXPECT_EQ(globals::setProperty.value("isPrintModeUsePrintCommand", true), false);
    }
    // The desktop pipeline takes them either way.
    EXPECT_EQ(print->printMode, 1);
    // The direction is held by the desktop editor, the print mode by the print controller.
    EXPECT_EQ(LabelEditorController::instance().printDirection, 1);
    print.reset();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
  }
}

TEST_F(PrintParameters, EveryChangeIsWrittenIntoTheDocument) {
  setText({print_page_fixtures::lotsSpreadsheet(10)});
  MobilePrintParameters &p = open();
  // The lambdas capture by reference and run in order on one open screen, so each row starts from
  // what the rows before it left.
  struct Case {
    const char *name;
    std::function<void()> change;
    std::function<bool()> stored;
  };
  const Case cases[] = {
      {"print mode", [&] { p.changePrintMode(*print, 1); },
       [&] { return document.document().printMode() == 1; }},
      {"handling", [&] { p.changeSeparateMode(*print, 0); },
       [&] { return document.document().labelSeparateType() == 0; }},
      {"direction", [&] { p.changeDirection(*print, 1); },
       [&] { return document.document().printDirection() == 1; }},
      {"quantity", [&] { p.changeQuantity(*print, 6.4); },
       [&] { return document.document().printAmount() == 6; }},
      {"start record", [&] { p.changeStartRecord(*print, 4); },
       [&] { return document.document().excelStartRecord() == 4; }},
      {"copies", [&] { p.changeCopies(*print, 3); }, [&] { return document.document().printCopies() == 3; }},
      {"speed", [&] { p.changeSpeed(*print, 1); }, [&] { return document.document().printSpeed() == 1; }},
      {"darkness", [&] { p.changeDarkness(*print, 14.5); },
       [&] { return document.document().printDensity() == 14.5; }},
      {"top offset", [&] { p.changeTopOffset(*print, -12); },
       [&] { return document.document().offsetTop() == -12; }},
      {"left offset", [&] { p.changeLeftOffset(*print, 7); },
       [&] { return document.document().offsetLeft() == 7; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before every row, so each change has to raise the flag by itself.
    document.document().setHasUnsavedChanges(false);
    c.change();
    EXPECT_TRUE(c.stored());
    EXPECT_TRUE(document.document().hasUnsavedChanges());
  }
  // A quantity or copy count below 1 leaves the desktop settings as they were.
  p.changeQuantity(*print, 0);
  p.changeCopies(*print, -3);
  // The 6 comes from the quantity row (6.4 rounded). The later start record 4 left it alone, since
  // 10 - 4 + 1 = 7 records remained.
  EXPECT_EQ(print->printAmount(), 6);
  EXPECT_EQ(print->copies(), 3);
}
