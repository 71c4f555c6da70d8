// A print request on the phone's print screen prints on the simulated network printer
// (its own loopback address): every label of the job goes over one connection to the
// print port and the printer reads them all; a closed print port ends the job after the
// three connect attempts with the failure notice and the labels sent.
#include "barcode_readback/barcode_readback.h"
#include "command/tests/send/send_fixture.h"
#include "print_page_fixtures.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "mobile/background_print_recovery.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/print/print_quality_preflight.h"
#include "mobile_label_editor_pages/panels/label_editor_dropdown.h"
#include "mobile_label_editor_pages/print/mobile_print_parameter_rows.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_area.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_progress_area.h"
#include "printer_sim/label_interpreter.h"
#include "support/formatted_workbook.h"
#include "testing/saved_screens.h"
#include "testing/usb_print_printer.h"
#include "transport/usb_port_lock.h"

#include <QPushButton>
#include <QTemporaryDir>

#include "link/globals_compat.h"

namespace {

// The fixture leaves a test with a running simulator, an open SDK connection and a QR label in
// `document`. Tests set up the label or printer faults first, then build the page on the stack, so
// the page is gone before the `document` it was given. A test then calls prepare(), requestPrint()
// and a wait for the job's end, and compares the job's own counts with what the simulator
// recorded.
class PrintJobOnPrinter : public SendFixture {
 protected:
  // The persona is filled in completely before startPrinter() receives it, and the SDK connect
  // comes after the start because it needs a listening printer. If the connect fails, ASSERT_TRUE
  // leaves SetUp at that point, isConnected is not set here, and GoogleTest skips the test body.
  void SetUp() override {
    SendFixture::SetUp();
    globals::printerSeries = nlohmann::ordered_json::object();
    print_page_fixtures::setQrLabel(document, QStringLiteral("PD-0042"));
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.series["tphDpi"] = 0;
    // A cutter is fitted: the handling modes offer cutting.
    persona.series["cutterModel"] = "CT-1";
    startPrinter(false, persona);
    sim->state().setRawEcho(false);
    ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
    globals::isConnected = true;
  }
  // The port wait comes first because it still needs the fixture's clock and event loop, which
  // belong to the base class torn down last. The globals are process-wide, so values left by a
  // compatibility test would otherwise carry over into the next test's printer.
  void TearDown() override {
    // A USB job's port, kept open for a moment after its last send, is not left to the
    // next test: that one's printer is another device behind the same port number.
    usbPortLetGo();
    MobileExcelCache::clear();
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    globals::compatPrinterIp.clear();
    SendFixture::TearDown();
  }

  // The page, built and prepared, with the job's amount and copies.
  void prepare(MobilePrintPreviewPage &page, int amount, int copies) {
    // The waits follow the page's own order: initialization ends first, with or without an error,
    // and only then is `ready` worth waiting for. Checking initError() in between reports a failed
    // start by its text instead of as a timeout. An ASSERT here returns from prepare() alone, not
    // from the calling test.
    ASSERT_TRUE(runUntil([&] { return !page.initializing(); }));
    ASSERT_FALSE(page.initError().has_value()) << page.initError()->toStdString();
    ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
    // Amount counts records and copies repeats each of them. With amount 3 and copies 2, a
    // single-column job counts 3 labels and puts the 2 into each print command, while the
    // two-column job counts 3 × 2 = 6.
    page.printController()->setPrintAmount(amount);
    page.printController()->setCopies(copies);
  }

  // Runs the event loop, moving the fixture's clock on in small steps, until pred holds.
  bool pumpUntil(const std::function<bool()> &pred, int steps = 200) {
    // Both kinds of time have to move: runUntil() lets events and socket traffic through, and
    // advance() fires timers that wait on the fixture's clock. The default 200 rounds move that
    // clock by 200 × 50 = 10000. The condition is tested before each round, so one that already
    // holds costs no time, and once more after the last advance.
    for (int i = 0; i < steps; ++i) {
      if (pred())
        return true;
      runUntil(pred, 20);
      clock.advance(50);
    }
    return pred();
  }

