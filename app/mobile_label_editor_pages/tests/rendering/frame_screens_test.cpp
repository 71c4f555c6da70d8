// The frames as they show, each on a phone-sized scene: selected at 0 and 30 degrees,
// locked, with and without side handles; a selected turned line and a short one.

#include "canvas_frame_support.h"
#include "testing/saved_screens.h"

#include <QFont>
#include <QPainter>

namespace {

// Paints selected and locked frames, and line frames, onto a white phone-sized image, looks up
// their handles by id and saves the picture for viewing. The test builds a widget into a node
// tree, and Scene paints that tree through the node's own transform to its parent. Frames are
// placed in millimetres but captions in pixels, so caption positions are multiplied by the scale
// of 8 px per mm.
constexpr double kSceneScale = 8;

std::shared_ptr<CanvasNode> greyBody(double widthPx, double heightPx, double rotation) {
  auto body = std::make_shared<CanvasNode>();
  body->size = QSizeF(widthPx, heightPx);
  body->rotationDeg = rotation;
  body->paintSelf = [](QPainter &p, QSizeF size) {
    p.fillRect(QRectF(QPointF(0, 0), size), QColor(0xDD, 0xE3, 0xEA));
  };
  return body;
}

// A scene of 390 x 844 with captions.
struct Scene {
  // Must stay declared before painter: members are constructed in this order and destroyed in
  // reverse, so the painter starts on an existing image and is gone before it.
  QImage image{390, 844, QImage::Format_ARGB32};
  QPainter painter;
  Scene() : painter(&image) {
    image.fill(Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
  }
  void caption(QPointF at, const QString &text) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawText(at, text);
  }
  void draw(const std::shared_ptr<CanvasNode> &node) {
    painter.save();
    // The true multiplies the node's transform onto the current one instead of replacing it.
    // Without the save and restore around it, the next caption or node would be moved and turned
    // too.
    painter.setTransform(node->toParent(), true);
    node->paint(painter);
    painter.restore();
  }
};

MobileResizableWidget sceneFrame(double leftMm, double topMm, double rotation, bool locked, bool sides) {
  MobileResizableWidget frame;
  frame.widthMm = 16;
  frame.heightMm = 9;
  frame.leftMm = leftMm;
  frame.topMm = topMm;
  frame.scale = kSceneScale;
  frame.isSelected = true;
  frame.isLocked = locked;
  frame.showSideHandles = sides;
  frame.rotation = rotation;
  frame.enableBodyDrag = true;
  // The child is sized in pixels while the frame takes millimetres: 16 x 9 mm becomes 128 x 72 px.
  frame.child = greyBody(16 * kSceneScale, 9 * kSceneScale, rotation);
  return frame;
}

}  // namespace

TEST(CanvasFrameScreens, BoxFramesAsTheyShow) {
  Scene scene;
  FrameHarness h;
  const struct {
    const char *caption;
    double left;
    double top;
    double rotation;
    bool locked;
    bool sides;
  } frames[] = {
      {"selected, 0 degrees, side handles", 4, 4, 0, false, true},
      {"selected, 30 degrees, side handles", 24, 24, 30, false, true},
      {"selected, no side handles", 4, 48, 0, false, false},
      {"locked and selected", 24, 72, 0, true, true},
  };
  for (const auto &f : frames) {
    auto node =
        sceneFrame(f.left, f.top, f.rotation, f.locked, f.sides).build(h.table, std::make_shared<int>(0));
    scene.draw(node);
    // The turned frame gets 5 mm of clearance instead of 1.5: its caption is at y = (24 - 5) * 8 =
    // 152 px, the first one at (4 - 1.5) * 8 = 20 px.
    scene.caption(QPointF(f.left * kSceneScale, (f.top - (f.rotation != 0 ? 5 : 1.5)) * kSceneScale),
                  QString::fromUtf8(f.caption));
    // Locked: the border alone.
    EXPECT_EQ(node->find(QStringLiteral("mobile_resize_corner_topLeft")) == nullptr, f.locked) << f.caption;
  }
  scene.painter.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene.image, QStringLiteral("mobile_resizable_widget")));
}

TEST(CanvasFrameScreens, LineFramesAsTheyShow) {
  Scene scene;
  FrameHarness h;
  MobileLineResizableWidget line;
  line.xMm = 24;
  line.yMm = 24;
  // 240 px at this scale, long enough for the drag bar.
  line.lengthMm = 30;
  line.rotation = 30;
  line.thicknessMm = 0.6;
  line.scale = kSceneScale;
  line.isSelected = true;
  line.paintLine = true;
  const auto turned = line.build(h.table, std::make_shared<int>(0));
  scene.draw(turned);
  scene.caption(QPointF(4 * kSceneScale, 10 * kSceneScale), QStringLiteral("selected line, 30 degrees"));
  // The same widget is changed and built a second time; the first tree is already painted, and
  // both are searched below.
  line.yMm = 60;
  line.rotation = 0;
  line.lengthMm = 5.5;  // 44 px: no bar
  const auto shortLine = line.build(h.table, std::make_shared<int>(0));
  scene.draw(shortLine);
  scene.caption(QPointF(4 * kSceneScale, 55 * kSceneScale), QStringLiteral("short line: no bar"));
  EXPECT_TRUE(turned->find(QStringLiteral("mobile_line_drag_bar")));
  EXPECT_FALSE(shortLine->find(QStringLiteral("mobile_line_drag_bar")));
  scene.painter.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene.image, QStringLiteral("mobile_line_resizable_widget")));
}
