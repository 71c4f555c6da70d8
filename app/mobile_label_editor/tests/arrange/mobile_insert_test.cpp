/*
 * Checks how new shapes are sized, placed and recorded when they are inserted. The first test
 * calls the sizing policy directly, and the rest insert through the fixture's controller and read
 * the new shape from the end of the document's list. Defaults meant for a large label must shrink
 * to 80 % of a small one, taking stroke, radius or font size with them. Undo counts are compared
 * around some inserts, because one insert must stay one step even when a later frame measures the
 * text again.
 */
#include "mobile_arrange_fixture.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"

#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"

namespace {
class MobileInsert : public MobileArrangeFixture {};
}  // namespace

TEST(MobileFitDefaultSize, ShrinksIntoTheLabelAndNeverEnlarges) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool keep;
    double labelW, labelH, w, h;
    double expectW, expectH;
  };
  // On a 20 x 10 label the room is 16 x 8. With the ratio kept, 40 x 30 scales by 8/30, the
  // tighter side; without it each side is cut on its own. A negative or NaN width becomes 0 and
  // the height then stays at 30, while a zero or NaN label side turns the fitting off.
  const Case cases[] = {
      {true, 104, 75, 30, 20, 30, 20}, {true, 104, 75, 40, 30, 40, 30},
      {true, 104, 75, 40, 1, 40, 1},   {true, 20, 10, 40, 30, 40 * 8.0 / 30, 8},
      {false, 20, 10, 40, 30, 16, 8},  {true, 104, 75, 0, 20, 0, 20},
      {true, 20, 10, -5, 30, 0, 30},   {true, 20, 10, nan, 30, 0, 30},
      {true, 0, 0, 40, 30, 40, 30},    {true, nan, 10, 40, 30, 40, 30},
      {true, 10, 10, 20, 20, 8, 8},    {true, 20, 10, 40, 1, 16, 0.4},
  };
  for (const Case &c : cases) {
    const QSizeF s = MobileSmallLabelLayoutPolicy::fitDefaultSize(c.keep, c.labelW, c.labelH, c.w, c.h);
    EXPECT_NEAR(s.width(), c.expectW, 1e-9) << c.labelW << "x" << c.labelH << " " << c.w << "x" << c.h;
    EXPECT_NEAR(s.height(), c.expectH, 1e-9) << c.labelW << "x" << c.labelH << " " << c.w << "x" << c.h;
  }
}

TEST_F(MobileInsert, TheCascadeStepsRightThenDownAndRepeatsAfterTwentyFive) {
  // Steps are 5 mm from the label centre: five places to the right, then back to the first column
  // one step lower.
  const QPointF expected[] = {{52, 37.5}, {57, 37.5}, {62, 37.5}, {67, 37.5}, {72, 37.5}, {52, 42.5}};
  // Each pass looks at the next centre and then inserts one shape, so pass n sees the cascade
  // after n inserts. Pass 25 is back at the start.
  for (int n = 0; n < 26; ++n) {
    const QPointF c = controller.editing().getNextInsertCenter(10, 10);
    if (n < 6) {
      EXPECT_EQ(c, expected[n]) << n;
    }
    if (n == 25) {
      EXPECT_EQ(c, QPointF(52, 37.5));
    }
    controller.editing().addRectShape(0, false, 0, 0);
  }
  label(50, 30);
  controller.document().setShapes({});
  for (int i = 0; i < 3; ++i) {
    controller.editing().addRectShape(0, false, 0, 0);
  }
  // The default 40 mm line just fits the 80 % limit of a 50 mm label, so its half length of 20 mm
  // sets the clamp bound.
  controller.editing().addLineShape();
  EXPECT_EQ(controller.document().shapes().back()->x, 30);              // 25 + 15 clamped to 50 - 20
  EXPECT_EQ(controller.editing().getNextInsertCenter(60, 10).x(), 25);  // wider than the label: centred
}

