// One paint of the image canvas with 8192 adhesion and 8192 error regions over a
// 2448 x 2048 picture in a 1920 x 1080 view, beside QPainter drawing the same picture
// and 16384 outlines alone, in the same run.
#include "page/page_fixture.h"
#include "testing/bench_timing.h"

#include <QRandomGenerator>

#include <cstdio>

namespace visual_check_page_test {
namespace {

constexpr int kRegionsEach = 8192;

class CanvasPaintBench : public PageTest {};

TEST_F(CanvasPaintBench, APaintCostsAtMostOneAndAHalfTimesItsDrawingAlone) {
  openPage({1920 + 240, 1080 + 50});
  controller->imageSize = QSize(2448, 2048);
  controller->resultImageBytes = labelPng(controller->imageSize);
  QRandomGenerator random(7);
  QList<SelectableRect> adhesion, errors;
  for (int i = 0; i < kRegionsEach; ++i) {
    const QRectF at(random.bounded(2400), random.bounded(2000), 8 + random.bounded(30),
                    8 + random.bounded(30));
    adhesion << region(i, at, RectType::normal);
    errors << region(i, at.translated(12, 9), RectType::error, false, true);
  }
  controller->selectableRects = adhesion;
  controller->errorRects = errors;
  emit controller->changed();
  QApplication::processEvents();
  PictureArea1 &canvas = area();
  canvas.resize(1920, 1080);
  controller->viewPortSize = QSizeF(1920, 1080);
  controller->resetPan();
  ASSERT_FALSE(canvas.showsNoImage());

  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(*controller->resultImageBytes));
  const QTransform view = controller->transformationController->value().toTransform();
  const auto subject = [&] {
    canvas.render(&target);
    testing_support::keepResult(target.constBits());
  };
  // The floor: the same picture and outlines with nothing of the canvas around them.
  const auto floor = [&] {
    QPainter p(&target);
    p.fillRect(target.rect(), QColor(0xF2, 0xF3, 0xF5));
    p.setTransform(view);
    p.drawImage(QPointF(0, 0), picture);
    p.setPen(QPen(QColor::fromRgba(visual_area::GreenRgb), 3));
    for (const SelectableRect &r : adhesion)
      p.drawRect(r.rect);
    p.setPen(QPen(QColor::fromRgba(visual_area::RedRgb), 3));
    for (const SelectableRect &r : errors)
      p.drawRect(r.rect);
    p.end();
    testing_support::keepResult(target.constBits());
  };
  const auto timing = testing_support::timeAlike({subject, floor});
  // The median of the rounds' own ratios: load falls on both halves of a round.
  const double ratio = testing_support::pairedRatio(timing[0], timing[1]);
  std::printf("canvas paint %.2f ms (first %.2f), drawing alone %.2f ms (first %.2f), ratio %.2f\n",
              timing[0].medianMs(), timing[0].firstMs(), timing[1].medianMs(), timing[1].firstMs(), ratio);
  testing_support::reportSpeedBound({.name = "CanvasPaintBench: canvas paint against drawing alone",
                                     .figure = timing[0].medianMs(),
                                     .floor = timing[1].medianMs(),
                                     .bound = 1.5,
                                     .ratio = ratio});
}

}  // namespace
}  // namespace visual_check_page_test
