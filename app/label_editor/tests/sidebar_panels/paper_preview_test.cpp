// The label setup dialog's paper preview, checked through the geometry it draws:
// scale, strip, label rectangles, corner radius, arrows, overflow and the size lines.
#include "label_editor/views/sidebar/label_paper_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Allows for the rounding that builds up when a coordinate is scaled, shifted and summed;
// EXPECT_DOUBLE_EQ accepts only a few units in the last place.
constexpr double kPreviewTolerance = 1e-9;

// Compares position and size one by one with checks that do not stop the test, so a wrong
// rectangle reports all its differing values, marked with what.
void expectPreviewRect(const QRectF &r, double x, double y, double w, double h, const char *what) {
  EXPECT_NEAR(r.x(), x, kPreviewTolerance) << what;
  EXPECT_NEAR(r.y(), y, kPreviewTolerance) << what;
  EXPECT_NEAR(r.width(), w, kPreviewTolerance) << what;
  EXPECT_NEAR(r.height(), h, kPreviewTolerance) << what;
}

}  // namespace

TEST(PaperPreviewGeometry, DefaultsFitTheWidthAndCentreTheStrip) {
  const paper_preview::Input in;
  const paper_preview::Geometry g = paper_preview::compute(in, {});
  ASSERT_TRUE(g.drawable);
  // The width decides here: 228 / 108 = 2.111, against 240 / 112.5 = 2.133 for the height. The
  // strip shows one and a half label heights, 1.5 * 75 = 112.5.
  EXPECT_DOUBLE_EQ(g.scale, 2.111111111111111);
  expectPreviewRect(g.strip, 20, 21.25, 228, 237.5, "strip");
  ASSERT_EQ(g.columns.size(), 1u);
  // Column rectangles are measured from the strip's corner, not from the drawing area's. The left
  // edge is the margin of 2 times the scale, and the top is half of what the label leaves free:
  // (237.5 - 158.33) / 2 = 39.58.
  expectPreviewRect(g.columns[0].current, 4.222222222222222, 39.58333333333333, 219.55555555555557,
                    158.33333333333334, "current");
  // The neighbours stand a label height and the row gap above and below.
  const double lh = 158.33333333333334;
  const double rg = 2 * 2.111111111111111;
  EXPECT_NEAR(g.columns[0].previous.top(), 39.58333333333333 - lh - rg, kPreviewTolerance);
  EXPECT_NEAR(g.columns[0].next.top(), 39.58333333333333 + lh + rg, kPreviewTolerance);
  EXPECT_FALSE(g.overflow);
  EXPECT_FALSE(g.arrow.has_value());
  EXPECT_EQ(paper_preview::paperSizeLine(in), QStringLiteral("Paper Size: 108.0 × 75.0 mm"));
  EXPECT_EQ(paper_preview::labelSizeLine(in), QStringLiteral("Label Size: 104.0 × 75.0 mm"));
}

TEST(PaperPreviewGeometry, ATallLabelLetsTheHeightDecide) {
  paper_preview::Input in;
  in.paperWidth = 54;
  in.labelWidth = 50;
  in.labelHeight = 150;
  const paper_preview::Geometry g = paper_preview::compute(in, {});
  // The strip needs 1.5 * 150 = 225 in height, so 240 / 225 = 1.067 is smaller than the 228 / 54 =
  // 4.22 the width would allow, and the smaller scale wins.
  EXPECT_DOUBLE_EQ(g.scale, 1.0666666666666667);
  EXPECT_NEAR(g.strip.width(), 57.6, kPreviewTolerance);
  EXPECT_NEAR(g.strip.height(), 240, kPreviewTolerance);
}

TEST(PaperPreviewGeometry, ARowGapOfAQuarterLabelKeepsTheNeighboursOutsideTheStrip) {
  paper_preview::Input in;
  // The strip reaches a quarter label beyond the current label on both sides. A gap of exactly
  // that size, 75 / 4 = 18.75, puts the neighbours' near edges on the strip's edges, so this is
  // the smallest gap that keeps them out.
  in.rowGap = in.labelHeight / 4;
  const paper_preview::Geometry g = paper_preview::compute(in, {});
  // Moved to the origin because the column rectangles are relative to the strip.
  const QRectF strip(QPointF(0, 0), g.strip.size());
  // Only the previous label's bottom half and the next one's top half are drawn.
  const paper_preview::Column &c = g.columns[0];
  const QRectF shownPrevious(c.previous.left(), c.previous.center().y(), c.previous.width(),
                             c.previous.height() / 2);
  const QRectF shownNext(c.next.left(), c.next.top(), c.next.width(), c.next.height() / 2);
  EXPECT_LE(shownPrevious.bottom(), strip.top() + kPreviewTolerance);
  EXPECT_GE(shownNext.top(), strip.bottom() - kPreviewTolerance);
}

TEST(PaperPreviewGeometry, NarrowPaperOverflowsAndTheColumnsRunPastTheStrip) {
  paper_preview::Input in;
  in.paperWidth = 80;
  in.columns = 2;
  const paper_preview::Geometry g = paper_preview::compute(in, {});
  // Two columns need 2 + 104 + 3 + 104 = 213, far more than 80.
  EXPECT_TRUE(g.overflow);
  ASSERT_EQ(g.columns.size(), 2u);
  // The painter clips to the strip; the geometry itself runs on.
  EXPECT_GT(g.columns[1].current.right(), g.strip.width());
  // One margin counts: 2 + 104 is more than 105, and exactly 106 is not.
  in.columns = 1;
  in.paperWidth = 105;
  EXPECT_TRUE(paper_preview::_isLayoutOverflow(in));
  in.paperWidth = 106;
  EXPECT_FALSE(paper_preview::_isLayoutOverflow(in));
}

