// One run of the design area's interactions with 1000 elements (400 texts, 300 boxes,
// 300 lines) on a 100 x 150 mm label in a 1600 x 1000 area, each against its floor:
// (a) one rubber-band update (collisions, highlight changes and notifications, no
//     paint) against the same collision geometry over the 1000 elements' own outlines
//     in a tight loop, with the item repaints it causes against the elements whose highlight changed;
// (b) one Control+wheel step, event to painted frame, against a full repaint with the
//     same transform set directly, each frame painted after one of another scale;
// (c) one arrow nudge of all 1000 selected elements by a unit against 1000 direct
//     position updates without notifications (each element's numbers and its canvas
//     item; the bare writes of the numbers are printed too).
// Prints the three ratios, each the median of its rounds' own ratios (subject and floor in
// turns), which the machine's load hardly moves.
#include "canvas_bench_mix.h"
#include "core/clock.h"
#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/utils/shortcut_target.h"
#include "label_editor/views/design_area/design_area.h"
#include "label_editor/views/design_area/multi_select_area.h"
#include "testing/bench_timing.h"

#include <QApplication>
#include <QPainter>
#include <QStaticText>
#include <QWheelEvent>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <vector>

namespace canvas_interaction_bench {

// The floor of (a): the band test of every element's outline, read from the element
// itself as the registry must (an element's geometry lives in the element, wherever the
// heap put it), topmost first. A copy of the outlines packed in one array would sit in
// the first-level cache, while the update meets each element's own memory: on a busy
// machine the two drift apart by the memory's speed, not by the update's work.
int bandHitsFloor(const std::vector<const WidgetSpecificController *> &topmostFirst, const QRectF &band) {
  int hits = 0;
  for (const WidgetSpecificController *element : topmostFirst) {
    if (!element->isVisible())
      continue;
    const QRectF outline =
        QRectF(element->xPos(), element->yPos(), element->width(), element->height()).normalized();
    const bool inside = band.contains(outline);
    const bool crosses = band.intersects(outline) && !outline.contains(band);
    hits += (inside || crosses) ? 1 : 0;
  }
  return hits;
}

}  // namespace canvas_interaction_bench

