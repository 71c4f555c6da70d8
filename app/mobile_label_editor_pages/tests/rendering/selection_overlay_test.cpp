// The selection layer above the canvas: which frames it holds, where they lie, which
// handles each kind gets, and what a handle drag does to the document.

#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/rendering/canvas_node.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_selection_overlay.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Builds the selection layer for a 60 x 40 mm label at 10 px per mm and checks the resulting node
// tree without a window. Tests change the document or the editing state through the controller,
// call build() to remake the tree in root, then look nodes up by key or run gestures on them.
// count() and boxOf() read root, so build() has to come first and again after a change. The global
// printer settings are replaced for each test and restored afterwards.
class SelectionOverlay : public testing::Test {
 protected:
  using Controller = MobileLabelContentEditorController;
  static constexpr double kScale = 10;
  static constexpr double kMargin = MobileCanvasSelectionOverlay::kMarginPx;

  SelectionOverlay() {
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
    // The scheduler already exists here, since member initialisers run before the constructor's
    // body, even for members declared below the controller.
    controller.setFrameScheduler(frames);
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
  }
  ~SelectionOverlay() override { globals::printerSeries = savedSeries; }

  static MobileShapePtr shape(MobileShapeType type, double x, double y, double width, double height) {
    // x and y are the shape's centre: a 10 x 6 mm shape at (20, 15) spans 15 to 25 mm across and
    // 12 to 18 mm down.
    return std::make_shared<MobileShape>(type, x, y, width, height);
  }
  std::shared_ptr<CanvasNode> build() { return root = overlay.build(kScale); }
  int count(const QString &key) const { return countIn(*root, key); }
  static int countIn(const CanvasNode &node, const QString &key) {
    // Counts through the whole subtree, this node included, so a key used twice is reported as 2.
    // Null children add nothing.
    int n = node.key == key ? 1 : 0;
    for (const auto &child : node.children) {
      n += child ? countIn(*child, key) : 0;
    }
    return n;
  }
  // A node's box in overlay pixels (its own axes unturned).
  QRectF boxOf(const QString &key) const {
    QTransform rootToLocal;
    const CanvasNode *node = root->find(key);
    if (!node || !root->transformTo(key, rootToLocal)) {
      // A missing node gives a null rectangle, which fails a comparison with a real box instead of
      // crashing the test.
      return {};
    }
    // The transform leads from the root into the node, so it is inverted to bring the node's box
    // out. For a turned node mapRect returns the enclosing upright rectangle.
    return rootToLocal.inverted().mapRect(QRectF(QPointF(0, 0), node->size));
  }
  // A drag in overlay pixels from a keyed node's centre.
  void dragFrom(const QString &key, QPointF by, int steps = 4) {
    const QPointF from = boxOf(key).center();
    CanvasGestureRecognizer recognizer;
    // With almost no slop even the first small step counts as a drag, so the outcome follows from
    // the distance alone.
    recognizer.slop = 0.001;
    // A failed assertion here leaves this helper but not the calling test, which carries on with
    // its own checks.
    ASSERT_TRUE(recognizer.down(root, from, from)) << key.toStdString();
    for (int i = 1; i <= steps; ++i) {
      // Each point is worked out from the start, not added to the last one, so the final step
      // lands exactly on the full distance.
      const QPointF at = from + by * i / steps;
      recognizer.move(at, at);
      build();  // the page rebuilds after every update
    }
    recognizer.up(from + by, from + by);
  }

  nlohmann::ordered_json savedSeries;
  Controller controller;
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  // Takes a reference to the controller, which must therefore be declared above it.
  MobileCanvasSelectionOverlay overlay{controller};
  std::shared_ptr<CanvasNode> root;
};

