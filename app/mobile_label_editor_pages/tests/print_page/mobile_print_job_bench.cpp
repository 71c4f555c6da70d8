// The phone print job against its floor: 200 records of a label with three serial
// texts, a Code 128 and a QR code, all printed as pictures at 300 dpi (an older printer
// on the raw port of a simulated printer on loopback). The floor builds the same 200
// labels' commands directly (every picture rendered and encoded) and writes all their
// bytes to the same port in one go; the job adds its label loop, one send per label and
// its progress; both are timed until the printer has read every byte. Prints the
// ratio (target 1.5).
#include "command/tests/send/send_fixture.h"

#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/data/mobile_serial_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "testing/bench_timing.h"
#include "testing/event_pump.h"

#include <QTcpSocket>

#include <cstdio>

namespace {

constexpr int kRecords = 200;

class MobilePrintJobBench : public SendFixture {
 protected:
  void SetUp() override {
    SendFixture::SetUp();
    startPrinter(false);
    sim->state().setRawEcho(false);
    globals::isOldPrinter = true;
    globals::compatPrinterIp = globals::currentIp;
    globals::compatPrinterDpiIndex = 1;
    globals::printerSeries = {{"tphDpi", 1}};
  }
  void TearDown() override {
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    globals::compatPrinterIp.clear();
    globals::printerSeries = nlohmann::ordered_json::object();
    SendFixture::TearDown();
  }
  template <class T>
  T await(QCoro::Task<T> task) {
    Running<T> running(std::move(task));
    // The job's first connect waits on a timer of the test clock, which moves on a
    // millisecond each round.
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 120000,
                                                    QEventLoop::WaitForMoreEvents,
                                                    [this] {
                                                      sim->sync();
                                                      clock.advance(1);
                                                    }));
    return running.take();
  }
};

std::shared_ptr<MobileShape> serialText(double y, const QString &start) {
  auto text = std::make_shared<MobileShape>(MobileShapeType::text, 25, y, 40, 5);
  auto serial = std::make_shared<MobileSerialLinker>();
  serial->serialData = start;
  text->dataLinkers = {serial};
  return text;
}

}  // namespace

TEST_F(MobilePrintJobBench, TheJobCostsLittleMoreThanBuildingAndWritingItsLabels) {
  MobileLabelContentEditorController document;
  document.document().setLabelWidth(60);
  document.document().setLabelHeight(40);
  document.document().setPaperWidth(60);
  auto code128 = std::make_shared<MobileShape>(MobileShapeType::barcode, 20, 26, 34, 10);
  code128->barcodeData = QStringLiteral("ZT-0001-A");
  code128->multiplier = 2;
  auto qr = std::make_shared<MobileShape>(MobileShapeType::qrCode, 50, 28, 14, 14);
  qr->qrData = QStringLiteral("https://example.invalid/lot/0001");
  document.document().setShapes({serialText(4, QStringLiteral("A0001")),
                                 serialText(10, QStringLiteral("B5000")),
                                 serialText(16, QStringLiteral("C9000")), code128, qr});
  LabelEditorController &editor = LabelEditorController::instance();
  document.codes().synchronizeBarcodesForDpi(300);
  MobilePrintPreviewAdapter::buildDesktopControllerFromMobile(document);
  ASSERT_EQ(editor.tphDpi(), 300);
  PrintAndPreviewController preview(&editor);
  preview.setPrintAmount(kRecords);
  preview.setCopies(1);

  MobilePrintJob job;
  qint64 jobBytes = 0;
  QByteArray all;  // the floor's bytes (it runs first)
  const auto subject = [&] {
    sim->state().clearRawRecording();
    EXPECT_TRUE(await(job.run(editor, &preview, 1)));
    EXPECT_EQ(job.sentLabels(), kRecords);
    // Both are timed until the printer has read every byte; the job's count is learnt
    // on its first (untimed) run, when the printer's recording stops growing.
    if (jobBytes == 0) {
      for (qint64 seen = -1; seen != sim->state().rawRecording().size();) {
        seen = sim->state().rawRecording().size();
        runUntil([&] { return sim->state().rawRecording().size() > seen; }, 300);
      }
      jobBytes = sim->state().rawRecording().size();
    } else {
      EXPECT_TRUE(runUntil([&] { return sim->state().rawRecording().size() >= jobBytes; }));
      EXPECT_EQ(sim->state().rawRecording().size(), jobBytes) << "the same bytes every run";
    }
  };
  const auto floor = [&] {
    sim->state().clearRawRecording();
    all.clear();
    for (int n = 1; n <= kRecords; ++n)
      all += await(editor.generateGlobalCommand(n));
    QTcpSocket socket;
    socket.connectToHost(globals::currentIp, 9100);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(all);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
    }
    socket.disconnectFromHost();
    runUntil([&] { return sim->state().rawRecording().size() >= all.size(); });
    testing_support::keepResult(all.constData());
  };
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike({floor, subject}, 1, 5);
  EXPECT_GT(all.size(), kRecords * 1000) << "pictures, not native codes";
  EXPECT_NEAR(double(jobBytes), double(all.size()), double(all.size()) * 0.01) << "the same labels";
  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double ratio = testing_support::pairedRatio(t[1], t[0]);
  std::printf("floor (200 labels built directly + one loopback write of %lld bytes) %.1f ms\n",
              static_cast<long long>(all.size()), t[0].medianMs());
  std::printf("phone print job (200 labels, one send each) %.1f ms = %.2f x the floor (target 1.5)\n",
              t[1].medianMs(), ratio);
  testing_support::reportSpeedBound(
      {.name = "MobilePrintJobBench: 200-label phone job against building and one write",
       .figure = t[1].medianMs(),
       .floor = t[0].medianMs(),
       .bound = 1.5,
       .ratio = ratio});
}
