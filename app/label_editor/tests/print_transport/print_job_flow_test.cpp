// The print job's flow against a simulated printer on a loopback address of its own:
// labels and transmissions per column layout, failed and refused sends, cancel, the
// out-of-bounds question, printer-clock rejection, print to file and what the job
// hands on to onPrintDone.
#include "support/editor_fixture.h"
#include "support/print_support.h"
#include "support/scripted_command_file_ui.h"
#include "support/usb_print_printer.h"

#include "label_editor/editor/command_file_ui.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_notices.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/rfid/rfid_widget_controller.h"
#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/date_data_link_information.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "printer_sim/fault_settings.h"
#include "printer_sim/printer_simulator.h"
#include "testing/clock_pump.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"
#include "transport/usb_send_data.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Runs print jobs through a view model whose two dialogs are scripted, and checks the counts it
// reports against the transmissions the simulator received. A test sets the column layout and
// amounts with setJob, builds the view model with makeJob and drives it with run, which moves the
// test clock and the simulator together until the job ends. Several tests then pass printedCount
// to onPrintDone, as that count decides how far serial numbers advance. Faults set on the
// simulator, such as refusing after a number of jobs, place a failure at an exact label.
constexpr double kFlowK = canvas_units::perMm;

// The callbacks handed to the notices and to the view model write into this fixture's fields, so
// no job may outlive it.
class PrintJobFlow : public EditorFixture {
 protected:
  void SetUp() override {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    setUpSimulatorLabel(editor, 1);
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
    // The handler is global and captures this fixture, which is why TearDown removes it first. A
    // tip is recorded as its code, a space and the message.
    label_editor_notices::setTipHandler([this](const QString &code, bool, const QString &message) {
      tips.push_back(code + QStringLiteral(" ") + message);
    });
    box = addBox("box", 2, 2, 10, 8);
  }
  void TearDown() override {
    label_editor_notices::setTipHandler({});
    if (sim)
      sim->stop();
    testing_support::resetPrinterGlobals();
  }

  // Takes millimetres from the label's corner. The element is added with its default values first
  // and then moved and resized in canvas units.
  WidgetSpecificController *addBox(const char *uuid, double x, double y, double w, double h) {
    auto element = ElementFactory::create(LabelWidgetType::unfilledBox, &editor, QString::fromLatin1(uuid));
    WidgetSpecificController *added = editor.addLabelItem(element, element->returnCopyValues());
    const QPointF label = editor.settingsManager()->getLabelPosition();
    added->setXPos(label.x() + x * kFlowK);
    added->setYPos(label.y() + y * kFlowK);
    added->setWidthValue(w * kFlowK);
    added->setHeightValue(h * kFlowK);
    return added;
  }

  TextWidgetController *addLinkedText(const std::shared_ptr<LinkInformation> &link, double yMm) {
    // The id comes from the height, "text12" for 12 mm, so two texts in one test need different
    // heights. The leading :: is needed because this method hides the shared helper of the same
    // name.
    return ::addLinkedText(editor, QStringLiteral("text%1").arg(yMm), link, yMm);
  }

  void setJob(int columns, int amount, int copies) {
    LabelSettingsManager &s = *editor.settingsManager();
    s.numCols = columns;
    s.colsGaps = 2;
    // The labels and the 2 mm gaps between them: three columns give 3 * 40 + 2 * 2 = 124 mm, one
    // column 40 mm. It relies on a label 40 mm wide.
    s.paperWidth = columns * 40 + (columns - 1) * 2;
    s.printAmount = amount;
    s.printCopies = copies;
  }

  // A job with the sidebar's two dialogs, scripted.
  std::unique_ptr<PrintJobViewModel> makeJob() {
    // The bounds answer is read when the question comes, so a test can change boundsAnswer between
    // two runs of the same job. The failure callback gets the labels sent and the total.
    return std::make_unique<PrintJobViewModel>(
        [this]() -> QCoro::Task<bool> {
          ++boundsAsked;
          co_return boundsAnswer;
        },
        &editor,
        [this](int sent, int total) {
          failures.push_back({sent, total});
        },
        editor.printAndPreview(), &transport);
  }