TEST_F(MobileInsert, BoxesGetTheirKindsRadiusStrokeAndFill) {
  struct Case {
    const char *name;
    double labelW, labelH;
    int kind;
    double radiusAsked;
    bool filled;
    double w, h, radius, stroke;
    quint32 fill;
  };
  // A radius of 50 is cut to half the shorter side, 10, and kind 0 ignores the 7 asked for. Kind 2
  // gets 10 although 0 was asked. The small circle is 80 % of 10 mm with radius 4, yet keeps its 1
  // mm stroke. An unknown kind is stored as given but drawn with square corners.
  const Case cases[] = {
      {"rounded 50", 104, 75, 1, 50, true, 30, 20, 10, 1, 0xFF112233u},
      {"rectangle", 104, 75, 0, 7, true, 30, 20, 0, 1, 0xFF112233u},
      {"unfilled", 104, 75, 2, 0, false, 30, 20, 10, 1, 0},
      {"circle", 104, 75, 3, 0, false, 20, 20, 10, 1, 0},
      {"small circle", 10, 10, 3, 0, false, 8, 8, 4, 1, 0},
      {"unknown kind", 104, 75, 9, 5, false, 30, 20, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    controller.document().setShapes({});
    label(c.labelW, c.labelH);
    controller.editing().addRectShape(0xFF112233u, c.filled, c.kind, c.radiusAsked);
    const MobileShape &s = *controller.document().shapes().back();
    EXPECT_EQ(s.type, MobileShapeType::rect);
    EXPECT_NEAR(s.width, c.w, 1e-9);
    EXPECT_NEAR(s.height, c.h, 1e-9);
    EXPECT_NEAR(s.cornerRadius, c.radius, 1e-9);
    EXPECT_NEAR(s.thickness, c.stroke, 1e-9);
    // The colour is passed in every case; an unfilled box must store 0 instead.
    EXPECT_EQ(s.fillColorValue, c.fill);
    EXPECT_EQ(s.rectShapeType, c.kind);
    EXPECT_EQ(controller.editing().selectedShapeIndex(), int(controller.document().shapes().size()) - 1);
  }
}

TEST_F(MobileInsert, ALineOnASmallLabelShrinksLengthAndStrokeTogether) {
  label(20, 10);
  controller.editing().addLineShape();
  const MobileShape &line = *controller.document().shapes().back();
  // One factor, 16 / 40 = 0.4, applies to both the length and the 1 mm stroke.
  EXPECT_NEAR(line.width, 16, 1e-9);
  EXPECT_NEAR(line.thickness, 0.4, 1e-9);
  // A line has no height of its own; its stroke is held in thickness.
  EXPECT_EQ(line.height, 0);
  EXPECT_EQ(line.rotation, 0);
  EXPECT_EQ(controller.document().undoStack().size(), 1u);
}

TEST_F(MobileInsert, TextFromBlankPendingTextAndScaledOnATinyLabel) {
  controller.editing().setCanvasBaseScale(0);  // measured at 2.50454 px/mm
  controller.document().setTextFontSize(2);
  // Pending text made only of blanks and line breaks counts as none, so the default text is used.
  controller.editing().setPendingTextContent(QStringLiteral("  \n "));
  controller.editing().addTextWidget();
  // A copy, because the list is emptied below while these sizes are still needed for comparison.
  const MobileShape big(*controller.document().shapes().back());
  EXPECT_EQ(big.textContent, QStringLiteral("12345678"));
  EXPECT_EQ(big.textFontSize, 2);
  EXPECT_EQ(big.textArcRadius, 0);
  EXPECT_TRUE(big.textArcClockwise);

  // A canvas scale of 0 measures at the base scale: the same box as at 2.50454 px/mm.
  controller.editing().setCanvasBaseScale(MobileTextLayoutPolicy::kBasePixelsPerMm);
  controller.editing().addTextWidget();
  EXPECT_EQ(controller.document().shapes().back()->width, big.width);
  EXPECT_EQ(controller.document().shapes().back()->height, big.height);
  controller.editing().setCanvasBaseScale(0);

  label(5, 3);
  controller.document().setShapes({});
  const std::size_t steps = controller.document().undoStack().size();
  controller.editing().addTextWidget();
  const MobileShape &small = *controller.document().shapes().back();
  // The font started at 2, so its new size over 2 is the scale that width and height must share.
  const double s = small.textFontSize / 2;
  EXPECT_LT(s, 1);
  EXPECT_NEAR(small.width, big.width * s, 1e-6);
  EXPECT_NEAR(small.height, big.height * s, 1e-6);
  EXPECT_EQ(controller.document().undoStack().size(), steps + 1);
  // The re-measure after the first frame records nothing more.
  frames->pump();
  EXPECT_EQ(controller.document().undoStack().size(), steps + 1);
  EXPECT_LE(controller.document().shapes().back()->width, 5 * 0.8 + 1e-9);
}

TEST_F(MobileInsert, TheViewZoomsOntoANewShapeOnlyWhileItIsSmallAndTheViewUntouched) {
  // A 20 x 10 label shown 10 px per mm in a 360 x 400 viewport.
  label(20, 10);
  controller.editing().updateCanvasMetrics(QPointF(0, 0), 0, QSizeF(360, 400), 10, 10, 20);
  controller.editing().addLineShape();
  EXPECT_GT(controller.editing().canvasViewScale(), 1);  // a 0.4 mm stroke is far under 48 px

  // Undoes the zoom from the first insert, so that the next case starts from an untouched view.
  controller.editing().resetCanvasView();
  controller.editing().setCanvasViewScale(1);
  label(104, 75);
  controller.editing().updateCanvasMetrics(QPointF(0, 0), 0, QSizeF(360, 400), 3, 75, 104);
  controller.editing().addRectShape(0, false, 0, 0);  // 20 mm x 3 px = 60 px: big enough
  EXPECT_FALSE(controller.editing().shouldAutoFocusNewShape());

  label(20, 10);
  controller.editing().updateCanvasMetrics(QPointF(0, 0), 0, QSizeF(360, 400), 10, 10, 20);
  // Same label and metrics as in the first case, which did zoom; only this mark makes the
  // difference.
  controller.editing().markCanvasViewManuallyAdjusted();
  controller.editing().addLineShape();
  EXPECT_FALSE(controller.editing().shouldAutoFocusNewShape());
}
