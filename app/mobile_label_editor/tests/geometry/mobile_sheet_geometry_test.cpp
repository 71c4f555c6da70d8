/*
 * Checks the functions that turn a table's row and column counts, track fractions and merges into
 * cells, rectangles and grid lines, and the painter that draws and hit-tests such a grid. Most
 * cases use a 3 x 3 table on a 90 x 90 area without fractions, so the tracks are 30 wide and the
 * lines lie at 30 and 60. Cells are given as row then column but points as x then y, which is easy
 * to mix up when adding a case.
 */
#include "mobile_label_editor/rendering/mobile_sheet_widget.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

using namespace mobile_sheet_widget;

namespace {
using Segment = std::array<int, 3>;
// A merge is {row, column, row span, column span}. This one joins the four top-left cells, 0 to 60
// both ways on kSheet.
const SheetMerges kBlock = {{0, 0, 2, 2}};
const QSizeF kSheet(90, 90);
}  // namespace

TEST(MobileSheetGeometry, MergedBlockHidesItsInnerLines) {
  const SheetGridSegments segments = sheetInternalGridSegments(3, 3, kBlock);
  EXPECT_EQ(segments.vertical, (std::vector<Segment>{{1, 2, 3}, {2, 0, 3}}));
  EXPECT_EQ(segments.horizontal, (std::vector<Segment>{{1, 2, 3}, {2, 0, 3}}));
  // The block's rectangle and owner from any of its cells.
  EXPECT_EQ(sheetCellRect(1, 1, 3, 3, {}, {}, kBlock, kSheet), QRectF(0, 0, 60, 60));
  EXPECT_EQ(sheetOwnerCellOf(1, 1, 3, 3, kBlock), (SheetCellRef{0, 0}));
  EXPECT_EQ(sheetOwnerCellOf(2, 2, 3, 3, kBlock), (SheetCellRef{2, 2}));
  // Rows run from 0 to 2, so row 3 has no owner; nor does a cell outside the table or an area
  // without width have a rectangle.
  EXPECT_EQ(sheetOwnerCellOf(3, 0, 3, 3, kBlock), std::nullopt);
  EXPECT_EQ(sheetCellRect(0, 3, 3, 3, {}, {}, kBlock, kSheet), std::nullopt);
  EXPECT_EQ(sheetCellRect(0, 0, 3, 3, {}, {}, kBlock, QSizeF(0, 90)), std::nullopt);
}

TEST(MobileSheetGeometry, CellAtPositionIncludesTheFarEdges) {
  // Dividing 90 by the track of 30 gives column 3, which does not exist, so a point exactly on the
  // far edge must be given to the last track.
  const struct {
    const char *name;
    QPointF point;
    std::optional<SheetCellRef> cell;
  } cases[] = {
      {"inside the block", QPointF(45, 45), SheetCellRef{0, 0}},
      {"far right edge", QPointF(90, 75), SheetCellRef{2, 2}},
      {"far bottom-left corner", QPointF(0, 90), SheetCellRef{2, 0}},
      {"just beyond the width", QPointF(90.001, 75), std::nullopt},
      {"above", QPointF(10, -0.5), std::nullopt},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(sheetCellAtPosition(3, {}, kBlock, k.point, {}, 3, kSheet), k.cell) << k.name;
  }
}

TEST(MobileSheetGeometry, LineHitToleranceFollowsTheLineWidth) {
  // The tolerance is half the line width but at least 3 px: width 10 gives 5, width 0.5 still
  // gives 3. The points near x 30 lie below y 60, because the block hides that line above. Unlike
  // the cell lookup, the line test treats the far edge as outside.
  const struct {
    const char *name;
    double lineWidth;
    QPointF point;
    bool hit;
  } cases[] = {
      {"thin line: 3 px tolerance", 0.5, QPointF(33, 80), true},
      {"thin line: beyond 3 px", 0.5, QPointF(33.5, 80), false},
      {"thick line: 5 px tolerance", 10, QPointF(35, 75), true},
      {"thick line: beyond 5 px", 10, QPointF(35.5, 75), false},
      {"right edge itself is outside", 1, QPointF(90, 45), false},
      {"line hidden inside the block", 1, QPointF(30, 15), false},
      {"border at the left", 1, QPointF(2, 45), true},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(sheetGridLineHitTest(3, {}, kBlock, k.point, {}, 3, k.lineWidth, kSheet), k.hit) << k.name;
  }
}

