// The line frame's handles and drags, and where rectangles and ellipses take touches.

#include "canvas_frame_support.h"
#include "mobile_label_editor_pages/rendering/mobile_shape_hit_test.h"

#include <cmath>

namespace {

// A horizontal line of 10 mm centred at (20, 20) mm, scale 10, selected.
MobileLineResizableWidget lineFrame(FrameHarness &h, double lengthMm = 10, double rotation = 0) {
  // The x and y are the line's centre, so with the defaults it runs from x 150 to 250 px at y 200.
  // The pixel positions in the tests below rest on these figures.
  MobileLineResizableWidget frame;
  frame.xMm = 20;
  frame.yMm = 20;
  frame.lengthMm = lengthMm;
  frame.rotation = rotation;
  frame.thicknessMm = 0.5;
  frame.isSelected = true;
  frame.scale = 10;
  frame.paintLine = true;
  h.bind(frame);
  return frame;
}

// Node keys: the tests find a handle by its key and compare the key on top at a point with it.
const QString kStart = QStringLiteral("mobile_line_endpoint_start");
const QString kEnd = QStringLiteral("mobile_line_endpoint_end");
const QString kBar = QStringLiteral("mobile_line_drag_bar");

}  // namespace

// The bar needs more than 48 px of line: 4.8 mm at scale 10 is exactly 48 px and gets none. The
// ends don't depend on the bar, so 20 px outwards still makes 4.8 + 2 = 6.8 mm.
TEST(MobileLineFrame, ShortLineHasNoBarButItsEndsStillDrag) {
  FrameHarness h;
  h.build(lineFrame(h, 4.8));
  EXPECT_FALSE(h.root->find(kBar));
  ASSERT_TRUE(h.centreOf(kEnd));
  h.drag(*h.centreOf(kEnd), {QPointF(20, 0)});
  ASSERT_EQ(h.calls.transforms.size(), 1u);
  EXPECT_NEAR(h.calls.transforms[0][2], 6.8, 1e-9);
  // 48.1 px: a bar.
  FrameHarness longer;
  longer.build(lineFrame(longer, 4.81));
  EXPECT_TRUE(longer.root->find(kBar));
}

