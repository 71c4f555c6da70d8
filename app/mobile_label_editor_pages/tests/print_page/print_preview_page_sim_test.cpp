// The print screen asks a newer printer (here the simulated one, on its own loopback
// address) for its resolution before it builds anything: the printer's answer sets the
// pipeline's resolution; a refused query shows the failure screen, never a guessed
// resolution, and Retry asks again.
#include "command/tests/send/send_fixture.h"
#include "link/current_mobile_printer.h"
#include "print_page_fixtures.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "testing/real_display.h"
#include "testing/saved_screens.h"

#include <QPainter>
#include <QWidget>

#include "label_editor/services/globals_printer_profile.h"
#include "link/globals_compat.h"

namespace {

// Runs the page against the simulated printer of the send fixture. The resolution map is a
// process-wide global, so it is emptied before and after each test; a "tphDpi" found in it later
// was put there by the page's own query.
class PrintPreviewPageOnPrinter : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    globals::printerSeries = nlohmann::ordered_json::object();
    print_page_fixtures::setQrLabel(document, QStringLiteral("PD-0042"));
  }
  void TearDown() override {
    // Done here as well as by the page, so a test that breaks off early does not leave phone
    // settings in the shared desktop editor.
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::printerSeries = nlohmann::ordered_json::object();
    SendFixture::TearDown();
  }

  void connectTo(const nlohmann::ordered_json &dpiIndex, bool mapSeries = true) {
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    // Builds one of three answers: a map with the given index, a map without "tphDpi" when the
    // index is null, or the array [2] when mapSeries is false. The array case comes first because
    // string keys work on objects only, and the JSON library throws when they are used on an
    // array.
    if (!mapSeries)
      persona.series = nlohmann::ordered_json::array({2});
    else if (dpiIndex.is_null())
      persona.series.erase("tphDpi");
    else
      persona.series["tphDpi"] = dpiIndex;
    startPrinter(false, persona);
    ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
    globals::isConnected = true;
    // What the connect left behind is not what the screen goes by.
    globals::printerSeries = nlohmann::ordered_json::object();
  }

  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(PrintPreviewPageOnPrinter, ThePrintersAnswerSetsThePipelinesResolution) {
  // Index 2 stands for 600 dpi; the other tests show 0 as 203 and 1 as 300.
  connectTo(2);
  {
    // The page lives in an inner block so that its destructor has run when isBuilt() is checked
    // after it, with the link still open.
    MobilePrintPreviewPage page(document);
    ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
    ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
    EXPECT_FALSE(page.pipelineCompat());
    // The one answer has to reach three places: the page's pipeline, the global map and the
    // desktop controller the pipeline works with.
    EXPECT_EQ(page.pipelineDpi(), 600);
    EXPECT_EQ(globals::printerSeries["tphDpi"], 2);
    EXPECT_EQ(LabelEditorController::instance().tphDpi(), 600);
    EXPECT_TRUE(MobilePrintPreviewAdapter::isBuilt());
    ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
    EXPECT_EQ(page.shownReport().barcodeCount, 1);
    EXPECT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    // The job sends the pending settings on the link first; it ends before the link closes.
    for (int i = 0; i < 200 && page.printJob().printing(); ++i) {
      // Socket traffic needs real waiting and the job's timers need the test clock, so each round
      // does a little of both. 200 rounds are the limit, 200 x 50 = 10000 on the clock.
      runUntil([&] { return !page.printJob().printing(); }, 20);
      clock.advance(50);
    }
    // Tells a job that ended from a loop that ran out of rounds.
    EXPECT_FALSE(page.printJob().printing());
  }
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintPreviewPageOnPrinter, ARefusedQueryShowsTheFailureAndRetryAsksAgain) {
  // Index 0 is a real answer, 203 dpi, and must not be taken for a missing one. The page shows 0
  // dpi only while it has no pipeline.
  connectTo(0);
  // Set after connecting, so it meets the page's first query. The query made by Retry gets through
  // again.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  // Counted after the connect, so queries made while connecting do not enter the sum. The total of
  // asked + 2 below is the refused query and the repeated one.
  const int asked = printerCommandCount(QStringLiteral("getPrinterSeries"));
  MobilePrintPreviewPage page(document);
  ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
  ASSERT_TRUE(page.initError().has_value());
  EXPECT_EQ(*page.initError(), i18n::tr(QStringLiteral("getPrinterInfoFail")));
  EXPECT_EQ(page.pipelineDpi(), 0);
  EXPECT_FALSE(globals::printerSeries.contains("tphDpi"));
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());

  // The flag has to be up as soon as the task is started, before the event loop runs again, so the
  // screen changes to loading at once.
  Running<void> retry(page.retryInitialization());
  EXPECT_TRUE(page.initializing());
  finishTask(retry);
  EXPECT_FALSE(page.initError().has_value());
  EXPECT_EQ(page.pipelineDpi(), 203);
  EXPECT_EQ(printerCommandCount(QStringLiteral("getPrinterSeries")), asked + 2);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

