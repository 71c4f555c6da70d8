// The phone's print screen in its least form: compatibility printing skips the
// resolution query and goes straight to the main screen with the print-quality finding
// of a too-fine code; a print request is taken only when the print data is prepared;
// closing the screen puts the desktop editor back. A newer printer that does not answer
// the resolution query leaves the failure screen with its Retry, never a default
// resolution.
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "panels/panel_gallery.h"
#include "testing/printer_globals_reset.h"

#include <nlohmann/json.hpp>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every test gets its own label document, but the printer globals and the adapter's desktop
// settings are shared by the whole process. That is why both the constructor and the destructor
// reset them. A test sets the globals it needs before it builds a page, because the page picks its
// way of opening from them.
class PrintPreviewPage : public ::testing::Test {
 protected:
  PrintPreviewPage() {
    testing_support::resetPrinterGlobals();
    // Positions are shape centres in this label's units. The barcode of addFineCode, 30 x 10 at
    // (25, 15), covers 10 to 40 across and 10 to 20 down, well inside 50 x 30, so its fine bars
    // are what the checks find, not its place.
    document.document().setLabelWidth(50);
    document.document().setLabelHeight(30);
    document.document().setPaperWidth(50);
    document.document().setPaperLeftMargin(0);
    document.document().setColsGaps(0);
    document.document().setRowsGaps(2);
  }
  ~PrintPreviewPage() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    // CompatibilityForListedNetworkPrinters changes the address list and the port, so both are put
    // back here and do not carry over into a later test of the same run.
    globals::mobileCompatPrinterIps.clear();
    globals::compatPrinterPort = 9100;
    testing_support::resetPrinterGlobals();
  }

  // A Code 128 of one dot a bar.
  void addFineCode() {
    auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 30, 10);
    code->barcodeData = QStringLiteral("PD-0042");
    // The multiplier is what triggers the finding: a value of 1 is reported as moduleTooSmall with
    // the detail "1 dot".
    code->multiplier = 1;
    document.document().setShapes({code});
  }

  MobileLabelContentEditorController document;
};

}  // namespace

// isOldPrinter has to be true before the page is constructed, since the page is already past its
// initialization when the constructor returns.
TEST_F(PrintPreviewPage, CompatibilityPrintingGoesStraightToTheMainScreenWithTheFinding) {
  globals::isOldPrinter = true;
  addFineCode();
  {
    // The page lives in an inner block so that its destructor has run by the last expectation,
    // which checks that the adapter's build is gone.
    MobilePrintPreviewPage page(document);
    // Without the resolution query nothing waits: the main screen is there at once.
    EXPECT_FALSE(page.initializing());
    QTRY_VERIFY_WITH_TIMEOUT(!page.initializing(), 20000);
    ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
    EXPECT_TRUE(page.pipelineCompat());
    // With no query to answer, the resolution comes from the desktop editor's controller, so the
    // two values must agree.
    EXPECT_EQ(page.pipelineDpi(), LabelEditorController::instance().tphDpi());
    EXPECT_TRUE(MobilePrintPreviewAdapter::isBuilt());
    ASSERT_NE(page.printController(), nullptr);
    // The preparation finishes through the event loop, later than the initialization. The report
    // and the banner are read only after it is ready, because before that they would not yet hold
    // the finding.
    QTRY_VERIFY_WITH_TIMEOUT(page.preparation().status() == PrintPreparationStatus::ready, 20000);
    EXPECT_EQ(page.shownReport().barcodeCount, 1);
    ASSERT_FALSE(page.shownReport().issues.empty());
    EXPECT_EQ(page.shownReport().issues.front().code, PrintQualityIssueCode::moduleTooSmall);
    EXPECT_EQ(page.shownReport().issues.front().detail, QStringLiteral("1 dot"));
    EXPECT_EQ(page.banner()->state(), MobilePrintQualityBanner::State::warnings);
    int handedOff = 0;
    page.onPrintHandOff = [&] { ++handedOff; };
    // Warnings do not stop a print: the request succeeds although the banner shows one. The
    // callback runs inside requestPrint, so the count is already 1 when the call returns.
    EXPECT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    EXPECT_TRUE(page.lastRequestMessage().isEmpty());
    EXPECT_EQ(handedOff, 1);
    const nlohmann::ordered_json settings = page._fingerprintSettings();
    EXPECT_EQ(settings["compatMode"], true);
    EXPECT_EQ(settings["startRecord"], 1);
  }
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
}

