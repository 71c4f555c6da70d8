// The legacy text layer: its measure and box, the turned content, the
// colours, what an empty text shows, the deferred size correction and its gestures.

#include "link/globals.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/mobile_editor_screen.h"
#include "mobile_label_editor/mobile_label_content_editor_controller.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_content.h"
#include "mobile_label_editor_pages/rendering/mobile_canvas_text_layer.h"
#include "testing/saved_screens.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace layer = mobile_canvas_text_layer;

// Runs the legacy text layer both through its free functions, which measure, size and paint from
// plain inputs, and through a real controller and document. In the second case a change to the
// document shows only after build(), which replaces the node tree that layerNode() and the
// gestures read. Size corrections wait in a manual frame scheduler until pump() is called. Tests
// that drag therefore build, pump and build again first, so that the box has its final size.
// Painted text is judged by the bounds of its pixels, not by comparing images.
class LegacyTextLayer : public testing::Test {
 protected:
  using Controller = MobileLabelContentEditorController;
  static constexpr double kScale = 10;

  LegacyTextLayer() {
    // The settings are global to the process, so they are kept here and put back in the
    // destructor; otherwise later tests would run with the single entry set below.
    savedSeries = globals::printerSeries;
    globals::printerSeries = nlohmann::ordered_json::object();
    globals::printerSeries["tphDpi"] = 1;
    // The members are all constructed before this body runs, so frames is valid here although it
    // is declared after controller.
    controller.setFrameScheduler(frames);
    controller.document().setLabelWidth(60);
    controller.document().setLabelHeight(40);
    controller.document().setTextFontSize(2);
    controller.document().setTextFontFamily(QStringLiteral("noto sans"));
  }
  ~LegacyTextLayer() override { globals::printerSeries = savedSeries; }

  // Keeps the new tree in root, which frees the previous one unless something else still holds it.
  std::shared_ptr<CanvasNode> build() { return root = content.build(kScale); }
  // Null before the first build and when the layer is not shown. The pointer belongs to the tree
  // in root, so fetch it again after every build().
  const CanvasNode *layerNode() const {
    return root ? root->find(QStringLiteral("mobile_canvas_text_layer")) : nullptr;
  }
  // The start is in millimetres but the steps are in pixels, each relative to the one before. The
  // tiny slop lets the first step count as a drag already. Rebuilding after every move checks that
  // a running drag survives the replacement of its tree.
  void panAt(QPointF mm, const std::vector<QPointF> &steps) {
    CanvasGestureRecognizer recognizer;
    recognizer.slop = 0.001;
    QPointF at = mm * kScale;
    recognizer.down(root, at, at);
    for (const QPointF &step : steps) {
      at += step;
      recognizer.move(at, at);
      build();
    }
    recognizer.up(at, at);
  }
  static QImage painted(const MobileCanvasTextLayerInputs &in, QSizeF boxPx) {
    QImage image(boxPx.toSize(), QImage::Format_ARGB32);
    // Starting transparent lets a test tell a background painted by the layer from one it left
    // out.
    image.fill(Qt::transparent);
    QPainter p(&image);
    layer::paintContent(p, boxPx, in, kScale);
    return image;
  }
  // The bounds of the pixels darker than mid-grey (or lighter, for white text).
  static QRect inkBounds(const QImage &image, bool white = false) {
    // A null rectangle united with a pixel gives just that pixel, so the bounds grow from nothing.
    // Without any ink the result stays empty, which the tests check with isEmpty().
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // The alpha test keeps the transparent ground, which is black with alpha 0, from counting
        // as dark ink. Faint edge pixels are left out as well.
        const bool ink = c.alpha() > 128 && (white ? c.lightness() > 128 : c.lightness() < 128);
        if (ink) {
          r = r.united(QRect(x, y, 1, 1));
        }
      }
    }
    return r;
  }

  nlohmann::ordered_json savedSeries;
  Controller controller;
  std::shared_ptr<ManualFrameScheduler> frames = std::make_shared<ManualFrameScheduler>();
  // Takes the controller, so it must stay declared after it: it is then constructed later and
  // destroyed earlier.
  MobileCanvasContent content{controller};
  std::shared_ptr<CanvasNode> root;
};