  // Moves time on until nobody holds the USB port (the worker lets it go a moment
  // after its last send, for a reply that may follow on the same connection).
  bool usbPortLetGo() {
    // The probe uses tryLock() because a blocking lock would stop the very loop that moves time on
    // for the holder. It unlocks at once, since the condition can be evaluated again and this
    // thread must not keep the port from a later job.
    return pumpUntil([] {
      QMutex &port = transport_func::usbPortMutex();
      if (!port.tryLock())
        return false;
      port.unlock();
      return true;
    });
  }

  // The page is constructed from this controller, so a test changes shapes, columns or RFID text
  // here before it creates the page.
  MobileLabelContentEditorController document;
};

}  // namespace

// Three records with two copies each: the job counts 3 labels, and the printer should see the
// command W1,2 three times, not six separate labels. The counts are checked from the sending side
// first and then from what the printer interpreted.
TEST_F(PrintJobOnPrinter, EveryLabelGoesOverOneConnectionAndIsPrinted) {
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 2);
  // This is a reference into the page, so later reads show the job's present state rather than a
  // snapshot from before the request.
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  // No event loop turn lies between the request and this check: the job must count as printing as
  // soon as requestPrint() returns, or a quick second tap could start another one.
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
  // The job ends when the sending side is done, which can be before the printer has read and
  // interpreted the last bytes. Without this wait the recordings below could be read while still
  // incomplete.
  ASSERT_TRUE(runUntil([&] { return sim->state().printedLabels().labels.size() >= 3; }));

  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  // A fatal check, because front() on an empty vector is undefined.
  ASSERT_EQ(jobs.size(), 1u) << "one connection for the whole job";
  EXPECT_EQ(jobs.front().count("W1,2\r\n"), 3);
  // Together with the count of three, this shows that the last print command closes the stream and
  // no bytes trail after it.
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
  // The port is closed only after prepare(), so the page initializes and gets ready with the port
  // open and it is the job's own connect that meets the closed one.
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
  // The slow reader holds the sender back, so that after the first label there is still a running
  // job to cancel. At full speed all three labels could be gone before the test gets to act.
  sim->faults().update([](printer_sim::Faults &f) { f.rawSlowReaderBytes = 2048; });
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 1);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  EXPECT_FALSE(page.buttonRow()->isVisibleTo(&page));
  EXPECT_TRUE(page.progressArea()->isVisibleTo(&page));
  // The second half of the condition ends the wait early if the job finishes without reaching a
  // first label or runs through at once. The next assertion then tells that case apart from the
  // wanted one, a job still printing.
  ASSERT_TRUE(pumpUntil([&] { return job.sentLabels() >= 1 || !job.printing(); }));
  ASSERT_TRUE(job.printing()) << "the slow printer let the whole job through";
  page._cancelPrint();
  // The job ends from the event loop, never inside the cancel: a send failed by the
  // link's abort there ran the job to its end and freed its label loop and transport
  // while the cancel was still in them. Until it ends, Cancel stays grey.
  EXPECT_TRUE(job.printing()) << "the job ended inside the cancel";
  EXPECT_TRUE(job.cancelRequested());
  EXPECT_FALSE(page.progressArea()->cancelButton()->isEnabled());
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  // The bound is "fewer than three" rather than exactly one, because another label may get through
  // between the wait and the moment the cancel takes effect.
  EXPECT_LT(job.sentLabels(), 3);
  EXPECT_FALSE(job.cancelRequested());
  EXPECT_FALSE(job.printStarting());
  EXPECT_TRUE(job.lastPrintEndedAtMs().has_value());
  EXPECT_TRUE(job.lastMessage().isEmpty()) << "a cancel is not a failure";
  EXPECT_TRUE(page.buttonRow()->isVisibleTo(&page));
  // This gives the printer time to take in bytes that were already on the link when the job ended,
  // so the counts below include them.
  runFor(5);
  EXPECT_LT(sim->state().rawJobs().front().count("W1,1\r\n"), 3);
  EXPECT_LE(sim->state().rawJobs().size(), 1u);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