  // Runs the job to its end, the simulator's timers running and the test clock moving.
  bool run(PrintJobViewModel &job, std::function<void()> eachRound = {}) {
    RunningTask<bool> running(job.run());
    const bool finished =
        testing_support::processEventsUntil([&] { return running.done(); }, 30000, QEventLoop::AllEvents,
                                            [&] {
                                              // The simulator catches up before the clock moves
                                              // on, so that a timeout does not run out merely
                                              // because bytes were still unread. The hook runs in
                                              // between and may cancel the job.
                                              sim->sync();
                                              if (eachRound)
                                                eachRound();
                                              clock.advance(1);
                                            });
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The result is taken only from a finished task.
    EXPECT_TRUE(finished);
    return finished && running.take();
  }

  // Once every byte sent has been read by the simulator (a fixed pause lost the last
  // label's bytes on a loaded machine).
  std::vector<QByteArray> jobsAfterSettling() {
    testing_support::settleBeforeClockMoves();
    sim->sync();
    // The list covers every job since the simulator started, so a test with two runs sees the sum
    // of both.
    return sim->state().rawJobs();
  }

  FixedPrinterProfile profile{0};
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  WidgetSpecificController *box = nullptr;
  std::vector<QString> tips;
  int boundsAsked = 0;
  // By default the scripted user agrees to print beyond the label's edge.
  bool boundsAnswer = true;
  std::vector<std::pair<int, int>> failures;
};

TEST_F(PrintJobFlow, OneColumnSendsEachLabelWithItsCopies) {
  // With one column the copies are left to the printer: 5 labels go out, each ending in W1,3, and
  // the total stays 5 rather than 15.
  setJob(1, 5, 3);
  auto job = makeJob();
  std::vector<int> progress;
  QObject::connect(job.get(), &PrintJobViewModel::progress,
                   [&](int label, int) { progress.push_back(label); });
  ASSERT_TRUE(run(*job)) << job->lastError().toStdString();
  EXPECT_EQ(job->total(), 5);
  EXPECT_EQ(job->current(), 5);
  EXPECT_EQ(job->printedCount(), 5);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(job->isRunning());
  EXPECT_FALSE(editor.printAndPreview()->processing);
  ASSERT_TRUE(waitForPrintedLabels(*sim, 5));
  const std::vector<QByteArray> jobs = sim->state().rawJobs();
  ASSERT_EQ(jobs.size(), 5u);
  for (const QByteArray &bytes : jobs) {
    EXPECT_TRUE(bytes.endsWith("W1,3\r\n")) << bytes.right(20).toStdString();
    EXPECT_EQ(bytes.count("W1,"), 1);
  }
}

TEST_F(PrintJobFlow, ThreeColumnsSendOneRowPerTransmission) {
  setJob(3, 2, 4);
  auto job = makeJob();
  std::vector<int> sentAfter;
  QObject::connect(job.get(), &PrintJobViewModel::progress, [&](int label, int) {
    // A label's progress finds the sent count equal to its own number only when it closes a row
    // that has gone out. The 2 * 4 = 8 labels make rows of 3, 3 and 2, hence 3, 6 and 8.
    if (job->sentLabels() == label)
      sentAfter.push_back(label);
  });
  ASSERT_TRUE(run(*job)) << job->lastError().toStdString();
  EXPECT_EQ(job->total(), 8);
  EXPECT_EQ(sentAfter, (std::vector<int>{3, 6, 8}));
  // Records per printed label, copies laid out as labels of their own.
  EXPECT_EQ(job->printedCount(), 2);
  EXPECT_EQ(jobsAfterSettling().size(), 3u);
  // Nothing lies outside the label: no question was asked.
  EXPECT_EQ(boundsAsked, 0);
}