// isOldPrinter is not set here, so the page has to ask for the resolution. The wait is longer than
// elsewhere because initialization ends only once that query has failed.
TEST_F(PrintPreviewPage, ANewerPrinterWithoutAnAnswerShowsTheFailureAndNoDefaultResolution) {
  addFineCode();
  MobilePrintPreviewPage page(document);
  QTRY_VERIFY_WITH_TIMEOUT(!page.initializing(), 60000);
  ASSERT_TRUE(page.initError().has_value());
  EXPECT_EQ(*page.initError(), i18n::tr(QStringLiteral("getPrinterInfoFail")));
  EXPECT_EQ(page.printController(), nullptr);
  // A resolution of 0 means none is known. Together with the missing controller and the unbuilt
  // adapter it shows that the failure left no half-made pipeline behind.
  EXPECT_EQ(page.pipelineDpi(), 0);
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
  // Nothing is being prepared: the request waits for it.
  EXPECT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::processing);
  EXPECT_EQ(page.lastRequestMessage(), QStringLiteral("Print data is being prepared. Please wait."));
  // The button is looked up by its object name, so renaming it in the page breaks this test.
  auto *retry = page.findChild<QPushButton *>(QStringLiteral("printPreviewRetry"));
  ASSERT_NE(retry, nullptr);
}

// All the obstacles are put up together and then removed one at a time, so each outcome shows
// which check comes first: unsupported widgets, then a printer switch, then a running print. With
// the order changed in requestPrint, an earlier expectation here would see a later obstacle's
// outcome.
TEST_F(PrintPreviewPage, RequestsAreCheckedInOrder) {
  using R = MobilePrintPreviewPage::RequestOutcome;
  globals::isOldPrinter = true;
  addFineCode();
  MobilePrintPreviewPage page(document);
  page.show();
  // An unfinished preparation has a refusal of its own, processing, so it is waited out before the
  // other obstacles are tried.
  QTRY_VERIFY_WITH_TIMEOUT(page.preparation().status() == PrintPreparationStatus::ready, 20000);
  int handedOff = 0;
  page.onPrintHandOff = [&] { ++handedOff; };

  // The message is built from the widget's type and name: Chart and Sales become "Chart (Sales)".
  document.document().setUnsupportedDocumentWidgets(
      {{{"values", {{"widgetType", "Chart"}, {"name", "Sales"}}}}});
  page.setSwitchingPrinter(true);
  page.setPrintActivity(true, true);
  EXPECT_EQ(page.requestPrint(), R::blocked);
  EXPECT_EQ(
      page.lastRequestMessage(),
      QStringLiteral("Printing was blocked because Chart (Sales) cannot be rendered on mobile. Save As keeps "
                     "them in the file, then return to desktop to process them."));
  document.document().setUnsupportedDocumentWidgets({});
  EXPECT_EQ(page.requestPrint(), R::switching);
  EXPECT_EQ(page.lastRequestMessage(), i18n::tr(QStringLiteral("connectingPrinter")));
  page.setSwitchingPrinter(false);
  EXPECT_EQ(page.requestPrint(), R::busy);
  EXPECT_EQ(page.lastRequestMessage(), i18n::tr(QStringLiteral("mobilePrintBusyCancelFirst")));
  // The first flag stands for a print being started, the second for one that is running. The
  // second alone is enough to keep the page busy.
  page.setPrintActivity(false, true);
  EXPECT_EQ(page.requestPrint(), R::busy);
  page.setPrintActivity(false, false);
  // None of the four refused requests may have reached the callback. Only the request after the
  // last obstacle is gone raises the count.
  EXPECT_EQ(handedOff, 0);
  EXPECT_EQ(page.requestPrint(), R::handedOff);
  EXPECT_EQ(handedOff, 1);
}

