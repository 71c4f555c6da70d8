// Choosing another printer on the phone print screen: two simulated printers, each on
// its own loopback address, with their own resolutions. The dashboard makes the chosen
// one the print target and the pipeline is rebuilt at its resolution; a refused
// activation keeps the selection; an unusable answer leaves the failure screen.
#include "mobile/tests/connect/connect_fixture.h"

#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/label_settings_manager.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_quality_banner.h"
#include "testing/saved_screens.h"

#include <QPushButton>

namespace {

// Puts several simulated printers behind the phone dashboard. They are kept in sims in the order
// of the printerAt() calls, so sims[0] is the first printer a test makes, whatever its place in
// the page's list. The globals touched by connecting and switching are cleared around each test.
class PrintPreviewPageSwitch : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    globals::printerLastSeenAtMs.clear();
    globals::allProperty = nlohmann::ordered_json::object();
    globals::printerSeries = nlohmann::ordered_json::object();
    document.document().setLabelWidth(50);
    document.document().setLabelHeight(30);
    document.document().setPaperWidth(50);
    auto code = std::make_shared<MobileShape>(MobileShapeType::barcode, 25, 15, 30, 10);
    code->barcodeData = QStringLiteral("PD-0042");
    // Only a starting value. The page fits the code to the printer's resolution, and after the
    // switch to 600 dpi the multiplier is 6.
    code->multiplier = 1;
    auto text = std::make_shared<MobileShape>(MobileShapeType::text, 25, 25, 20, 3);
    text->textContent = QStringLiteral("fine print");
    // Very small text beside the barcode, so the label holds more than the code when its quality
    // is judged.
    text->textFontSize = 0.45;
    document.document().setShapes({code, text});
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::allProperty = nlohmann::ordered_json::object();
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerLastSeenAtMs.clear();
    globals::compatPrinterIp.clear();
    globals::isOldPrinter = false;
    PhoneConnectFixture::TearDown();
  }

  // A printer on its own loopback address answering "tphDpi" with this value.
  Entry printerAt(const QString &uid, const nlohmann::ordered_json &tphDpi) {
    printer_sim::SimulatorOptions options;
    // Each printer needs its own address, because the last-seen times and the compatibility target
    // are kept by IP.
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.name = QStringLiteral("QV420-") + uid;
    options.persona.series["tphDpi"] = tphDpi;
    sims.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    // EXPECT, as the function returns a value; the simulator's own message says why it did not
    // start.
    EXPECT_TRUE(sims.back()->start(&error)) << error.toStdString();
    return Entry{{"name", options.persona.name.toStdString()},
                 {"IP", options.address.toString().toStdString()},
                 {"uid", uid.toStdString()},
                 {"connectType", 1}};
  }
  // The printer connected last becomes the current one. The tests therefore connect SN-300 second
  // and find the page opening at 300 dpi.
  void connect(const Entry &printer) {
    RunningTask<bool> tap(dashboard->connectPrinter(printer));
    ASSERT_TRUE(finishTask(tap));
    // Stamped with the test clock, not the system time, so it fits the time the dashboard sees in
    // the test.
    globals::printerLastSeenAtMs[QString::fromStdString(printer["IP"].get<std::string>())] = clock().nowMs();
  }
  // Looks the printer up in the page's own list, whose order need not be that of connecting. An
  // entry without a uid counts as an empty text, and -1 means the printer is not listed.
  int indexOf(const MobilePrintPreviewPage &page, const char *uid) const {
    const auto &entries = page.printerTargets().entries;
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (entries[i].value("uid", std::string()) == uid)
        return int(i);
    return -1;
  }
  // Counted at the simulator, so it holds what really arrived at that one printer, whichever part
  // of the program sent it.
  int seriesQueries(int printer) const {
    return int(sims[printer]->state().commands().count(QStringLiteral("getPrinterSeries")));
  }

  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(PrintPreviewPageSwitch, AnotherPrinterRebuildsThePipelineAtItsResolution) {
  const Entry fine = printerAt(QStringLiteral("SN-600"), 2);
  const Entry plain = printerAt(QStringLiteral("SN-300"), 1);
  connect(fine);
  connect(plain);
  settleListRefresh();
  ASSERT_EQ(dashboard->connectedList.size(), 2);

  LabelEditorController &desktop = LabelEditorController::instance();
  // Read before the page takes over the shared desktop editor, to be compared once the page is
  // closed.
  const double desktopWidth = desktop.settingsManager()->labelWidth;
  {
    MobilePrintPreviewPage page(document, nullptr, dashboard.get());
    page.resize(390, 844);
    page.show();
    if (page.initializing())
      testing_support::saveScreenImage(page.grab().toImage(), QStringLiteral("print_preview_page_loading"));
    ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
    ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
    EXPECT_EQ(page.pipelineDpi(), 300);
    EXPECT_FALSE(page.pipelineCompat());
    EXPECT_EQ(page.selectedPrinterIndex(), indexOf(page, "SN-300"));
    // One line in the log means one pipeline: a second build during the start would raise the
    // count to 2.
    EXPECT_EQ(log.count(QStringLiteral("INFO"),
                        QStringLiteral("[MobilePrintPreview/Dpi] 打印管线已创建: dpi=300 compat=false")),
              1);
    ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
    EXPECT_EQ(page.banner()->state(), MobilePrintQualityBanner::State::warnings);
    // The queries SN-600 has had so far, from connecting. The switch must add exactly one, so the
    // page asks again at that moment and does not rely on an earlier answer.
    const int asked = seriesQueries(0);
    EXPECT_EQ(document.codes().barcodeGeometryDpi(), 300);
    // A review of the old printer's page is no review for the new one.
    PrintQualityReport reviewed;
    // The count of 7 marks this report as planted, as the label has a single barcode.
    reviewed.barcodeCount = 7;
    page.reviewCache().store(1, reviewed);
    const int verificationBefore = page.verificationGate().generation();

    // The task is started but not yet driven, which gives the test the state in the middle of the
    // switch to look at.
    RunningTask<void> choosing(page._switchTarget(indexOf(page, "SN-600")));
    EXPECT_TRUE(page.switchingPrinter());
    // Looks both buttons up anew at each call, since the switch may rebuild the widgets. A missing
    // button is reported by the EXPECT and then counts as disabled instead of being dereferenced.
    const auto printButtonsEnabled = [&] {
      const auto *bottom = page.findChild<QPushButton *>(QStringLiteral("printPreviewPrint"));
      const auto *appBar = page.findChild<QPushButton *>(QStringLiteral("printPreviewAppBarPrint"));
      EXPECT_TRUE(bottom && appBar);
      return std::pair(bottom && bottom->isEnabled(), appBar && appBar->isEnabled());
    };
    EXPECT_EQ(printButtonsEnabled(), std::pair(false, false)) << "no print while the printer changes";
    driveTask(choosing);
    EXPECT_FALSE(page.switchingPrinter());
    EXPECT_EQ(printButtonsEnabled(), std::pair(true, true));
    ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
    // The page, the current printer and the desktop controller must all agree on the new target,
    // or the label would be drawn for one printer and sent to another.
    EXPECT_EQ(globals::currentMobilePrinter.value("uid", std::string()), "SN-600");
    EXPECT_EQ(page.selectedPrinterIndex(), indexOf(page, "SN-600"));
    EXPECT_EQ(page.pipelineDpi(), 600);
    EXPECT_EQ(LabelEditorController::instance().tphDpi(), 600);
    EXPECT_EQ(seriesQueries(0), asked + 1);
    // The document's codes follow the pipeline from 300 to 600 dpi, which is what changes the
    // multiplier checked further down.
    EXPECT_EQ(document.codes().barcodeGeometryDpi(), 600) << "the codes are fitted to the new resolution";
    EXPECT_FALSE(page.reviewCache().read(1).has_value());
    EXPECT_GT(page.verificationGate().generation(), verificationBefore) << "a running check went stale";
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"),
                  QStringLiteral("[MobilePrintPreview/Dpi] 打印目标变化后已重建管线: dpi=600 compat=false")),
        1);
    // The rebuilt pipeline prepares its preview afresh, so the report and banner are read only
    // when it is ready again.
    ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
    EXPECT_EQ(page.shownReport().barcodeCount, 1);
    // Refitted to 600 dpi the code's 3 dots per module became 6, so its warning went.
    EXPECT_EQ(document.document().shapes()[0]->multiplier, 6);
    EXPECT_EQ(page.banner()->state(), MobilePrintQualityBanner::State::passed);
  }
  // Closed: the desktop editor as it was.
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
  // The page has left its block by now, so this is the state after its destructor.
  EXPECT_EQ(desktop.settingsManager()->labelWidth, desktopWidth);
}

