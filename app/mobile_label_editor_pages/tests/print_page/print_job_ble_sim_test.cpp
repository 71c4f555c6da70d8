// A phone print job to a compatibility Bluetooth LE printer: the simulated peripheral
// in raw mode takes the label-language bytes over the Bluetooth link, none written in
// more than 244 bytes; the screen shows the byte progress up to 100 % and the printer
// reads every label.
#include "command/tests/send/send_fixture.h"
#include "print_page_fixtures.h"

#include "label_editor/editor/print_and_preview_controller.h"
#include "link/ble_link.h"
#include "link/globals_compat.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/print/mobile_print_job.h"
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor_pages/print/mobile_print_preview_page.h"
#include "mobile_label_editor_pages/print/mobile_print_progress_area.h"
#include "platform/ble/sim_ble_client.h"
#include "printer_sim/label_interpreter.h"
#include "testing/saved_screens.h"
#include "transport/ble_tool.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>

namespace {

class PrintJobOverBle : public SendFixture {
 protected:
  // The order matters: the simulator is configured and started, then the client and the tool are
  // built on it, then the globals point at them, and only then is the link opened.
  void SetUp() override {
    SendFixture::SetUp();
    globals::printerSeries = nlohmann::ordered_json::object();
    print_page_fixtures::setQrLabel(document, QStringLiteral("PD-BLE-7"));
    printer_sim::Persona persona = printer_sim::Persona::current(false);
    // The raw flag is set before the persona is copied into the options; a later change would not
    // reach the simulator.
    persona.ble.raw = true;
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = persona;
    // The simulator and the client below are given the same folder, which is how the two find each
    // other without a radio.
    options.bleFolder = bleDir.path() + QStringLiteral("/ble");
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    client = std::make_unique<platform_ble::SimBleClient>(options.bleFolder);
    // The tool gets a plain pointer and does not own the client, so the client must live longer
    // than the tool.
    tool = std::make_unique<BlueToothTool>(client.get());
    device = sim->bleAddress();
    globals::connectType = 2;
    globals::currentBleId = device;
    // An older Bluetooth printer: printed in compatibility mode, no settings sent.
    globals::isOldPrinter = true;
    savedHandle = globals::bleHandle;
    globals::bleHandle = tool.get();
    // Connecting needs the test clock to move, so the task is held in Running while withTime
    // drives it. The result is taken only once the task is done.
    Running<bool> linked(tool->connectDevice(device));
    ASSERT_TRUE(withTime([&] { return linked.done(); }));
    ASSERT_TRUE(linked.take());
  }
  // GoogleTest calls this even when an assertion stopped SetUp half way, so the tool may not exist
  // yet.
  void TearDown() override {
    if (tool) {
      // The link is closed while the simulator and the clock are still there to answer; the base
      // class's TearDown comes last.
      Running<void> closed(tool->disConnectDevice());
      withTime([&] { return closed.done(); });
    }
    // Put back before the tool is destroyed, so the global never points at a deleted object.
    globals::bleHandle = savedHandle;
    MobilePrintPreviewAdapter::restoreDesktopSettings();
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::isOldPrinter = false;
    globals::compatibilityMode = false;
    globals::currentBleId.clear();
    // The tool goes before the client it points to.
    tool.reset();
    client.reset();
    SendFixture::TearDown();
  }
  // The Bluetooth link waits on the clock between its steps.
  bool withTime(const std::function<bool()> &pred, int steps = 3000) {
    // The condition is tested before each step, so one that already holds costs no time. The
    // default 3000 steps of 10 ms give up after 30 seconds of the test clock.
    for (int i = 0; i < steps && !pred(); ++i) {
      clock.advance(10);
      runFor(2);
      sim->sync();
    }
    // Asked once more because the last step may have fulfilled it. The condition can thus be
    // called again after it held, so it must not change anything.
    return pred();
  }

