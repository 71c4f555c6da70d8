// Tables on the canvas: the grid the canvas draws leaves the lines inside merges out,
// and a table extending leftwards shows its first column nearest its origin, as it
// prints.
#include "canvas/canvas_support.h"

#include "label_editor/elements/non_code/sheet_widget_controller.h"

namespace {

class SheetCanvasTest : public CanvasFixture {
 protected:
  SheetWidgetController *addSheet(const QString &id, QPointF offset, double w, double h, int rows, int cols,
                                  const sheet_widget::SheetMerges &merges) {
    auto sheet = std::make_shared<SheetWidgetController>(&editor, id, rows, cols);
    editor.addLabelItem(sheet, storedEntry(id));
    place(sheet.get(), offset, w, h, 0);
    sheet->applyMerges(merges);
    return sheet.get();
  }
  bool darkAt(const QImage &image, QPointF canvasPoint) const {
    return qGray(image.pixel(at(canvasPoint) * image.devicePixelRatio())) < 128;
  }
};

TEST_F(SheetCanvasTest, MergedCellsAndAMirroredTable) {
  SheetWidgetController *plain = addSheet("plain", QPointF(40, 40), 210, 150, 3, 3, {{0, 0, 2, 2}});
  SheetWidgetController *mirrored = addSheet("mirrored", QPointF(500, 40), -210, 150, 2, 3, {{0, 0, 1, 2}});
  const QImage image = grabScreen("sheet_merged_and_mirrored");
  const QPointF p(plain->xPos(), plain->yPos());
  EXPECT_FALSE(darkAt(image, p + QPointF(70, 50)));  // inside the merge
  EXPECT_TRUE(darkAt(image, p + QPointF(70, 125)));
  EXPECT_TRUE(darkAt(image, p + QPointF(140, 50)));
  EXPECT_TRUE(darkAt(image, p + QPointF(1, 75)));
  EXPECT_FALSE(darkAt(image, p + QPointF(35, 125)));
  // Columns run leftwards from the origin: the merged first two lie at the right end.
  const QPointF m(mirrored->xPos(), mirrored->yPos());
  EXPECT_FALSE(darkAt(image, m + QPointF(-70, 37)));
  EXPECT_TRUE(darkAt(image, m + QPointF(-70, 112)));
  EXPECT_TRUE(darkAt(image, m + QPointF(-140, 37)));
  EXPECT_TRUE(darkAt(image, m + QPointF(-140, 112)));
}

}  // namespace