TEST_F(PrintPreviewPageSwitch, AnUnusableAnswerOfTheNewPrinterShowsTheFailure) {
  // The text "3" is no usable index, but connecting still works, so the trouble comes up only when
  // the page asks for the resolution during the switch.
  const Entry broken = printerAt(QStringLiteral("SN-BAD"), "3");
  const Entry plain = printerAt(QStringLiteral("SN-300"), 1);
  connect(broken);
  connect(plain);
  settleListRefresh();
  MobilePrintPreviewPage page(document, nullptr, dashboard.get());
  ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
  // A working pipeline exists before the switch, so the null controller below shows that it was
  // taken down.
  ASSERT_EQ(page.pipelineDpi(), 300);

  RunningTask<void> choosing(page._switchTarget(indexOf(page, "SN-BAD")));
  driveTask(choosing);
  EXPECT_FALSE(page.switchingPrinter());
  ASSERT_TRUE(page.initError().has_value());
  EXPECT_EQ(*page.initError(), QStringLiteral("Failed to get printer information"));
  // The new printer is already the target here, so the old 300 dpi pipeline may not stay: it would
  // produce commands for the wrong printer. A refused activation is different and keeps it.
  EXPECT_EQ(page.printController(), nullptr);
  EXPECT_FALSE(MobilePrintPreviewAdapter::isBuilt());
  EXPECT_TRUE(log.text().contains(QStringLiteral("[MobilePrintPreview] 切换打印机失败: ")));
  EXPECT_TRUE(log.text().contains(
      QStringLiteral("[MobilePrintPreview/Dpi] 新款打印机分辨率查询失败，已阻止按默认300 DPI生成指令: ")));
  // Without a pipeline the answer is failed; blocked is kept for a label that itself cannot be
  // printed.
  EXPECT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::failed);
}