  QTemporaryDir bleDir;
  std::unique_ptr<platform_ble::SimBleClient> client;
  std::unique_ptr<BlueToothTool> tool;
  BleLink *savedHandle = nullptr;
  QString device;
  MobileLabelContentEditorController document;
};

}  // namespace

TEST_F(PrintJobOverBle, TheRawPeripheralReadsEveryLabelWithTheByteProgressShown) {
  MobilePrintPreviewPage page(document);
  ASSERT_TRUE(withTime([&] { return page.preparation().status() == PrintPreparationStatus::ready; }));
  ASSERT_FALSE(page.initError().has_value());
  // Two labels, so that the counts below can tell a job that repeats from one that stops after the
  // first.
  page.printController()->setPrintAmount(2);
  const MobilePrintJob &job = page.printJob();
  // What the screen showed of the transfer, as it went.
  int bleShown = 0;
  // The job's own progress is empty once it ends, so the last values seen are kept here for the
  // checks afterwards.
  qint64 lastSent = 0, lastTotal = 0;
  page.resize(390, 844);
  page.show();
  bool saved = false;
  QObject::connect(&job, &MobilePrintJob::changed, &page, [&] {
    // Asks whether the bar itself is shown within the page, regardless of whether the page's
    // window is on the screen.
    const bool shown = page.progressArea()->bleBar()->isVisibleTo(&page);
    bleShown += shown ? 1 : 0;
    // Saves a single image, at the first change where bytes have already gone out, so the bar is
    // not pictured at zero.
    if (shown && !saved && job.bleProgress() && job.bleProgress()->sentBytes > 0) {
      saved = true;
      testing_support::saveScreenImage(page.grab().toImage(),
                                       QStringLiteral("print_preview_sending_over_ble"));
    }
    if (job.bleProgress()) {
      lastSent = job.bleProgress()->sentBytes;
      lastTotal = job.bleProgress()->totalBytes;
    }
  });
  // The request only hands the job over. The printing goes on while withTime below moves the clock
  // and runs the events.
  ASSERT_EQ(page.requestPrint(), MobilePrintPreviewPage::RequestOutcome::handedOff);
  ASSERT_TRUE(withTime([&] { return !job.printing(); })) << job.sentLabels();
  EXPECT_TRUE(job.lastMessage().isEmpty()) << job.lastMessage().toStdString();
  EXPECT_EQ(job.sentLabels(), 2);
  EXPECT_GT(bleShown, 0) << "the byte bar was shown during the transfer";
  EXPECT_GT(lastTotal, 0);
  EXPECT_EQ(lastSent, lastTotal) << "the last send went to 100 %";
  EXPECT_FALSE(job.bleProgress().has_value()) << "no byte bar after the job";

  // The job ends when its bytes are sent, which can be before the printer has read them, so the
  // recordings are examined only after both labels have appeared.
  ASSERT_TRUE(withTime([&] { return sim->state().printedLabels().labels.size() >= 2; }));
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  // Stops the test if there is no job, since front() on an empty vector is undefined.
  ASSERT_EQ(jobs.size(), 1u) << "one raw job for the link";
  // This line occurs once for each label, so two labels give two.
  EXPECT_EQ(jobs.front().count("W1,1\r\n"), 2);
  // The whole recording equals the one job, so nothing else, such as settings, was sent before or
  // after it.
  EXPECT_EQ(sim->state().rawRecording(), jobs.front());
  const QList<int> sizes = sim->bleWriteSizes();
  ASSERT_FALSE(sizes.isEmpty());
  // The largest write decides: 1000 bytes, for example, would need at least five writes, four of
  // 244 and one of 24.
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 244);
  const printer_sim::InterpretedJob printed = sim->state().printedLabels();
  ASSERT_EQ(printed.labels.size(), 2u);
  // Reading two labels is not enough; the interpreter must also have met nothing it could not
  // read, as it would if the split writes were joined wrongly.
  EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join(QStringLiteral("; ")).toStdString();
}