TEST_F(LegacyTextLayer, FontSizeAndTheBoxGrownToFitTheText) {
  MobileCanvasTextLayerInputs in;
  in.textContent = QStringLiteral("Label");
  in.textFontSize = 2;
  in.textFontFamily = QStringLiteral("noto sans");
  EXPECT_NEAR(layer::styleOf(in, kScale).fontPixelSize, 48.4004, 1e-9);
  const layer::Measure m = layer::measure(in, kScale);
  ASSERT_GT(m.widthPx, 0);
  EXPECT_FALSE(m.multiLine);
  // Stored smaller: the box is 1.25 x the measured width / scale.
  in.textWidthMm = 1;
  in.textHeightMm = 1;
  EXPECT_NEAR(layer::boxMm(in, kScale).width(), m.widthPx / kScale * 1.25, 1e-9);
  EXPECT_NEAR(layer::boxMm(in, kScale).height(), m.heightPx / kScale * 1.25, 1e-9);
  // A larger stored width stays.
  in.textWidthMm = 500;
  EXPECT_NEAR(layer::boxMm(in, kScale).width(), 500, 1e-9);
  // Two lines: 1.1 x the height room of one line of the same measured height.
  layer::Measure one{100, 40, 1, false};
  layer::Measure two{100, 40, 2, true};
  EXPECT_NEAR(layer::neededSizeMm(two, kScale).height(), 1.1 * layer::neededSizeMm(one, kScale).height(),
              1e-12);
  in.textContent = QStringLiteral("A\nB");
  EXPECT_TRUE(layer::measure(in, kScale).multiLine);
  EXPECT_EQ(layer::measure(in, kScale).lineCount, 2);
  // Limits: 13/37 .. 10000 mm, whatever the measure.
  EXPECT_NEAR(layer::neededSizeMm({0, 0, 1, false}, kScale).width(), 13.0 / 37.0, 1e-12);
  // Unlimited, this would be 1e12 / 10 * 1.25 = 1.25e11 mm.
  EXPECT_NEAR(layer::neededSizeMm({1e12, 1e12, 1, false}, kScale).height(), 10000, 1e-9);
  // NaN compares false with everything, so a plain minimum and maximum may let it through; it has
  // to end at the lower limit, about 0.351 mm.
  EXPECT_NEAR(layer::neededSizeMm({NAN, INFINITY, 1, false}, kScale).width(), 13.0 / 37.0, 1e-12);
}

TEST_F(LegacyTextLayer, MeasuredOncePerKey) {
  controller.document().setTextContent(QStringLiteral("Once"));
  build();
  // The counter is not tied to this fixture, so only differences are compared. It is read after
  // the first build, which may have measured.
  const int taken = layer::measureCount();
  build();
  controller.document().setTextXMm(3);  // not in the key
  build();
  EXPECT_EQ(layer::measureCount(), taken);
  controller.document().setIsTextBold(true);
  build();
  EXPECT_EQ(layer::measureCount(), taken + 1);
}