TEST(PaperPreviewGeometry, CornerRadiusPerShape) {
  paper_preview::Input in;
  in.cornerRadius = 1;
  // The rounded shape's radius does not follow the preview's scale: the scale is 2.11, 0.76 and
  // 2.13 for these widths, yet a radius of 1 gives 7.115 each time.
  for (double pw : {108.0, 300.0, 20.0}) {
    in.paperWidth = pw;
    EXPECT_DOUBLE_EQ(paper_preview::compute(in, {}).cornerRadius, 7.115384615384615) << pw;
  }
  in.paperWidth = 108;
  in.shape = 1;
  // The stored radius is still 1; the rectangle ignores it.
  EXPECT_EQ(paper_preview::compute(in, {}).cornerRadius, 0);
  in.shape = 2;
  const paper_preview::Geometry ellipse = paper_preview::compute(in, {});
  // The shorter side is used whole, 75 * 2.111 = 158.3, and fittedRadius() then halves it to 79.2
  // for drawing.
  EXPECT_DOUBLE_EQ(ellipse.cornerRadius, std::min(104 * ellipse.scale, 75 * ellipse.scale));
  // Drawn, two corners never take more than a side: the ellipse has fully round ends.
  EXPECT_DOUBLE_EQ(paper_preview::fittedRadius(ellipse.cornerRadius, ellipse.columns[0].current.size()),
                   75 * ellipse.scale / 2);
}

TEST(PaperPreviewGeometry, TheFocusedFieldsArrow) {
  paper_preview::Input in;
  in.columns = 2;
  in.paperWidth = 300;
  // Computed without a focused field to get the scale and top that the expected arrows are built
  // from. The scale is 228 / 300 = 0.76, so a label is 79.04 by 57.
  const paper_preview::Geometry base = paper_preview::compute(in, {});
  const double s = base.scale;
  const double t = base.top;
  const double lh = 75 * s;
  const double lw = 104 * s;
  const double lm = 2 * s;
  struct Case {
    const char *field;
    bool horizontal;
    double from;
    double to;
    double at;
  };
  // from and to run along the arrow and at is its place across it. For the column gap that is
  // 80.56 to 82.84, between the first label's right edge and the second one's left.
  const Case cases[] = {
      {"paperWidth", true, 0, 300 * s, base.strip.height() / 2},
      {"paperLeftMargin", true, 0, lm, t + lh / 4},
      {"labelWidth", true, lm, lm + lw, t + lh / 2},
      {"labelHeight", false, t, t + lh, lm + lw / 2},
      {"columnGap", true, lm + lw, lm + lw + 3 * s, t + 3 * lh / 4},
      {"topMargin", false, t + lh, t + lh + 2 * s, lm + lw / 2},
  };
  for (const Case &c : cases) {
    const paper_preview::Geometry g = paper_preview::compute(in, QString::fromLatin1(c.field));
    ASSERT_TRUE(g.arrow.has_value()) << c.field;
    EXPECT_EQ(g.arrow->horizontal, c.horizontal) << c.field;
    // The box is 6 thick and centred on the arrow's line, hence at - 3; for a vertical arrow the
    // two axes change places.
    if (c.horizontal)
      expectPreviewRect(g.arrow->box, c.from, c.at - 3, c.to - c.from, 6, c.field);
    else
      expectPreviewRect(g.arrow->box, c.at - 3, c.from, 6, c.to - c.from, c.field);
  }
  EXPECT_FALSE(paper_preview::compute(in, QStringLiteral("cornerRadius")).arrow.has_value());
  // No arrow without length, and none for the column gap of a single column.
  in.leftMargin = 0;
  // The zeroed values stay in the input for the following checks, which is harmless because each
  // check asks for a different field.
  EXPECT_FALSE(paper_preview::compute(in, QStringLiteral("paperLeftMargin")).arrow.has_value());
  in.rowGap = 0;
  EXPECT_FALSE(paper_preview::compute(in, QStringLiteral("topMargin")).arrow.has_value());
  in.columns = 1;
  // The gap is still 3 here, so it is the column count alone that removes the arrow.
  EXPECT_FALSE(paper_preview::compute(in, QStringLiteral("columnGap")).arrow.has_value());
}

TEST(PaperPreviewGeometry, AStoredSizeTheScaleCannotUseLeavesTheAreaEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double paperWidth;
    double labelHeight;
  };
  // Zero, negative, endless and undefined sizes all have to end in drawable being false. The
  // columns are then empty, so code that reads columns[0] must look at drawable first.
  for (const Case &c :
       {Case{0, 75}, Case{-10, 75}, Case{nan, 75}, Case{inf, 75}, Case{108, 0}, Case{108, nan}}) {
    paper_preview::Input in;
    in.paperWidth = c.paperWidth;
    in.labelHeight = c.labelHeight;
    // labelWidth normally has an arrow, so its absence here comes from the unusable size.
    const paper_preview::Geometry g = paper_preview::compute(in, QStringLiteral("labelWidth"));
    EXPECT_FALSE(g.drawable) << c.paperWidth << " " << c.labelHeight;
    EXPECT_TRUE(g.columns.empty());
    EXPECT_FALSE(g.arrow.has_value());
  }
  // The lines still show what is stored, and the overflow test still runs.
  paper_preview::Input zero;
  zero.paperWidth = 0;
  // The overflow test needs no scale: 2 + 104 is more than 0.
  EXPECT_TRUE(paper_preview::compute(zero, {}).overflow);
  EXPECT_EQ(paper_preview::paperSizeLine(zero), QStringLiteral("Paper Size: 0.0 × 75.0 mm"));
}