TEST_F(PrintPreviewPage, PrinterItemsWithoutTheDashboard) {
  // The targets are loaded anew on each call because they reflect the globals at that moment,
  // which change between the expectations.
  const auto items = [] { return MobilePrintPrinterTargets::load(nullptr).items(); };
  EXPECT_EQ(items(), QStringList{QStringLiteral("No printer found")});
  globals::currentIp = QStringLiteral("127.0.0.9");
  EXPECT_EQ(items(), QStringList{QStringLiteral("Printer (127.0.0.9)")});
  globals::setCurrentMobilePrinter({{"name", "ZT-1"}, {"IP", "127.0.0.8"}});
  EXPECT_EQ(items(), QStringList{QStringLiteral("ZT-1 (127.0.0.8)")});
  globals::setCurrentMobilePrinter({{"IP", "127.0.0.8"}});
  EXPECT_EQ(items(), QStringList{QStringLiteral("Printer (127.0.0.8)")});
  // No dashboard: nothing to switch to.
  EXPECT_TRUE(MobilePrintPrinterTargets::load(nullptr).entries.isEmpty());
}

TEST_F(PrintPreviewPage, PrinterListFromTheDashboardsLists) {
  using Json = nlohmann::ordered_json;
  using List = MobilePrintPrinterTargets::EntryList;
  const Json a = {{"name", "A"}, {"IP", "127.0.0.2"}, {"connectType", 1}};
  // The primary mark is the string "true", not a JSON boolean, and has to be recognized in that
  // form.
  const Json b = {{"name", "B"}, {"IP", "127.0.0.3"}, {"isPrimary", "true"}};
  const Json ble = {{"name", "C"}, {"IP", "127.0.0.4"}, {"connectType", 2}};
  const Json nameless = {{"IP", "127.0.0.5"}};
  const Json compatHere = {{"name", "Old"}, {"IP", "127.0.0.6"}, {"connectType", 1}, {"isOldPrinter", true}};
  // Its address is never the current one in these cases, so it must stay out of the list even when
  // it is among the compatibility printers.
  const Json compatElsewhere = {{"name", "Far"}, {"IP", "127.0.0.7"}};
  // Shares address and connection type with compatHere. When compatHere is current, it takes this
  // entry's place at index 0 instead of being appended, so the list keeps two lines and its order.
  const Json ordinaryAt6 = {
      {"name", "QV420"}, {"IP", "127.0.0.6"}, {"connectType", 1}, {"isPrimary", "true"}};
  struct Case {
    const char *name;
    Json current;
    List connected;
    List compat;
    int selected;
    QStringList items;
  };
  const std::vector<Case> cases{
      {"current by IP", {{"IP", "127.0.0.3"}}, {a, b}, {}, 1, {"A (127.0.0.2)", "B (127.0.0.3)"}},
      {"else the primary", {{"IP", "127.0.0.99"}}, {a, b}, {}, 1, {"A (127.0.0.2)", "B (127.0.0.3)"}},
      {"else the first", Json::object(), {a, nameless}, {}, 0, {"A (127.0.0.2)", "Printer (127.0.0.5)"}},
      {"bluetooth", Json::object(), {ble}, {}, 0, {"C (Bluetooth)"}},
      {"only the current compat printer joins",
       {{"IP", "127.0.0.6"}},
       {a},
       {compatHere, compatElsewhere},
       1,
       {"A (127.0.0.2)", "Old (127.0.0.6)"}},
      {"not twice for the same IP and type",
       {{"IP", "127.0.0.6"}},
       {a, compatHere},
       {compatHere},
       1,
       {"A (127.0.0.2)", "Old (127.0.0.6)"}},
      // The pipeline prints to the compatibility printer: the list names that one, not
      // the ordinary entry the dashboard also holds for the address.
      {"the compat printer in use stands for the same address",
       compatHere,
       {ordinaryAt6, a},
       {compatHere},
       0,
       {"Old (127.0.0.6)", "A (127.0.0.2)"}},
  };
  for (const Case &c : cases) {
    // fromLists compares its entries with the global current printer, so that has to be set before
    // the call.
    globals::setCurrentMobilePrinter(c.current);
    const MobilePrintPrinterTargets targets =
        MobilePrintPrinterTargets::fromLists(c.connected, c.compat, false);
    EXPECT_EQ(targets.selectedIndex, c.selected) << c.name;
    EXPECT_EQ(targets.items(), c.items) << c.name;
    // The key must belong to the entry at the selected index, or the two ways of naming the
    // selection would drift apart.
    EXPECT_EQ(targets.selectedKey, MobilePrintPrinterTargets::targetKey(targets.entries[c.selected]))
        << c.name;
  }
  globals::setCurrentMobilePrinter({{"IP", "127.0.0.5"}});
  const MobilePrintPrinterTargets targets = MobilePrintPrinterTargets::fromLists({nameless}, {}, false);
  EXPECT_EQ(targets.selectedName, QStringLiteral("Printer"));
}