// The other end stays put while one is dragged. The start is at (15, 20) mm and the end goes from
// (25, 20) to (25, 30), so the centre becomes (20, 25), the length the root of 10² + 10², and the
// angle 45 degrees.
TEST(MobileLineFrame, EndDraggedDownByTheLengthTurnsTheLineTo45Degrees) {
  FrameHarness h;
  h.build(lineFrame(h));
  const QPointF end = *h.centreOf(kEnd);
  EXPECT_EQ(end, QPointF(250, 200));
  h.recognizer.down(h.root, end, end);
  h.recognizer.move(end + QPointF(0, 100), end + QPointF(0, 100));
  ASSERT_EQ(h.calls.transforms.size(), 1u);
  const auto &t = h.calls.transforms[0];
  EXPECT_NEAR(t[0], 20, 1e-9);
  EXPECT_NEAR(t[1], 25, 1e-9);
  EXPECT_NEAR(t[2], 10 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(t[3], 45, 1e-9);
  // The release is back at the starting point, yet the test expects one start and one end for the
  // whole gesture.
  h.recognizer.up(end, end);
  EXPECT_EQ(h.calls.starts, 1);
  EXPECT_EQ(h.calls.ends, 1);
}

// An update that would leave less than 1 mm is not reported at all, rather than being clamped to 1
// mm. The line therefore keeps the last length that was reported.
TEST(MobileLineFrame, UpdatesShorterThanOneMillimetreAreDropped) {
  FrameHarness h;
  MobileLineResizableWidget frame = lineFrame(h);
  h.build(frame);
  const QPointF end = *h.centreOf(kEnd);
  // Towards the start: 5 mm, then 9.5 mm (0.5 mm left: dropped).
  h.recognizer.down(h.root, end, end);
  h.recognizer.move(end + QPointF(-50, 0), end + QPointF(-50, 0));
  ASSERT_EQ(h.calls.transforms.size(), 1u);
  EXPECT_NEAR(h.calls.transforms[0][2], 5, 1e-9);
  // The result is fed back as an owner of the line would do it: the centre moves from 20 to 17.5
  // mm. The rebuild falls in the middle of the drag, which has to carry on across it.
  frame.xMm = h.calls.transforms[0][0];
  frame.lengthMm = 5;
  h.build(frame);
  // The offset still counts from the point of the first touch: 95 px is 9.5 mm off the original 10
  // mm, not off the rebuilt 5 mm.
  h.recognizer.move(end + QPointF(-95, 0), end + QPointF(-95, 0));
  EXPECT_EQ(h.calls.transforms.size(), 1u);
  h.recognizer.up(end, end);
}

// A locked line keeps its handles in the tree, unlike the locked box frame, which drops them. Only
// the reports are missing: no start, no transform and no delta.
TEST(MobileLineFrame, LockedShowsHandlesAndStartsNoDrag) {
  FrameHarness h;
  MobileLineResizableWidget frame = lineFrame(h);
  frame.isLocked = true;
  h.build(frame);
  ASSERT_TRUE(h.centreOf(kEnd));
  EXPECT_TRUE(h.root->find(kBar));
  h.drag(*h.centreOf(kEnd), {QPointF(0, 40)});
  h.drag(*h.centreOf(kBar), {QPointF(0, 40)});
  EXPECT_EQ(h.calls.starts, 0);
  EXPECT_TRUE(h.calls.transforms.empty());
  EXPECT_TRUE(h.calls.deltas.empty());
  // They still absorb the touch.
  EXPECT_EQ(h.keyAt(*h.centreOf(kEnd)), kEnd);
}

// Turned by 180 degrees about (20, 20) mm, the start lies at x 25 mm and the end at 15. The bar
// reports its steps in the label's axes, so 20 px to the right stays (+2, 0) mm although the line
// points left.
TEST(MobileLineFrame, HalfTurnPutsStartOnTheRightAndTheBarMovesTheLine) {
  FrameHarness h;
  h.build(lineFrame(h, 10, 180));
  EXPECT_GT(h.centreOf(kStart)->x(), h.centreOf(kEnd)->x());
  h.drag(*h.centreOf(kBar), {QPointF(20, 0), QPointF(0, 10)});
  EXPECT_EQ(h.calls.deltas, (std::vector<QPointF>{QPointF(2, 0), QPointF(0, 1)}));
}

TEST(MobileLineFrame, UnselectedLineIsPaintedAloneInItsMargin) {
  FrameHarness h;
  MobileLineResizableWidget frame = lineFrame(h);
  frame.isSelected = false;
  h.build(frame);
  EXPECT_FALSE(h.root->find(kStart));
  EXPECT_FALSE(h.root->find(kBar));
  // The line's 100 px plus a margin of 30 px on either side; the height is the two margins alone,
  // so the thickness of 5 px adds nothing. The offset is the line's left end, (150, 200), less
  // that margin.
  EXPECT_EQ(h.root->size, QSizeF(100 + 60, 60));
  EXPECT_EQ(h.root->offset, QPointF(150 - 30, 200 - 30));
  // The painted line takes no touches.
  EXPECT_TRUE(CanvasNode::hitTestRoot(h.root, QPointF(200, 200)).empty());
}

// Unfilled shapes are hit in a band along the edge that is wider than a thin stroke. In the 8 x 8
// box a band of 3.5 px leaves a gap from 3.5 to 4.5, so the centre misses; a band of 4 px from
// both sides closes it.
TEST(MobileShapeHitTest, BandsFillsAndEllipses) {
  using G = MobileShapeHitGeometry;
  const struct {
    const char *name;
    G geometry;
    bool filled;
    QPointF point;
    // The box is half open: x = 100 misses a width of 100. An empty box therefore doesn't contain
    // even its own corner (0, 0).
    QSizeF size;
    // A radius of 500 on 100 x 60 is cut to 30. The point (2, 2) is then about 39.6 px from the
    // corner's centre (30, 30) and falls outside, while (50, 1) lies under the straight top side.
    double radius;
    double stroke;
    bool hit;
  } cases[] = {
      {"unfilled band 4 px: on it", G::rectangle, false, QPointF(2, 30), QSizeF(100, 60), 0, 2, true},
      {"unfilled band 4 px: inside", G::rectangle, false, QPointF(50, 30), QSizeF(100, 60), 0, 2, false},
      {"right edge is outside", G::rectangle, false, QPointF(100, 30), QSizeF(100, 60), 0, 2, false},
      {"filled: inside", G::rectangle, true, QPointF(50, 30), QSizeF(100, 60), 0, 2, true},
      {"stroke 0 is 1 px: band 3.5", G::rectangle, false, QPointF(3.4, 30), QSizeF(100, 60), 0, 0, true},
      {"stroke 0 is 1 px: beyond 3.5", G::rectangle, false, QPointF(3.6, 30), QSizeF(100, 60), 0, 0, false},
      {"negative stroke: band 3.5", G::rectangle, false, QPointF(3.6, 30), QSizeF(100, 60), 0, -4, false},
      {"20 px stroke: band 20", G::rectangle, false, QPointF(19.9, 30), QSizeF(100, 60), 0, 20, true},
      {"20 px stroke: beyond 20", G::rectangle, false, QPointF(20.1, 30), QSizeF(100, 60), 0, 20, false},
      {"8 x 8, 1 px: centre", G::rectangle, false, QPointF(4, 4), QSizeF(8, 8), 0, 1, false},
      {"8 x 8, 2 px: centre", G::rectangle, false, QPointF(4, 4), QSizeF(8, 8), 0, 2, true},
      {"filled ellipse: centre", G::ellipse, true, QPointF(50, 25), QSizeF(100, 50), 0, 1, true},
      {"filled ellipse: box corner", G::ellipse, true, QPointF(2, 2), QSizeF(100, 50), 0, 1, false},
      {"unfilled ellipse: just inside", G::ellipse, false, QPointF(1, 25), QSizeF(100, 50), 0, 1, true},
      {"unfilled ellipse: centre", G::ellipse, false, QPointF(50, 25), QSizeF(100, 50), 0, 1, false},
      {"oversized radius is half the side", G::roundedRectangle, true, QPointF(2, 2), QSizeF(100, 60), 500, 1,
       false},
      {"oversized radius: the side middle", G::roundedRectangle, true, QPointF(50, 1), QSizeF(100, 60), 500,
       1, true},
      {"zero box", G::rectangle, true, QPointF(0, 0), QSizeF(0, 0), 0, 1, false},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(mobileShapeGeometryHitTest(k.geometry, k.filled, k.point, k.size, k.radius, k.stroke), k.hit)
        << k.name;
  }
  EXPECT_EQ(toString(G::roundedRectangle), QStringLiteral("MobileShapeHitGeometry.roundedRectangle"));
}

// The touch has to be turned back into the body's axes before the ellipse is tested, since the
// shape test itself knows no rotation.
TEST(MobileShapeHitTest, WrappedTurnedBodyIsTestedInItsOwnAxes) {
  auto body = std::make_shared<CanvasNode>();
  body->size = QSizeF(100, 20);
  body->offset = QPointF(50, 50);
  body->rotationDeg = 90;
  body->behavior = CanvasNode::HitBehavior::opaque;
  body->onTap = [](QPointF) {};
  auto root = std::make_shared<CanvasNode>();
  root->size = QSizeF(300, 300);
  root->children.push_back(MobileShapeHitTestWidget{MobileShapeHitGeometry::ellipse, true, 1, 0}.wrap(body));
  // Turned upright about (100, 60): the ellipse stands from y 10 to 110.
  EXPECT_FALSE(CanvasNode::hitTestRoot(root, QPointF(100, 105)).empty());
  // The point (140, 60) lies inside the box as it was before turning, x 50 to 150 and y 50 to 70,
  // so a test that ignored the rotation would report a hit here.
  EXPECT_TRUE(CanvasNode::hitTestRoot(root, QPointF(140, 60)).empty());
}
