// The box frame: its touch areas and handles, what its drags report, and its end
// after a cancel.

#include "canvas_frame_support.h"
#include "mobile_label_editor_pages/mobile_canvas_gesture_scope.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace {

// A 20 x 10 mm body at (10, 10) mm, scale 10, selected, unlocked.
MobileResizableWidget boxFrame(FrameHarness &h, double widthMm = 20, double heightMm = 10,
                               double scale = 10) {
  // At the default scale the body covers x 100 to 300 and y 100 to 200 px, with its middle at
  // (200, 150). The drags below start from these points.
  MobileResizableWidget frame;
  frame.widthMm = widthMm;
  frame.heightMm = heightMm;
  frame.leftMm = 10;
  frame.topMm = 10;
  frame.scale = scale;
  frame.isSelected = true;
  frame.enableBodyDrag = true;
  // The child is sized in pixels once, here. A test that changes the frame's width afterwards
  // doesn't resize it.
  frame.child = h.tappableBody(widthMm * scale, heightMm * scale);
  h.bind(frame);
  return frame;
}

// The body corner of a frame at (10, 10) mm, in root points.
QPointF bodyCorner(const MobileResizableWidget &f, bool right, bool bottom) {
  // This is the corner of the unturned body. For a turned frame the shown corner has to be worked
  // out about the centre, as the quarter-turn test does.
  return QPointF((f.leftMm + (right ? f.widthMm : 0)) * f.scale,
                 (f.topMm + (bottom ? f.heightMm : 0)) * f.scale);
}

const QString kBottomRight = QStringLiteral("mobile_resize_corner_bottomRight");

}  // namespace

// The lock wins over the request for side handles: neither corners nor sides are built. The drag
// of 60 px reports nothing, while a tap on the same spot still arrives once.
TEST(MobileResizableFrame, LockedAndSelectedShowsTheBorderAloneAndStillTakesTaps) {
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h);
  frame.isLocked = true;
  frame.showSideHandles = true;
  h.build(frame);
  EXPECT_TRUE(h.root->find(QStringLiteral("mobile_resize_border")));
  EXPECT_FALSE(h.root->find(kBottomRight));
  EXPECT_FALSE(h.root->find(QStringLiteral("mobile_resize_side_top")));
  const QPointF middle(200, 150);
  h.drag(middle, {QPointF(30, 0), QPointF(30, 0)});
  EXPECT_EQ(h.calls.starts, 0);
  EXPECT_TRUE(h.calls.moves.empty());
  h.tap(middle);
  EXPECT_EQ(h.calls.taps, 1);
}

TEST(MobileResizableFrame, TouchAreasOfSmallAndLargeBodies) {
  const struct {
    const char *name;
    double bodyPx;
    bool selected;
    // The body's touch area grows to a minimum of 16 px, or 48 px when selected. From there on it
    // is the body's own size, as at 64 and 100 px.
    double touch;
    // The inward part is half the body but at most 32 px: 2.5 for a body of 5 px, and 32 for both
    // 64 and 100. On the small body this keeps opposite corners from reaching past the middle.
    double cornerExtent;  // outward 32 plus inward
  } cases[] = {
      {"5 px unselected", 5, false, 16, 0},
      {"5 px selected", 5, true, 48, 32 + 2.5},
      {"64 px selected", 64, true, 64, 32 + 32},
      {"100 px selected", 100, true, 100, 32 + 32},
  };
  for (const auto &k : cases) {
    FrameHarness h;
    MobileResizableWidget frame = boxFrame(h, k.bodyPx / 10, k.bodyPx / 10);
    frame.isSelected = k.selected;
    h.build(frame);
    EXPECT_EQ(h.sizeOf(QStringLiteral("mobile_resize_body")), QSizeF(k.touch, k.touch)) << k.name;
    if (k.selected) {
      EXPECT_EQ(h.sizeOf(kBottomRight), QSizeF(k.cornerExtent, k.cornerExtent)) << k.name;
    } else {
      EXPECT_FALSE(h.root->find(kBottomRight)) << k.name;
    }
  }
}

