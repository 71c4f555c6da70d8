/*
 * Times painting an EAN-13 with its digits laid out one by one against filling the same bars with
 * nothing else, and reports whether the first costs at most three times the second. Both closures
 * share one image and one box, and the bare bars take their scales from a frame computed
 * beforehand, so the two sides draw the same bars at the same size.
 */
#include "painter/code_painter_test_support.h"
#include "testing/bench_timing.h"
#include "zint/zint_numbers.h"

#include <QElapsedTimer>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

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
  // Thirteen texts are the leading digit and twelve single digits. Plain placement would give one
  // text per zint string instead, and the ratio would then be taken over other work than the
  // segmented layout.
  ASSERT_EQ(frame->texts.size(), 13u);

  // Both paint a print capture: a white page, then the drawing.
  QImage image(box, QImage::Format_ARGB32_Premultiplied);
  const auto segmented = [&] {
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    painter.paint(canvas, QSizeF(box));
  };
  // Same fill and same antialiasing as above, so both weigh equally on the two sides of the ratio.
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
  // In turns, the median of the rounds' own ratios judged.
  const testing_support::PairedTiming timed =
      testing_support::timePaired(segmented, rectanglesAlone, testing_support::kAlikeWarmUps, 40);
  std::printf(
      "segmented paint %.3f ms, rectangles alone %.3f ms (medians), ratio %.2f (median of the rounds)\n",
      timed.subjectMs(), timed.floorMs(), timed.ratioMedian);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "CodePainterBench: segmented paint against the rectangles alone", timed, 3.0));
}

}  // namespace