TEST_F(SelectionOverlay, TheOverlayBoxIsTheLabelAndItsMarginAndAFrameSitsAtTheLabelPlace) {
  auto box = shape(MobileShapeType::rect, 20, 15, 10, 6);
  controller.document().setShapes({box});
  build();
  // The label is 600 x 400 px, and the layer is 80 px larger each way to leave space for handles
  // around it.
  EXPECT_EQ(root->size, QSizeF(60 * kScale + 80, 40 * kScale + 80));
  EXPECT_TRUE(root->children.empty());  // nothing selected

  controller.editing().setSelectedShapeIndex(0);
  build();
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(boxOf(QStringLiteral("mobile_resize_body")),
            QRectF(kMargin + 15 * kScale, kMargin + 12 * kScale, 10 * kScale, 6 * kScale));
  // Its body lets touches through to the content beneath: nothing here claims them.
  CanvasGestureRecognizer recognizer;
  const QPointF middle(kMargin + 20 * kScale, kMargin + 15 * kScale);
  EXPECT_FALSE(recognizer.down(root, middle, middle));
  // A handle beyond the label's edge is still reachable.
  box->x = 4;
  box->y = 3;
  // The shape was changed through its pointer, behind the document's back, so the document is told
  // before the tree is rebuilt.
  controller.document().refreshShapes();
  build();
  const QRectF corner = boxOf(QStringLiteral("mobile_resize_corner_topLeft"));
  // The box now starts at 4 - 5 = -1 mm, left of the label, and its corner handle reaches into the
  // margin.
  EXPECT_LT(corner.left(), kMargin);
  EXPECT_TRUE(recognizer.down(root, corner.topLeft() + QPointF(2, 2), corner.topLeft()));
  // The touch was claimed by the handle, so it is ended here without a drag.
  recognizer.cancel();

  controller.editing().setIsMultiTouchActive(true);
  build();
  EXPECT_TRUE(root->children.empty());  // a pinch hides the frames
}

TEST_F(SelectionOverlay, MultiSelectionGivesReadOnlyFramesOfTheVisibleMembersOnly) {
  auto hidden = shape(MobileShapeType::rect, 40, 20, 8, 8);
  hidden->isVisible = false;
  auto line = shape(MobileShapeType::line, 30, 30, 20, 0.5);
  controller.document().setShapes({shape(MobileShapeType::rect, 10, 10, 8, 8), hidden, line});
  controller.editing().setIsMultiSelectMode(true);
  // Index 1 is hidden and index 7 lies beyond the three shapes. Both must be skipped without an
  // error, which leaves two frames.
  controller.editing().setMultiSelectedIndices({0, 1, 2, 7});
  build();
  ASSERT_EQ(root->children.size(), 2u);
  // The one border belongs to the rectangle. The line is shown by its end points instead.
  EXPECT_EQ(count(QStringLiteral("mobile_resize_border")), 1);
  EXPECT_EQ(count(QStringLiteral("mobile_resize_corner_topLeft")), 0);
  EXPECT_EQ(count(QStringLiteral("mobile_resize_side_top")), 0);
  // The line's end points show, but take no gestures.
  ASSERT_EQ(count(QStringLiteral("mobile_line_endpoint_end")), 1);
  const QPointF end = boxOf(QStringLiteral("mobile_line_endpoint_end")).center();
  CanvasGestureRecognizer recognizer;
  EXPECT_FALSE(recognizer.down(root, end, end));
}

