// One serial job of 1000 labels started from the print sidebar of an open print
// preview, to a simulated printer's raw print port on loopback, against the same job
// run by PrintJobViewModel::run without any view: the same job model with the
// preview's state and a bounds question (so both check every label against the
// label's bounds), but no overlay, sidebar or progress on screen. The test clock
// completes the short pauses at once in both runs. The two sides take turns over a
// number of rounds; prints the median and best times of each, the main thread's
// processor time and the ratio of the medians, as every benchmark of the project
// compares (the sidebar's progress refreshes must keep the job within 1.25 x; on an
// overloaded machine the figures are only reported). The floor is the model's job.
#include "core/manual_clock.h"
#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/serial_data_link_information.h"
#include "label_editor/models/printer_profile.h"
#include "label_editor/services/print_transport_service.h"
#include "label_editor/views/editor_overlays.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "label_editor/views/printing/print_sidebar.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "print_bench_support.h"
#include "printer_sim/printer_simulator.h"
#include "shell/overlay_controllers.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kBenchLabels = 1000;
constexpr int kRounds = 8;
void settle(core::ManualClock &clock, qint64 ms) {
  for (qint64 t = 0; t < ms; t += 10) {
    clock.advance(10);
    QCoreApplication::processEvents();
  }
}

// A serial number in the printer's font on a 40 x 30 mm label.
void setUpLabel(LabelEditorController &editor) {
  LabelSettingsManager &s = *editor.settingsManager();
  s.labelWidth = 40;
  s.labelHeight = 30;
  s.paperWidth = 40;
  s.paperLeftMargin = 0;
  s.numCols = 1;
  s.printCopies = 1;
  s.barcodePrintMode = BarcodePrintMode::command;
  s.laidOutLabelPosition = QPointF(canvas_units::centre - 40 * canvas_units::perMm / 2,
                                   canvas_units::centre - 30 * canvas_units::perMm / 2);
  const QPointF label = s.getLabelPosition();
  auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("serial"));
  editor.addLabelItem(text, text->returnCopyValues());
  text->setXPos(label.x() + 2 * canvas_units::perMm);
  text->setYPos(label.y() + 3 * canvas_units::perMm);
  text->updateFontFamily(QStringLiteral("zantor-en"), false);
  text->updateFontSize(QStringLiteral("10"), false);
  text->removeLinkFromList(text->dataLinkers().front().get());
  auto serial = std::make_shared<SerialDataLinkInformation>();
  serial->setDataLinker(editor.dataLinker());
  editor.dataLinker()->addLinker(text.get(), serial);
  text->updateData(false);
}

// One timed job: wall time and the main thread's processor time.
struct Timing {
  qint64 wallNs = -1;
  qint64 cpuNs = -1;
};

// Starts timing at construction; the job's end is taken by stop().
class JobTimer {
 public:
  JobTimer() : _cpu(testing_support::threadCpuNs()) { _wall.start(); }
  Timing stop() const { return {_wall.nsecsElapsed(), testing_support::threadCpuNs() - _cpu}; }

 private:
  QElapsedTimer _wall;
  qint64 _cpu;
};

// The job run by the model alone, on a preview state of its own that no view shows:
// the editor's own preview stays "closing" once the sidebar's preview has closed, so
// the two sides can take turns. Amount and copies are committed as the sidebar's Print
// commits them, inside the timed part on both sides.
Timing modelRun(core::ManualClock &clock, LabelEditorController &editor, int amount, bool *ok) {
  PrintAndPreviewController preview(&editor);
  PrintTransportService transport;
  PrintJobViewModel job([]() -> QCoro::Task<bool> { co_return true; }, &editor, [](int, int) {}, &preview,
                        &transport);
  const QString copies = QString::number(editor.settingsManager()->printCopies);
  const JobTimer timer;
  preview.updateLabelNum(QString::number(amount));
  preview.updateLabelCopy(copies);
  *ok = print_bench::runOnClock(clock, job.run()) && job.printedCount() == amount;
  const Timing timing = timer.stop();
  editor.onPrintDone(job.printedCount());
  return timing;
}

// The job started from the sidebar of an open preview, until the job has ended.
Timing sidebarRun(core::ManualClock &clock, LabelEditorController &editor, int amount, bool *ok) {
  *ok = false;
  editor.settingsManager()->updatePrintAmount(amount);
  editor.printAndPreview()->showPrintAndPreview();
  settle(clock, 700);
  auto *overlay = qobject_cast<PrintAndPreviewOverlay *>(editor_overlays::of(editor).entry());
  if (!overlay)
    return {};
  PrintSidebar *sidebar = overlay->sidebar();
  PrintJobViewModel *job = sidebar->printJob();
  const JobTimer timer;
  RunningTask<void> printing(sidebar->onPrintClick());
  while (!job->isRunning() && !printing.done())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (job->isRunning()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (job->isRunning())
      print_bench::completeShortPause(clock);
  }
  const Timing timing = timer.stop();
  *ok = job->lastError().isEmpty() && job->printedCount() == amount;
  settle(clock, 400);  // the preview closes
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return timing;
}