TEST(MobileResizableFrame, CornersLieAboveSidesWhereTheyMeet) {
  FrameHarness h;
  // 80 px sides: the 30 px side handles reach into the 32 px corner areas.
  MobileResizableWidget frame = boxFrame(h, 8, 8);
  frame.showSideHandles = true;
  h.build(frame);
  const QPointF topLeft = bodyCorner(frame, false, false);
  // On a side of 80 px the side handle spans 25 to 55 and the corner area 0 to 32. At 40 only the
  // side is there; at 28 both are, and the corner has to win.
  EXPECT_EQ(h.keyAt(topLeft + QPointF(40, 0)), QStringLiteral("mobile_resize_side_top"));
  EXPECT_EQ(h.keyAt(topLeft + QPointF(28, 0)), QStringLiteral("mobile_resize_corner_topLeft"));
  EXPECT_EQ(h.keyAt(topLeft + QPointF(0, 70)), QStringLiteral("mobile_resize_corner_bottomLeft"));
  // The last handle is the bottom-left corner: on top of every other.
  const CanvasNode *decoration = h.root->find(QStringLiteral("mobile_resize_decoration"));
  ASSERT_TRUE(decoration);
  // Later children lie on top, so the order in which the handles are added decides who takes a
  // touch where they overlap.
  EXPECT_EQ(decoration->children.back()->key, QStringLiteral("mobile_resize_corner_bottomLeft"));
  EXPECT_EQ(toString(CornerPosition::bottomLeft), QStringLiteral("CornerPosition.bottomLeft"));
  EXPECT_EQ(toString(SidePosition::right), QStringLiteral("SidePosition.right"));
}

TEST(MobileResizableFrame, MetricsOfATurnedBody) {
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h, 30, 20, 4);
  frame.rotation = 30;
  frame.origin = QPointF(40, 40);
  h.build(frame);
  // The body is 120 x 80 px. Turned by 30 degrees it needs 120 cos 30 + 80 sin 30 = 143.923 px in
  // width and 129.282 in height, and a margin of 40 px on either side adds 80 to both.
  EXPECT_NEAR(h.root->size.width(), 223.923, 0.001);
  EXPECT_NEAR(h.root->size.height(), 209.282, 0.001);
  // Step 2: the unturned body lies at origin + (left, top) x scale.
  EXPECT_NEAR(h.root->offset.x(), 40 - 40 + 10 * 4 - (143.923 - 120) / 2, 0.001);
  EXPECT_NEAR(h.root->offset.y(), 40 - 40 + 10 * 4 - (129.282 - 80) / 2, 0.001);
}

TEST(MobileResizableFrame, CornerDragReportsSizeThenTheAnchoredTopLeft) {
  const struct {
    const char *name;
    bool keepAspect;
    // The two steps add up to 50 x 20 px, which is 5 x 2 mm, so the free size is 25 x 12. Keeping
    // proportions gives one factor, the free size projected on the starting one: (25 x 20 + 12 x
    // 10) / (20² + 10²) = 1.24.
    QSizeF size;
  } cases[] = {{"free", false, QSizeF(25, 12)}, {"keep aspect", true, QSizeF(24.8, 12.4)}};
  for (const auto &k : cases) {
    FrameHarness h;
    MobileResizableWidget frame = boxFrame(h);
    frame.keepAspectRatio = k.keepAspect;
    h.build(frame);
    h.drag(bodyCorner(frame, true, true), {QPointF(25, 10), QPointF(25, 10)});
    ASSERT_FALSE(h.calls.resizes.empty()) << k.name;
    EXPECT_NEAR(h.calls.resizes.back().width(), k.size.width(), 1e-9) << k.name;
    EXPECT_NEAR(h.calls.resizes.back().height(), k.size.height(), 1e-9) << k.name;
    // The opposite corner is the anchor, so dragging the bottom right reports the unchanged
    // top-left of 10, 10.
    EXPECT_NEAR(h.calls.moves.back().x(), 10, 1e-9) << k.name;
    EXPECT_NEAR(h.calls.moves.back().y(), 10, 1e-9) << k.name;
    EXPECT_EQ(h.calls.starts, 1);
    EXPECT_EQ(h.calls.ends, 1);
  }
}

TEST(MobileResizableFrame, TurnedShapeKeepsItsOwnTopLeftCorner) {
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h);
  frame.rotation = 90;
  h.build(frame);
  // The shape's own top-left corner on the label, before and after.
  const auto ownTopLeft = [](double left, double top, double w, double hh) {
    const QPointF centre(left + w / 2, top + hh / 2);
    return centre + QPointF(hh / 2, -w / 2);  // (-w/2, -h/2) turned by 90 degrees
  };
  const QPointF before = ownTopLeft(10, 10, 20, 10);
  // The corner where it shows: the body's bottom-right turned about its centre.
  const QPointF centre(200, 150);
  const QPointF shown = centre + QPointF(-50, 100);  // (100, 50) turned by 90 degrees
  const auto handle = h.centreOf(kBottomRight);
  ASSERT_TRUE(handle);
  EXPECT_EQ(h.keyAt(shown), kBottomRight);
  // On the quarter-turned shape its width runs down the screen and its height to the left. 30 px
  // down therefore adds 3 mm of width, and 20 px to the left adds 2 mm of height.
  h.drag(shown, {QPointF(-20, 30)});
  ASSERT_FALSE(h.calls.resizes.empty());
  const QSizeF size = h.calls.resizes.back();
  EXPECT_NEAR(size.width(), 23, 1e-9);
  EXPECT_NEAR(size.height(), 12, 1e-9);
  // The left and top describe the unturned box, so they must change for the shown corner to stay.
  // With 23 x 12 mm they become 7.5 and 10.5: centre (19, 16.5) plus (6, -11.5) is (25, 5) again.
  const QPointF after =
      ownTopLeft(h.calls.moves.back().x(), h.calls.moves.back().y(), size.width(), size.height());
  EXPECT_NEAR(after.x(), before.x(), 1e-9);
  EXPECT_NEAR(after.y(), before.y(), 1e-9);
}

