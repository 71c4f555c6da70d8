// A tab switch of a 1000-element document (400 texts, 300 boxes, 300 lines) on an editor
// with its canvas, against the least work each half could do:
// - the snapshot (serializeCurrentState) against the loop of returnCopyValues building
//   the same list;
// - the restore of the tab (a test clock completes every wait at once) against the same
//   elements made by ElementFactory::create + updateAllValues and given their scene
//   items, without registry, undo or notifications.
// Also prints the wall time that a 10 ms wait before each restored element would add.
#include "core/manual_clock.h"
#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/element_view_factory.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/tab_manager.h"
#include "label_editor/editor/widget_manager.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/utils/barcode_editor.h"
#include "testing/bench_timing.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The test clock, counting the waits asked of it; each completes at the next step.
class CountingClock final : public core::Clock {
 public:
  int waits = 0;
  qint64 nowMs() const override { return _manual.nowMs(); }
  core::TimerId callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) override {
    ++waits;
    return _manual.callAfter(delayMs, context, std::move(fn));
  }
  void cancel(core::TimerId id) override { _manual.cancel(id); }
  void advance(qint64 ms) { _manual.advance(ms); }

 private:
  core::ManualClock _manual;
};

template <class T>
void runToEnd(CountingClock &clock, QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  while (!running.done())
    clock.advance(10);
  running.take();
}

void fillDocument(LabelEditorController &editor) {
  for (int i = 0; i < 1000; ++i) {
    const QString id = QStringLiteral("e%1").arg(i);
    std::shared_ptr<WidgetSpecificController> element;
    if (i % 10 < 4)
      element = std::make_shared<TextWidgetController>(&editor, id);
    else if (i % 10 < 7)
      element = std::make_shared<FillBoxesController>(&editor, id);
    else
      element = std::make_shared<LineWidgetController>(&editor, id);
    editor.addLabelItem(element, element->returnCopyValues());
    element->setXPos(4000 + (i * 37) % 1500);
    element->setYPos(4000 + (i * 53) % 1000);
  }
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  CountingClock clock;
  core::ScopedClock scoped(clock);
  ElementViewFactory::registerBuiltInKinds();

  LabelEditorController editor;
  LabelCanvasView view(&editor);
  view.resize(1200, 800);
  TabManager &tabs = *editor.tabManager();
  tabs.addTab();
  fillDocument(editor);
  clock.advance(1000);
  QCoreApplication::processEvents();
  tabs.addTab();  // the document now lives in the first tab's snapshot
  clock.advance(1000);
  const Json snapshot = *tabs.tabs()[0].snapshot;
  const Json &entries = snapshot.at("widgetobjects");
  runToEnd(clock, tabs.switchTab(0));
  const bool complete = editor.widgetManager()->labelItemsDisplay.size() == 1000;

  // Snapshot against the loop of returnCopyValues.
  size_t sink = 0;
  const auto [snapshotNs, copyLoopNs, snapshotPaired] = testing_support::timedInTurns(
      7, [&] { sink += editor.serializeCurrentState().size(); },
      [&] {
        Json list = Json::array();
        for (const auto &element : editor.widgetManager()->labelItemsDisplay)
          list.push_back(element->returnCopyValues());
        sink += list.size();
      });

  // Restore against making the elements and their items alone, in turns; leaving the
  // document for the empty tab and dropping the floor's elements are not timed.
  LabelEditorController scratch;
  QGraphicsScene scene;
  std::vector<std::shared_ptr<WidgetSpecificController>> made;
  std::vector<ElementItem *> items;
  auto dropFloor = [&] {
    for (ElementItem *item : items)
      delete item;
    items.clear();
    made.clear();
  };
  // Measured alike: the same warm-up and timed runs for both, in turns, the median of each.
  std::vector<qint64> restores, floors;
  int restoreWaits = 0;
  for (int run = 0; run < testing_support::kAlikeWarmUps + testing_support::kAlikeRuns; ++run) {
    runToEnd(clock, tabs.switchTab(1));
    QCoreApplication::processEvents();
    const int before = clock.waits;
    QElapsedTimer timer;
    timer.start();
    runToEnd(clock, tabs.switchTab(0));
    const qint64 restore = timer.nsecsElapsed();
    restoreWaits = clock.waits - before;
    QCoreApplication::processEvents();

    dropFloor();
    timer.restart();
    for (const Json &entry : entries) {
      const Json &values = entry.at("values");
      const auto kind = BarcodeManager::resolveSerializedWidgetType(values);
      auto element = ElementFactory::create(*kind, &scratch,
                                            QString::fromStdString(entry.at("uuid").get<std::string>()));
      element->updateAllValues(values);
      ElementItem *item = ElementViewFactory::create(element.get(), false);
      scene.addItem(item);
      items.push_back(item);
      made.push_back(std::move(element));
    }
    const qint64 floor = timer.nsecsElapsed();
    if (run >= testing_support::kAlikeWarmUps) {
      restores.push_back(restore);
      floors.push_back(floor);
    }
  }
  const testing_support::PairedTiming restoreTiming = testing_support::pairedTimingOf(restores, floors);
  const qint64 restoreNs = restoreTiming.subjectMedianNs;
  const qint64 floorNs = restoreTiming.floorMedianNs;
  dropFloor();
  const bool restored = editor.widgetManager()->labelItemsDisplay.size() == 1000 && complete;

  const double snapshotRatio = double(snapshotNs) / double(copyLoopNs);
  std::printf("document: 1000 elements (400 texts, 300 boxes, 300 lines), canvas attached\n");
  std::printf(
      "snapshot  serializeCurrentState %8.2f ms   returnCopyValues loop %8.2f ms   ratio %.2f (target <= "
      "2)\n",
      snapshotNs / 1e6, copyLoopNs / 1e6, snapshotRatio);
  std::printf(
      "restore   tab switch %8.2f ms   create + updateAllValues + scene items %8.2f ms   ratio %.2f (target "
      "<= 2)\n",
      restoreNs / 1e6, floorNs / 1e6, restoreTiming.ratioMedian);
  std::printf(
      "waits the restore asked for: %d; at the specified 10 ms each they would add %.1f s of wall time\n",
      restoreWaits, restoreWaits * 10 / 1000.0);
  std::printf("every switch showed the whole document: %s (%zu)\n", restored ? "yes" : "no",
              sink > 0 ? size_t(1) : size_t(0));
  testing_support::reportSpeedBound({.name = "tab_switch_bench: snapshot against the returnCopyValues loop",
                                     .figure = snapshotNs / 1e6,
                                     .floor = copyLoopNs / 1e6,
                                     .bound = 2,
                                     .ratio = snapshotPaired});
  testing_support::reportSpeedBound(
      {.name = "tab_switch_bench: restore against making the same elements and their items",
       .figure = restoreNs / 1e6,
       .floor = floorNs / 1e6,
       .bound = 2,
       .ratio = restoreTiming.ratioMedian});
  return restored ? EXIT_SUCCESS : EXIT_FAILURE;
}
