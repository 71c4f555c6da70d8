// A whole print job against the simulated printer: a label with a native box, a
// black-filled box, a turned box and a thin line, in two columns, copies 2, amount 2,
// over Ethernet to the printer's print port 9101 and over USB. The printer's reading
// of the bytes is compared with what the label's geometry says must be black and
// what must stay white, computed here from the element positions.
#include "support/editor_fixture.h"
#include "support/print_support.h"
#include "support/scripted_command_file_ui.h"
#include "support/usb_print_printer.h"

#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "printer_sim/label_interpreter.h"
#include "printer_sim/printer_simulator.h"
#include "testing/event_pump.h"
#include "testing/printer_globals_reset.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/usb_send_data.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtMath>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Builds one label of four elements in the fixture constructor, sends it through the print job by
// network, by USB or to a file, and compares the resulting pages dot by dot with a model computed
// from the same millimetre positions. The three successful routes all end in checkPages, which
// asks expectAt what a dot must be, so a changed element position or size in the constructor needs
// the same change in expectAt. The failure tests reuse the label with a printer started in SetUp
// and check what a stopped job reports and leaves behind. The last test needs no label: it feeds
// the interpreter a broken stream.
constexpr double kJobK = canvas_units::perMm;
// About 7.992 dots per millimetre, just under 8, so truncation matters: 2 mm is 15.98 dots and
// lands on dot 15, not 16.
constexpr double kJobDotsPerMm = 203 / 25.4;

// What a spot of the page must be: black, white, or either (an anti-aliased edge).
enum class Expect { any, black, white };

// The label is built in the constructor rather than in SetUp, so a derived fixture can use SetUp
// for its printer and still find the label complete.
class PrintJobEndToEnd : public EditorFixture {
 protected:
  PrintJobEndToEnd() {
    testing_support::resetPrinterGlobals();
    editor.setPrinterProfile(&profile);
    LabelSettingsManager *s = editor.settingsManager();
    s->labelWidth = 40;
    s->labelHeight = 30;
    s->colsGaps = 3;
    // Two 40 mm labels and the 3 mm column gap: 2 * 40 + 3 = 83. expectAt uses the same figures as
    // its column pitch of 43 mm.
    s->paperWidth = 83;
    s->paperLeftMargin = 0;
    s->offsetLeft = 0;
    s->offsetTop = 0;
    s->rowsGaps = 2;
    s->numCols = 2;
    s->printAmount = 2;
    s->printCopies = 2;
    s->isContinuousPaper = false;
    // The top left corner that puts a 40 x 30 mm label in the middle of the canvas. It repeats
    // labelWidth and labelHeight, and it is set before elements are added because the line is
    // placed relative to the label position.
    s->laidOutLabelPosition =
        QPointF(canvas_units::centre - 40 * kJobK / 2, canvas_units::centre - 30 * kJobK / 2);
    native = addBox(2, 2, 10, 8, {});
    filled = addBox(15, 2, 6, 6, {{"fillColor", 0xFF000000u}});
    turned = addBox(26, 3, 8, 5, {{"rotation", 30.0}});
    turned->setViewMounted(true);
    line = std::make_shared<LineWidgetController>(&editor, QStringLiteral("line"));
    editor.addLabelItem(line, line->returnCopyValues());
    const QPointF label = s->getLabelPosition();
    line->setXPos(label.x() + 5 * kJobK);
    line->setYPos(label.y() + 22 * kJobK);
    line->setWidthValue(30 * kJobK);
    line->setHeightValue(0);
    // 0.05 mm is about 0.4 of a dot, so this covers a line thinner than the printer can draw;
    // expectAt wants it one full dot thick.
    line->updateBorder(0.05 * kJobK, false);
  }
  ~PrintJobEndToEnd() override { testing_support::resetPrinterGlobals(); }