int main(int argc, char **argv) {
  using namespace canvas_interaction_bench;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);

  LabelEditorController editor;
  editor.settingsManager()->labelWidth = 100;
  editor.settingsManager()->labelHeight = 150;
  EditableArea area(&editor);
  area.resize(1600, 1000);
  area.show();
  QApplication::processEvents();
  area.initTransform();
  const double labelW = 100 * canvas_units::perMm;
  const double labelH = 150 * canvas_units::perMm;
  editor.canvasCommands.zoomInOut(960 / labelH);
  const QPointF label = editor.settingsManager()->getLabelPosition();

  canvas_bench_mix::BenchRandom random;
  const std::vector<WidgetSpecificController *> elements =
      canvas_bench_mix::addMix(editor, label, labelW, labelH, random);
  QApplication::processEvents();
  LabelCanvasView *view = area.canvasView();
  view->viewport()->repaint();
  QApplication::processEvents();

  // (a) Band updates growing over the label, then shrinking: one step each, in five
  // sweeps (100 steps, each timed beside its floor).
  MultiSelectArea *band = area.multiSelectArea();
  double worstPaintExcess = 0;
  std::vector<double> paintExcess;
  std::vector<qint64> logicTimes;
  std::vector<qint64> floorTimes;
  for (int sweep = 0; sweep < 5; ++sweep) {
    band->dragStart(label + QPointF(10, 10));
    std::vector<const WidgetSpecificController *> topmostFirst;
    for (auto it = editor.widgetManager()->widgetPositions.rbegin();
         it != editor.widgetManager()->widgetPositions.rend(); ++it)
      topmostFirst.push_back(editor.widgetManager()->element(it->second));
    for (int step = 0; step < 20; ++step) {
      const QPointF move = step < 10 ? QPointF(30, 45) : QPointF(-20, -30);
      const QStringList before = editor.widgetManager()->collidingWidgets;
      QElapsedTimer timer;
      timer.start();
      band->dragUpdate(move);
      const qint64 logic = timer.nsecsElapsed();
      const QRectF rect = band->bandRect();
      timer.restart();
      volatile int hits = bandHitsFloor(topmostFirst, rect);
      (void)hits;
      const qint64 floor = std::max<qint64>(1, timer.nsecsElapsed());
      logicTimes.push_back(logic);
      floorTimes.push_back(floor);
      const QStringList after = editor.widgetManager()->collidingWidgets;
      const std::set<QString> a(before.begin(), before.end());
      const std::set<QString> b(after.begin(), after.end());
      std::vector<QString> changed;
      std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(changed));
      // Only what the update made dirty is painted.
      ElementItem::resetPaintCount();
      QApplication::processEvents();
      const double excess = double(ElementItem::paintCount()) - double(changed.size() + 1);
      worstPaintExcess = std::max(worstPaintExcess, excess);
      paintExcess.push_back(excess);
    }
    band->dragEnd();
    QApplication::processEvents();
  }
  // Each step against its floor timed right after it: the median of the steps' ratios.
  const testing_support::PairedTiming bandTiming = testing_support::pairedTimingOf(logicTimes, floorTimes);
  const double bandRatio = bandTiming.ratioMedian;
  std::printf("(a) band update median %.1f us, collision floor median %.1f us\n",
              bandTiming.subjectMedianNs / 1e3, bandTiming.floorMedianNs / 1e3);
  std::sort(paintExcess.begin(), paintExcess.end());
  std::printf("(a) item repaints beyond the changed highlights + 1: median %+.0f\n",
              paintExcess[paintExcess.size() / 2]);
  std::printf(
      "(a) band update: median %.2f x the collision floor (target <= 10); item repaints beyond the changed "
      "highlights + 1: worst %+.0f (target <= 0)\n",
      bandRatio, worstPaintExcess);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "canvas_interaction_bench: band update against the collision floor (median)", bandTiming, 10));
  testing_support::reportSpeedBound(
      {.name = "canvas_interaction_bench: item repaints beyond the changed highlights (worst)",
       .figure = worstPaintExcess,
       .unit = "items",
       .bound = 0});

  // (b) Control+wheel, event to painted frame, against the same transform set directly.
  editor.widgetManager()->clearSelection();
  const QPointF pointer(800, 500);
  bool zoomIn = true;
  const auto wheelFrame = [&] {
    QWheelEvent event(pointer, view->viewport()->mapToGlobal(pointer), QPoint(),
                      QPoint(0, zoomIn ? 120 : -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                      false);
    zoomIn = !zoomIn;
    QApplication::sendEvent(view->viewport(), &event);
    view->viewport()->repaint();
  };
  // The same two transforms the wheel steps between, set on the view directly.
  const CanvasViewTransform base = area.viewTransform();
  const QTransform transforms[2] = {base.zoomedAbout(pointer, base.zoom() + 0.05).matrix(), base.matrix()};
  int nextTransform = 0;
  const auto directFrame = [&] {
    view->setDrivenTransform(transforms[nextTransform]);
    nextTransform = 1 - nextTransform;
    view->viewport()->repaint();
  };

  // Each frame is painted at another scale than the frame before it, as every wheel
  // step is: taken in turns frame by frame, a direct frame would repeat the transform
  // the wheel frame before it had just laid the texts out for.
  const auto wheelFrames = [&] {
    wheelFrame();
    wheelFrame();
  };
  const auto directFrames = [&] {
    directFrame();
    directFrame();
  };
  const auto [wheelNs2, directNs2, wheelPaired] = testing_support::timedInTurns(9, wheelFrames, directFrames);
  const double wheelNs = wheelNs2 / 2.0;
  const double directNs = directNs2 / 2.0;
  const double wheelRatio = wheelNs / std::max(1.0, directNs);
  std::printf("(b) control+wheel frame %.2f ms, full repaint %.2f ms, ratio %.2f (target <= 1.2)\n",
              wheelNs / 1e6, directNs / 1e6, wheelRatio);
  testing_support::reportSpeedBound(
      {.name = "canvas_interaction_bench: control+wheel frame against a full repaint",
       .figure = wheelNs / 1e6,
       .floor = directNs / 1e6,
       .bound = 1.2,
       .ratio = wheelPaired});
  // The earlier measure, frame by frame in turns, for comparison only.
  const auto [pairedWheelNs, pairedDirectNs] = testing_support::medianOfInTurns(9, wheelFrame, directFrame);
  std::printf(
      "(b) frame by frame in turns (each direct frame repeating the wheel frame's transform): "
      "%.2f ms against %.2f ms, ratio %.2f\n",
      pairedWheelNs / 1e6, pairedDirectNs / 1e6,
      double(pairedWheelNs) / double(std::max<qint64>(1, pairedDirectNs)));

  // (c) An arrow nudge of all 1000 selected by one unit against direct position
  // updates. An element's position is where it is drawn as much as its stored numbers:
  // the floor moves both, the element's numbers and its canvas item, for each element,
  // without notifications or panel fields. The bare writes of the numbers alone are
  // printed too.
  editor.widgetManager()->selectAllWidgets();
  QApplication::processEvents();
  ControllerShortcutTarget arrows(editor);
  double sign = 1;
  const auto nudge = [&] {
    arrows.nudge(sign, 0);
    sign = -sign;
  };
  std::vector<ElementItem *> items;
  for (WidgetSpecificController *element : elements)
    items.push_back(view->itemFor(element));
  double floorSign = 1;
  const auto floorMoves = [&] {
    for (size_t i = 0; i < elements.size(); ++i) {
      elements[i]->setXPos(elements[i]->xPos() + floorSign);
      items[i]->moveBy(floorSign, 0);
    }
    floorSign = -floorSign;
  };
  double bareSign = 1;
  const auto bareWrites = [&] {
    for (WidgetSpecificController *element : elements)
      element->setXPos(element->xPos() + bareSign);
    bareSign = -bareSign;
  };
  const QPointF startAt(elements.front()->xPos(), elements.front()->yPos());
  const auto [nudgeNs, floorNs, nudgePaired] = testing_support::timedInTurns(9, nudge, floorMoves);
  const auto [nudgeAgainNs, bareNs] = testing_support::medianOfInTurns(9, nudge, bareWrites);
  const double nudgeRatio = double(nudgeNs) / double(std::max<qint64>(1, floorNs));
  std::printf(
      "(c) nudge of 1000 selected %.3f ms, 1000 direct position updates (numbers and canvas item) %.3f ms, "
      "ratio %.2f (target <= 3)\n",
      nudgeNs / 1e6, floorNs / 1e6, nudgeRatio);
  std::printf("(c) against 1000 bare writes of the numbers only %.3f ms: ratio %.2f\n", bareNs / 1e6,
              double(std::min(nudgeNs, nudgeAgainNs)) / double(std::max<qint64>(1, bareNs)));
  testing_support::reportSpeedBound(
      {.name = "canvas_interaction_bench: nudge of 1000 selected against direct position updates",
       .figure = nudgeNs / 1e6,
       .floor = floorNs / 1e6,
       .bound = 3,
       .ratio = nudgePaired});
  // Every nudge went back and forth: the elements are where they started.
  if (QPointF(elements.front()->xPos(), elements.front()->yPos()) != startAt)
    std::printf("(c) the nudges did not come back to the start\n");

  return 0;
}