TEST_F(PrintJobFlow, TheBoundsCheckUsesTheRecordOfEachLabel) {
  struct Case {
    int columns, copies;
    std::vector<int> records;
  };
  // With several columns the copies are labels of their own, so record = (label - 1) / copies + 1:
  // with 4 copies, label 5 belongs to record 2. With one column the printer makes the copies and
  // every label is a new record.
  const Case cases[] = {
      {3, 4, {1, 1, 1, 1, 2, 2, 2, 2}},
      {1, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {2, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {2, 0, {1, 2, 3, 4, 5, 6, 7, 8}},  // copies below 1 count as 1
  };
  for (const Case &c : cases) {
    std::vector<int> records;
    // The arguments are label, copies, columns, while the cases list columns before copies.
    for (int i = 1; i <= 8; ++i)
      records.push_back(PrintJobViewModel::boundsRecordNumber(i, c.copies, c.columns));
    EXPECT_EQ(records, c.records) << c.columns << " columns, copies " << c.copies;
  }
}

TEST_F(PrintJobFlow, ASecondRowRefusedStopsTheJobAtItsFirstLabel) {
  setJob(3, 9, 1);
  // The printer takes the first row of three labels and refuses the next connection. The job
  // therefore stops at label 4, with 3 sent and 3 counted.
  sim->faults().update([](printer_sim::Faults &f) { f.rawRefuseAfterJobs = 1; });
  auto job = makeJob();
  EXPECT_FALSE(run(*job));
  EXPECT_EQ(job->lastError(), "print batch aborted at label 4 of 9");
  EXPECT_EQ(failures, (std::vector<std::pair<int, int>>{{3, 9}}));
  EXPECT_EQ(job->printedCount(), 3);
  EXPECT_EQ(jobsAfterSettling().size(), 1u);
  EXPECT_FALSE(editor.printAndPreview()->processing);
}

TEST_F(PrintJobFlow, AfterAFailedSendTheSerialContinuesFromTheLastPrintedLabel) {
  setJob(1, 10, 1);
  auto serial = std::make_shared<SerialDataLinkInformation>();
  serial->changeSerialData(QStringLiteral("SN-0001"));
  addLinkedText(serial, 12);
  sim->faults().update([](printer_sim::Faults &f) { f.rawRefuseAfterJobs = 3; });
  auto job = makeJob();
  EXPECT_FALSE(run(*job));
  // Four labels were built, three reached the printer.
  EXPECT_EQ(job->current(), 3);
  EXPECT_EQ(job->printedCount(), 3);
  // SN-0001 to SN-0003 were printed, so the next job must begin at SN-0004. The fourth label was
  // built but must not use up a number.
  editor.onPrintDone(job->printedCount());
  EXPECT_EQ(serial->serialData(), "SN-0004");
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    EXPECT_EQ(element->pageIndex(), 0);
  EXPECT_TRUE(editor.isDocumentDirty());
}

TEST_F(PrintJobFlow, PrintToFileWritesTheCommandsAndEveryLabelCounts) {
  setJob(1, 4, 2);
  auto serial = std::make_shared<SerialDataLinkInformation>();
  serial->changeSerialData(QStringLiteral("SN-0001"));
  addLinkedText(serial, 12);
  QTemporaryDir dir;
  auto ui = std::make_shared<ScriptedCommandFileUi>();
  // The backslash is deliberate: it must be read as a path separator, so the file ends up in the
  // temporary directory as labels.txt.
  ui->location = dir.path() + QStringLiteral("\\labels");
  editor.commandFileUi = ui;
  editor.printAndPreview()->updatePrintToFile(true);
  auto job = makeJob();
  std::vector<int> progress;
  QObject::connect(job.get(), &PrintJobViewModel::progress,
                   [&](int label, int) { progress.push_back(label); });
  ASSERT_TRUE(run(*job));
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
  // No count at all means the whole amount was printed. onPrintDone below then advances the serial
  // by 4, the amount, and not by the 8 copies.
  EXPECT_EQ(job->printedCount(), std::nullopt);
  EXPECT_EQ(ui->shown, 1);
  EXPECT_EQ(ui->results, (std::vector<bool>{true}));
  QFile file(dir.filePath(QStringLiteral("labels.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("W1,2"), 4);
  EXPECT_TRUE(jobsAfterSettling().empty());
  editor.onPrintDone(job->printedCount());
  EXPECT_EQ(serial->serialData(), "SN-0005");  // advanced by the whole amount
  // No location chosen: the notice fails and nothing counts as printed.
  ui->location.reset();
  EXPECT_FALSE(run(*job));
  // 0 is not the same as no count: passed to onPrintDone, an empty count would advance the serial
  // by the whole amount.
  EXPECT_EQ(job->printedCount(), 0);
  EXPECT_EQ(ui->results, (std::vector<bool>{true, false}));
}

TEST_F(PrintJobFlow, TheChosenFileNameGetsTxtUnlessItHoldsIt) {
  // The search for .txt covers the file name alone and finds it anywhere in it: a.txt.bak stays as
  // it is, while a directory named x.txtdir does not count.
  const std::pair<const char *, const char *> cases[] = {
      {"/tmp/out/a", "/tmp/out/a.txt"},
      {"/tmp/out/a.txt", "/tmp/out/a.txt"},
      {"/tmp/out/a.txt.bak", "/tmp/out/a.txt.bak"},
      {"C:\\labels\\job", "C:/labels/job.txt"},
      {"/tmp/x.txtdir/b", "/tmp/x.txtdir/b.txt"},
      {"plain", "plain.txt"},
  };
  for (const auto &[chosen, path] : cases)
    EXPECT_EQ(LabelEditorController::commandFilePath(QString::fromLatin1(chosen)), QString::fromLatin1(path))
        << chosen;
}

TEST_F(PrintJobFlow, ANegativePrinterClockOffsetIsRejectedByNameAndNothingIsSent) {
  setJob(1, 2, 1);
  auto date = std::make_shared<DateDataLinkInformation>();
  date->changeUsePrinterClock(true);
  // One day back is enough to be refused, because the printer's clock is to supply the date.
  date->changeDateOffsetDays(-1);
  TextWidgetController *text = addLinkedText(date, 12);
  auto job = makeJob();
  EXPECT_FALSE(run(*job));
  EXPECT_EQ(job->printedCount(), 0);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0],
            QStringLiteral("0x000 ") + text->name() +
                QStringLiteral(": Negative printer clock offsets are not supported yet. Use zero or a "
                               "positive offset."));
  EXPECT_TRUE(jobsAfterSettling().empty());
  // A refused job must leave no clock plan on the element for a later job to pick up.
  EXPECT_TRUE(text->printerClockJobPlans.empty());
}

TEST_F(PrintJobFlow, CancelDuringTheConnectRetriesStopsWithoutAFailureMessage) {
  setJob(1, 3, 1);
  ASSERT_TRUE(sim->setRawPortOpen(false));
  auto job = makeJob();
  int rounds = 0;
  EXPECT_FALSE(run(*job, [&] {
    // Cancelled while the first label's connect is being retried.
    if (++rounds == 400)
      job->cancel();
  }));
  EXPECT_TRUE(job->isCancelled());
  // Cancelling ends the job as a failed run with its own error text, but the failure callback is
  // not called.
  EXPECT_EQ(job->lastError(), "print cancelled");
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(job->printedCount(), 0);
  EXPECT_FALSE(job->isRunning());
}

TEST_F(PrintJobFlow, AnElementOutsideTheLabelIsAskedAboutOnce) {
  setJob(1, 3, 1);
  // The box runs from 35 to 45 mm on a 40 mm label, so each of the three labels is out of bounds,
  // yet the question may come only once.
  addBox("outside", 35, 2, 10, 5);
  // Confirmed: asked once, every label printed.
  auto job = makeJob();
  ASSERT_TRUE(run(*job));
  EXPECT_EQ(boundsAsked, 1);
  EXPECT_EQ(jobsAfterSettling().size(), 3u);
  EXPECT_TRUE(editor.printAndPreview()->printBoundsConfirmed);
  // A rebuilt preview asks again; cancelled, nothing more is sent and no failure shown.
  editor.printAndPreview()->printBoundsConfirmed = false;
  boundsAnswer = false;
  EXPECT_FALSE(run(*job));
  EXPECT_EQ(boundsAsked, 2);
  EXPECT_TRUE(job->isCancelled());
  EXPECT_TRUE(failures.empty());
  // Still the three jobs of the first run; the declined run added none.
  EXPECT_EQ(jobsAfterSettling().size(), 3u);
}

TEST_F(PrintJobFlow, NoJobStartsWhileOneRunsOrThePreviewCloses) {
  setJob(1, 2, 1);
  auto job = makeJob();
  RunningTask<bool> first(job->run());
  EXPECT_TRUE(job->isRunning());
  EXPECT_TRUE(editor.printAndPreview()->processing);
  RunningTask<bool> second(job->run());
  // The refused run is over at once, without any events being processed, and leaves the first run
  // going.
  EXPECT_TRUE(second.done());
  EXPECT_FALSE(second.take());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return first.done(); }, 30000, QEventLoop::AllEvents,
                                                  [&] {
                                                    sim->sync();
                                                    clock.advance(1);
                                                  }));
  EXPECT_TRUE(first.take());
  editor.printAndPreview()->showPrintAndPreview();
  // Once the preview has been dismissed, a new run is refused, so the two jobs counted below are
  // both from the first run.
  editor.printAndPreview()->onDismiss();
  EXPECT_FALSE(run(*job));
  EXPECT_EQ(jobsAfterSettling().size(), 2u);
}

