/*
 * Checks the rulers from their arithmetic up to their pixels. The static functions of RulerPainter
 * are tested without a window: the zoom gives a tick spacing, the spacing and the label's edge
 * give ticks, and ticks give texts and their places. The widget tests then show the design area
 * and check that its two rulers take their origin from the label's corner, ignore canvas rotation
 * and leave out texts that would overlap. Positions rest on 7.115 px for one millimetre at zoom 1.
 */
#include "design_area_fixture.h"

#include <QPainter>

#include <algorithm>
#include <chrono>

namespace ruler_test {

// The spacings are tried from fine to coarse until a tick step covers 4 px. At zoom 0.57 a step of
// 1 mm is 0.57 * 7.115 = 4.06 px and is taken; at 0.56 it is 3.98 px, so 2 mm is used. Where even
// 100 mm is too narrow, as at 0.0056 and below, 100 is still the answer.
TEST(RulerSpacingTest, TheFirstSpacingOfAtLeastFourPixels) {
  struct Case {
    double zoom;
    double spacing;
  };
  for (const Case &c :
       {Case{0.1, 10}, Case{0.16, 5}, Case{0.2, 5}, Case{0.56, 2}, Case{0.57, 1}, Case{1.0, 1},
        Case{1.2, 0.5}, Case{5.0, 0.2}, Case{5.1, 0.2}, Case{6.0, 0.1}, Case{0.0056, 100}, Case{1e-9, 100}}) {
    SCOPED_TRACE(c.zoom);
    EXPECT_DOUBLE_EQ(RulerPainter::_getOptimalTickSpacing(c.zoom), c.spacing);
  }
}

TEST(RulerTicksTest, ALabelLeftOfTheRulerStartsAtTheFirstTickInside) {
  // The label's edge 50 px before the ruler at zoom 1: i = 7 at -0.19 is skipped.
  const std::vector<RulerTick> ticks = RulerPainter::ticks(1.0, -50, 800);
  ASSERT_FALSE(ticks.empty());
  // Indexes count from the label's edge and not from the ruler's start, so the first visible tick
  // keeps its number 8: 8 * 7.115 - 50 = 6.923.
  EXPECT_EQ(ticks.front().index, 8);
  EXPECT_NEAR(ticks.front().position, 6.923, 1e-3);
  for (const RulerTick &tick : ticks)
    EXPECT_NE(tick.index, 0) << "no origin inside";
}

TEST(RulerTicksTest, KindsAndLabelsOfAHundredMillimetreLabel) {
  // The label's edge 100 px into the ruler at zoom 1, 1 mm ticks.
  const std::vector<RulerTick> ticks = RulerPainter::ticks(1.0, 100, 1000);
  std::vector<QString> labels;
  for (const RulerTick &tick : ticks) {
    // The remainder of a negative number is negative in C++. Adding 10 and taking it again folds
    // it into 0 to 9, so index -5 gives 5 and counts as a middle tick just as 5 does.
    const long long r = ((tick.index % 10) + 10) % 10;
    const RulerTick::Kind expected =
        r == 0 ? RulerTick::Kind::major : (r == 5 ? RulerTick::Kind::middle : RulerTick::Kind::minor);
    EXPECT_EQ(tick.kind, expected) << tick.index;
    if (tick.kind == RulerTick::Kind::major)
      labels.push_back(RulerPainter::tickLabel(tick.index, 1.0));
  }
  // Before the label: -10.0; at its edge "0"; then 10.0 ... 100.0 and on.
  ASSERT_GE(labels.size(), 12u);
  EXPECT_EQ(labels[0], "-10.0");
  EXPECT_EQ(labels[1], "0");
  EXPECT_EQ(labels[2], "10.0");
  EXPECT_EQ(labels[11], "100.0");
  EXPECT_EQ(RulerPainter::tickLabel(-20, 1.0), "-20.0");
  // The text is the index times the spacing, 10 * 0.05 = 0.5, and not the index itself.
  EXPECT_EQ(RulerPainter::tickLabel(10, 0.05 * 1), "0.5");
}

// At these zooms even the coarsest step is far below a pixel: at 1e-6 it is 100 * 7.115e-6 =
// 0.0007 px. Ticks must then be thinned to at least 1 px apart, which allows 1001 on 1000 px with
// both ends counted. At zoom 1 nothing is thinned: 72 px hold indexes 0 to 10.
TEST(RulerTicksTest, ADegenerateZoomDrawsAtMostOneTickPerPixel) {
  const auto started = std::chrono::steady_clock::now();
  for (double zoom : {1e-6, 1e-9, 1e-12}) {
    SCOPED_TRACE(zoom);
    const std::vector<RulerTick> ticks = RulerPainter::ticks(zoom, 300, 1000);
    EXPECT_LE(ticks.size(), 1001u);
    for (std::size_t i = 1; i < ticks.size(); ++i)
      EXPECT_GE(ticks[i].position - ticks[i - 1].position, 1.0);
  }
  // Normal zooms keep every tick.
  EXPECT_EQ(RulerPainter::ticks(1.0, 0, 72).size(), 11u);
  // A real time limit, because a loop that visited each index and only dropped ticks afterwards
  // could pass the size checks yet run for ages.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(RulerTicksTest, TextFlipsBeforeTheRulersEnd) {
  // With this 20 by 10 text, a tick at 490 would end its text at 490 + 2 + 20 = 512, past 500, so
  // it moves to 490 - 2 - 20 = 468. In the vertical ruler, 495 + 2 + 10 = 507 is also too far and
  // becomes 495 - 2 - 10 = 483.
  const QSizeF text(20, 10);
  // Horizontal: right of the tick, left of it near the end.
  EXPECT_EQ(RulerPainter::labelTopLeft(RulerDirection::horizontal, 100, text, 500, 20), QPointF(102, 0));
  EXPECT_EQ(RulerPainter::labelTopLeft(RulerDirection::horizontal, 490, text, 500, 20), QPointF(468, 0));
  // Vertical: centred across less 2, below the tick; above it near the end.
  EXPECT_EQ(RulerPainter::labelTopLeft(RulerDirection::vertical, 100, text, 500, 20), QPointF(-2, 102));
  EXPECT_EQ(RulerPainter::labelTopLeft(RulerDirection::vertical, 495, text, 500, 20), QPointF(-2, 483));
}

class RulerWidgetTest : public DesignAreaFixture {};

TEST_F(RulerWidgetTest, TheRulersMeasureFromTheLabelCornerAndIgnoreTheRotation) {
  showArea();
  const QPointF corner = area->getLabelOffsetInViewport();
  // The ruler itself begins 25 px into the area, so the corner's place has to be reduced by that
  // to be in the ruler's own coordinates.
  EXPECT_DOUBLE_EQ(area->horizontalRuler()->originOffset(), corner.x() - 25);
  EXPECT_DOUBLE_EQ(area->verticalRuler()->originOffset(), corner.y() - 25);
  EXPECT_EQ(area->horizontalRuler()->geometry(), QRect(25, 0, 1200 - 25, 20));
  EXPECT_EQ(area->verticalRuler()->geometry(), QRect(0, 25, 20, 900 - 25));
  const QImage before = area->horizontalRuler()->grab().toImage();
  const QImage beforeV = area->verticalRuler()->grab().toImage();
  editor.updateCanvasRotation(90);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(area->horizontalRuler()->originOffset(), corner.x() - 25);
  EXPECT_EQ(area->horizontalRuler()->grab().toImage(), before);
  EXPECT_EQ(area->verticalRuler()->grab().toImage(), beforeV);
}

TEST_F(RulerWidgetTest, ThePainterRepaintsOnlyForZoomOrOrigin) {
  showArea();
  const RulerPainter a(&editor, RulerDirection::horizontal, 10);
  EXPECT_FALSE(RulerPainter(&editor, RulerDirection::horizontal, 10).shouldRepaint(a));
  EXPECT_TRUE(RulerPainter(&editor, RulerDirection::horizontal, 11).shouldRepaint(a));
  // Painter a was built before this change and must still hold the old zoom. If it read the zoom
  // from the editor when compared, both would see 2.0 and no repaint would be asked for.
  editor.setZoom(2.0);
  EXPECT_TRUE(RulerPainter(&editor, RulerDirection::horizontal, 10).shouldRepaint(a));
}

TEST_F(RulerWidgetTest, NoTwoTextsRunTogetherNearTheRulersEnd) {
  showArea();
  // Texts of about 30 px every 43 px.
  editor.setZoom(0.6);
  // Rulers ending at every pixel of two label steps: somewhere the last tick's text
  // flips back over the one before it.
  bool leftOut = false;
  for (RulerDirection direction : {RulerDirection::horizontal, RulerDirection::vertical}) {
    // Ten ticks make a label step of 10 * 0.6 * 7.115 = 42.7 px, so the lengths run from 800 to
    // about 885 px and the ruler's end passes every place within a step twice.
    for (double length = 800; length < 800 + 2 * 10 * 0.6 * 7.115384615384615; length += 1) {
      SCOPED_TRACE(length);
      const RulerPainter painter(&editor, direction, 20);
      const QSizeF size = direction == RulerDirection::horizontal ? QSizeF(length, 20) : QSizeF(20, length);
      const std::vector<RulerLabel> labels = painter.labels(size);
      ASSERT_GE(labels.size(), 2u);
      for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_FALSE(labels[i].rect.intersects(labels[i - 1].rect))
            << labels[i - 1].text.toStdString() << " and " << labels[i].text.toStdString();
      // Each text that is shown stays inside the ruler.
      for (const RulerLabel &label : labels)
        EXPECT_TRUE(QRectF(QPointF(-20, 0), size + QSizeF(20, 0)).contains(label.rect))
            << label.text.toStdString();
      // Uses the painter's own zoom and origin, so the major ticks counted here are those that
      // would each have a text. Fewer texts than majors means that one was left out.
      const std::vector<RulerTick> ticks = RulerPainter::ticks(0.6, 20, length);
      const long long majors = std::count_if(
          ticks.begin(), ticks.end(), [](const RulerTick &t) { return t.kind == RulerTick::Kind::major; });
      leftOut = leftOut || qsizetype(labels.size()) < majors;
    }
  }
  // Without this the overlap checks could pass simply because no length ever brought two texts
  // together.
  EXPECT_TRUE(leftOut) << "no length made the last text flip over its neighbour";
}

TEST_F(RulerWidgetTest, TheOriginIsRedOverItsMajorTick) {
  showArea();
  RulerWidget *ruler = area->horizontalRuler();
  const QImage image = ruler->grab().toImage();
  // The origin is rarely a whole pixel, so the line may be drawn in a neighbouring column; the
  // loop looks one pixel to each side.
  const int x = int(std::floor(ruler->originOffset()));
  // The red line runs across the strip at the origin; a major tick elsewhere is grey.
  bool red = false;
  for (int dx = -1; dx <= 1 && !red; ++dx)
    red = image.pixelColor(x + dx, 15) == RulerPainter::originRed;
  EXPECT_TRUE(red);
  // Ten ticks of 1 mm further on is the next major tick, 71.15 px from the origin at zoom 1.
  const int major = int(std::floor(ruler->originOffset() + 10 * 7.115384615384615));
  bool grey = false;
  for (int dx = -1; dx <= 1 && !grey; ++dx)
    grey = image.pixelColor(major + dx, 15) == RulerPainter::tickGrey;
  EXPECT_TRUE(grey);
}

}  // namespace ruler_test
