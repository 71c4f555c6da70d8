// Where an element prints: the offset its rotation adds, the native anchor and the
// names of its graphics.
#include "support/editor_fixture.h"

#include <gtest/gtest.h>

namespace {

class PrintPosition : public EditorFixture {};

// The box of 20 x 10 mm turns clockwise about its top left corner, and the offset, in millimetres,
// leads to the new top left. At 90 degrees the box covers x from -10 to 0, hence (-10, 0).
TEST_F(PrintPosition, RotationOffsetIsTheTopLeftOfTheTurnedBox) {
  TestTextElement *element =
      addText(QStringLiteral("t"), 1000, 1000, 20 * canvas_units::perMm, 10 * canvas_units::perMm);
  const struct {
    double degrees;
    QPointF offset;
  } cases[] = {{0, {0, 0}}, {90, {-10, 0}}, {180, {-20, -10}}, {270, {0, -20}}};
  for (const auto &c : cases) {
    element->setRotationValue(c.degrees);
    const QPointF offset = element->rotationPositionOffset();
    EXPECT_NEAR(offset.x(), c.offset.x(), 1e-9) << c.degrees;
    EXPECT_NEAR(offset.y(), c.offset.y(), 1e-9) << c.degrees;
  }
}

TEST_F(PrintPosition, NativeAnchorAddsOffsetsMarginAndColumn) {
  LabelSettingsManager *settings = editor.settingsManager();
  settings->offsetLeft = 1.5;
  settings->offsetTop = 0.5;
  settings->paperLeftMargin = 2;
  const QPointF label = settings->getLabelPosition();
  TestTextElement *element =
      addText(QStringLiteral("t"), label.x() + 10 * canvas_units::perMm, label.y() + 4 * canvas_units::perMm);
  element->setPrintColumnIndex(2);
  const QPointF anchor = element->nativeCommandAnchorMm();
  // Columns repeat at label width 104 plus gap 3, so column 2 adds 214 mm and x is 227.5. The
  // margin and the column act on x only; y gets just the top offset.
  EXPECT_NEAR(anchor.x(), 10 + 1.5 + 2 + (104 + 3) * 2, 1e-9);
  EXPECT_NEAR(anchor.y(), 4 + 0.5, 1e-9);
}

TEST_F(PrintPosition, GraphicNamesOfColumnElementAndPart) {
  TestTextElement *element = addText(QStringLiteral("t"));
  element->setPrintColumnIndex(0);
  element->setPrintElementIndex(5);
  EXPECT_EQ(element->printImageName(), "G0000500");
  element->setPrintColumnIndex(1);
  // 37 is 1 * 36 + 1, so the element field reads 011. The part defaults to 0 and fills the last
  // two digits.
  element->setPrintElementIndex(37);
  EXPECT_EQ(element->printImageName(1), "G0101101");
}

TEST_F(PrintPosition, CaptureNeedsAView) {
  TestTextElement *element = addText(QStringLiteral("t"));
  // With no view to draw from, the capture hands back empty data, which callers must be ready for.
  EXPECT_TRUE(element->captureAllWidgetToImage(CaptureImageFormat::png, 1).isEmpty());
}

}  // namespace
