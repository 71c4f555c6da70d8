// One run of the canvas with 1000 elements (400 texts, 300 boxes, 300 lines) on a
// 100 x 150 mm label in a 1600 x 1000 view, against its floor: the same shapes painted
// by one QPainter loop with the same cached text layouts. Prints the full repaint of
// both and their ratio, the main-thread time and item paints of a drag update with
// snapping against all others, and the time of a hit test.
#include "canvas_bench_mix.h"
#include "core/clock.h"
#include "label_editor/canvas/element_item.h"
#include "label_editor/canvas/label_canvas_view.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/elements/non_code/line_widget.h"
#include "label_editor/elements/non_code/unfill_box.h"
#include "testing/bench_timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * values.size()))];
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The region of the viewport each paint covered, gathered until taken.
class PaintedRegion : public QObject {
 public:
  QRegion take() { return std::exchange(_region, QRegion()); }

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      _region += static_cast<QPaintEvent *>(event)->region();
    return false;
  }

 private:
  QRegion _region;
};

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);

  LabelEditorController editor;
  editor.settingsManager()->labelWidth = 100;
  editor.settingsManager()->labelHeight = 150;
  LabelCanvasView view(&editor);
  view.resize(1600, 1000);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.show();
  const double labelW = 100 * canvas_units::perMm;
  const double labelH = 150 * canvas_units::perMm;
  editor.setZoom(960 / labelH);
  view.centreOnCanvas(QPointF(5000, 5000));
  const QPointF label = editor.settingsManager()->getLabelPosition();

  canvas_bench_mix::BenchRandom random;
  std::vector<FillBoxesController *> boxes;
  canvas_bench_mix::addMix(editor, label, labelW, labelH, random, &boxes);
  QApplication::processEvents();

  QWidget *viewport = view.viewport();
  // The floor: one painter loop over the same shapes into an image of the viewport.
  QImage floorImage(viewport->size() * viewport->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
  floorImage.setDevicePixelRatio(viewport->devicePixelRatio());
  const QTransform toViewport = view.viewportTransform();
  // The elements from..to (in their order) painted by the loop; the label's sheet with
  // the first. Into target, cleared to the view's background, or to transparent.
  const auto paintElements = [&](QImage &target, size_t from, size_t to) {
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    if (from == 0) {
      painter.fillRect(target.rect(), QColor(0xEE, 0xEE, 0xEE));
      painter.setTransform(toViewport);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Qt::white);
      painter.drawRoundedRect(QRectF(label, QSizeF(labelW, labelH)), 7, 7);
    } else {
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(target.rect(), Qt::transparent);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const auto &elements = editor.widgetManager()->labelItemsDisplay;
    for (size_t i = from; i < std::min(to, size_t(elements.size())); ++i) {
      const auto &element = elements[qsizetype(i)];
      painter.save();
      if (element->labelWidgetType() == LabelWidgetType::line) {
        auto *line = static_cast<LineWidgetController *>(element.get());
        LinePainter{QPointF(line->xPos(), line->yPos()),
                    QPointF(line->xPos() + line->width(), line->yPos() + line->height()), line->border()}
            .paint(painter);
      } else {
        QTransform t;
        t.translate(element->xPos(), element->yPos());
        t.rotate(element->rotation());
        painter.setTransform(t * toViewport);
        element->paintContent(painter);
      }
      painter.restore();
    }
    painter.end();
  };
  const auto paintFloor = [&] { paintElements(floorImage, 0, size_t(-1)); };
  // Full repaint of the canvas (every element drawn again, the cached pictures dropped)
  // and its floor, in turns: 25 rounds after the same warm-up.
  std::vector<double> canvasMs, floorMs, repaintRatios;
  for (int run = 0; run < 25 + testing_support::kAlikeWarmUps; ++run) {
    view.invalidateCanvasLayers();
    QElapsedTimer timer;
    timer.start();
    viewport->repaint();
    const double canvasRun = timer.nsecsElapsed() / 1e6;
    timer.restart();
    paintFloor();
    const double floorRun = timer.nsecsElapsed() / 1e6;
    if (run < testing_support::kAlikeWarmUps)
      continue;
    canvasMs.push_back(canvasRun);
    floorMs.push_back(floorRun);
    repaintRatios.push_back(canvasRun / floorRun);
  }

  // A drag of one box with snapping against all others.
  FillBoxesController *dragged = boxes[boxes.size() / 2];
  const auto &elements = editor.widgetManager()->labelItemsDisplay;
  const size_t draggedAt = size_t(std::find_if(elements.begin(), elements.end(),
                                               [dragged](const auto &e) { return e.get() == dragged; }) -
                                  elements.begin());
  // The floor of one drag update, the work of its kind that the update cannot avoid, on
  // the region of the viewport the update itself repainted (what the view's paint covered;
  // a few per cent of it, in some thirty rectangles): the elements below the box, drawn
  // once beforehand into a picture of the viewport, put back there; the moved box painted
  // at its place; the elements above it put back over it; every guide the update shows
  // filled; the box's edges and centre lines compared with every element's (the scan the
  // snapping makes). It is bound by the processor as the update is, not by the memory
  // traffic of putting back the whole viewport.
  QImage below(floorImage.size(), floorImage.format());
  below.setDevicePixelRatio(floorImage.devicePixelRatio());
  QImage above = below;
  paintElements(below, 0, draggedAt);
  paintElements(above, draggedAt + 1, size_t(-1));
  QRegion updated;
  const auto dragFloor = [&] {
    QPainter painter(&floorImage);
    painter.setClipRegion(updated);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), below);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    QTransform t;
    t.translate(dragged->xPos(), dragged->yPos());
    painter.setTransform(t * toViewport);
    dragged->paintContent(painter);
    painter.resetTransform();
    painter.drawImage(QPointF(0, 0), above);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(toViewport);
    for (const SnapGuide &guide : editor.snappingLines())
      painter.fillRect(guide.rect, QColor::fromRgba(canvas_colors::snapRed));
    painter.end();
    const double xs[3] = {dragged->xPos(), dragged->xPos() + dragged->width() / 2,
                          dragged->xPos() + dragged->width()};
    const double ys[3] = {dragged->yPos(), dragged->yPos() + dragged->height() / 2,
                          dragged->yPos() + dragged->height()};
    int near = 0;
    for (const auto &element : elements) {
      const double ex[3] = {element->xPos(), element->xPos() + element->width() / 2,
                            element->xPos() + element->width()};
      const double ey[3] = {element->yPos(), element->yPos() + element->height() / 2,
                            element->yPos() + element->height()};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
          near += (std::abs(xs[a] - ex[b]) < 1.0) + (std::abs(ys[a] - ey[b]) < 1.0);
    }
    testing_support::keepResult(&near);
  };
  const QPoint grab = view.mapFromScene(
      QPointF(dragged->xPos() + dragged->width() / 2, dragged->yPos() + dragged->height() / 2));
  sendMouse(viewport, QEvent::MouseButtonPress, grab, Qt::LeftButton);
  QApplication::processEvents();
  std::vector<double> dragMs;
  std::vector<double> dragFloorMs;
  std::vector<double> dragRatios;  // each update against its floor after it
  std::vector<double> paints;
  std::vector<double> guideCounts;
  int markerChanges = 0;
  for (const auto &element : editor.widgetManager()->labelItemsDisplay)
    QObject::connect(element.get(), &WidgetSpecificController::snappingStateChanged,
                     [&markerChanges] { ++markerChanges; });
  QPoint at = grab;
  PaintedRegion painted;
  viewport->installEventFilter(&painted);
  std::vector<double> updatedShare;  // of the viewport's area
  for (int step = 0; step < 400; ++step) {
    const int phase = (step / 50) % 4;
    at += QPoint(phase == 0 ? 2 : phase == 2 ? -2 : 0, phase == 1 ? 2 : phase == 3 ? -2 : 0);
    ElementItem::resetPaintCount();
    QElapsedTimer timer;
    timer.start();
    sendMouse(viewport, QEvent::MouseMove, at, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    dragMs.push_back(timer.nsecsElapsed() / 1e6);
    paints.push_back(double(ElementItem::paintCount()));
    guideCounts.push_back(double(editor.snappingLines().size()));
    updated = painted.take();
    double area = 0;
    for (const QRect &rect : updated)
      area += double(rect.width()) * rect.height();
    updatedShare.push_back(area / (double(viewport->width()) * viewport->height()));
    // Its floor right after it: the same update's least work, on the region it repainted.
    timer.restart();
    dragFloor();
    dragFloorMs.push_back(timer.nsecsElapsed() / 1e6);
    dragRatios.push_back(dragMs.back() / dragFloorMs.back());
  }
  // The snapping pass alone (the model's share of an update), with the box still held.
  std::vector<double> snapMs;
  for (int run = 0; run < 50; ++run) {
    QElapsedTimer timer;
    timer.start();
    editor.updateSnappingLines();
    snapMs.push_back(timer.nsecsElapsed() / 1e6);
  }
  viewport->removeEventFilter(&painted);
  sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::NoButton);

  // Hit tests at points over the label.
  std::vector<double> hitUs, hitFloorUs, hitRatios;
  const QList<QGraphicsItem *> sceneItems = view.scene()->items();
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const QPoint p =
        view.mapFromScene(QPointF(label.x() + random.next() * labelW, label.y() + random.next() * labelH));
    QElapsedTimer timer;
    timer.start();
    const QList<QGraphicsItem *> found = view.items(p);
    hitUs.push_back(timer.nsecsElapsed() / 1e3);
    hits += found.size() > 1 ? 1 : 0;
    // Its floor right after it: the point tested against every item's bounds in turn.
    const QPointF inScene = view.mapToScene(p);
    timer.restart();
    int under = 0;
    for (const QGraphicsItem *item : sceneItems)
      under += item->sceneBoundingRect().contains(inScene) ? 1 : 0;
    const double scanUs = timer.nsecsElapsed() / 1e3;
    testing_support::keepResult(&under);
    hitFloorUs.push_back(scanUs);
    hitRatios.push_back(hitUs.back() / scanUs);
  }

  const double canvas = median(canvasMs);
  const double floor = median(floorMs);
  const double ratio = median(repaintRatios);
  const double dragFloorMedian = median(dragFloorMs);
  const double dragMedian = median(dragMs);
  const double dragP99 = percentile(dragMs, 0.99);
  const double paintsMedian = median(paints);
  // The first update starts the drag: the canvas draws the other elements once into its
  // cached pictures. The figure is for the updates after it.
  const double dragStartPaints = paints.front();
  const double paintsMax = *std::max_element(paints.begin() + 1, paints.end());
  const double hit = median(hitUs);
  const double hitFloor = median(hitFloorUs);
  const double hitRatio = median(hitRatios);
  const double dragRatioMedian = median(dragRatios);
  const double dragRatioP99 = percentile(dragRatios, 0.99);
  std::printf(
      "full repaint: canvas %.2f ms, floor (one painter loop over the same shapes into an image) %.2f ms, "
      "ratio %.2f (target <= 2; the median of the rounds' ratios); %d rounds in turns after %d warm-ups\n",
      canvas, floor, ratio, int(canvasMs.size()), testing_support::kAlikeWarmUps);
  std::printf(
      "drag update: median %.3f ms, p99 %.3f ms (targets 2 and 8); item paints median %.0f, max %.0f "
      "(target <= 4)\n",
      dragMedian, dragP99, paintsMedian, paintsMax);
  std::printf("drag start: %.0f item paints (the cached pictures of the other elements)\n", dragStartPaints);
  std::printf("snapping pass alone: median %.3f ms\n", median(snapMs));
  std::printf(
      "drag update: guides median %.0f, max %.0f; elements whose snap markers changed: %.1f per update\n",
      median(guideCounts), *std::max_element(guideCounts.begin(), guideCounts.end()),
      markerChanges / double(dragMs.size()));
  std::printf(
      "drag update against its floor after it (on the region it repainted, %.1f %% of the viewport: the "
      "elements below put back, the box painted, those above put back, the guides filled, the edge scan: "
      "median %.3f ms): median %.3f, p99 %.3f\n",
      100 * median(updatedShare), dragFloorMedian, dragRatioMedian, dragRatioP99);
  // How much the floor itself moves from update to update: the margin a bound on it needs.
  std::printf("drag floor spread: p10 %.3f ms, p90 %.3f ms (%.0f %% of its median between them)\n",
              percentile(dragFloorMs, 0.1), percentile(dragFloorMs, 0.9),
              100 * (percentile(dragFloorMs, 0.9) - percentile(dragFloorMs, 0.1)) / dragFloorMedian);
  std::printf(
      "hit test: median %.1f us (goal 20), a scan of every item's bounds %.1f us, ratio %.2f; %d of 2000 "
      "points "
      "over an element\n",
      hit, hitFloor, hitRatio, hits);
  testing_support::reportSpeedBound({.name = "canvas_bench: full repaint against one painter loop",
                                     .figure = canvas,
                                     .floor = floor,
                                     .bound = 2,
                                     .ratio = ratio});
  // The goals of 2 ms (median) and 8 ms (the slow ones) an update, against the floor of one update
  // (0.8 ms on the developers' machine under a load of 15-27 of 15 cores, when it put back
  // the whole viewport; 0.9-1.0 ms on the region the update repainted, load 27): 2.5 and
  // 10 floors.
  testing_support::reportSpeedBound({.name = "canvas_bench: drag update against its floor (median)",
                                     .figure = dragMedian,
                                     .floor = dragFloorMedian,
                                     .bound = 2.5,
                                     .ratio = dragRatioMedian});
  // The slow updates, paired: the 400 cut into rounds of 40, each round's longest update
  // against its longest floor (the floor of an update varies with the region it repainted,
  // so the p99 of the updates' own ratios is that of the few whose region was a few hundred
  // pixels, not of the slow ones).
  std::vector<qint64> dragNs, dragFloorNs;
  for (size_t i = 0; i < dragMs.size(); ++i) {
    dragNs.push_back(qint64(dragMs[i] * 1e6));
    dragFloorNs.push_back(qint64(dragFloorMs[i] * 1e6));
  }
  const testing_support::PairedTiming longest = testing_support::pairedLongestOf(dragNs, dragFloorNs, 40);
  std::printf("drag update, the longest of each 40: median %.3f ms against the longest floor %.3f ms: %.2f\n",
              longest.subjectMs(), longest.floorMs(), longest.ratioMedian);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "canvas_bench: drag update against its floor (longest of each 40)", longest, 10));
  testing_support::reportSpeedBound({.name = "canvas_bench: item paints per drag update (max)",
                                     .figure = paintsMax,
                                     .unit = "paints",
                                     .bound = 4});
  // The goal of 20 us a hit test, against a scan of every item's bounds of about 29 us.
  testing_support::reportSpeedBound({.name = "canvas_bench: hit test against a scan of every item (median)",
                                     .figure = hit,
                                     .floor = hitFloor,
                                     .unit = "us",
                                     .bound = 0.7,
                                     .ratio = hitRatio});
  return 0;
}