TEST(MobileSheetGeometry, OverlappingAndOversizedMerges) {
  // The later merge owns the shared cell; the earlier one still spans its full extent.
  const SheetMerges overlapping = {{0, 0, 2, 2}, {1, 1, 2, 2}};
  EXPECT_EQ(sheetOwnerCellOf(1, 1, 3, 3, overlapping), (SheetCellRef{1, 1}));
  EXPECT_EQ(sheetCellRect(0, 0, 3, 3, {}, {}, overlapping, kSheet), QRectF(0, 0, 60, 60));
  EXPECT_EQ(sheetCellRect(1, 1, 3, 3, {}, {}, overlapping, kSheet), QRectF(30, 30, 60, 60));
  // The grid lists the cells row by row, each with the index of the merge that owns it or -1 for
  // none. The middle cell holds 1, as the later merge overwrites the earlier.
  const std::vector<int> grid = sheetCellOwnerGrid(3, 3, overlapping);
  EXPECT_EQ(grid, (std::vector<int>{0, 0, -1, 0, 1, 1, -1, 1, 1}));
  // A merge reaching out of the table covers what lies inside and is clamped to it.
  const SheetMerges outside = {{2, 2, 5, 5}};
  EXPECT_EQ(sheetCellOwnerGrid(3, 3, outside), (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, 0}));
  EXPECT_EQ(sheetCellRect(2, 2, 3, 3, {}, {}, outside, kSheet), QRectF(60, 60, 30, 30));
  // Spans of 0 cover nothing; merges of fewer than four values are skipped.
  EXPECT_EQ(sheetCellOwnerGrid(2, 2, {{0, 0, 0, 2}, {0, 0, 1}}), (std::vector<int>{-1, -1, -1, -1}));
}

TEST(MobileSheetGeometry, FractionsNormaliseOrFallBackToEqualTracks) {
  // A list of the wrong length is dropped as a whole, not padded. In {-1, 2, NaN} only the 2 is
  // left, so the sum is 2 and the middle track takes everything.
  const struct {
    const char *name;
    std::vector<double> fractions;
    int count;
    std::vector<double> normalised;
  } cases[] = {
      {"all zero", {0, 0, 0}, 3, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"wrong length", {1, 2}, 3, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"one to three", {1, 3}, 2, {0.25, 0.75}},
      {"negative and NaN entries count as 0", {-1, 2, std::nan("")}, 3, {0, 1, 0}},
      {"no tracks", {}, 0, {}},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(sheetNormalizeFractions(k.fractions, k.count), k.normalised) << k.name;
  }
  // The last boundary is the extent exactly.
  const auto edges = sheetTrackEdges(3, {1, 1, 1}, 10);
  ASSERT_EQ(edges.size(), 4u);
  EXPECT_EQ(edges.back(), 10.0);
}

TEST(MobileSheetGeometry, MergeUnmergeAndExpandRegions) {
  // Regions are given as top, left, bottom, right, with the last two included. A single free cell
  // has nothing to merge, so the list comes back unchanged.
  EXPECT_EQ(sheetMergeRegion(kBlock, 2, 2, 2, 2), kBlock);
  const SheetMerges two = {{0, 0, 1, 2}, {1, 0, 1, 2}, {3, 3, 1}};
  // The new merge replaces both merges it covers, and the entry with only three values is dropped
  // on the way.
  EXPECT_EQ(sheetMergeRegion(two, 0, 0, 1, 1), (SheetMerges{{0, 0, 2, 2}}));
  // Naming one inner cell removes the whole block.
  EXPECT_EQ(sheetUnmergeRegion(kBlock, 1, 1, 1, 1), SheetMerges{});
  EXPECT_EQ(sheetUnmergeRegion(kBlock, 2, 2, 2, 2), kBlock);
  // One cell of a block gives the block; a touching merge grows it further.
  EXPECT_EQ(sheetExpandSelectionOverMerges(1, 1, 1, 1, kBlock), (std::array<int, 4>{0, 0, 1, 1}));
  const SheetMerges chained = {{0, 0, 2, 2}, {1, 1, 2, 2}};
  // From (0, 0) the first merge extends the selection to row and column 1, where it meets the
  // second, which extends it to 2. One pass over the merges is not enough in general; it must go
  // on until nothing grows.
  EXPECT_EQ(sheetExpandSelectionOverMerges(0, 0, 0, 0, chained), (std::array<int, 4>{0, 0, 2, 2}));
  EXPECT_EQ(sheetExpandSelectionOverMerges(2, 0, 2, 0, kBlock), (std::array<int, 4>{2, 0, 2, 0}));
}

