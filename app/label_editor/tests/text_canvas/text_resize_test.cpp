// The text's handles: corners change the font size in whole steps, the sides the
// stretch, the font size keeping the width, or the wrap width of multi-line text.
#include "text_canvas/text_canvas_support.h"

#include <cmath>

namespace {

using TextResizeTest = TextCanvasFixture;

// The font size is kept as text. Text that is no number converts to 0, so the greater-than-16
// checks below fail on it instead of passing by chance.
double textNumber(const QString &s) {
  return s.toDouble();
}

// Each axis is measured in steps, one step being the change of the box for one unit of font size,
// and the axis with fewer whole steps decides. The drags are built from the measured step, so they
// hold for whatever width the font gives.
TEST_F(TextResizeTest, BottomRightCornerStepsByTheSmallerWholeNumberOfSteps) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "Hello");
  text->requestFocus();
  const double w0 = text->width();
  const QPointF anchor(text->xPos(), text->yPos());
  const std::vector<double> step = text->leastOffset();
  // Mouse offsets are whole numbers, so rounding up must not add a step. With a step of 1.6, 3.2
  // steps are 5.12, rounded up to 6, which is 3.75 steps and still counts as three; with a step of
  // 1.0 the same drag would count as four.
  ASSERT_GT(step[0], 1.5);
  ASSERT_GT(step[1], 1.5);

  // Less than one step across: nothing, however far down.
  dragFrom(cornerAt(text, 2), QPoint(int(std::floor(step[0] * 0.9)), int(step[1] * 6)));
  EXPECT_EQ(text->width(), w0);
  EXPECT_EQ(text->fontSize(), "16");

  // Three steps across, five down: three steps.
  const QPoint diagonal(int(std::ceil(step[0] * 3.2)), int(std::ceil(step[1] * 5.2)));
  dragFrom(cornerAt(text, 2), diagonal);
  // The old width holds 16 steps at size 16, so three more give a size of about 19.
  const double expectedSize = (w0 + 3 * step[0]) / step[0];
  EXPECT_EQ(text->fontSize(), TextWidgetController::fontSizeText(expectedSize));
  EXPECT_EQ(QSizeF(text->width(), text->height()), text->getTextSize());
  EXPECT_GT(text->width(), w0);
  // The opposite corner (the anchor) stays.
  EXPECT_EQ(QPointF(text->xPos(), text->yPos()), anchor);

  // Growing on one axis and shrinking on the other: nothing.
  const QString size = text->fontSize();
  // The two axes disagree in sign, so neither direction may win, though both move by more than two
  // steps.
  dragFrom(cornerAt(text, 2), QPoint(int(step[0] * 2.5), -int(step[1] * 2.5)));
  EXPECT_EQ(text->fontSize(), size);
}

TEST_F(TextResizeTest, TopLeftCornerKeepsTheBottomRightInPlace) {
  TextWidgetController *text = addText("t", QPointF(100, 100), "Hello");
  text->requestFocus();
  const QPointF bottomRight(text->xPos() + text->width(), text->yPos() + text->height());
  const std::vector<double> step = text->leastOffset();
  // The negated offset moves up and left, which is outward for this corner. The box then grows by
  // moving its origin, so position and size must change together.
  dragFrom(cornerAt(text, 0), -QPoint(int(std::ceil(step[0] * 2.2)), int(std::ceil(step[1] * 2.2))));
  EXPECT_GT(textNumber(text->fontSize()), 16);
  EXPECT_NEAR(text->xPos() + text->width(), bottomRight.x(), 1e-9);
  EXPECT_NEAR(text->yPos() + text->height(), bottomRight.y(), 1e-9);
}

TEST_F(TextResizeTest, RightBorderStretchesAtTheSameHeight) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "Hello");
  text->requestFocus();
  const double w0 = text->width();
  const double h0 = text->height();
  const QPointF anchor(text->xPos(), text->yPos());
  dragFrom(sideAt(text, 1), QPoint(int(w0 / 2), 17));
  // The mouse offset is cut to a whole number, so the expectation cuts it too. For a width of 41
  // the drag is 20 and the stretch 61 / 41, about 1.49.
  EXPECT_NEAR(text->aspectRatio(), (w0 + int(w0 / 2)) / w0, 1e-9);
  EXPECT_EQ(text->height(), h0);
  EXPECT_EQ(text->fontSize(), "16");
  EXPECT_NEAR(text->width(), w0 * text->aspectRatio(), 0.5);
  EXPECT_EQ(QPointF(text->xPos(), text->yPos()), anchor);
  // The entry field shows one decimal while the element keeps the full value: 1.49 is shown as
  // 1.5.
  EXPECT_EQ(text->aspectRatioTextController()->text(), QString::number(text->aspectRatio(), 'f', 1));
  // The stretch is clamped.
  dragFrom(sideAt(text, 1), QPoint(-int(text->width()) - 50, 0));
  EXPECT_GE(text->aspectRatio(), 0.1);
}