TEST(MobileResizableFrame, KeepAspectStopsAtTheMinimumFactor) {
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h, 2, 1);
  frame.keepAspectRatio = true;
  frame.minWidthMm = 1;
  h.build(frame);
  // Far inward: the factor stops at max(1 / 2, 0.351 / 1) = 0.5.
  h.drag(bodyCorner(frame, true, true), {QPointF(-300, -300)});
  ASSERT_FALSE(h.calls.resizes.empty());
  EXPECT_DOUBLE_EQ(h.calls.resizes.back().width(), 1);
  EXPECT_DOUBLE_EQ(h.calls.resizes.back().height(), 0.5);
  // A start below the minimum: the factor cannot go below 1.
  FrameHarness small;
  // The width of 0.5 is already under the minimum of 1, which would ask for a factor of 2. Capping
  // the lower limit at 1 keeps the body from jumping to twice its size when it is touched; it can
  // still be dragged larger.
  MobileResizableWidget tiny = boxFrame(small, 0.5, 0.2);
  tiny.keepAspectRatio = true;
  tiny.minWidthMm = 1;
  small.build(tiny);
  small.drag(bodyCorner(tiny, true, true), {QPointF(-30, -30)});
  ASSERT_FALSE(small.calls.resizes.empty());
  EXPECT_DOUBLE_EQ(small.calls.resizes.back().width(), 0.5);
  small.calls = {};
  small.drag(bodyCorner(tiny, true, true), {QPointF(30, 30)});
  EXPECT_GT(small.calls.resizes.back().width(), 0.5);
}

TEST(MobileResizableFrame, QuarterTurnedViewTurnsThePointerBack) {
  FrameHarness h;
  QWidget holder;
  MobileCanvasGestureScope::install(&holder, {1, true});
  MobileResizableWidget frame = boxFrame(h);
  // The frame learns of the turned view through this widget, so the scope has to be installed on
  // it before the build.
  frame.scopeContext = &holder;
  h.build(frame);
  // 10 px up on the screen is (-10 / scale, 0) mm on the label: the width shrinks by 1.
  const QPointF corner = bodyCorner(frame, true, true);
  h.recognizer.down(h.root, corner, corner);
  h.recognizer.move(corner + QPointF(0, -15), corner + QPointF(0, -15));
  // Positions are absolute, so the size follows the last one. The result is 20 - 1 = 19 mm, not
  // the 17.5 that adding both moves would give.
  h.recognizer.move(corner + QPointF(0, -10), corner + QPointF(0, -10));
  ASSERT_FALSE(h.calls.resizes.empty());
  EXPECT_DOUBLE_EQ(h.calls.resizes.back().width(), 19);
  EXPECT_DOUBLE_EQ(h.calls.resizes.back().height(), 10);
}

TEST(MobileResizableFrame, EndAfterCancelComesOneFrameLaterUnlessANewGestureStarted) {
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h);
  h.build(frame);
  const QPointF corner = bodyCorner(frame, true, true);
  // An end: at once.
  h.drag(corner, {QPointF(20, 0)});
  EXPECT_EQ(h.calls.ends, 1);
  // A cancel alone: one end, one frame later.
  h.drag(corner, {QPointF(20, 0)}, false);
  h.recognizer.cancel();
  EXPECT_EQ(h.calls.ends, 1);
  h.frames->pump();
  EXPECT_EQ(h.calls.ends, 2);
  // A second frame adds nothing: the deferred end runs once and is then gone.
  h.frames->pump();
  EXPECT_EQ(h.calls.ends, 2);
  // A cancel followed at once by a new start: no end for the first.
  h.drag(corner, {QPointF(20, 0)}, false);
  h.recognizer.cancel();
  h.drag(corner, {QPointF(20, 0)}, false);
  h.frames->pump();
  // A late end for the first gesture would fall in the middle of the second, whose start has
  // already been reported.
  EXPECT_EQ(h.calls.ends, 2);
  h.recognizer.up(corner, corner);
  EXPECT_EQ(h.calls.ends, 3);
  // The frame gone before the frame is drawn: no end.
  h.drag(corner, {QPointF(20, 0)}, false);
  h.recognizer.cancel();
  // Drops the gesture states from the table, as happens when a frame is no longer shown. The end
  // that was waiting must not run after that.
  h.table.retain([](const void *) { return false; });
  h.frames->pump();
  EXPECT_EQ(h.calls.ends, 3);
}

