// The grid shared by the table's printer lines, canvas and merge dialog: owners of
// merged cells, the visible inner line stretches, and the drawing made from them.
#include "tables/sheet_fixture.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace sheet_grid_test {

using sheet_widget::GridSegment;
using Segments = std::vector<GridSegment>;

TEST(SheetGrid, VisibleInnerSegments) {
  const struct {
    const char *what;
    int rows, cols;
    sheet_widget::SheetMerges merges;
    Segments vertical, horizontal;
  } cases[] = {
      {"3x3, top-left 2x2 merged", 3, 3, {{0, 0, 2, 2}}, {{1, 2, 3}, {2, 0, 3}}, {{1, 2, 3}, {2, 0, 3}}},
      {"1x1", 1, 1, {}, {}, {}},
      {"2x2 plain", 2, 2, {}, {{1, 0, 2}}, {{1, 0, 2}}},
      {"2x2 all merged", 2, 2, {{0, 0, 2, 2}}, {}, {}},
      {"two merges touching keep the line between them", 2, 2, {{0, 0, 1, 2}, {1, 0, 1, 2}}, {}, {{1, 0, 2}}},
      {"2x3 top row's first two merged", 2, 3, {{0, 0, 1, 2}}, {{1, 1, 2}, {2, 0, 2}}, {{1, 0, 3}}},
      {"a merge in the middle splits a line",
       3,
       3,
       {{1, 0, 1, 2}},
       {{1, 0, 1}, {1, 2, 3}, {2, 0, 3}},
       {{1, 0, 3}, {2, 0, 3}}},
      {"a short list is ignored", 2, 2, {{0, 0, 2}}, {{1, 0, 2}}, {{1, 0, 2}}},
      {"cells outside the grid are skipped", 2, 2, {{1, 1, 5, 5}}, {{1, 0, 2}}, {{1, 0, 2}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const sheet_widget::_GridSegments segments =
        sheet_widget::_computeInternalGridSegments(c.rows, c.cols, c.merges);
    EXPECT_EQ(segments.vertical, c.vertical);
    EXPECT_EQ(segments.horizontal, c.horizontal);
  }
}

TEST(SheetGrid, OwnersLaterMergesWinAndOutsideCellsAreSkipped) {
  using Owners = std::vector<std::vector<int>>;
  EXPECT_EQ(sheet_widget::_cellOwnerGridFor(2, 2, {{0, 0, 2, 2}, {0, 0, 1, 1}}), (Owners{{1, 0}, {0, 0}}));
  EXPECT_EQ(sheet_widget::_cellOwnerGridFor(2, 3, {{-1, -1, 2, 2}}), (Owners{{0, -1, -1}, {-1, -1, -1}}));
  EXPECT_EQ(sheet_widget::_cellOwnerGridFor(1, 2, {{0, 0, 2147483647, 2147483647}}), (Owners{{0, 0}}));
}

TEST(SheetGrid, BoundaryPositionsEndExactlyOnTheExtent) {
  const std::vector<double> positions = sheet_widget::_cumulative({0.1, 0.2, 0.7}, 30);
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_DOUBLE_EQ(positions[1], 3);
  EXPECT_DOUBLE_EQ(positions[2], 9);
  EXPECT_EQ(positions[3], 30);  // exactly, not 0.1 + 0.2 + 0.7 times 30
}

// Dark at the point of a 1-pixel-per-unit drawing of the grid.
bool sheetGridDarkAt(const QImage &image, double x, double y) {
  return qGray(image.pixel(int(x), int(y))) < 128;
}

QImage sheetGridDrawing(const sheet_widget::SheetGridPicture &grid, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  sheet_widget::paintSheetGrid(painter, QSizeF(size), grid);
  return image;
}

TEST(SheetGrid, TheDrawingLeavesOutLinesInsideMerges) {
  const sheet_widget::SheetGridPicture grid{2, 3, {0.25, 0.25, 0.5}, {0.5, 0.5}, {{0, 0, 1, 2}}, 4};
  const QImage image = sheetGridDrawing(grid, QSize(200, 100));
  // The frame lies inside the box, its outer edge on the box.
  for (const QPointF p : {QPointF(1, 50), QPointF(198, 50), QPointF(100, 1), QPointF(100, 98)})
    EXPECT_TRUE(sheetGridDarkAt(image, p.x(), p.y())) << p.x() << "," << p.y();
  // Column boundaries at 50 and 100, the row boundary at 50.
  EXPECT_FALSE(sheetGridDarkAt(image, 50, 25));  // inside the merge
  EXPECT_TRUE(sheetGridDarkAt(image, 50, 75));
  EXPECT_TRUE(sheetGridDarkAt(image, 100, 25));
  EXPECT_TRUE(sheetGridDarkAt(image, 150, 50));
  for (const QPointF p : {QPointF(25, 25), QPointF(75, 75), QPointF(150, 25), QPointF(125, 75)})
    EXPECT_FALSE(sheetGridDarkAt(image, p.x(), p.y())) << p.x() << "," << p.y();

  // Shares that do not fit the counts draw the frame only; a line width of 0 draws 1.
  const QImage frameOnly = sheetGridDrawing({2, 3, {0.5, 0.5}, {0.5, 0.5}, {}, 0}, QSize(200, 100));
  EXPECT_TRUE(sheetGridDarkAt(frameOnly, 0, 50));
  EXPECT_FALSE(sheetGridDarkAt(frameOnly, 1.5, 50));
  EXPECT_FALSE(sheetGridDarkAt(frameOnly, 100, 50));
  EXPECT_FALSE(sheetGridDarkAt(frameOnly, 66, 50));
}

class SheetPicture : public SheetFixture {};

// The picture comes from the model, with no canvas, turned by the rotation.
TEST_F(SheetPicture, CapturedWithoutAViewAndTurned) {
  SheetWidgetController *sheet = addSheet(2, 2, 10, 5, 40, 20);
  const QImage flat = QImage::fromData(sheet->getWidgetAreaImage(sheet->imageScale()));
  ASSERT_FALSE(flat.isNull());
  EXPECT_EQ(flat.size(), QSize(320, 160));
  EXPECT_TRUE(sheetGridDarkAt(flat, 1, 80));
  EXPECT_TRUE(sheetGridDarkAt(flat, 160, 40));
  EXPECT_FALSE(sheetGridDarkAt(flat, 80, 40));
  sheet->setRotationValue(90);
  const QImage turned = QImage::fromData(sheet->getWidgetAreaImage(sheet->imageScale()));
  EXPECT_EQ(turned.height(), 320);
  EXPECT_NEAR(turned.width(), 160, 1);
  EXPECT_TRUE(sheetGridDarkAt(turned, 80, 1));
  EXPECT_FALSE(sheetGridDarkAt(turned, 40, 80));
}

}  // namespace sheet_grid_test