TEST_F(SelectionOverlay, HandlesByKind) {
  struct Case {
    const char *name;
    std::function<void(MobileShape &)> set;
    MobileShapeType type;
    bool sides;
    bool corners;
  };
  const std::vector<Case> cases = {
      {"rectangle", [](MobileShape &) {}, MobileShapeType::rect, true, true},
      {"single-line text", [](MobileShape &s) { s.isMultiLine = false; }, MobileShapeType::text, false, true},
      {"multi-line text", [](MobileShape &s) { s.isMultiLine = true; }, MobileShapeType::text, true, true},
      {"QR code", [](MobileShape &) {}, MobileShapeType::qrCode, false, true},
      {"PDF417", [](MobileShape &) {}, MobileShapeType::pdf417, false, true},
      {"linear barcode", [](MobileShape &) {}, MobileShapeType::barcode, true, true},
      {"image keeping its proportions",
       [](MobileShape &s) {
         // Some content is needed, because an image with neither bytes nor a path is a placeholder
         // and gets no frame at all.
         s.imageBytes = QByteArray("x");
         s.keepImageAspectRatio = true;
         s.imageAspectRatio = 1.5;
       },
       MobileShapeType::image, false, true},
      {"image not keeping them",
       [](MobileShape &s) {
         s.imageBytes = QByteArray("x");
         s.keepImageAspectRatio = false;
         s.imageAspectRatio = 1.5;
       },
       MobileShapeType::image, true, true},
      {"image keeping them without a ratio",
       [](MobileShape &s) {
         s.imagePath = QStringLiteral("/pictures/a.png");
         s.keepImageAspectRatio = true;
         // Without a ratio there are no proportions to hold, so the side handles stay even though
         // the flag is set.
         s.imageAspectRatio = 0;
       },
       MobileShapeType::image, true, true},
      {"locked rectangle", [](MobileShape &s) { s.locked = true; }, MobileShapeType::rect, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto s = shape(c.type, 30, 20, 12, 8);
    // The case adjusts the shape before it enters the document, so no refresh is needed before
    // building.
    c.set(*s);
    controller.document().setShapes({s});
    controller.editing().setSelectedShapeIndex(0);
    build();
    // The border appears for each kind, locked ones included. One side and one corner then stand
    // for their groups.
    EXPECT_EQ(count(QStringLiteral("mobile_resize_border")), 1);
    EXPECT_EQ(count(QStringLiteral("mobile_resize_side_left")), c.sides ? 1 : 0);
    EXPECT_EQ(count(QStringLiteral("mobile_resize_corner_bottomRight")), c.corners ? 1 : 0);
  }
}

TEST_F(SelectionOverlay, AnEmptyImagePlaceholderHasNoFrameAndTheLegacyLayerHasItsOwn) {
  controller.document().setShapes({shape(MobileShapeType::image, 30, 20, 12, 8)});
  controller.editing().setSelectedShapeIndex(0);
  build();
  EXPECT_TRUE(root->children.empty());

  controller.document().setHasTextWidget(true);
  controller.document().setTextContent(QStringLiteral("Legacy"));
  controller.document().setTextXMm(5);
  controller.document().setTextYMm(6);
  controller.document().setTextWidthMm(20);
  controller.document().setTextHeightMm(8);
  // The value -2 selects the legacy text layer, which is not in the list of shapes. The image
  // placeholder is thus no longer the selection.
  controller.editing().setSelectedShapeIndex(-2);
  build();
  ASSERT_EQ(root->children.size(), 1u);
  // The layer stores its top-left; no side handles.
  EXPECT_EQ(boxOf(QStringLiteral("mobile_resize_body")),
            QRectF(kMargin + 5 * kScale, kMargin + 6 * kScale, 20 * kScale, 8 * kScale));
  EXPECT_EQ(count(QStringLiteral("mobile_resize_side_right")), 0);
  EXPECT_EQ(count(QStringLiteral("mobile_resize_corner_bottomRight")), 1);
}

TEST_F(SelectionOverlay, CornerDragsKeepProportionsWhereTheKindDoes) {
  struct Case {
    const char *name;
    int rectKind;
    QSizeF start;
    QSizeF after;  // 40 px (4 mm) right on the bottom-right corner
  };
  const std::vector<Case> cases = {
      {"rectangle: free", 0, {12, 8}, {16, 8}},
      // The corner's projection on the diagonal: (14 x 10 + 10 x 10) / 200 = 1.2.
      {"circle: proportions kept", 3, {10, 10}, {12, 12}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto s = shape(MobileShapeType::rect, 30, 20, c.start.width(), c.start.height());
    s->rectShapeType = c.rectKind;
    controller.document().setShapes({s});
    controller.editing().setSelectedShapeIndex(0);
    // Taken anew for each case, since the controller and its undo stack are shared by both rounds
    // of the loop.
    const std::size_t undo = controller.document().undoStack().size();
    build();
    dragFrom(QStringLiteral("mobile_resize_corner_bottomRight"), QPointF(40, 0));
    EXPECT_EQ(controller.document().undoStack().size(), undo + 1);  // one undo state per drag
    EXPECT_NEAR(s->width, c.after.width(), 1e-6);
    EXPECT_NEAR(s->height, c.after.height(), 1e-6);
    // The opposite corner stays on the label.
    EXPECT_NEAR(s->x - s->width / 2, 30 - c.start.width() / 2, 1e-6);
    EXPECT_NEAR(s->y - s->height / 2, 20 - c.start.height() / 2, 1e-6);
  }
}

TEST_F(SelectionOverlay, ALineEndPointMovesOneEndAndTheBarMovesTheWholeLine) {
  auto line = shape(MobileShapeType::line, 30, 20, 20, 0.5);
  line->thickness = 0.5;
  controller.document().setShapes({line});
  controller.editing().setSelectedShapeIndex(0);
  build();
  // The end point alone: the other end stays.
  dragFrom(QStringLiteral("mobile_line_endpoint_end"), QPointF(50, 0));
  // The line runs from 20 to 40 mm. Its end moves 50 px, or 5 mm, to 45, which makes it 25 mm long
  // with its centre at 32.5.
  EXPECT_NEAR(line->width, 25, 1e-6);
  EXPECT_NEAR(line->x, 32.5, 1e-6);
  // The bar moves it whole.
  dragFrom(QStringLiteral("mobile_line_drag_bar"), QPointF(0, 30));
  // The bar was found at its new place because the first drag rebuilt the tree after its last
  // move. 30 px down is 3 mm, from 20 to 23.
  EXPECT_NEAR(line->y, 23, 0.5);
  EXPECT_NEAR(line->width, 25, 1e-6);
}

}  // namespace
