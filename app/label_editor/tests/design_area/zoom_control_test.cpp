/*
 * Drives the design area's zoom control with synthetic mouse events and compares the outcome with
 * the editor's zoom, the area's view transform and the control's own text, icon and hover flags.
 * Each test shows the area first, then takes the regions to click or hover from the control
 * itself. Clicks go in through the control and are checked on the editor and the area, while one
 * test zooms with the wheel to check the opposite direction.
 */
#include "design_area_fixture.h"

namespace zoom_control_test {

class ZoomControlTest : public DesignAreaFixture {
 protected:
  // The region is in the control's own coordinates, as mouseClick expects; its centre is rounded
  // to a whole pixel.
  void clickOn(QRectF region) {
    QTest::mouseClick(area->zoomControl(), Qt::LeftButton, {}, region.center().toPoint());
  }
  // The move carries no pressed button, so it counts as hovering and not as a drag. sendEvent
  // delivers it before returning, so callers can read the hover flags at once and the event can
  // live on the stack.
  void hover(QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, area->zoomControl()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     {});
    QApplication::sendEvent(area->zoomControl(), &move);
  }
};

TEST_F(ZoomControlTest, TheButtonsStepByATenthWhileTheZoomIsWithinRange) {
  struct Case {
    const char *name;
    double start;
    bool zoomIn;
    std::vector<double> after;  // the zoom after each press
    QString text;               // after the first press
  };
  // A press at 5.0 still steps to 5.1, and the next one changes nothing. Downwards, 0.25 goes to
  // 0.15 and stays there, as a further tenth would give 0.05.
  const Case cases[] = {
      {"in from 1.0", 1.0, true, {1.1, 1.2}, "110%"},
      {"in from 5.0 once", 5.0, true, {5.1, 5.1}, "510%"},
      {"out from 0.2 once", 0.2, false, {0.1, 0.1}, "10%"},
      {"out from 0.25 once", 0.25, false, {0.15, 0.15}, "15%"},
      {"out from 1.0", 1.0, false, {0.9, 0.8}, "90%"},
  };
  showArea();
  ZoomInOut *control = area->zoomControl();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the start afresh, so no case depends on where the previous one ended.
    editor.canvasCommands.zoomInOut(c.start);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      clickOn(c.zoomIn ? control->zoomInRect() : control->zoomOutRect());
      // Tenths have no exact binary form, hence the small tolerance.
      EXPECT_NEAR(editor.zoom(), c.after[i], 1e-12) << "press " << i;
      if (i == 0) {
        EXPECT_EQ(control->shownText(), c.text);
      }
    }
  }
}

TEST_F(ZoomControlTest, EveryButtonZoomRecentresTheLabel) {
  showArea();
  wheel(QPointF(500, 400), QPoint(0, -600));
  // Proves that the wheel really moved the view; otherwise the check after the click would pass
  // even without recentring.
  ASSERT_NE(area->viewTransform(), CanvasViewTransform::centred(1.0, QSizeF(1200, 900)));
  clickOn(area->zoomControl()->zoomInRect());
  EXPECT_EQ(area->viewTransform(), CanvasViewTransform::centred(editor.zoom(), QSizeF(1200, 900)));
  EXPECT_EQ(area->zoomControl()->shownText(), "110%");
}

TEST_F(ZoomControlTest, FitToWindowUsesTheFixedBarsAndTheWindowSize) {
  EXPECT_NEAR(ZoomInOut::fitZoom(QSizeF(1920, 1080), QSizeF(100, 50)), 1.4379, 1e-4);
  EXPECT_NEAR(ZoomInOut::fitZoom(QSizeF(1920, 1080), QSizeF(100, 5000)), 0.16, 1e-12);
  EXPECT_NEAR(ZoomInOut::fitZoom(QSizeF(1920, 1080), QSizeF(2, 2)), 4.0, 1e-12);
  // The same 100 by 50 label and 1920 by 1080 window as in the first fitZoom call above, so the
  // click has to arrive at the same 1.4379.
  ASSERT_TRUE(editor.settingsManager()->updateLabelWidth(100));
  ASSERT_TRUE(editor.settingsManager()->updateLabelHeight(50));
  showArea(QSize(1920, 1080));
  clickOn(area->zoomControl()->textRect());
  EXPECT_NEAR(editor.zoom(), 1.4379, 1e-4);
  // The percentage is rounded, not cut: 143.79 shows as 144.
  EXPECT_EQ(area->zoomControl()->shownText(), "144%");
  EXPECT_EQ(area->viewTransform(), CanvasViewTransform::centred(editor.zoom(), QSizeF(1920, 1080)));
}

TEST_F(ZoomControlTest, TheHandButtonTwiceReturnsTheIconAndThePanMode) {
  showArea();
  ZoomInOut *control = area->zoomControl();
  const QString arrow = control->handIcon();
  EXPECT_TRUE(arrow.endsWith("icon_arrow.svg"));
  clickOn(control->handRect());
  EXPECT_TRUE(editor.cursorChange());
  EXPECT_TRUE(area->isPanMode());
  EXPECT_TRUE(control->handIcon().endsWith("icon_hand.svg"));
  clickOn(control->handRect());
  EXPECT_FALSE(editor.cursorChange());
  EXPECT_FALSE(area->isPanMode());
  EXPECT_EQ(control->handIcon(), arrow);
}

TEST_F(ZoomControlTest, EachRegionFollowsItsOwnHover) {
  showArea();
  ZoomInOut *control = area->zoomControl();
  struct Case {
    QRectF region;
    bool out, text, in, hand;
  };
  // Three flags are expected false in each case, so moving on must also clear the flag of the
  // region hovered before.
  for (const Case &c : {Case{control->zoomOutRect(), true, false, false, false},
                        Case{control->textRect(), false, true, false, false},
                        Case{control->zoomInRect(), false, false, true, false},
                        Case{control->handRect(), false, false, false, true}}) {
    hover(c.region.center());
    EXPECT_EQ(control->zoomOutHovered(), c.out);
    EXPECT_EQ(control->textHovered(), c.text);
    EXPECT_EQ(control->zoomInHovered(), c.in);
    EXPECT_EQ(control->handHovered(), c.hand);
  }
  // The last case left the hand region hovered, so the leave event has a flag to clear.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control, &leave);
  EXPECT_FALSE(control->zoomOutHovered() || control->textHovered() || control->zoomInHovered() ||
               control->handHovered());
}

TEST_F(ZoomControlTest, TheControlSitsInTheBottomLeftCornerAndFollowsZoomFromElsewhere) {
  showArea(QSize(1200, 900));
  ZoomInOut *control = area->zoomControl();
  const QRect pill = control->pillRect().translated(control->pos()).toRect();
  EXPECT_EQ(pill.left(), 55);
  // Uses top plus height because QRect::bottom() is one pixel less; a pill with its top at 810 and
  // a height of 35 ends at 845, which leaves 55.
  EXPECT_EQ(900 - (pill.top() + pill.height()), 55);
  EXPECT_EQ(pill.size(), QSize(125, 35));
  // A zoom set elsewhere (the wheel) shows at once.
  wheel(QPointF(500, 400), QPoint(0, 120), Qt::ControlModifier);
  EXPECT_EQ(control->shownText(), "105%");
}

}  // namespace zoom_control_test
