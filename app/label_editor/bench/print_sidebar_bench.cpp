// One serial job of 1000 labels started from the print sidebar of an open print
// preview, to a simulated printer's raw print port on loopback, against the same job
// run by PrintJobViewModel::run without any view: the same job model with the
// preview's state and a bounds question (so both check every label against the
// label's bounds), but no overlay, sidebar or progress on screen. The test clock
// completes the short pauses at once in both runs. Prints both times and their ratio
// (the sidebar's progress refreshes must keep the job within 1.25 x).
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
#include "testing/task_wait.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kBenchLabels = 1000;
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

// The job run by the model alone.
qint64 modelRun(core::ManualClock &clock, LabelEditorController &editor, int amount, bool *ok) {
  editor.settingsManager()->printAmount = amount;
  PrintTransportService transport;
  PrintJobViewModel job([]() -> QCoro::Task<bool> { co_return true; }, &editor, [](int, int) {},
                        editor.printAndPreview(), &transport);
  QElapsedTimer timer;
  timer.start();
  *ok = print_bench::runOnClock(clock, job.run());
  const qint64 ns = timer.nsecsElapsed();
  editor.onPrintDone(job.printedCount());
  return ns;
}

// The job started from the sidebar of an open preview, until the job has ended.
qint64 sidebarRun(core::ManualClock &clock, LabelEditorController &editor, int amount, bool *ok) {
  editor.settingsManager()->updatePrintAmount(amount);
  editor.printAndPreview()->showPrintAndPreview();
  settle(clock, 700);
  auto *overlay = qobject_cast<PrintAndPreviewOverlay *>(editor_overlays::of(editor).entry());
  if (!overlay) {
    *ok = false;
    return 0;
  }
  PrintSidebar *sidebar = overlay->sidebar();
  PrintJobViewModel *job = sidebar->printJob();
  QElapsedTimer timer;
  timer.start();
  RunningTask<void> printing(sidebar->onPrintClick());
  while (!job->isRunning() && !printing.done())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (job->isRunning()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (job->isRunning())
      print_bench::completeShortPause(clock);
  }
  const qint64 ns = timer.nsecsElapsed();
  *ok = job->lastError().isEmpty() && job->printedCount() == amount;
  settle(clock, 400);  // the preview closes
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ns;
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

  // The model's runs first: a preview closed once stays "closing" until it opens again,
  // and the model alone never opens it. Each path is warmed once (connections, fonts,
  // caches); the best of three runs counts.
  // A warm-up of 5 labels, then the best of three full runs; -1 when a run failed.
  const auto bestOfThree = [&](auto run, const char *who) -> qint64 {
    bool ok = false;
    run(clock, editor, 5, &ok);
    qint64 best = -1;
    for (int round = 0; round < 3; ++round) {
      const qint64 ns = run(clock, editor, kBenchLabels, &ok);
      if (!ok) {
        std::fprintf(stderr, "the %s job failed\n", who);
        return -1;
      }
      best = best < 0 ? ns : std::min(best, ns);
    }
    return best;
  };
  const qint64 model = bestOfThree(modelRun, "model's");
  if (model < 0)
    return 1;
  const qint64 viaSidebar = bestOfThree(sidebarRun, "sidebar's");
  if (viaSidebar < 0)
    return 1;
  sim->sync();
  const size_t connections = sim->state().rawJobs().size();
  sim->stop();
  shell::overlay_host::setRoot(nullptr);

  const double ratio = double(viaSidebar) / double(model);
  std::printf(
      "print_sidebar_bench: %d serial labels, one column, raw port on loopback (%zu connections in all)\n",
      kBenchLabels, connections);
  std::printf("  PrintJobViewModel::run without a view: %.1f ms\n", model / 1e6);
  std::printf("  through the print sidebar:             %.1f ms\n", viaSidebar / 1e6);
  std::printf("  ratio sidebar / model: %.3f (target <= 1.25)\n", ratio);
  return ratio <= 1.25 ? 0 : 2;
}