// The same pending setting is tried on both kinds of printer in one fixture. Compatibility is
// chosen by putting the printer's address in mobileCompatPrinterIps before the page is built, and
// the list is emptied at the start of each round so the first round runs without it.
TEST_F(PrintJobOnPrinter, PendingSettingsGoFirstExceptInCompatibilityPrinting) {
  for (const bool compat : {false, true}) {
    SCOPED_TRACE(compat ? "compatibility printing" : "newer printer");
    globals::mobileCompatPrinterIps.clear();
    if (compat)
      globals::mobileCompatPrinterIps = {globals::currentIp};
    sim->state().clearRawRecording();
    // The log keeps growing over both rounds, so the compatibility round already starts with the
    // entry from the first. Comparing with this size shows whether the present job added anything.
    const size_t before = sim->state().setPropertyLog().size();
    MobilePrintPreviewPage page(document);
    prepare(page, 1, 1);
    // Set after prepare(), so the setting is still pending at the moment of the request.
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
      // The default of -1 makes a missing key fail the comparison instead of passing unnoticed.
      // The ASSERT_GT before it also guards back() against an empty log.
      EXPECT_EQ(log.back().value("printSpeed", -1), 4);
      EXPECT_EQ(sim->state().allProperty().value("printSpeed", -1), 4);
    }
    // Pending settings are global, so they are dropped here before the next round builds its page.
    globals::setProperty = nlohmann::ordered_json::object();
  }
  globals::mobileCompatPrinterIps.clear();
  globals::compatibilityMode = false;
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintJobOnPrinter, TwoColumnsSendEachRowJoined) {
  document.document().setNumCols(2);
  document.document().setColsGaps(2);
  // Two labels 50 wide with a gap of 2 between them: 50 + 2 + 50 = 102.
  document.document().setPaperWidth(102);
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 2);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
  // Amount × copies labels, sent a row of two at a time.
  EXPECT_EQ(job.totalLabels(), 6);
  EXPECT_EQ(job.sentLabels(), 6);
  EXPECT_EQ(job.lastConnectAttempts(), 1);
  runFor(5);
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs.front().count("W1,1\r\n"), 3) << "one print line per joined row";
  EXPECT_TRUE(sim->state().printedLabels().errors.isEmpty());
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