TEST_F(PrintPreviewPage, CompatibilityForListedNetworkPrinters) {
  globals::connectType = 1;
  globals::currentIp = QStringLiteral("127.0.0.7");
  MobilePrintPreviewPage::_applyCompatModeForSelected();
  EXPECT_FALSE(globals::compatibilityMode);
  // Any port other than 9100 would do: it proves that the next call writes the port itself and
  // that the expected value is not just left over.
  globals::compatPrinterPort = 1;
  globals::mobileCompatPrinterIps.append(QStringLiteral("127.0.0.7"));
  MobilePrintPreviewPage::_applyCompatModeForSelected();
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterPort, 9100);
}

namespace {

class PrintPreviewPageScreen : public PanelGallery {
 protected:
  PrintPreviewPageScreen() { testing_support::resetPrinterGlobals(); }
  ~PrintPreviewPageScreen() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    testing_support::resetPrinterGlobals();
  }
};

}  // namespace

TEST_F(PrintPreviewPageScreen, MainAndFailureScreens) {
  MobileLabelContentEditorController &document = editor();
  document.document().setLabelWidth(50);
  document.document().setLabelHeight(30);
  document.document().setPaperWidth(50);
  auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 30, 10);
  code->barcodeData = QStringLiteral("PD-0042");
  code->multiplier = 1;
  document.document().setShapes({code});

  // The failure first: a page that fails puts back no build of another one.
  auto *failure = addRow(QStringLiteral("Newer printer, no answer"), new MobilePrintPreviewPage(document));
  failure->setFixedHeight(280);
  QTRY_VERIFY_WITH_TIMEOUT(!failure->initializing(), 20000);
  ASSERT_TRUE(failure->initError().has_value());

  // Set only after the first page has failed, so that page meets a newer printer and the next one
  // a compatibility printer.
  globals::isOldPrinter = true;
  globals::currentIp = QStringLiteral("127.0.0.9");
  auto *main = addRow(QStringLiteral("Compatibility printer"), new MobilePrintPreviewPage(document));
  main->setFixedHeight(460);
  // The picture is saved only after the preparation is ready, so it shows the warning banner and
  // not the preparing one.
  QTRY_VERIFY_WITH_TIMEOUT(main->preparation().status() == PrintPreparationStatus::ready, 20000);
  flush();
  EXPECT_EQ(main->banner()->state(), MobilePrintQualityBanner::State::warnings);
  endColumn();
  saveScreen(QStringLiteral("print_preview_page_screens"));
}