TEST_F(LegacyTextLayer, TurnedInWholeDegreesInsideTheBox) {
  EXPECT_EQ(layer::wholeDegree(89.6), 90);
  // Negative angles wrap into 0..359, and 720.2 is rounded to 720 before it wraps to 0.
  EXPECT_EQ(layer::wholeDegree(-90), 270);
  EXPECT_EQ(layer::wholeDegree(720.2), 0);
  EXPECT_EQ(layer::wholeDegree(NAN), 0);
  // Too large for an int, and converting such a double is undefined in C++, so it has to be caught
  // before the cast, as NaN has.
  EXPECT_EQ(layer::wholeDegree(1e300), 0);
  const QSizeF box(400, 100);
  // Only quarter turns swap the sides: a 100 x 400 text area turned by 90 degrees covers the 400 x
  // 100 box exactly. At 45 degrees the box is used as it is.
  EXPECT_EQ(layer::innerBoxPx(box, 90), QSizeF(100, 400));
  EXPECT_EQ(layer::innerBoxPx(box, 270), QSizeF(100, 400));
  EXPECT_EQ(layer::innerBoxPx(box, 45), box);
  // 90 degrees: the text runs down the box, inside it.
  MobileCanvasTextLayerInputs in;
  in.textContent = QStringLiteral("IIIIIIII");
  in.textFontSize = 0.6;
  in.textFontFamily = QStringLiteral("noto sans");
  const QSizeF tall(100, 400);
  in.textRotationDeg = 90;
  const QRect turned = inkBounds(painted(in, tall));
  ASSERT_FALSE(turned.isEmpty());
  // Unturned, the row of letters would be wider than it is high.
  EXPECT_GT(turned.height(), turned.width()) << "the line runs top to bottom";
  EXPECT_NEAR(turned.center().y(), 200, 20) << "centred in the box";
  // 45 degrees: the W x H inner box centred; the ink's centre at the box's centre.
  in.textRotationDeg = 45;
  const QRect diagonal = inkBounds(painted(in, QSizeF(300, 300)));
  ASSERT_FALSE(diagonal.isEmpty());
  EXPECT_NEAR(diagonal.center().x(), 150, 12);
  EXPECT_NEAR(diagonal.center().y(), 150, 12);
}

TEST_F(LegacyTextLayer, ColoursAlignmentAndTheEmptyText) {
  MobileCanvasTextLayerInputs in;
  in.textContent = QStringLiteral("X");
  in.textFontSize = 2;
  in.textFontFamily = QStringLiteral("noto sans");
  const QSizeF box(300, 100);
  for (int scheme : {0, 2}) {
    in.textColorSchemeIndex = scheme;
    const QImage image = painted(in, box);
    // A pixel near the corner lies clear of the centred letter, so it shows the background alone.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0) << "transparent box, scheme " << scheme;
    EXPECT_FALSE(inkBounds(image).isEmpty()) << "black text, scheme " << scheme;
  }
  in.textColorSchemeIndex = 1;
  const QImage reversed = painted(in, box);
  EXPECT_EQ(reversed.pixelColor(1, 1), QColor(Qt::black));
  // Looks for light pixels, since on a black ground the dark test would take the whole box for
  // ink.
  EXPECT_FALSE(inkBounds(reversed, true).isEmpty()) << "white text";
  // Start and end are drawn centred; left, right and justify as they are.
  EXPECT_EQ(layer::paintedAlign(MobileTextAlign::start), MobileTextAlign::center);
  EXPECT_EQ(layer::paintedAlign(MobileTextAlign::end), MobileTextAlign::center);
  EXPECT_EQ(layer::paintedAlign(MobileTextAlign::right), MobileTextAlign::right);
  in.textColorSchemeIndex = 0;
  in.textAlign = MobileTextAlign::start;
  const QRect startInk = inkBounds(painted(in, box));
  EXPECT_NEAR(startInk.center().x(), 150, 6);
  in.textAlign = MobileTextAlign::left;
  // The inset is 30 of the 300 px; the limit of 40 leaves room for the blank margin of the letter
  // itself.
  EXPECT_LT(inkBounds(painted(in, box)).left(), 40) << "the 10 % inset on the left";
  // Empty text: "Text" white on black with hasTextWidget; nothing without it.
  in.textContent.clear();
  in.hasTextWidget = true;
  in.textColorSchemeIndex = 1;
  EXPECT_EQ(layer::shownText(in), QStringLiteral("Text"));
  EXPECT_FALSE(inkBounds(painted(in, box), true).isEmpty());
  in.hasTextWidget = false;
  EXPECT_FALSE(layer::isShown(in));
  controller.document().setHasTextWidget(false);
  controller.document().setTextContent(QString());
  build();
  EXPECT_EQ(layerNode(), nullptr) << "no layer at all";
}