TEST_F(TextResizeTest, BottomBorderChangesTheFontSizeKeepingTheWidth) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "Hello");
  text->requestFocus();
  const double w0 = text->width();
  const double h0 = text->height();
  const QPointF anchor(text->xPos(), text->yPos());
  // The 9 sideways must have no effect; only the vertical part counts for this side.
  dragFrom(sideAt(text, 3), QPoint(9, int(h0 / 2)));
  // Unlike a corner, a side does not round to whole steps: a height of 30 dragged by 15 gives 16 *
  // 45 / 30 = 24.
  EXPECT_NEAR(textNumber(text->fontSize()), 16 * (h0 + int(h0 / 2)) / h0, 1e-9);
  EXPECT_GT(text->height(), h0);
  EXPECT_NEAR(text->width(), w0, 0.5);
  // A larger font would widen the text, so the stretch drops to hold the width: at size 24 instead
  // of 16 it is about 0.67.
  EXPECT_LT(text->aspectRatio(), 1.0);
  EXPECT_EQ(QPointF(text->xPos(), text->yPos()), anchor);
}

TEST_F(TextResizeTest, TopBorderThatWouldNeedAStretchOfTenIsUndoneInTheSameUpdate) {
  TextWidgetController *text = addText("t", QPointF(20, 300), "Hi");
  text->requestFocus();
  const QString size = text->fontSize();
  const double ratio = text->aspectRatio();
  // Shrinking the height to a tenth would need the width stretched more than tenfold.
  dragFrom(sideAt(text, 2), QPoint(0, int(text->height() * 0.95)));
  // Exact equality is meant here: the old values come back, not values computed anew from the box.
  EXPECT_EQ(text->fontSize(), size);
  EXPECT_EQ(text->aspectRatio(), ratio);
}

TEST_F(TextResizeTest, MultiLineLeftBorderNarrowsToTheWidthOfAnMWithTheRightEdgeFixed) {
  TextWidgetController *text = addText("t", QPointF(40, 40), "Some words to wrap", true);
  text->requestFocus();
  TextWidget *item = viewOf(text);
  // Multi-line: no corner drags, no top or bottom drags.
  for (int i = 0; i < 4; ++i)
    EXPECT_FALSE(item->cornerHandle(i)->isActive()) << i;
  // Sides are numbered left 0, right 1, top 2, bottom 3; corner 0 is top left and corner 2 bottom
  // right.
  EXPECT_FALSE(item->borderHandle(2)->isActive());
  EXPECT_FALSE(item->borderHandle(3)->isActive());
  EXPECT_TRUE(item->borderHandle(0)->isActive());
  const double right = text->xPos() + text->width();
  const double h0 = text->height();
  // The drag goes 40 past the right edge, so the width can only end at its lower limit.
  dragFrom(sideAt(text, 0), QPoint(int(text->width()) + 40, 0));
  EXPECT_NEAR(text->width(), text->getMinCharWidth(), 1e-9);
  EXPECT_NEAR(text->xPos() + text->width(), right, 1e-9);
  EXPECT_GT(text->height(), h0);  // re-wrapped into more lines
  // A corner drag changes nothing.
  const QSizeF size(text->width(), text->height());
  dragFrom(cornerAt(text, 2), QPoint(30, 30));
  EXPECT_EQ(QSizeF(text->width(), text->height()), size);
}

TEST_F(TextResizeTest, SidewaysBordersChangeOnlyTheStoredStretch) {
  TextWidgetController *text = addText("t", QPointF(40, 40), "ABC");
  text->setIsSideways(true);
  QApplication::processEvents();
  text->requestFocus();
  const QSizeF size(text->width(), text->height());
  const QImage before = text->renderContentImage(1.0);
  dragFrom(sideAt(text, 1), QPoint(25, 0));
  EXPECT_NE(text->aspectRatio(), 1.0);
  // The stretch is stored but takes no part in the sideways layout, so both the box and the
  // rendered pixels must stay identical.
  EXPECT_EQ(QSizeF(text->width(), text->height()), size);
  EXPECT_EQ(text->renderContentImage(1.0), before);
  // The bottom side changes the font size.
  dragFrom(sideAt(text, 3), QPoint(0, 20));
  EXPECT_GT(textNumber(text->fontSize()), 16);
}

TEST_F(TextResizeTest, ResizesAreOneUndoStepAndLockedTextsIgnoreThem) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "Hello");
  text->requestFocus();
  const int before = int(editor.undoRedoController()->undoList().size());
  // The drag is spelled out to get five moves within one press. An undo entry made for each move
  // instead of each gesture would add five entries.
  press(sideAt(text, 1));
  for (int i = 0; i < 5; ++i)
    moveBy(QPoint(6, 0));
  release();
  EXPECT_EQ(int(editor.undoRedoController()->undoList().size()), before + 1);
  text->updateIsLocked(true, false);
  const double ratio = text->aspectRatio();
  const double w = text->width();
  dragFrom(sideAt(text, 1), QPoint(30, 0));
  dragFrom(cornerAt(text, 2), QPoint(40, 40));
  EXPECT_EQ(text->aspectRatio(), ratio);
  EXPECT_EQ(text->width(), w);
}

}  // namespace
