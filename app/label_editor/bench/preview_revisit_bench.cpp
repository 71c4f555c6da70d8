// Paging through the print preview of a 40-element label with 60 pages, offscreen on
// the test clock: the first pass builds live copies and captures each page; the way
// back must make no element view at all, and showing a page from its picture must
// cost at most 3 x the viewport's least repaint (its panel colour around the page and a
// bare QPainter::drawImage of the same picture),
// each page's show and its floor taken one after the other and the median of the
// pages' ratios judged. Prints the counts, both times and their ratio.
#include "core/manual_clock.h"
#include "label_editor/editor/label_editor_controller.h"
#include "label_editor/editor/print_and_preview_controller.h"
#include "label_editor/elements/element_factory.h"
#include "label_editor/elements/widget_specific_controller.h"
#include "label_editor/views/printing/preview_card_item.h"
#include "label_editor/views/printing/print_and_preview_overlay.h"
#include "shell/overlay_controllers.h"
#include "testing/bench_timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr double kRevisitK = 7.115384615384615;
constexpr int kRevisitPages = 60;

void settle(core::ManualClock &clock, qint64 ms) {
  for (qint64 t = 0; t < ms; ++t) {
    clock.advance(1);
    QCoreApplication::processEvents();
  }
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  core::ManualClock clock;
  core::ScopedClock scoped(clock);

  LabelEditorController editor;
  LabelSettingsManager &s = *editor.settingsManager();
  s.labelWidth = 60;
  s.labelHeight = 40;
  s.printAmount = kRevisitPages;
  s.printCopies = 1;
  s.laidOutLabelPosition =
      QPointF(canvas_units::centre - 60 * kRevisitK / 2, canvas_units::centre - 40 * kRevisitK / 2);
  const QPointF label = s.getLabelPosition();
  const LabelWidgetType kinds[] = {LabelWidgetType::unfilledBox, LabelWidgetType::line};
  for (int i = 0; i < 40; ++i) {
    auto element = ElementFactory::create(kinds[i % 2], &editor, QStringLiteral("e%1").arg(i));
    WidgetSpecificController *added = editor.addLabelItem(element, element->returnCopyValues());
    added->setXPos(label.x() + (2 + (i % 8) * 7) * kRevisitK);
    added->setYPos(label.y() + (2 + (i / 8) * 7) * kRevisitK);
    added->setWidthValue(5 * kRevisitK);
    added->setHeightValue(i % 2 ? 0 : 5 * kRevisitK);
  }

  QWidget window;
  window.resize(1200, 720);
  window.show();
  shell::overlay_host::setRoot(&window);
  shell::OverlayControllers overlays;
  PrintAndPreviewController &preview = *editor.printAndPreview();
  preview.showPrintAndPreview();
  auto overlay = std::make_unique<PrintAndPreviewOverlay>(overlays, preview, editor, &window);
  overlay->resize(window.size());
  overlay->show();
  settle(clock, 250);

  const long long madeBefore = PreviewCardItem::elementViewsMade();
  for (int page = 2; page <= kRevisitPages; ++page) {
    [[maybe_unused]] auto moved = preview.goToPage(page);
    settle(clock, 230);
  }
  const long long firstPass = PreviewCardItem::elementViewsMade() - madeBefore;
  const int cached = int(preview.rasterRecords().size());

  // The way back over the pages the cache holds (the 24 nearest the last page): time
  // each page shown from its picture (paint included), once per page, and right after it
  // its floor: a copy of the same picture, made before the pass so that the show has not
  // brought it into the processor's caches, drawn once into an image of the viewport's
  // size at the view's matrix. Each page gives one ratio; the bound judges their median,
  // so a change of the machine's load falls on both halves of a page alike.
  PreviewPageViewport *viewport = overlay->leftViewport();
  const int backTo = kRevisitPages - PrintAndPreviewController::kMaxRasters + 1;
  std::map<int, QImage> floorPictures;
  for (int page = kRevisitPages - 1; page >= backTo; --page) {
    if (const std::optional<QImage> raster = preview.getRasterForPage(page)) {
      floorPictures[page] = raster->copy();
    }
  }
  // The floor is the repaint of the viewport a page change cannot avoid: the panel's
  // colour around the page, rectangle by rectangle, and the page's picture.
  QImage target(viewport->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const QColor panel = viewport->backgroundBrush().color();
  const auto drawFloor = [&](const QImage &raster) {
    QPainter painter(&target);
    const QRectF page(viewport->card()->pos(), viewport->card()->cardSize());
    for (const QRect &part :
         QRegion(target.rect()).subtracted(overlay->viewMatrix().mapRect(page).toAlignedRect()))
      painter.fillRect(part, panel);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(overlay->viewMatrix());
    painter.drawImage(page, raster);
    painter.end();
  };
  const long long madeAtTurn = PreviewCardItem::elementViewsMade();
  std::vector<qint64> shows, floors;
  for (int page = kRevisitPages - 1; page >= backTo; --page) {
    QElapsedTimer timer;
    timer.start();
    [[maybe_unused]] auto moved = preview.goToPage(page);
    viewport->viewport()->repaint();
    const qint64 ns = timer.nsecsElapsed();
    const auto picture = floorPictures.find(page);
    if (viewport->card()->content() == PreviewCardItem::Content::raster && picture != floorPictures.end()) {
      shows.push_back(ns);
      timer.restart();
      drawFloor(picture->second);
      floors.push_back(timer.nsecsElapsed());
    }
    clock.advance(1);
    QCoreApplication::processEvents();
  }
  const long long backPass = PreviewCardItem::elementViewsMade() - madeAtTurn;
  overlay.reset();
  shell::overlay_host::setRoot(nullptr);
  if (shows.empty()) {
    std::fprintf(stderr, "no page was shown from its picture\n");
    return 1;
  }
  const testing_support::PairedTiming paired = testing_support::pairedTimingOf(shows, floors);
  const double showMs = paired.subjectMs();
  const double floorMs = paired.floorMs();
  const double ratio = paired.ratioMedian;
  std::printf("preview_revisit_bench: 40 elements, %d pages, %d pictures cached\n", kRevisitPages, cached);
  std::printf("  element views made: first pass %lld, way back over pages %d..%d %lld (must be 0)\n",
              firstPass, kRevisitPages - 1, backTo, backPass);
  std::printf("  page shown from its picture (median of %zu): %.3f ms\n", shows.size(), showMs);
  std::printf(
      "  floor: the panel colour around the page and drawImage of the same pictures, each once (median of "
      "%zu): %.3f ms\n",
      floors.size(), floorMs);
  std::printf("  ratio show / floor, the median of the pages' own: %.3f (target <= 3)\n", ratio);
  testing_support::reportSpeedBound(
      {.name = "preview_revisit_bench: page shown from its picture against the panel fill and drawImage",
       .figure = showMs,
       .floor = floorMs,
       .bound = 3,
       .ratio = ratio});
  // Element views made again on the way back are a fault of the cache, not a matter of speed.
  return backPass == 0 ? 0 : 2;
}