// Shapes are given by centre and size. At x 4.98 a width of 10 puts the left edge at -0.02, which
// counts as out, while 4.995 gives -0.005, which is tolerated. Turned by 90 degrees, a 20 x 2
// shape at (5, 12.5) covers 4 to 6 across and 2.5 to 22.5 down, so it fits.
TEST(PrintPreviewBounds, ShapesOutsideTheLabel) {
  struct Case {
    const char *name;
    double x, y, width, height, rotation;
    bool out;
  };
  // A label of 10 × 25 mm.
  const std::vector<Case> cases{
      {"inside", 5, 12.5, 10, 25, 0, false},
      {"0.005 mm over the left edge", 4.995, 12.5, 10, 2, 0, false},
      {"0.02 mm over the left edge", 4.98, 12.5, 10, 2, 0, true},
      {"over the bottom edge", 5, 24.5, 2, 2, 0, true},
      {"20 x 2 upright is too wide", 5, 12.5, 20, 2, 0, true},
      {"20 x 2 turned 90 degrees is 2 x 20", 5, 12.5, 20, 2, 90, false},
      {"negative size measured by its magnitude", 5, 12.5, -2, -2, 0, false},
      {"a point is never out", -3, -3, 0.04, 0.04, 0, false},
  };
  for (const Case &c : cases) {
    MobileShape shape(MobileShapeType::rect, c.x, c.y, c.width, c.height);
    shape.rotation = c.rotation;
    EXPECT_EQ(MobilePrintPreviewPage::_isShapeOutOfBounds(shape, 10, 25), c.out) << c.name;
  }
}

namespace {
class PrintPreviewBoundsGate : public PanelGallery {
 protected:
  PrintPreviewBoundsGate() { testing_support::resetPrinterGlobals(); }
  ~PrintPreviewBoundsGate() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    testing_support::resetPrinterGlobals();
  }
};
}  // namespace

TEST_F(PrintPreviewBoundsGate, AShapeOutsideTheLabelIsAskedAboutAndCancelSendsNothing) {
  globals::isOldPrinter = true;
  MobileLabelContentEditorController &document = editor();
  document.document().setLabelWidth(50);
  document.document().setLabelHeight(30);
  document.document().setPaperWidth(50);
  // Centred at 48 with a width of 10, the rectangle reaches from 43 to 53 and so passes the right
  // edge at 50.
  document.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 48, 15, 10, 10)});
  auto *page = addRow(QString(), new MobilePrintPreviewPage(document));
  QTRY_VERIFY_WITH_TIMEOUT(page->preparation().status() == PrintPreparationStatus::ready, 20000);
  EXPECT_FALSE(page->boundsWarning().warned);
  // handedOff only says that the request passed the page's first checks. The question about the
  // bounds comes afterwards, so the outcome does not mean that anything was printed.
  ASSERT_EQ(page->requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  advance(400);  // a dialog shows 300 ms after its request
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_TRUE(page->boundsWarning().warned) << "the attempt went through the gate";
  // While it asks, a second request is refused.
  EXPECT_EQ(page->requestPrint(), MobilePrintPreviewPage::RequestOutcome::busy);
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  advance(400);
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_FALSE(page->printJob().printing());
  EXPECT_FALSE(page->printJob().lastPrintEndedAtMs().has_value()) << "no job ran";
  // Getting handedOff again, not busy, shows that cancelling released the page for a new attempt.
  EXPECT_EQ(page->requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff)
      << "the next attempt asks again";
  advance(400);
  EXPECT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  ShowMobileDialogTips::dismissCurrentDialog(MobileDialogResult::cancel);
  advance(400);

  // Each attempt starts unwarned: with every shape back inside nothing is asked.
  document.document().setShapes({std::make_shared<MobileShape>(MobileShapeType::rect, 25, 15, 10, 10)});
  // The rectangle now covers 20 to 30 across and 10 to 20 down, so the same request goes on
  // without a dialog and the warned flag of the cancelled attempts is cleared.
  ASSERT_EQ(page->requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  advance(400);
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_FALSE(page->boundsWarning().warned);
  // With no question to stop it, this attempt may start a job, so the test waits until it is no
  // longer printing before the page and the globals are torn down.
  QTRY_VERIFY_WITH_TIMEOUT(!page->printJob().printing(), 20000);
}