TEST_F(PrintPreviewPageSwitch, NoSwitchOutsideTheListOrWhileSwitching) {
  const Entry plain = printerAt(QStringLiteral("SN-300"), 1);
  connect(plain);
  settleListRefresh();
  MobilePrintPreviewPage page(document, nullptr, dashboard.get());
  ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
  // One printer is listed, so index 5 lies outside. The task is done as soon as it is made,
  // without a wait, and neither the flag nor the pipeline changes.
  RunningTask<void> outside(page._switchTarget(5));
  EXPECT_TRUE(outside.done());
  EXPECT_FALSE(page.switchingPrinter());
  EXPECT_EQ(page.pipelineDpi(), 300);
}

TEST_F(PrintPreviewPageSwitch, ARefusedActivationKeepsTheSelection) {
  const Entry gone = printerAt(QStringLiteral("SN-GONE"), 2);
  const Entry plain = printerAt(QStringLiteral("SN-300"), 1);
  connect(gone);
  connect(plain);
  settleListRefresh();
  MobilePrintPreviewPage page(document, nullptr, dashboard.get());
  ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
  ASSERT_EQ(page.pipelineDpi(), 300);
  const int selected = page.selectedPrinterIndex();
  // The address is kept, not just the resolution: a pipeline rebuilt at the same 300 dpi would
  // pass the number check but would be another object.
  PrintAndPreviewController *pipeline = page.printController();
  // Stopped only after the page has started, so the printer is still in the list and can be chosen
  // but no longer answers.
  sims[0]->stop();

  RunningTask<void> choosing(page._switchTarget(indexOf(page, "SN-GONE")));
  // Moves the clock on in steps of 100 until the activation gives up, at most 200000 in all. Only
  // sims[1] is synchronised, as the other printer is stopped.
  for (int i = 0; i < 2000 && !choosing.done(); ++i) {
    clock().advance(100);
    testing_support::processEventsFor(2);
    sims[1]->sync();
  }
  ASSERT_TRUE(choosing.done());
  choosing.take();
  EXPECT_FALSE(page.switchingPrinter());
  // A refused activation is no failure of the page: it changes nothing, so the main screen stays
  // and printing goes on with the former printer.
  EXPECT_FALSE(page.initError().has_value());
  EXPECT_EQ(page.selectedPrinterIndex(), selected);
  EXPECT_EQ(page.printController(), pipeline);
  EXPECT_EQ(page.pipelineDpi(), 300);
}

TEST_F(PrintPreviewPageSwitch, AnOldPrinterSwitchesToCompatibilityPrinting) {
  const Entry old = printerAt(QStringLiteral("SN-OLD"), 2);
  const Entry plain = printerAt(QStringLiteral("SN-300"), 1);
  connect(old);
  connect(plain);
  settleListRefresh();
  // Marked in the dashboard's list after it has settled and before the page opens, so the page
  // finds the mark when it takes its targets. The simulator itself still answers like a newer
  // printer.
  for (Entry &entry : dashboard->connectedList.edit())
    if (entry.value("uid", std::string()) == "SN-OLD")
      entry["isOldPrinter"] = true;
  MobilePrintPreviewPage page(document, nullptr, dashboard.get());
  ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
  ASSERT_EQ(page.pipelineDpi(), 300);
  ASSERT_FALSE(page.pipelineCompat());
  const int asked = seriesQueries(0);
  // A value that cannot be mistaken for the result, so the 9100 below must have been set by the
  // switch.
  globals::compatPrinterPort = 1;

  RunningTask<void> choosing(page._switchTarget(indexOf(page, "SN-OLD")));
  driveTask(choosing);
  ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
  EXPECT_TRUE(globals::compatibilityMode);
  // Address and port have to change together, as compatibility printing goes by these globals.
  EXPECT_EQ(globals::compatPrinterIp, QString::fromStdString(old["IP"].get<std::string>()));
  EXPECT_EQ(globals::compatPrinterPort, 9100);
  EXPECT_EQ(globals::allProperty["networkPort"], 9100);
  EXPECT_TRUE(page.pipelineCompat());
  // Compatibility printing takes its resolution from the profile, without asking.
  EXPECT_EQ(seriesQueries(0), asked);
  EXPECT_EQ(globals::currentMobilePrinter.value("uid", std::string()), "SN-OLD");
  // The dashboard keeps the old printer out of its connected list; the list the page
  // reloaded meanwhile is shorter, and the selection stays inside it.
  EXPECT_GE(page.selectedPrinterIndex(), 0);
  // With an empty list the upper bound becomes 1, so index 0 is still accepted; with three entries
  // the index may be 0 to 2.
  EXPECT_LT(page.selectedPrinterIndex(), std::max<qsizetype>(page.printerTargets().entries.size(), 1));
}