// The test first measures one label and then lets the printer drop the link in the middle of the
// second. The cut thus follows the label's real size and stays right when the drawing or the
// encoding changes the number of bytes.
TEST_F(PrintJobOnPrinter, ALinkThePrinterDropsMidJobEndsItWithTheCountAndNothingResent) {
  // The bytes of one label, from a job of one.
  {
    MobilePrintPreviewPage page(document);
    prepare(page, 1, 1);
    ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    ASSERT_TRUE(pumpUntil([&] { return !page.printJob().printing(); }));
    ASSERT_TRUE(page.printJob().lastMessage().isEmpty());
  }
  runFor(5);
  ASSERT_EQ(sim->state().rawJobs().size(), 1u);
  const qint64 label = sim->state().rawJobs().front().size();
  // The measuring job is removed from the recording, so the later check for a single connection
  // sees just the job of five.
  sim->state().clearRawRecording();
  // If one label takes 1000 bytes, the printer closes after 1000 + 500 = 1500, past the first
  // label and halfway into the second. The size is captured by value, so the stored fault does not
  // depend on the local variable.
  sim->faults().update([label](printer_sim::Faults &f) { f.rawCloseAfterBytes = label + label / 2; });
  MobilePrintPreviewPage page(document);
  prepare(page, 5, 1);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  // The exact count is left open: bytes handed to the link may still be in buffers when the
  // printer closes it, so the sender can count more labels than the printer read. The notice must
  // carry the same number as the job, whatever it is.
  EXPECT_LT(job.sentLabels(), 5);
  EXPECT_EQ(job.lastMessage(),
            QStringLiteral("Sending failed, please check the connection (%1 / 5)").arg(job.sentLabels()));
  EXPECT_EQ(job.lastConnectAttempts(), 1) << "a lost link is never dialled again";
  EXPECT_FALSE(job.printing());
  EXPECT_FALSE(job.cancelRequested());
  runFor(5);
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_EQ(jobs.size(), 1u) << "nothing resent on a second connection";
  EXPECT_LE(jobs.front().size(), label + label / 2);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintJobOnPrinter, RefusedRfidDataEndsTheJobWithItsOwnNoticeBeforeAnyLabel) {
  // Five hex digits do not make whole bytes, so the data is refused for its odd length. The
  // request is still handed off; the refusal appears as the job runs and ends it through
  // lastMessage().
  document.codes().restoreRfidText(QStringLiteral("E2801"));
  MobilePrintPreviewPage page(document);
  prepare(page, 2, 1);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_EQ(job.sentLabels(), 0);
  EXPECT_EQ(job.lastMessage(), i18n::tr(QStringLiteral("rfidHexDataOddLength")));
  EXPECT_FALSE(job.lastMessage().startsWith(i18n::tr(QStringLiteral("sendFailTips"))));
  runFor(5);
  // The loop accepts both a connection without labels and no connection at all, in which case it
  // has nothing to check. "W1," matches the print command with any number of copies.
  for (const QByteArray &bytes : sim->state().rawJobs())
    EXPECT_FALSE(bytes.contains("W1,")) << "no label reached the printer";
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

TEST_F(PrintJobOnPrinter, TheDashboardLeavesAResumeToTheRunningJob) {
  sim->faults().update([](printer_sim::Faults &f) { f.rawSlowReaderBytes = 1024; });
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 1);
  // The lookup comes after the page is built, since the page is what registers the controller.
  // tryFind() gives null when nothing is registered, and the assertion stops the test before it is
  // dereferenced.
  auto *recovery = core::ServiceLocator::instance().tryFind<BackgroundPrintRecoveryController>();
  ASSERT_NE(recovery, nullptr) << "the print screen provides the job's recovery";
  EXPECT_FALSE(recovery->handleResume()) << "no job yet: the dashboard asks as usual";
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  EXPECT_TRUE(recovery->isPrintJobRunning());
  // The answer follows the job: false before the request, true while it runs, false again once it
  // has ended. Handling a resume must leave the job running, so the wait for its normal end comes
  // after this call.
  EXPECT_TRUE(recovery->handleResume());
  // Twice the usual number of rounds, as the printer reads slowly here.
  ASSERT_TRUE(pumpUntil([&] { return !page.printJob().printing(); }, 400));
  EXPECT_FALSE(recovery->isPrintJobRunning());
  EXPECT_FALSE(recovery->handleResume());
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

namespace {

// An older printer that takes only raw print jobs on its print port, printed in
// compatibility mode: its pictures go as PCX.
class LegacyPrintJobOnPrinter : public SendFixture {
 protected:
  // No SDK connection is opened, because this printer accepts raw jobs alone. Compatibility
  // printing is selected through isOldPrinter and a compatPrinterIp equal to the current address.
  // setShapes() receives the whole list, so the QR code is named again beside the text.
  void SetUp() override {
    SendFixture::SetUp();
    globals::printerSeries = nlohmann::ordered_json::object();
    auto code = print_page_fixtures::setQrLabel(document, QStringLiteral("PD-OLD-1"));
    auto words = std::make_shared<MobileShape>(MobileShapeType::text, 25, 4, 30, 5);
    words->textContent = QStringLiteral("LEGACY");
    document.document().setShapes({code, words});
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    persona.legacyRawOnly = true;
    startPrinter(false, persona);
    sim->state().setRawEcho(false);
    globals::isOldPrinter = true;
    globals::compatPrinterIp = globals::currentIp;
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    globals::compatPrinterIp.clear();
    SendFixture::TearDown();
  }
  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(LegacyPrintJobOnPrinter, PicturesGoAsPcxAndThePrinterDrawsThem) {
  MobilePrintPreviewPage page(document);
  // prepare() and pumpUntil() belong to the other fixture, so this test waits for readiness itself
  // and later repeats the same pumping by hand.
  ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
  EXPECT_TRUE(page.pipelineCompat());
  page.printController()->setPrintAmount(2);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  // At most 200 rounds; the loop also ends when they run out, which the ASSERT_FALSE after it
  // catches.
  for (int i = 0; i < 200 && job.printing(); ++i) {
    runUntil([&] { return !job.printing(); }, 20);
    clock.advance(50);
  }
  ASSERT_FALSE(job.printing());
  EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
  EXPECT_EQ(job.sentLabels(), 2);
  ASSERT_TRUE(runUntil([&] { return sim->state().printedLabels().labels.size() >= 2; }));
  const QByteArray sent = sim->state().rawRecording();
  // A PNG file starts with byte 0x89 followed by the letters PNG, so finding that sequence in the
  // stream would mean a picture went out unconverted.
  EXPECT_FALSE(sent.contains("\x89PNG")) << "no PNG to an older printer";
  EXPECT_TRUE(sent.contains("GM")) << "its pictures are stored graphics";
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 2u);
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join(QStringLiteral("; ")).toStdString();
  // The reference points into `printed`, which therefore has to stay alive for the pixel loop.
  const QImage &drawn = printed.labels.front().page;
  // pixel() returns the colour rather than the palette index, so a dot counts as black by its
  // brightness. The threshold of 500 asks for real drawing, not a few stray dots.
  int black = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      black += qGray(drawn.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(black, 500) << "the PCX pictures were decoded and drawn";
}

TEST_F(PrintJobOnPrinter, AUsbJobSendsTheSameBytesAsTheNetworkJob) {
  // Printed in compatibility mode both ways: no settings go first on either link.
  globals::isOldPrinter = true;
  globals::compatPrinterIp = globals::currentIp;
  QByteArray overNetwork;
  {
    // The inner scope destroys the network page before the globals switch to USB, so the two pages
    // do not exist side by side. The bytes are copied out to `overNetwork` for the comparison.
    MobilePrintPreviewPage page(document);
    prepare(page, 3, 2);
    ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    ASSERT_TRUE(pumpUntil([&] { return !page.printJob().printing(); }));
    ASSERT_TRUE(page.printJob().lastMessage().isEmpty()) << page.printJob().lastMessage().toStdString();
    runFor(5);
    ASSERT_EQ(sim->state().rawJobs().size(), 1u);
    overNetwork = sim->state().rawJobs().front();
  }
  testing_support::UsbPrintPrinter usb;
  ASSERT_TRUE(usb.ready()) << usb.error.toStdString();
  // A connectType of 0 selects the USB link and 1 the network. It changes only after the network
  // job has finished, and the test puts it back at its end because the fixture's own TearDown
  // lines do not.
  globals::connectType = 0;
  globals::currentUsbPort = 1;
  {
    MobilePrintPreviewPage page(document);
    prepare(page, 3, 2);
    ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    ASSERT_TRUE(pumpUntil([&] { return !page.printJob().printing(); }));
    EXPECT_TRUE(page.printJob().lastMessage().isEmpty()) << page.printJob().lastMessage().toStdString();
    EXPECT_EQ(page.printJob().sentLabels(), 3);
  }
  EXPECT_TRUE(usbPortLetGo()) << "the job keeps the USB port from the status poll and other programs";
  // sync() runs inside the condition, so the simulator catches up before its recording is measured
  // each time. The wait ends at equal or greater size, and the exact comparison below still
  // catches surplus bytes.
  EXPECT_TRUE(runUntil([&] {
    usb.sim->sync();
    return usb.sim->state().rawRecording().size() >= overNetwork.size();
  })) << usb.sim->state().rawRecording().size()
      << " of " << overNetwork.size() << " bytes";
  const QByteArray overUsb = usb.sim->state().rawRecording();
  // `at` becomes the index of the first differing byte, or the shorter length if one stream is the
  // start of the other. It serves the failure text, which shows 80 bytes from 40 before it: for at
  // = 100 bytes 60 to 139, for at = 10 from byte 0.
  qsizetype at = 0;
  while (at < overUsb.size() && at < overNetwork.size() && overUsb[at] == overNetwork[at])
    ++at;
  EXPECT_EQ(overUsb.size(), overNetwork.size());
  EXPECT_TRUE(overUsb == overNetwork)
      << "first difference at " << at << ": usb \""
      << overUsb.mid(std::max<qsizetype>(at - 40, 0), 80).toStdString() << "\" network \""
      << overNetwork.mid(std::max<qsizetype>(at - 40, 0), 80).toStdString() << "\"";
  globals::isOldPrinter = false;
  globals::compatibilityMode = false;
  globals::compatPrinterIp.clear();
  globals::connectType = 1;
}

TEST_F(PrintJobOnPrinter, AChosenCutterModeReachesThePrinterBeforeTheLabels) {
  MobilePrintPreviewPage page(document);
  prepare(page, 1, 1);
  MobilePrintParameterRows *rows = page.parameterRows();
  // The third mode is there because SetUp gave the persona a cutter model.
  EXPECT_EQ(page.parameters().separateModeValues(), (QList<int>{0, 1, 2}));
  ASSERT_EQ(rows->separateMode()->items().size(), 3);
  EXPECT_EQ(rows->separateMode()->items()[2], QStringLiteral("Cutter Mode"));
  // The handler is called directly with row index 2, and the next line checks that the choice
  // arrived in the document, which the job's settings have to match later.
  rows->separateMode()->params().onChanged(2);
  EXPECT_EQ(document.document().labelSeparateType(), 2);
  page.resize(390, 844);
  page.show();
  runFor(10);
  testing_support::saveScreenImage(page.grab().toImage(),
                                   QStringLiteral("print_preview_parameter_rows_newer"));
  // Readiness is waited for again, since the mode was changed after prepare() and the page has
  // been laid out and shown in the meantime.
  ASSERT_TRUE(runUntil([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !page.printJob().printing(); }));
  EXPECT_TRUE(page.printJob().lastMessage().isEmpty()) << page.printJob().lastMessage().toStdString();
  EXPECT_EQ(sim->state().allProperty().value("labelSeparateType", -1), 2);
  // The default is true, the opposite of what is expected, so a missing property fails the check.
  EXPECT_EQ(sim->state().allProperty().value("isPrintModeUsePrintCommand", true), false);
  EXPECT_EQ(page.printJob().sentLabels(), 1);
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
}

namespace {

// A printed label (1 bit, colour index 1 a dot) on a white margin, for the reader.
QImage onMargin(const QImage &page) {
  // 80 extra pixels in each direction leave 40 on every side, so page dot (0, 0) lands on (40,
  // 40). A barcode reader needs such a light border to find a code drawn close to the label's
  // edge. pixelIndex() works on the palette index, so the page must be an indexed image.
  QImage out(page.width() + 80, page.height() + 80, QImage::Format_RGB32);
  out.fill(Qt::white);
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelIndex(x, y) == 1)
        out.setPixel(x + 40, y + 40, qRgb(0, 0, 0));
  return out;
}

// The cached sheet "Names" with a header and these rows, and a source of its column.
std::shared_ptr<MobileExcelLinker> namesSheet(const QStringList &rows) {
  // The header takes the first row of the sheet, so rows[0] becomes record 1.
  return print_page_fixtures::cachedSheet(QStringLiteral("names"),
                                          QStringList{QStringLiteral("Name")} + rows);
}

}  // namespace

// A QR fed by a workbook whose records are a short text, an empty cell and 300 characters:
// every record prints, the empty one without its code (as the print page allowed), and
// each code takes the module size that keeps it inside its box, so it lies on the label
// and reads back. The preflight names no record: each fits at its own module size.
TEST_F(PrintJobOnPrinter, AWorkbookFedQrPrintsEveryRecordInsideItsBox) {
  // The prefix has 5 characters, and leftJustified() fills up with 295 more to reach 300.
  const QString longName = QString(QStringLiteral("L300-")).leftJustified(300, QLatin1Char('x'));
  const QStringList names{QStringLiteral("Grüße Ωmega 中文"), QString(), longName};
  auto code = print_page_fixtures::setQrLabel(document, QStringLiteral("unused"));
  // 20 mm square at the label's right; record 3 needs 61 modules.
  code->x = 38;
  // x and y give the middle of the shape: 38 - 10 = 28 and 15 - 10 = 5 are the left and top edges
  // used for the box check below.
  code->y = 15;
  code->width = 20;
  code->height = 20;
  code->dataLinkers = {namesSheet(names)};
  MobilePrintPreviewPage page(document);
  prepare(page, 3, 1);
  for (const PrintQualityIssue &issue : page.shownReport().issues)
    EXPECT_NE(issue.code, PrintQualityIssueCode::doesNotFit) << issue.detail.toStdString();
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
  EXPECT_EQ(job.sentLabels(), 3);
  ASSERT_TRUE(runUntil([&] { return sim->state().printedLabels().labels.size() >= 3; }));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 3u);
  for (int record = 0; record < 3; ++record) {
    SCOPED_TRACE(record + 1);
    const printer_sim::PrintedLabel &label = printed.labels[size_t(record)];
    // The label is 50 mm wide, so a page of 400 dots gives 8 dots per mm. The box then starts at
    // 28 × 8 - 2 = 222 and 5 × 8 - 2 = 38 and is 20 × 8 + 5 = 165 dots on a side, a little slack
    // for rounding around the 160-dot code area.
    const double dotsPerMm = label.page.width() / 50.0;
    const QRect box(int(28 * dotsPerMm) - 2, int(5 * dotsPerMm) - 2, int(20 * dotsPerMm) + 5,
                    int(20 * dotsPerMm) + 5);
    EXPECT_TRUE(label.errors.isEmpty()) << label.errors.join(QStringLiteral("; ")).toStdString();
    // Starting from a null rectangle, |= grows this into the bounding box of all printed dots. It
    // stays empty for record 2, which the box check allows. A blank label for record 1 or 3 would
    // pass there too, but fails the readback, which must return that record's text.
    QRect inked;
    for (int y = 0; y < label.page.height(); ++y)
      for (int x = 0; x < label.page.width(); ++x)
        if (label.page.pixelIndex(x, y) == 1)
          inked |= QRect(x, y, 1, 1);
    EXPECT_TRUE(box.contains(inked) || inked.isEmpty()) << "the code runs past its box";
    EXPECT_EQ(barcode_readback::read(onMargin(label.page)).text, names[record]);
  }
}

// Records the print page lets print although a code cannot be drawn for them (data the
// symbology refuses) print without that code, and the job goes on; a label that cannot be
// drawn at all is said as such, naming its record and element, never as a lost connection.
TEST_F(PrintJobOnPrinter, ARecordThatCannotBeDrawnIsSaidAsSuchAndTheAllowedOnesPrint) {
  auto code = print_page_fixtures::setQrLabel(document, QStringLiteral("unused"));
  code->qrEncodingMode = 1;  // GS1: data without application identifiers is refused
  code->dataLinkers = {namesSheet({QStringLiteral("[01]09501101530003"), QStringLiteral("no AI here"),
                                   QStringLiteral("[01]09501101530003")})};
  {
    MobilePrintPreviewPage page(document);
    prepare(page, 3, 1);
    const MobilePrintJob &job = page.printJob();
    ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
    ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
    EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
    EXPECT_EQ(job.sentLabels(), 3);
    ASSERT_TRUE(runUntil([&] { return sim->state().printedLabels().labels.size() >= 3; }));
    const printer_sim::InterpretedJob printed = sim->state().printedLabels();
    ASSERT_EQ(printed.labels.size(), 3u);
    // Returns at the first printed dot, so it tells a blank label from one with a code without
    // judging what was drawn.
    const auto inked = [](const QImage &label) {
      for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
          if (label.pixelIndex(x, y) == 1)
            return true;
      return false;
    };
    EXPECT_TRUE(inked(printed.labels[0].page));
    EXPECT_FALSE(inked(printed.labels[1].page)) << "record 2 prints without the code";
    EXPECT_TRUE(inked(printed.labels[2].page));
  }
  MobilePrintPreviewAdapter::restoreDesktopSettings();

  // A picture that cannot be made: the job stops at its record and says why.
  auto broken = std::make_shared<MobileShape>(MobileShapeType::image, 10, 10, 8, 8);
  // These bytes are no image format, so decoding them fails for any record. The first label is
  // already affected, which is why the notice must name record 1 and not a later one.
  broken->imageBytes = QByteArrayLiteral("not a picture");
  // With GS1 encoding switched off, the QR code accepts its data again and the picture is the one
  // element left that cannot be drawn.
  code->qrEncodingMode = 0;
  document.document().setShapes({code, broken});
  MobilePrintPreviewPage page(document);
  prepare(page, 2, 1);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_TRUE(job.lastMessage().startsWith(QStringLiteral("Record 1 could not be drawn: ")))
      << job.lastMessage().toStdString();
  EXPECT_FALSE(job.lastMessage().contains(i18n::tr(QStringLiteral("sendFailTips"))));
}

// A workbook with a hidden first sheet and formatted cells, read as the phone reads a
// picked workbook: its QR labels print what the sheet shows, record by record, as the
// print page's preview has them.
TEST_F(PrintJobOnPrinter, AWorkbooksFormattedCellsPrintAsTheSheetShowsThem) {
  // The directory is deleted when this object goes out of scope, so it is declared first and
  // outlives the page and the job that use the workbook.
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("formatted.xlsx"));
  ASSERT_TRUE(formatted_workbook::write(path));
  const std::shared_ptr<const ExcelCacheData> data = finishTask(MobileExcelCache::load(path));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->sheetNames, formatted_workbook::visibleSheets());
  auto linker = std::make_shared<MobileExcelLinker>();
  // The linker names the workbook by the same path that was loaded above, and the sheet by name,
  // as the hidden first sheet makes a position ambiguous.
  linker->filePath = path;
  linker->sheetName = formatted_workbook::openingSheet();
  linker->columnIndex = 0;
  auto code = print_page_fixtures::setQrLabel(document, QStringLiteral("unused"));
  code->dataLinkers = {linker};
  const QStringList shown = formatted_workbook::shownTexts();
  MobilePrintPreviewPage page(document);
  prepare(page, int(shown.size()), 1);
  QStringList previewed;
  // Records count from 1 while the list index starts at 0, hence record + 1. Checking the preview
  // before printing shows whether a wrong text comes from reading the workbook or from the print
  // itself.
  for (int record = 0; record < int(shown.size()); ++record)
    previewed.append(MobilePrintPreviewArea::_pageDataFor(*code, record + 1, 1));
  EXPECT_EQ(previewed, shown);
  const MobilePrintJob &job = page.printJob();
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(pumpUntil([&] { return !job.printing(); }));
  EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
  ASSERT_TRUE(runUntil([&] { return sim->state().printedLabels().labels.size() >= size_t(shown.size()); }));
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  // The texts are collected in printing order and compared as a whole list, so a missing, surplus
  // or swapped label fails as well as a wrong text.
  QStringList read;
  for (const printer_sim::PrintedLabel &label : printed.labels)
    read.append(barcode_readback::read(onMargin(label.page)).text);
  EXPECT_EQ(read, shown);
}