TEST_F(LegacyTextLayer, TheSizeCorrectionIsScheduledOnceAndTheNextBuildFindsItEqual) {
  controller.document().setTextContent(QStringLiteral("Grow me"));
  controller.document().setTextWidthMm(1);
  controller.document().setTextHeightMm(1);
  // Setting up the document may already have asked for frames, so the next checks count from here.
  const int before = frames->pendingCount();
  build();
  EXPECT_EQ(frames->pendingCount(), before + 1) << "after the current frame";
  EXPECT_NEAR(controller.document().textWidthMm(), 1, 1e-12) << "not yet";
  build();
  // The second build still sees the old size, as nothing has been pumped, and must update the
  // waiting correction rather than add one.
  EXPECT_EQ(frames->pendingCount(), before + 1) << "the last values win, one update";
  frames->pump();
  EXPECT_GT(controller.document().textWidthMm(), 1);
  build();
  // An absolute zero this time, because pump() has emptied the queue.
  EXPECT_EQ(frames->pendingCount(), 0) << "equal sizes: no further update, no rebuild loop";
  // Within the controller's tolerance (0.001 mm) a smaller stored size asks for nothing.
  const MobileCanvasTextLayerInputs in = MobileCanvasTextLayerInputs::of(controller);
  const QSizeF needed = layer::neededSizeMm(layer::measure(in, kScale), kScale);
  // Half the tolerance below the needed size. A strict comparison would find the box too small on
  // every build and keep asking for frames.
  controller.document().setTextWidthMm(needed.width() - 0.0005);
  controller.document().setTextHeightMm(needed.height() - 0.0005);
  build();
  EXPECT_EQ(frames->pendingCount(), 0) << "no frame asked for on every build";
}

TEST_F(LegacyTextLayer, TapSelectsBodyDragMovesTheTopLeftWithoutUndo) {
  controller.document().setTextContent(QStringLiteral("Legacy"));
  controller.document().setTextXMm(10);
  controller.document().setTextYMm(10);
  controller.document().setTextWidthMm(30);
  controller.document().setTextHeightMm(10);
  build();
  // Applies any waiting size correction, so that the box does not change under the drag.
  frames->pump();
  build();
  ASSERT_TRUE(layerNode());
  const std::size_t undoBefore = controller.document().undoStack().size();
  {
    CanvasGestureRecognizer recognizer;
    // 200, 150 px, inside the stored box of 10..40 by 10..20 mm and away from its edges.
    const QPointF at = QPointF(20, 15) * kScale;
    recognizer.down(root, at, at);
    recognizer.up(at, at);
  }
  EXPECT_TRUE(controller.editing().isTextSelected()) << "a tap selects the layer";
  build();
  // The steps add up to 50, 20 px, or 5, 2 mm at scale 10, which takes the corner from 10, 10 to
  // 15, 12.
  panAt(QPointF(20, 15), {QPointF(30, 0), QPointF(20, 20)});
  EXPECT_NEAR(controller.document().textXMm(), 15, 0.2);
  EXPECT_NEAR(controller.document().textYMm(), 12, 0.2);
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore) << "no undo state";
  EXPECT_FALSE(controller.editing().isLegacyTextResizing()) << "the end ends the resize";
}

TEST_F(LegacyTextLayer, ACornerDragScalesTheFontWithTheBox) {
  controller.document().setTextContent(QStringLiteral("Legacy"));
  controller.document().setTextXMm(10);
  controller.document().setTextYMm(10);
  controller.document().setTextWidthMm(30);
  controller.document().setTextHeightMm(10);
  build();
  frames->pump();
  // The handles belong to the selected state, so the layer is selected and built again before one
  // can be grabbed.
  controller.editing().selectTextWidget();
  build();
  // Read back rather than taken as 30 x 10, because the correction may have enlarged the box, and
  // the handle is looked for at its real corner.
  const double w0 = controller.document().textWidthMm(), h0 = controller.document().textHeightMm();
  const double font0 = controller.document().textFontSize();
  const std::size_t undoBefore = controller.document().undoStack().size();
  // The bottom-right corner handle, dragged out to twice the box.
  panAt(QPointF(10 + w0, 10 + h0),
        {QPointF(w0 * kScale / 2, h0 * kScale / 2), QPointF(w0 * kScale / 2, h0 * kScale / 2)});
  // Two half steps add up to one full box size, so a width of 30 mm would end near 60 mm and the
  // font size of 2 near 4.
  EXPECT_NEAR(controller.document().textWidthMm(), 2 * w0, 0.5);
  EXPECT_NEAR(controller.document().textFontSize(), 2 * font0, 0.3) << "the font follows the box";
  EXPECT_EQ(controller.document().undoStack().size(), undoBefore);
}