TEST(MobileResizableFrame, WidthSnapperOnlyForWidthChangingDrags) {
  const struct {
    const char *name;
    // A result of 0 means no snapping, so the free width of 20 + 5 = 25 stands. Any snapped width
    // is still held to the minimum: 0.1 becomes 3.
    double snapped;
    double width;
  } cases[] = {{"snapper returns 0: unsnapped", 0, 25}, {"under the minimum: the minimum", 0.1, 3}};
  for (const auto &k : cases) {
    FrameHarness h;
    MobileResizableWidget frame = boxFrame(h);
    frame.minWidthMm = 3;
    frame.showSideHandles = true;
    frame.snapWidthMm = [&h, &k](double) {
      ++h.calls.snaps;
      return k.snapped;
    };
    h.build(frame);
    h.drag(bodyCorner(frame, true, true), {QPointF(25, 10), QPointF(25, 10)});
    EXPECT_DOUBLE_EQ(h.calls.resizes.back().width(), k.width) << k.name;
    EXPECT_GT(h.calls.snaps, 0) << k.name;
    // Top and bottom drags never ask the snapper, even keeping proportions.
    h.calls = {};
    // The middle of the bottom side at (200, 200) px, where its handle sits. The frame isn't
    // updated from the reported sizes, so this drag starts from 20 x 10 mm again.
    const QPointF bottomMiddle((10 + 10) * 10, (10 + 10) * 10);
    h.drag(bottomMiddle, {QPointF(0, 15), QPointF(0, 15)});
    EXPECT_EQ(h.calls.snaps, 0) << k.name;
    EXPECT_DOUBLE_EQ(h.calls.resizes.back().height(), 13) << k.name;
    frame.keepAspectRatio = true;
    h.build(frame);
    h.calls = {};
    h.drag(bottomMiddle, {QPointF(0, 15), QPointF(0, 15)});
    EXPECT_EQ(h.calls.snaps, 0) << k.name << ", keeping proportions";
    // The height grows from 10 to 13 mm, a factor of 1.3, and the width follows to 20 x 1.3.
    EXPECT_DOUBLE_EQ(h.calls.resizes.back().width(), 26) << k.name << ": the width follows, unsnapped";
  }
  // The snapper works on the bars' width at the start.
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h);
  double asked = 0;
  frame.snapBaseWidthMm = [] { return std::optional<double>(16); };
  frame.snapWidthMm = [&asked](double w) {
    asked = w;
    return w;
  };
  h.build(frame);
  h.drag(bodyCorner(frame, true, true), {QPointF(25, 0), QPointF(25, 0)});
  // The drag of 5 mm is added to the 16 mm base and not to the frame's 20 mm, so the snapper is
  // asked about 21 and not 25.
  EXPECT_DOUBLE_EQ(asked, 21);
}

TEST(MobileResizableFrame, BodyDragReportsEachStep) {
  FrameHarness h;
  MobileResizableWidget frame = boxFrame(h);
  h.build(frame);
  h.drag(QPointF(200, 150), {QPointF(15, 0), QPointF(5, 10)});
  // Without onDragDelta: the top-left moved by each step's own delta.
  ASSERT_EQ(h.calls.moves.size(), 2u);
  EXPECT_EQ(h.calls.moves[0], QPointF(11.5, 10));
  // The step is added to the frame's current position, which is still (10, 10) because the frame
  // wasn't rebuilt. An owner has to build with the reported position between steps, or the earlier
  // ones are lost.
  EXPECT_EQ(h.calls.moves[1], QPointF(10.5, 11));
  // Once this callback is set it takes the place of the move report: the step arrives as
  // millimetres, and no new top-left is sent.
  frame.onDragDelta = [&h](double dx, double dy) { h.calls.deltas.emplace_back(dx, dy); };
  h.calls = {};
  h.build(frame);
  h.drag(QPointF(200, 150), {QPointF(15, 0)});
  EXPECT_EQ(h.calls.deltas, std::vector<QPointF>{QPointF(1.5, 0)});
  EXPECT_TRUE(h.calls.moves.empty());
}

TEST(MobileResizableFrame, NonFiniteBoxPaintsNothingAndTakesNoTouch) {
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    FrameHarness h;
    MobileResizableWidget frame = boxFrame(h);
    frame.widthMm = bad;
    h.build(frame);
    // The build still returns a root, so callers need no null check here, but there is nothing
    // under it to paint or touch.
    EXPECT_TRUE(h.root->children.empty());
    EXPECT_TRUE(CanvasNode::hitTestRoot(h.root, QPointF(0, 0)).empty());
  }
}
