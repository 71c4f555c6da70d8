// A print request on the phone's print screen prints on the simulated network printer
// (its own loopback address): every label of the job goes over one connection to the
// print port and the printer reads them all; a closed print port ends the job after the
// three connect attempts with the failure notice and the labels sent.
#include "command/tests/send/send_fixture.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_progress_area.h"
#include "printer_sim/label_interpreter.h"

#include <QPushButton>

#include "link/globals_compat.h"

namespace {

class PrintJobOnPrinter : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    globals::printerSeries = nlohmann::ordered_json::object();
    document.setLabelWidth(50);
    document.setLabelHeight(30);
    document.setPaperWidth(50);
    auto code = std::make_shared<MobileShape>(MobileShapeType::qrCode, 25, 15, 12, 12);
    code->qrData = QStringLiteral("PD-0042");
    document.setShapes({code});
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.series["tphDpi"] = 0;
    startPrinter(false, persona);
    sim->state().setRawEcho(false);
    ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
    globals::isConnected = true;
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::printerSeries = nlohmann::ordered_json::object();
    SendFixture::TearDown();
  }

  // The page, built and prepared, with the job's amount and copies.
  void prepare(MobilePrintPreviewPage &page, int amount, int copies) {
    ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
    ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
    ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
    page.printController()->setPrintAmount(amount);
    page.printController()->setCopies(copies);
  }

  // Runs the event loop, moving the fixture's clock on in small steps, until pred holds.
  bool pumpUntil(const std::function<bool()> &pred, int steps = 200) {
    for (int i = 0; i < steps; ++i) {
      if (pred())
        return true;
      runUntil(pred, 20);
      clock.advance(50);
    }
    return pred();
  }

  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(PrintJobOnPrinter, EveryLabelGoesOverOneConnectionAndIsPrinted) {
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 2);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  EXPECT_TRUE(job.printing());
  // A second request while the job runs is refused.
  EXPECT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::busy);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }))
      << "sent " << job.sentLabels() << " of " << job.totalLabels() << " jobs "
      << sim->state().rawJobs().size();
  EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
  EXPECT_EQ(job.totalLabels(), 3);
  EXPECT_EQ(job.sentLabels(), 3);
  EXPECT_TRUE(job.lastPrintEndedAtMs().has_value());
  EXPECT_FALSE(job.cancelRequested());
  EXPECT_EQ(job.lastConnectAttempts(), 1);
  ASSERT_TRUE(runUntil([&] { return sim->state().printedLabels().labels.size() >= 3; }));

  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_EQ(jobs.size(), 1u) << "one connection for the whole job";
  EXPECT_EQ(jobs.front().count("W1,2\r\n"), 3);
  EXPECT_TRUE(jobs.front().endsWith("W1,2\r\n"));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 3u);
  for (const printer_sim::PrintedLabel &label : printed.labels) {
    EXPECT_EQ(label.copies, 2);
    EXPECT_TRUE(label.errors.isEmpty()) << label.errors.join(QStringLiteral("; ")).toStdString();
  }
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join(QStringLiteral("; ")).toStdString();
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintJobOnPrinter, AClosedPrintPortEndsTheJobAfterThreeAttempts) {
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 1);
  QString error;
  ASSERT_TRUE(sim->setRawPortOpen(false, &error)) << error.toStdString();
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_EQ(job.lastConnectAttempts(), 3);
  EXPECT_EQ(job.sentLabels(), 0);
  EXPECT_EQ(job.lastMessage(), QStringLiteral("Sending failed, please check the connection (0 / 3)"));
  EXPECT_TRUE(sim->state().rawJobs().empty());
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintJobOnPrinter, CancelAfterTheFirstLabelStopsBeforeTheNext) {
  sim->faults().update([](printer_sim::Faults &f) { f.rawSlowReaderBytes = 2048; });
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 1);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  EXPECT_FALSE(page.buttonRow()->isVisibleTo(&page));
  EXPECT_TRUE(page.progressArea()->isVisibleTo(&page));
  ASSERT_TRUE(pumpUntil([&] { return job.sentLabels() >= 1 || !job.printing(); }));
  ASSERT_TRUE(job.printing()) << "the slow printer let the whole job through";
  page._cancelPrint();
  // The aborted link may end the job at once; while it has not, Cancel stays grey.
  if (job.printing()) {
    EXPECT_TRUE(job.cancelRequested());
    EXPECT_FALSE(page.progressArea()->cancelButton()->isEnabled());
  }
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_LT(job.sentLabels(), 3);
  EXPECT_FALSE(job.cancelRequested());
  EXPECT_FALSE(job.printStarting());
  EXPECT_TRUE(job.lastPrintEndedAtMs().has_value());
  EXPECT_TRUE(job.lastMessage().isEmpty()) << "a cancel is not a failure";
  EXPECT_TRUE(page.buttonRow()->isVisibleTo(&page));
  runFor(5);
  EXPECT_LT(sim->state().rawJobs().front().count("W1,1\r\n"), 3);
  EXPECT_LE(sim->state().rawJobs().size(), 1u);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintJobOnPrinter, PendingSettingsGoFirstExceptInCompatibilityPrinting) {
  for (const bool compat : {false, true}) {
    SCOPED_TRACE(compat ? "compatibility printing" : "newer printer");
    globals::mobileCompatPrinterIps.clear();
    if (compat)
      globals::mobileCompatPrinterIps = {globals::currentIp};
    sim->state().clearRawRecording();
    const size_t before = sim->state().setPropertyLog().size();
    MobilePrintPreviewPage page(document);
    prepare(page, 1, 1);
    globals::setProperty = {{"printSpeed", 4}};
    ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    ASSERT_TRUE(pumpUntil([&] { return !page.printJob().printing(); }));
    EXPECT_TRUE(page.printJob().lastMessage().isEmpty()) << page.printJob().lastMessage().toStdString();
    EXPECT_EQ(page.printJob().sentLabels(), 1);
    const std::vector<printer_sim::Json> log = sim->state().setPropertyLog();
    if (compat) {
      EXPECT_EQ(log.size(), before);
    } else {
      ASSERT_GT(log.size(), before);
      EXPECT_EQ(log.back().value("printSpeed", -1), 4);
      EXPECT_EQ(sim->state().allProperty().value("printSpeed", -1), 4);
    }
    globals::setProperty = nlohmann::ordered_json::object();
  }
  globals::mobileCompatPrinterIps.clear();
  globals::compatibilityMode = false;
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}