TEST_F(LegacyTextLayer, UnusableStoredValuesAreDrawnWithinLimitsAndMended) {
  controller.document().setTextContent(QStringLiteral("Odd"));
  controller.document().setTextFontSize(1e9);
  controller.document().setTextWidthMm(NAN);
  controller.document().setTextHeightMm(INFINITY);
  controller.document().setTextXMm(NAN);
  controller.document().setTextRotationDeg(NAN);
  build();
  const CanvasNode *node = layerNode();
  ASSERT_TRUE(node);
  // A NaN offset would make the node's transform useless for painting and for hit tests.
  EXPECT_TRUE(std::isfinite(node->offset.x()));
  // Nothing has been pumped, so this box comes from the stored NaN and infinity themselves, not
  // from mended values.
  const QSizeF box = layer::boxMm(MobileCanvasTextLayerInputs::of(controller), kScale);
  EXPECT_TRUE(std::isfinite(box.width()));
  EXPECT_LE(box.width(), 10000);
  // Painting a huge font into a small image finishes (the font engine's limit holds).
  QImage image(200, 100, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  layer::paintContent(p, QSizeF(200, 100), MobileCanvasTextLayerInputs::of(controller), kScale);
}

TEST_F(LegacyTextLayer, Screens) {
  QImage scene(390, 420, QImage::Format_ARGB32);
  scene.fill(QColor(0xFFF2F2F2));
  QPainter p(&scene);
  // Each box suits its angle: a square one for 45 degrees, a tall one for 90, where the text runs
  // downwards.
  const struct {
    double rotation;
    int scheme;
    QPointF at;
    QSizeF box;
  } cases[] = {
      {0, 0, QPointF(10, 10), QSizeF(180, 60)},
      {45, 0, QPointF(200, 10), QSizeF(180, 180)},
      {90, 0, QPointF(10, 200), QSizeF(60, 200)},
      {0, 1, QPointF(200, 200), QSizeF(180, 60)},
  };
  for (const auto &k : cases) {
    MobileCanvasTextLayerInputs in;
    // The angle is written into the text, so the saved picture explains itself: 45 gives "Legacy
    // 45°".
    in.textContent =
        k.scheme == 1 ? QStringLiteral("Reversed") : QStringLiteral("Legacy %1°").arg(k.rotation);
    in.textFontSize = 0.9;
    in.textFontFamily = QStringLiteral("noto sans");
    in.textRotationDeg = k.rotation;
    in.textColorSchemeIndex = k.scheme;
    in.isTextUnderline = k.scheme == 1;
    p.save();
    // paintContent draws from the origin of its box, so the painter is moved there first;
    // restore() undoes this for the next case.
    p.translate(k.at);
    // Scheme 0 leaves its box transparent, so the white ground makes the box area visible on the
    // grey scene.
    p.fillRect(QRectF(QPointF(0, 0), k.box), Qt::white);
    layer::paintContent(p, k.box, in, kScale);
    p.setPen(QPen(QColor(0xFF2196F3), 1, Qt::DashLine));
    // Drawn after the text, so that the outline stays visible and any text reaching past the box
    // can be seen.
    p.drawRect(QRectF(QPointF(0, 0), k.box));
    p.restore();
  }
  p.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene, QStringLiteral("mobile_canvas_text_layer")));
}

}  // namespace