qint64 median(std::vector<qint64> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

qint64 best(const std::vector<qint64> &values) {
  return *std::min_element(values.begin(), values.end());
}

double currentLoad() {
  double load = -1;
  getloadavg(&load, 1);
  return load;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  core::ManualClock clock;
  core::ScopedClock scoped(clock);

  const std::unique_ptr<printer_sim::PrinterSimulator> sim = print_bench::startPrinter();
  if (!sim)
    return 1;
  // No printer list: the sidebar reads nothing back.
  globals::compatibilityMode = true;

  QWidget window;
  window.resize(1200, 720);
  window.show();
  shell::overlay_host::setRoot(&window);
  LabelEditorController editor;
  print_bench::FirstDpiProfile profile;
  editor.setPrinterProfile(&profile);
  setUpLabel(editor);
  PrintAndPreviewOverlay::installPresenter(editor);

  // Each side is warmed by a whole job (connections, fonts, caches); then the two take
  // turns, the order swapped every round (model, sidebar, sidebar, model, ...), so a
  // change of the machine's load falls on both. The median of the rounds' ratios decides;
  // the bests and the processor times are printed beside it.
  std::vector<qint64> modelWall, modelCpu, sidebarWall, sidebarCpu;
  const auto runOnce = [&](auto run, const char *who, std::vector<qint64> *wall, std::vector<qint64> *cpu) {
    bool ok = false;
    const Timing timing = run(clock, editor, kBenchLabels, &ok);
    if (!ok) {
      std::fprintf(stderr, "the %s job failed\n", who);
      return false;
    }
    if (wall) {
      wall->push_back(timing.wallNs);
      cpu->push_back(timing.cpuNs);
    }
    return true;
  };
  const double loadBefore = currentLoad();
  if (!runOnce(modelRun, "model's", nullptr, nullptr) || !runOnce(sidebarRun, "sidebar's", nullptr, nullptr))
    return 1;
  for (int round = 0; round < kRounds; ++round) {
    const bool modelFirst = round % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      const bool ok = (side == 0) == modelFirst ? runOnce(modelRun, "model's", &modelWall, &modelCpu)
                                                : runOnce(sidebarRun, "sidebar's", &sidebarWall, &sidebarCpu);
      if (!ok)
        return 1;
    }
  }
  const double loadAfter = currentLoad();
  sim->sync();
  const size_t connections = sim->state().rawJobs().size();
  sim->stop();
  shell::overlay_host::setRoot(nullptr);

  const double ratio = double(best(sidebarWall)) / double(best(modelWall));
  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double medianRatio = testing_support::medianRatioOf(sidebarWall, modelWall);
  const double cpuRatio = double(best(sidebarCpu)) / double(best(modelCpu));
  std::printf(
      "print_sidebar_bench: %d serial labels, one column, raw port on loopback (%zu connections in all)\n",
      kBenchLabels, connections);
  std::printf("  %d rounds in turns, load %.1f before, %.1f after\n", kRounds, loadBefore, loadAfter);
  std::printf("                                          best      median    main thread CPU (best)\n");
  std::printf("  PrintJobViewModel::run without a view: %6.1f ms  %6.1f ms  %6.1f ms\n",
              best(modelWall) / 1e6, median(modelWall) / 1e6, best(modelCpu) / 1e6);
  std::printf("  through the print sidebar:             %6.1f ms  %6.1f ms  %6.1f ms\n",
              best(sidebarWall) / 1e6, median(sidebarWall) / 1e6, best(sidebarCpu) / 1e6);
  std::printf("  rounds (model / sidebar, ms; main thread's processor time in brackets):");
  for (size_t i = 0; i < modelWall.size() && i < sidebarWall.size(); ++i)
    std::printf(" %.0f/%.0f (%.0f/%.0f)", modelWall[i] / 1e6, sidebarWall[i] / 1e6, modelCpu[i] / 1e6,
                sidebarCpu[i] / 1e6);
  std::printf("\n");
  std::printf(
      "  ratio sidebar / model: %.3f median (target <= 1.25), %.3f best, %.3f processor time (best)\n",
      medianRatio, ratio, cpuRatio);
  testing_support::reportSpeedBound(
      {.name = "print_sidebar_bench: print sidebar against the model alone (median)",
       .figure = median(sidebarWall) / 1e6,
       .floor = median(modelWall) / 1e6,
       .bound = 1.25,
       .ratio = medianRatio});
  return 0;
}