TEST(MobileSheetGeometry, StoredTablesAtTheLimitsReturnAtOnce) {
  const auto started = std::chrono::steady_clock::now();
  // A span near the 32-bit limit neither overflows nor reaches past the table.
  const SheetMerges huge = {{0, 0, INT_MAX, 2}};
  EXPECT_EQ(sheetCellRect(2, 1, 3, 3, {}, {}, huge, kSheet), QRectF(0, 0, 60, 90));
  // This function is not given the table's size, so the bottom row is start + span - 1 and is not
  // clamped. Callers must expect a row beyond the table.
  EXPECT_EQ(sheetExpandSelectionOverMerges(0, 0, 0, 0, huge)[2], INT_MAX - 1);
  // Start plus span would overflow an int here; the merge must simply not cover the cell.
  const SheetMerges far = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
  EXPECT_EQ(sheetOwnerCellOf(2, 2, 3, 3, far), (SheetCellRef{2, 2}));
  // A table of 10,000 x 10,000 cells is one box: its border and no inner lines.
  EXPECT_TRUE(sheetCellOwnerGrid(10000, 10000, {}).empty());
  EXPECT_TRUE(sheetInternalGridSegments(10000, 10000, {}).vertical.empty());
  EXPECT_EQ(sheetCellRect(5000, 5000, 10000, 10000, {}, {}, {}, kSheet), QRectF(QPointF(0, 0), kSheet));
  EXPECT_EQ(sheetCellAtPosition(10000, {}, {}, QPointF(45, 45), {}, 10000, kSheet), (SheetCellRef{0, 0}));
  EXPECT_TRUE(sheetGridLineHitTest(10000, {}, {}, QPointF(1, 45), {}, 10000, 1, kSheet));
  EXPECT_FALSE(sheetGridLineHitTest(10000, {}, {}, QPointF(45, 45), {}, 10000, 1, kSheet));
  // The limit is generous for the arithmetic above, but a loop over 100 million cells or INT_MAX
  // rows would be likely to exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(MobileSheetGeometry, CellRefTextAndHash) {
  EXPECT_EQ(SheetCellRef({2, 5}).toString(), QStringLiteral("SheetCellRef(2, 5)"));
  EXPECT_EQ(qHash(SheetCellRef{1, 2}), qHash(SheetCellRef{1, 2}));
  // A plain sum or exclusive-or of row and column would give both cells the same hash.
  EXPECT_NE(qHash(SheetCellRef{1, 2}), qHash(SheetCellRef{2, 1}));
}

TEST(MobileSheetGeometry, PainterDrawsBorderInsideAndTakesTouchesOnLines) {
  const auto merges = std::make_shared<const SheetMerges>(kBlock);
  const auto none = std::make_shared<const std::vector<double>>();
  const MobileSheetPainter painter(3, 3, none, none, merges, 2, Qt::black, QSizeF(90, 90));
  QImage image(90, 90, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the QPainter before the pixels of the image are read.
    QPainter p(&image);
    painter.paint(p, QSizeF(90, 90));
  }
  const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 100; };
  EXPECT_TRUE(dark(0, 45)) << "the border lies inside the area";
  EXPECT_TRUE(dark(89, 45));
  EXPECT_TRUE(dark(60, 15)) << "line right of the block";
  EXPECT_FALSE(dark(30, 15)) << "no line inside the block";
  EXPECT_FALSE(dark(75, 75));
  EXPECT_TRUE(painter.hitTest(QPointF(60, 15)));
  EXPECT_FALSE(painter.hitTest(QPointF(30, 15)));
  // Without a size the lines cannot be placed, so every touch counts, even at the hidden line that
  // was refused above.
  const MobileSheetPainter anywhere(3, 3, none, none, merges, 2, Qt::black);
  EXPECT_TRUE(anywhere.hitTest(QPointF(30, 15)));
  // Repaint: by value for numbers, by identity for the lists.
  EXPECT_FALSE(
      MobileSheetPainter(3, 3, none, none, merges, 2, Qt::black, QSizeF(90, 90)).shouldRepaint(painter));
  // Equal contents in a new list still ask for a repaint. The reverse matters more: a list changed
  // in place behind the same pointer goes unnoticed, so a change needs a new list.
  EXPECT_TRUE(MobileSheetPainter(3, 3, none, none, std::make_shared<const SheetMerges>(kBlock), 2, Qt::black,
                                 QSizeF(90, 90))
                  .shouldRepaint(painter));
  EXPECT_TRUE(
      MobileSheetPainter(3, 3, none, none, merges, 3, Qt::black, QSizeF(90, 90)).shouldRepaint(painter));
}