  // Starts from the box's own default values and overwrites some. Positions go in as millimetres
  // from the label's corner, sizes as canvas units, hence the factor on width and height only. The
  // extra values are applied last, so they win over the ones set here. The returned pointer does
  // not own the box and is valid only while the editor holds the element.
  FillBoxesController *addBox(double xMm, double yMm, double wMm, double hMm, nlohmann::ordered_json extra) {
    auto box = std::make_shared<FillBoxesController>(&editor, QStringLiteral("box%1").arg(++count));
    nlohmann::ordered_json entry = box->returnCopyValues();
    entry["values"]["displayXPos"] = xMm;
    entry["values"]["displayYPos"] = yMm;
    entry["values"]["width"] = wMm * kJobK;
    entry["values"]["height"] = hMm * kJobK;
    for (auto it = extra.begin(); it != extra.end(); ++it)
      entry["values"][it.key()] = it.value();
    return static_cast<FillBoxesController *>(editor.addLabelItem(box, entry));
  }

  bool runJob(PrintTransportService &transport, printer_sim::PrinterSimulator &sim) {
    PrintJobViewModel job(&editor, &transport);
    return runPrintJobOnSimulator(job, sim, clock);
  }

  // The expectation at a dot centre of the page, from the elements' geometry.
  Expect expectAt(double px, double py) const {
    // The merge below ranks white lowest, then any, then black, whatever the order of the calls. A
    // dot that one element must blacken stays black even where another element's soft edge touches
    // it, and merging white changes nothing.
    Expect result = Expect::white;
    const auto merge = [&result](Expect e) {
      if (e == Expect::black || (e == Expect::any && result == Expect::white))
        result = e;
    };
    for (int column = 0; column < 2; ++column) {
      const double shift = 43 * column;
      // Native box: the printer's own box line, exact in dots.
      const auto trunc = [](double mm) { return double(static_cast<long long>(mm * kJobDotsPerMm)); };
      // Truncated to whole dots. In the first column the box runs from 15 (15.98) to 95 (95.91)
      // across and from 15 to 79 (79.92) down; in the second it starts at 45 mm, dot 359.
      const double x1 = trunc(2 + shift), y1 = trunc(2), x2 = trunc(12 + shift), y2 = trunc(10);
      // The border is 3.56 canvas units wide: turned into millimetres, then into dots, and
      // truncated like the corners.
      const double t = static_cast<long long>(3.56 / kJobK * kJobDotsPerMm);
      if (px >= x1 && px < x2 && py >= y1 && py < y2)
        merge(px < x1 + t || px >= x2 - t || py < y1 + t || py >= y2 - t ? Expect::black : Expect::white);
      // Filled box: 6 mm at the box's own scale, placed at its truncated corner.
      const double fx = trunc(15 + shift), fy = trunc(2), fs = 6 * kJobK * filled->imageScale();
      // The filled box is an image whose edges may be anti-aliased, so a band of one dot on either
      // side of its outline may be either colour; further in, every dot must be black.
      if (px > fx - 1 && px < fx + fs + 1 && py > fy - 1 && py < fy + fs + 1)
        merge(px > fx + 1 && px < fx + fs - 1 && py > fy + 1 && py < fy + fs - 1 ? Expect::black
                                                                                 : Expect::any);
      // Turned box: its frame, turned 30 degrees about its corner, border inside.
      const double a = 30 * M_PI / 180, s = turned->imageScale();
      const double w = std::ceil(8 * kJobK * s), h = std::ceil(5 * kJobK * s), b = 3.56 * s;
      // The leftmost corner of the turned frame, relative to the corner it turns about. At 30
      // degrees and with the box wider than high this is -h * sin(30), or -h / 2.
      const double minX =
          std::min({0.0, w * std::cos(a), -h * std::sin(a), w * std::cos(a) - h * std::sin(a)});
      const QPointF offset = turned->rotationPositionOffset();
      const double gx = trunc(26 + offset.x() + shift), gy = trunc(3 + offset.y());
      // The image's left edge sits at gx, so the turning corner lies h / 2 further right.
      // Vertically no correction is needed, because at 30 degrees no corner rises above the
      // turning one. Another angle outside 0 to 90 degrees would need a minimum for y too.
      const double ox = gx - minX, oy = gy;  // the frame's corner on the page
      const double dx = px - ox, dy = py - oy;
      // Turns the dot back by 30 degrees into the box's own axes, so that the edge tests become
      // plain comparisons.
      const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
      const double bw = 8 * kJobK * s, bh = 5 * kJobK * s;
      // True when the dot lies more than m dots inside all four edges; a negative m widens the box
      // instead.
      const auto inside = [&](double m) { return u > m && u < bw - m && v > m && v < bh - m; };
      // From the outside in: a soft outer edge from 1.5 dots outside to 1 inside, solid border up
      // to b - 1, a soft inner edge up to b + 1.5, then white.
      if (inside(-1.5)) {
        if (inside(1) && !inside(b - 1))
          merge(Expect::black);
        else if (inside(b + 1.5))
          merge(Expect::white);
        else
          merge(Expect::any);
      }
      // Line: one dot thick along y = 22 mm from x 5 to 35 mm.
      const double lx0 = trunc(5 + shift), lx1 = lx0 + std::ceil(30 * kJobDotsPerMm);
      // The line's top is half a dot above 22 mm: 175.83 - 0.5 = 175.33, truncated to row 175,
      // whose centre is 175.5. Only that row passes the 0.1 test below.
      const double ly = trunc(22 - 0.5 / kJobDotsPerMm) + 0.5;
      if (px > lx0 - 1 && px < lx1 + 1 && std::abs(py - ly) < 1.5)
        merge(px < lx0 + 1 || px > lx1 - 1 ? Expect::any
              : std::abs(py - ly) < 0.1    ? Expect::black
                                           : Expect::white);
    }
    return result;
  }