// Shown in the phone window: after Retry the main screen draws the printer drop-down's
// closed field where it stands, as the field draws itself.
TEST_F(PrintPreviewPageOnPrinter, AfterRetryThePrinterFieldIsDrawnWhereItStands) {
  connectTo(0);
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  // Declared before the page, so the page is destroyed first and takes itself out of its parent.
  // The other way round the parent would delete an object that lives on the stack.
  QWidget phone;
  phone.resize(390, 844);
  MobilePrintPreviewPage page(document);
  // Parent and geometry are set before phone.show(), which then shows the page together with the
  // window.
  page.setParent(&phone);
  page.setGeometry(phone.rect());
  phone.show();
  ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
  ASSERT_TRUE(page.initError().has_value());
  Running<void> retry(page.retryInitialization());
  finishTask(retry);
  ASSERT_FALSE(page.initError().has_value());
  runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; });
  clock.advance(1000);
  // The condition is never true, so this simply lets events run for the whole time and the last
  // repaints happen before the picture is taken.
  runUntil([] { return false; }, 50);
  auto *field = page.findChild<QWidget *>(QStringLiteral("printPreviewPrinters"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isVisible());
  const QRect place(field->mapTo(&phone, QPoint(0, 0)), field->size());
  ASSERT_TRUE(phone.rect().contains(place.center()));
  const QImage shown = phone.grab(place).toImage();
  // The size is in device pixels and the ratio is set on the image after it: at ratio 2 a field of
  // 300 x 40 gets 600 x 80 pixels. Both pictures then have the same size and can be compared pixel
  // by pixel.
  QImage alone(field->size() * shown.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
  alone.setDevicePixelRatio(shown.devicePixelRatio());
  alone.fill(Qt::transparent);
  // The field as it draws itself, over what the page draws under it.
  {
    const QImage under = phone.grab(place).toImage();
    QPainter painter(&alone);
    painter.drawImage(0, 0, under);
  }
  // DrawChildren without DrawWindowBackground, so the field paints itself and its children but
  // does not first fill its area with the window background.
  field->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
  testing_support::saveScreenImage(phone.grab().toImage(), QStringLiteral("print_page_after_retry"));
  // Up to 2 percent of the pixels may differ.
  EXPECT_LT(testing_support::differingShare(shown, alone), 0.02);
  if (testing_support::onRealDisplay()) {
    EXPECT_LT(testing_support::shownAgainstDrawn(phone, QStringLiteral("print_page_after_retry")),
              testing_support::kScreenAllowedShare);
  }
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintPreviewPageOnPrinter, NoUsableResolutionNothingBuilt) {
  struct Case {
    const char *name;
    nlohmann::ordered_json tphDpi;
    bool map;
  };
  // Usable are the indexes 0, 1 and 2 as numbers. The cases are a number past them, a text, no
  // value at all and an answer that is not a map; each must end in the same failure with no
  // resolution assumed.
  const std::vector<Case> cases{
      {"index 3", 3, true}, {"text 3", "3", true}, {"absent", nullptr, true}, {"not a map", 2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    connectTo(c.tphDpi, c.map);
    MobilePrintPreviewPage page(document);
    ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
    ASSERT_TRUE(page.initError().has_value());
    EXPECT_EQ(*page.initError(), QStringLiteral("Failed to get printer information"));
    EXPECT_EQ(page.printController(), nullptr);
    EXPECT_EQ(page.pipelineDpi(), 0);
    EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
    // value() works on objects only, so this also shows that the global is still a map after the
    // printer answered with an array.
    EXPECT_FALSE(GlobalsPrinterProfile::normalizeDpiIndex(
        globals::printerSeries.value("tphDpi", nlohmann::ordered_json())));
    EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
    // connectTo() starts a new printer for each case, so the old one and its link state are
    // cleared away first.
    sim->stop();
    sim.reset();
    resetLinkState();
    globals::printerSeries = nlohmann::ordered_json::object();
  }
}

// Two separate ways into compatibility printing: the printer is marked as old, or its address is
// on the list. The simulated printer would answer 600 dpi if asked, so the unchanged query count
// is what shows that it was not.
TEST_F(PrintPreviewPageOnPrinter, OldOrCompatibilityPrintersAreNotAsked) {
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "old printer" : "on the compatibility list");
    connectTo(2);
    if (old) {
      globals::isOldPrinter = true;
      globals::setCurrentMobilePrinterValue("isOldPrinter", true);
    } else
      globals::mobileCompatPrinterIps = {globals::currentIp};
    const int asked = printerCommandCount(QStringLiteral("getPrinterSeries"));
    {
      MobilePrintPreviewPage page(document);
      ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
      ASSERT_FALSE(page.initError().has_value());
      EXPECT_TRUE(page.pipelineCompat());
      EXPECT_TRUE(globals::compatibilityMode);
      EXPECT_EQ(globals::compatPrinterPort, 9100);
      EXPECT_EQ(globals::allProperty["networkPort"], 9100);
    }
    EXPECT_EQ(printerCommandCount(QStringLiteral("getPrinterSeries")), asked);
    EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
    sim->stop();
    sim.reset();
    resetLinkState();
    // Reset inside the loop, since a flag left from the first round would make the second one pass
    // without the address list having any effect.
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    globals::mobileCompatPrinterIps.clear();
  }
}
