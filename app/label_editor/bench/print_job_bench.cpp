// One print job of 500 labels in one column to a simulated printer's raw print port
// on loopback, against its floor: the same 500 label commands built directly, each
// written through a connect-write-close of its own that waits for the printer's close. The test clock
// completes the builder's 20 ms pauses at once in both runs. Both are the median of the same warm runs, taken
// in turns. Prints both times and their ratio (the job must stay within 1.5 x the floor).
#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/services/print_command_service.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "print_bench_support.h"
#include "printer_sim/printer_simulator.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kBenchLabels = 500;
void setUpLabel(LabelEditorController &editor) {
  LabelSettingsManager &s = *editor.settingsManager();
  s.labelWidth = 40;
  s.labelHeight = 30;
  s.paperWidth = 40;
  s.paperLeftMargin = 0;
  s.numCols = 1;
  s.printAmount = kBenchLabels;
  s.printCopies = 1;
  s.barcodePrintMode = BarcodePrintMode::command;
  s.laidOutLabelPosition = QPointF(canvas_units::centre - 40 * canvas_units::perMm / 2,
                                   canvas_units::centre - 30 * canvas_units::perMm / 2);
  const QPointF label = s.getLabelPosition();
  for (int i = 0; i < 4; ++i) {
    auto box = ElementFactory::create(LabelWidgetType::unfilledBox, &editor, QStringLiteral("box%1").arg(i));
    WidgetSpecificController *added = editor.addLabelItem(box, box->returnCopyValues());
    added->setXPos(label.x() + (2 + 8 * i) * canvas_units::perMm);
    added->setYPos(label.y() + 3 * canvas_units::perMm);
    added->setWidthValue(6 * canvas_units::perMm);
    added->setHeightValue(6 * canvas_units::perMm);
  }
}

QCoro::Task<qint64> directFloor(LabelEditorController &editor, QString ip) {
  std::vector<ElementCommandSource *> sources;
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    sources.push_back(element.get());
  qint64 bytes = 0;
  for (int n = 1; n <= kBenchLabels; ++n) {
    const QByteArray label = co_await PrintCommandService::buildLabelCommand(
        203, sources, editor.buildPrintJobContext(), n, nullptr);
    QTcpSocket socket;
    socket.connectToHost(ip, print_bench::kRawPort);
    if (!socket.waitForConnected(5000))
      co_return -1;
    socket.write(label);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
    }
    // As the job must to count a label: this side ends, then the printer's orderly
    // close says it read the whole label.
    ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
      socket.readAll();
    bytes += label.size();
  }
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    element->updatePageIndex(0);
  co_return bytes;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  core::ManualClock clock;
  core::ScopedClock scoped(clock);

  const std::unique_ptr<printer_sim::PrinterSimulator> sim = print_bench::startPrinter();
  if (!sim)
    return 1;

  LabelEditorController editor;
  print_bench::FirstDpiProfile profile;
  editor.setPrinterProfile(&profile);
  setUpLabel(editor);

  // Floor and job measured alike: the same warm-up and timed runs of each, in turns, in
  // this one process, the median of each compared (testing_support::timeAlike).
  qint64 floorBytes = 0;
  bool ok = true;
  QString failure;
  const std::vector<testing_support::AlikeTiming> t = testing_support::timeAlike({
      [&] {
        const qint64 bytes = print_bench::runOnClock(clock, directFloor(editor, sim->address().toString()));
        floorBytes = bytes;
        ok = ok && bytes >= 0;
      },
      [&] {
        PrintTransportService transport;
        PrintJobViewModel job(&editor, &transport);
        const bool printed = print_bench::runOnClock(clock, job.run());
        if (!printed && failure.isEmpty())
          failure = job.lastError();
        ok = ok && printed;
        editor.onPrintDone(job.printedCount());
      },
  });
  sim->sync();
  const size_t connections = sim->state().rawJobs().size();
  sim->stop();
  if (!ok) {
    std::fprintf(stderr, "the floor or the job failed: %s\n", qPrintable(failure));
    return 1;
  }
  const qint64 floorNs = t[0].medianNs;
  const qint64 jobNs = t[1].medianNs;
  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double ratio = testing_support::pairedRatio(t[1], t[0]);
  std::printf("print_job_bench: %d labels, one column, raw port on loopback (%zu connections in all)\n",
              kBenchLabels, connections);
  std::printf(
      "  median of %d runs each after %d warm-ups, in turns; first runs: floor %.1f ms, job %.1f ms\n",
      testing_support::kAlikeRuns, testing_support::kAlikeWarmUps, t[0].firstMs(), t[1].firstMs());
  std::printf("  floor (buildLabelCommand + connect-write-close each): %.1f ms, %lld bytes\n", floorNs / 1e6,
              static_cast<long long>(floorBytes));
  std::printf("  job (PrintJobViewModel::run):                         %.1f ms\n", jobNs / 1e6);
  std::printf("  ratio job / floor: %.3f (target <= 1.5)\n", ratio);
  testing_support::reportSpeedBound({.name = "print_job_bench: job against build + connect-write-close",
                                     .figure = jobNs / 1e6,
                                     .floor = floorNs / 1e6,
                                     .bound = 1.5,
                                     .ratio = ratio});
  return 0;
}