  // The ASSERTs leave this function only, so a caller goes on after a wrong label count or page
  // size.
  void checkPages(const printer_sim::InterpretedJob &printed, const QString &folder) {
    EXPECT_TRUE(printed.errors.isEmpty()) << printed.errors.join("; ").toStdString();
    ASSERT_EQ(printed.labels.size(), 2u);
    printer_sim::writeLabelPages(printed.labels, folder);
    for (const printer_sim::PrintedLabel &label : printed.labels) {
      // The four labels, amount 2 times copies 2, fill two rows of two columns. The copies are
      // already laid out side by side, so a row is printed once.
      EXPECT_EQ(label.copies, 1);
      EXPECT_EQ(label.speed, 4);
      EXPECT_EQ(label.darkness, 10);
      EXPECT_EQ(label.mediaType, 0);
      // The 83 mm paper width is 663.4 dots and the 30 mm label height 239.8, giving 664 x 240.
      ASSERT_EQ(label.page.size(), QSize(664, 240));
      int wrong = 0;
      for (int y = 0; y < label.page.height(); ++y) {
        for (int x = 0; x < label.page.width(); ++x) {
          // Half a dot is added because expectAt judges the centre of a dot, not its corner.
          const Expect e = expectAt(x + 0.5, y + 0.5);
          const bool black = label.page.pixelIndex(x, y) == 1;
          if ((e == Expect::black && !black) || (e == Expect::white && black)) {
            // Reports the first ten wrong dots by position and counts the rest; a shifted element
            // would otherwise print thousands of failures.
            if (++wrong <= 10)
              ADD_FAILURE() << "dot " << x << "," << y << " is " << (black ? "black" : "white");
          }
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }

  FixedPrinterProfile profile{0};
  int count = 0;
  FillBoxesController *native = nullptr;
  FillBoxesController *filled = nullptr;
  FillBoxesController *turned = nullptr;
  std::shared_ptr<LineWidgetController> line;
};

TEST_F(PrintJobEndToEnd, TwoColumnsOverEthernetToThePrintPort) {
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.persona.allProperty["networkPort"] = 9101;
  printer_sim::PrinterSimulator sim(options);
  QString error;
  ASSERT_TRUE(sim.start(&error)) << error.toStdString();
  sim.state().setRawEcho(false);
  // The job takes its destination from these globals, so address and port must match the
  // simulator's options above. The fixture's destructor resets them.
  globals::connectType = 1;
  globals::currentIp = options.address.toString();
  globals::allProperty = {{"networkPort", 9101}};

  PrintTransportService transport;
  ASSERT_TRUE(runJob(transport, sim));
  ASSERT_TRUE(
      testing_support::processEventsUntil([&] { return sim.state().printedLabels().labels.size() == 2; },
                                          20000, QEventLoop::AllEvents, [&] { sim.sync(); }));
  // One connection per row; the header with the first row only.
  const std::vector<QByteArray> jobs = sim.state().rawJobs();
  ASSERT_EQ(jobs.size(), 2u);
  // q664 and Q240,16 are the page size in dots with the 2 mm row gap (15.98) as 16; S4 and H10.0
  // are the speed and darkness that checkPages expects. The second row starts without them, yet
  // its label must show the same values.
  EXPECT_TRUE(jobs[0].startsWith("N\r\nI8,U,001\r\nq664\r\nQ240,16\r\nS4\r\nH10.0\r\nZB\r\nR0,0\r\n"));
  EXPECT_TRUE(jobs[1].startsWith("N\r\nX"));
  EXPECT_TRUE(jobs[0].endsWith("W1,1\r\n"));
  EXPECT_EQ(jobs[0].count("W1,"), 1);
  EXPECT_EQ(jobs[0].count("GM\""), 6);              // three graphics in each of the two columns
  EXPECT_TRUE(jobs[0].contains("GM\"G0100100\""));  // column 1, element 1
  checkPages(sim.state().printedLabels(), QStringLiteral("/tmp/l2_labels_eth"));
  // The page indexes are back at 0 after the job.
  EXPECT_EQ(native->pageIndex(), 0);
  sim.stop();
}

TEST_F(PrintJobEndToEnd, TheSameJobOverUsb) {
  UsbPrintPrinter usb;
  ASSERT_TRUE(usb.ready()) << usb.error.toStdString();
  printer_sim::PrinterSimulator &sim = *usb.sim;
  UsbIsolateWorker worker;
  PrintTransportService transport;
  printThroughUsbWorker(transport, worker);
  ASSERT_TRUE(runJob(transport, sim));
  // USB has no connections to divide the rows, so the whole recording is interpreted as one
  // stream.
  ASSERT_TRUE(testing_support::processEventsUntil(
      [&] { return printer_sim::interpretLabels(sim.state().rawRecording()).labels.size() == 2; }, 20000,
      QEventLoop::AllEvents, [&] { sim.sync(); }));
  checkPages(printer_sim::interpretLabels(sim.state().rawRecording()), QStringLiteral("/tmp/l2_labels_usb"));
}

// A printer on loopback whose print port is 9101, for the job's failure cases.
class PrintJobStops : public PrintJobEndToEnd {
 protected:
  // Runs after the base constructor, so its reset of the printer globals cannot undo anything that
  // starting the printer sets up.
  void SetUp() override {
    QString error;
    sim = startPrintPortPrinter(&error);
    ASSERT_TRUE(sim) << error.toStdString();
  }
  // Also runs when SetUp failed, in which case there may be no simulator to stop.
  void TearDown() override {
    if (sim)
      sim->stop();
  }
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
};

TEST_F(PrintJobStops, AtTheFirstFailedSend) {
  ASSERT_TRUE(sim->setRawPortOpen(false));
  PrintJobViewModel job(&editor, &transport);
  RunningTask<bool> running(job.run());
  // The clock has to move while waiting: the connection attempts wait on the test clock, and the
  // job would otherwise not reach its failure.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 30000,
                                                  QEventLoop::AllEvents, [&] { clock.advance(1); }));
  EXPECT_FALSE(running.take());
  EXPECT_EQ(job.lastError(), "print batch aborted at label 1 of 4");
  EXPECT_EQ(job.sentLabels(), 0);
  EXPECT_EQ(job.printedCount(), 0);
  editor.onPrintDone(job.printedCount());
  EXPECT_EQ(native->pageIndex(), 0);
}

TEST_F(PrintJobStops, BeforeSendingAnythingWhenAnElementCannotBeRendered) {
  nlohmann::ordered_json values = filled->returnCopyValues()["values"];
  // At this scale the filled box's image cannot be produced. The error arises in the first row,
  // before any of its bytes go out.
  values["imageScale"] = 400.0;
  filled->updateAllValues(values);
  // An error of the label's own reaches the caller (the print button logs it) after the
  // job has cleaned up.
  PrintJobViewModel job(&editor, &transport);
  EXPECT_THROW(runPrintJobOnSimulator(job, *sim, clock), std::exception);
  EXPECT_FALSE(job.isRunning());
  EXPECT_FALSE(editor.printAndPreview()->processing);
  // Gives stray bytes time to arrive, so that the empty job list below means nothing was sent
  // rather than nothing was read yet.
  testing_support::processEventsFor(5);
  sim->sync();
  EXPECT_TRUE(sim->state().rawJobs().empty());
}

TEST_F(PrintJobStops, ExportWritesTheWholeJobToAFile) {
  QTemporaryDir dir;
  auto ui = std::make_shared<ScriptedCommandFileUi>();
  editor.commandFileUi = ui;
  ui->location = dir.filePath(QStringLiteral("job"));
  RunningTask<bool> exporting(editor.exportCommands());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return exporting.done(); }, 30000,
                                                  QEventLoop::AllEvents, [&] { clock.advance(1); }));
  ASSERT_TRUE(exporting.take());
  QFile file(dir.filePath(QStringLiteral("job.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The exported file must describe the very same pages as the printed job, so it passes through
  // the same check.
  checkPages(printer_sim::interpretLabels(file.readAll()), QStringLiteral("/tmp/l2_labels_export"));
  editor.onPrintDone();
  EXPECT_EQ(native->pageIndex(), 0);
  EXPECT_EQ(ui->results, (std::vector<bool>{true}));
  // A file that cannot be written is reported; nothing is left behind.
  ui->location = dir.filePath(QStringLiteral("missing/job.prn"));
  RunningTask<bool> failing(editor.exportCommands());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return failing.done(); }, 30000,
                                                  QEventLoop::AllEvents, [&] { clock.advance(1); }));
  EXPECT_FALSE(failing.take());
  EXPECT_EQ(ui->results, (std::vector<bool>{true, false}));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(LabelInterpreterTest, ErrorsOfABrokenStream) {
  // Each error must leave the interpreter able to read on. W1,1 comes before any N; G1 was not
  // stored; the three bytes abc are no graphic; G3 announces 9 bytes but only 4 remain, ab and its
  // line end. No print line follows N, so there is no label.
  const QByteArray bytes =
      "W1,1\r\nN\r\nq16\r\nQ8,0\r\nFOO\r\nGG0,0,\"G1\"\r\nGM\"G2\"3\r\nabc\r\nGM\"G3\"9\r\nab\r\n";
  const printer_sim::InterpretedJob job = printer_sim::interpretLabels(bytes);
  ASSERT_EQ(job.errors.size(), 5) << job.errors.join("; ").toStdString();
  EXPECT_EQ(job.errors[0], "print line before N");
  EXPECT_EQ(job.errors[1], "unknown command: FOO");
  EXPECT_EQ(job.errors[2], "GG of an unknown graphic: G1");
  EXPECT_EQ(job.errors[3], "undecodable graphic: G2");
  EXPECT_EQ(job.errors[4], "GM size mismatch: G3");
  EXPECT_TRUE(job.labels.empty());
}

}  // namespace
