#include "painter/code_painter_test_support.h"
#include "zint/zint_numbers.h"

#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Best of a number of runs of each, in nanoseconds, the two taken in turns so that a
// change of the machine's load falls on both; measures processor work, not a wait.
template <typename RunA, typename RunB>
std::pair<qint64, qint64> benchBestOfInTurns(int runs, RunA runA, RunB runB) {
  runA();  // warm caches and the font engine
  runB();
  std::pair<qint64, qint64> best{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    runA();
    best.first = std::min(best.first, timer.nsecsElapsed());
    timer.restart();
    runB();
    best.second = std::min(best.second, timer.nsecsElapsed());
  }
  return best;
}

TEST(CodePainterBench, SegmentedPaintCostsAtMostThreeTimesTheBarsAlone) {
  // EAN-13 as a 600 dpi print capture with a module of 6 dots: 3 dots per vector unit.
  const auto output =
      code_painter_test::vectorOf(code_painter_test::eanElementRequest(zint_numbers::Ean13, "123456789012"));
  const double dots = 3;
  const QSize box(qRound(output->width * dots), qRound(output->height * dots));
  const CodeVectorPainter painter(output, {.textStyle = {.fontSize = 14 * dots},
                                           .maintainAspectRatio = false,
                                           .painterDrawsHrt = true,
                                           .autoScaleSegmentedHrt = true});
  const auto frame = painter.frame(QSizeF(box));
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->texts.size(), 13u);

  // Both paint a print capture: a white page, then the drawing.
  QImage image(box, QImage::Format_ARGB32_Premultiplied);
  const auto segmented = [&] {
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    painter.paint(canvas, QSizeF(box));
  };
  const auto rectanglesAlone = [&] {
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    for (const auto &rect : output->rectangles) {
      canvas.fillRect(
          QRectF(rect.x * frame->sx, rect.y * frame->sy, rect.width * frame->sx, rect.height * frame->sy),
          Qt::black);
    }
  };
  const auto [withText, bars] = benchBestOfInTurns(40, segmented, rectanglesAlone);
  const double ratio = double(withText) / double(bars);
  std::printf("segmented paint %lld ns, rectangles alone %lld ns, ratio %.2f\n",
              static_cast<long long>(withText), static_cast<long long>(bars), ratio);
  EXPECT_LE(ratio, 3.0);
}

}  // namespace
