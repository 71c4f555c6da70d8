// Opening a 1000-element document through the real loader, and switching to its tab
// (the restore of the tab's snapshot), in two forms: the loader handing the event loop
// a zero-delay step before each element (what the program does), and a real 10 ms
// pause per element in its place (the bench stretches each of those steps on the
// system clock). Prints the times, their ratios and the longest stretch of work the
// window waited through between two steps.
#include "core/system_clock.h"
#include "label_editor/editor/files_controller.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The system clock, with the loader's zero-delay steps (no context) stretched to
// pauseMs when asked. Also keeps the longest time between a step's resumption and the
// next step: the work the event loop waited through.
class PausingClock final : public core::Clock {
 public:
  qint64 pauseMs = 0;
  int steps = 0;
  qint64 longestWorkNs = 0;
  int works = 0;
  int worksOver8Ms = 0;

  qint64 nowMs() const override { return _system.nowMs(); }
  core::TimerId callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) override {
    if (delayMs > 0 || context)
      return _system.callAfter(delayMs, context, std::move(fn));
    ++steps;
    if (_sinceResume.isValid()) {
      const qint64 work = _sinceResume.nsecsElapsed();
      longestWorkNs = std::max(longestWorkNs, work);
      ++works;
      worksOver8Ms += work > 8'000'000 ? 1 : 0;
    }
    return _system.callAfter(pauseMs, nullptr, [this, fn = std::move(fn)] {
      _sinceResume.start();
      fn();
    });
  }
  void cancel(core::TimerId id) override { _system.cancel(id); }

  void reset(qint64 pause) {
    pauseMs = pause;
    steps = 0;
    longestWorkNs = 0;
    works = 0;
    worksOver8Ms = 0;
    _sinceResume.invalidate();
  }

 private:
  core::SystemClock _system;
  QElapsedTimer _sinceResume;
};

template <class T>
void runToEnd(QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  while (!running.done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  running.take();
}

// 400 texts, 300 boxes and 300 lines spread over the label, as the canvas benches mix
// them; real elements, so that every entry goes through the loader's restore.
nlohmann::ordered_json thousandElementDocument() {
  LabelEditorController source;
  for (int i = 0; i < 1000; ++i) {
    const QString id = QStringLiteral("e%1").arg(i);
    std::shared_ptr<WidgetSpecificController> element;
    if (i % 10 < 4)
      element = std::make_shared<TextWidgetController>(&source, id);
    else if (i % 10 < 7)
      element = std::make_shared<FillBoxesController>(&source, id);
    else
      element = std::make_shared<LineWidgetController>(&source, id);
    source.addLabelItem(element, element->returnCopyValues());
    element->setXPos(4000 + (i * 37) % 1500);
    element->setYPos(4000 + (i * 53) % 1000);
  }
  return source.serializeCurrentState();
}

struct Figures {
  double openMs = 0;
  double switchMs = 0;
  int openSteps = 0;
  int switchSteps = 0;
  double longestWorkMs = 0;
  int works = 0;
  int worksOver8Ms = 0;
  bool complete = true;
};

// Best of `runs`: an open of the file, and a switch from an empty tab to the file's tab.
Figures measure(PausingClock &clock, qint64 pauseMs, const QString &file, int runs) {
  Figures figures{1e300, 1e300};
  LabelEditorController opener;
  LabelEditorController tabs;
  clock.reset(0);
  runToEnd(tabs.computerFiles()->openFileDirectly(file));
  tabs.tabManager()->addTab();
  figures.complete = tabs.widgetManager()->labelItemsDisplay.empty();
  for (int run = 0; run < runs; ++run) {
    clock.reset(pauseMs);
    QElapsedTimer timer;
    timer.start();
    runToEnd(opener.computerFiles()->openFile(file));
    figures.openMs = std::min(figures.openMs, timer.nsecsElapsed() / 1e6);
    figures.openSteps = clock.steps;
    figures.longestWorkMs = std::max(figures.longestWorkMs, clock.longestWorkNs / 1e6);
    figures.works += clock.works;
    figures.worksOver8Ms += clock.worksOver8Ms;
    figures.complete = figures.complete && opener.widgetManager()->labelItemsDisplay.size() == 1000;

    clock.reset(pauseMs);
    timer.restart();
    runToEnd(tabs.tabManager()->switchTab(0));
    figures.switchMs = std::min(figures.switchMs, timer.nsecsElapsed() / 1e6);
    figures.switchSteps = clock.steps;
    figures.longestWorkMs = std::max(figures.longestWorkMs, clock.longestWorkNs / 1e6);
    figures.works += clock.works;
    figures.worksOver8Ms += clock.worksOver8Ms;
    figures.complete = figures.complete && tabs.widgetManager()->labelItemsDisplay.size() == 1000;
    clock.reset(0);
    runToEnd(tabs.tabManager()->switchTab(1));
    figures.complete = figures.complete && tabs.widgetManager()->labelItemsDisplay.empty();
  }
  return figures;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  PausingClock clock;
  core::ScopedClock scoped(clock);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("thousand.znte"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QByteArray::fromStdString(thousandElementDocument().dump())) < 0)
      return EXIT_FAILURE;
  }

  const Figures yields = measure(clock, 0, file, 3);
  const Figures pauses = measure(clock, 10, file, 1);

  std::printf("document: 1000 elements (400 texts, 300 boxes, 300 lines)\n");
  std::printf("open        yields %9.2f ms   10 ms pauses %9.2f ms   ratio %.3f (pauses %.1f x yields)\n",
              yields.openMs, pauses.openMs, yields.openMs / pauses.openMs, pauses.openMs / yields.openMs);
  std::printf("tab switch  yields %9.2f ms   10 ms pauses %9.2f ms   ratio %.3f (pauses %.1f x yields)\n",
              yields.switchMs, pauses.switchMs, yields.switchMs / pauses.switchMs,
              pauses.switchMs / yields.switchMs);
  std::printf("steps to the event loop: open %d / %d, tab switch %d / %d (yields / pauses)\n",
              yields.openSteps, pauses.openSteps, yields.switchSteps, pauses.switchSteps);
  std::printf(
      "longest work between two steps: %.2f ms with yields, %.2f ms with pauses; over 8 ms: %d of "
      "%d with yields, %d of %d with pauses\n",
      yields.longestWorkMs, pauses.longestWorkMs, yields.worksOver8Ms, yields.works, pauses.worksOver8Ms,
      pauses.works);
  const bool complete = yields.complete && pauses.complete;
  std::printf("every open and switch showed the whole document: %s\n", complete ? "yes" : "no");
  return complete ? EXIT_SUCCESS : EXIT_FAILURE;
}