TEST_F(PrintJobFlow, OverUsbThePrinterGetsTheSameBytes) {
  setJob(1, 3, 2);
  auto job = makeJob();
  ASSERT_TRUE(run(*job)) << job->lastError().toStdString();
  // Ends the first job as the program does, so that the second run starts from the same label and
  // its bytes can be compared.
  editor.onPrintDone(job->printedCount());
  QByteArray overEthernet;
  for (const QByteArray &bytes : jobsAfterSettling())
    overEthernet += bytes;
  ASSERT_FALSE(overEthernet.isEmpty());

  UsbPrintPrinter usb;
  ASSERT_TRUE(usb.ready()) << usb.error.toStdString();
  UsbIsolateWorker worker;
  // From here on the same transport and the same view model print through the USB worker.
  printThroughUsbWorker(transport, worker);
  ASSERT_TRUE(run(*job)) << job->lastError().toStdString();
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return usb.sim->state().rawRecording().size() >= overEthernet.size(); }, 20000,
      QEventLoop::AllEvents, [&] { usb.sim->sync(); }));
  EXPECT_EQ(usb.sim->state().rawRecording(), overEthernet);
}

// The printer holds the transfer of the third of four labels over USB: let go, the label
// counts; unplugged meanwhile, it does not, and the failure says the labels from the
// third on may not have printed, as over the network.
TEST_F(PrintJobFlow, OverUsbALabelCountsOnlyOnceThePrinterTookItsLastTransfer) {
  // counted is the expected printedCount, failures the expected calls of the failure callback, and
  // printed the labels the printer ends up with.
  struct Case {
    const char *name;
    bool unplugged;
    std::optional<int> counted;
    std::vector<std::pair<int, int>> failures;
    size_t printed;
  };
  // The unplugged case must come last, because nothing plugs the printer in again.
  const Case cases[] = {
      {"let go", false, 4, {}, 4},
      {"unplugged", true, 2, {{2, 4}}, 2},
  };
  setJob(1, 4, 1);
  UsbPrintPrinter usb;
  ASSERT_TRUE(usb.ready()) << usb.error.toStdString();
  printer_sim::PrinterSimulator &printer = *usb.sim;
  UsbIsolateWorker worker;
  printThroughUsbWorker(transport, worker);
  // Lets the printer catch up, then counts the labels that can be read from everything it has
  // recorded since the last clear.
  const auto recorded = [&printer] {
    printer.sync();
    return printer_sim::interpretLabels(printer.state().rawRecording()).labels.size();
  };
  // The job's bytes once, to know where its third label starts (each label starts "N").
  {
    auto job = makeJob();
    ASSERT_TRUE(run(*job)) << job->lastError().toStdString();
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return recorded() == 4; }, 20000));
  }
  const QByteArray whole = printer.state().rawRecording();
  // The first label's N has no line end before it, so the first match is the start of label 2 and
  // the second that of label 3. Adding 2 for the line end gives the exact length of two labels.
  // The length is used for every case, so the label has to produce the same bytes in each run.
  qsizetype twoLabels = 0;
  for (int label = 0; label < 2 && twoLabels >= 0; ++label)
    twoLabels = whole.indexOf("\r\nN\r\n", twoLabels + 1);
  ASSERT_GT(twoLabels, 0) << whole.toStdString();
  twoLabels += 2;

  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    printer.state().clearRawRecording();
    failures.clear();
    // The printer takes exactly the first two labels and then holds the next transfer; -1 below
    // lifts the limit.
    printer.faults().update([&](printer_sim::Faults &f) { f.usbTakeBytes = twoLabels; });
    printer.sync();
    auto job = makeJob();
    RunningTask<bool> running(job->run());
    const auto pump = [&](const std::function<bool()> &done) {
      return testing_support::processEventsUntil(done, 20000, QEventLoop::AllEvents, [&] {
        printer.sync();
        clock.advance(1);
      });
    };
    // Also stops if the job ends too early, so that the check below reports it instead of this
    // wait timing out.
    ASSERT_TRUE(pump([&] { return running.done() || recorded() == 2; }));
    // The third label's transfer is under way: the job waits for it, however long the
    // printer takes (well within the worker's budget).
    for (int round = 0; round < 300 && !running.done(); ++round) {
      testing_support::processEventsFor(1);
      printer.sync();
      clock.advance(1);
    }
    EXPECT_FALSE(running.done()) << "the job went on past a transfer the printer had not taken";
    // The third label is on its way but not yet taken, so it must not be counted.
    EXPECT_EQ(job->sentLabels(), 2);
    if (c.unplugged)
      printer.unplugUsb();
    else
      printer.faults().update([](printer_sim::Faults &f) { f.usbTakeBytes = -1; });
    ASSERT_TRUE(pump([&] { return running.done(); }));
    // When the printer lets go, the job runs through to all 4 labels. When it is unplugged, the
    // held label and the one after it are lost, so 2 of 4 are reported.
    EXPECT_EQ(running.take(), !c.unplugged);
    EXPECT_EQ(job->printedCount(), c.counted);
    EXPECT_EQ(failures, c.failures);
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return recorded() == c.printed; }, 5000));
  }
}

TEST_F(PrintJobFlow, TwoRfidElementsTheFirstInsertedIsTheJobs) {
  auto first = ElementFactory::create(LabelWidgetType::rfid, &editor, QStringLiteral("rfid-a"));
  auto second = ElementFactory::create(LabelWidgetType::rfid, &editor, QStringLiteral("rfid-b"));
  ASSERT_TRUE(first && second);
  editor.addLabelItem(first, first->returnCopyValues());
  editor.addLabelItem(second, second->returnCopyValues());
  // The cast brings both pointers to the same base type for the comparison. Adding a second RFID
  // element must not replace the first as the one rfidWidget returns.
  EXPECT_EQ(static_cast<WidgetSpecificController *>(editor.rfidWidget()), first.get());
}

}  // namespace
