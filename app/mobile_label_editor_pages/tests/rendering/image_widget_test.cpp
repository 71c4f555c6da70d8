// Pictures on the canvas as they print: the decode size, the decode itself and the
// black-and-white preview.

#include "label_editor/services/image_processing_service.h"
#include "mobile_label_editor_pages/rendering/mobile_image_widget.h"
#include "testing/saved_screens.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Checks how a picture becomes what the canvas shows: its decode size, the black-and-white
// conversion, when a decode is started again, and which result wins. Test pictures are drawn in
// memory and passed as PNG bytes. A harness builds the widget with one state table and one owner,
// so successive builds find the same decode state. Decodes finish in the background and report
// through onImageChanged, so a test that looks at the result must first let the event loop run.
QByteArray png(const QImage &image) {
  QByteArray bytes;
  // Writes straight into bytes. PNG is lossless, so the exact black and white pixels that the
  // tests read back survive the encoding.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QImage greyRamp() {
  QImage ramp(4, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Sixteen even steps over the whole range: the first pixel is 0 and the last 15 * 17 = 255,
      // so there are values on both sides of mid-grey.
      const int v = (y * 4 + x) * 17;
      ramp.setPixel(x, y, qRgb(v, v, v));
    }
  }
  return ramp;
}

}  // namespace

TEST(MobileImageWidget, DecodesAtFourTimesTheScreenSizeWithinLimits) {
  // Each side is mm * scale * 4, rounded up and limited to 64..2048 on its own. 30 * 20 * 4 = 2400
  // becomes 2048 while the other side stays 1600; 2 * 5 * 4 = 40 becomes 64; 20.01 * 4 = 80.04
  // becomes 81. Zero and negative sizes end at 64.
  const struct {
    double w, h, scale;
    QSize want;
  } cases[] = {
      {30, 20, 10, {1200, 800}}, {30, 20, 20, {2048, 1600}}, {2, 2, 5, {64, 64}},
      {20.01, 20, 1, {81, 80}},  {0, -5, 8, {64, 64}},
  };
  for (const auto &k : cases) {
    EXPECT_EQ(mobile_image_widget::decodeTargetSize(k.w, k.h, k.scale), k.want) << k.w << "x" << k.h;
  }
  // Scaled exactly to the target, proportions not kept.
  QImage source(100, 50, QImage::Format_ARGB32);
  source.fill(Qt::red);
  // Keeping the 2:1 proportions would give 64 x 32 here.
  const auto decoded = mobile_image_widget::decodeScaled(png(source), QSize(64, 200));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), QSize(64, 200));
  EXPECT_FALSE(mobile_image_widget::decodeScaled(QByteArray("not a picture"), QSize(64, 64)));
  EXPECT_FALSE(mobile_image_widget::decodeScaled(QByteArray(), QSize(64, 64)));
}

TEST(MobileImageWidget, BinaryAndDitherAreTheServiceOnTheFlattenedPicture) {
  const QImage ramp = greyRamp();
  const QImage binary = mobile_image_widget::buildBlackWhitePreview(ramp, false, 0);
  const QImage dither = mobile_image_widget::buildBlackWhitePreview(ramp, false, 1);
  EXPECT_EQ(binary, *ImageProcessingService::thresholdToBinaryImage(ramp));
  EXPECT_EQ(dither, *ImageProcessingService::ditherToBinaryImage(ramp));
  // Keeps the two comparisons above meaningful: a picture that came out the same in both modes
  // could not show that the mode is obeyed.
  EXPECT_NE(binary, dither);
  // Inverted: the service on 255 − value.
  QImage inverted = ramp;
  inverted.invertPixels(QImage::InvertRgb);
  EXPECT_EQ(mobile_image_widget::buildBlackWhitePreview(ramp, true, 0),
            *ImageProcessingService::thresholdToBinaryImage(inverted));
}

TEST(MobileImageWidget, TransparentPartsShowWhiteAlsoInverted) {
  QImage clear(8, 8, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  // The one opaque pixel. It shows that inversion does take place, while (5, 5) shows that it
  // leaves the transparent area white.
  clear.setPixel(0, 0, qRgba(0, 0, 0, 255));
  for (const bool invert : {false, true}) {
    for (const int mode : {0, 1}) {
      const QImage shown = mobile_image_widget::buildBlackWhitePreview(clear, invert, mode);
      EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::white)) << invert << mode;
      // Compared with invert itself, so both directions are checked: the black pixel stays dark
      // without inversion and turns light with it.
      EXPECT_EQ(qGray(shown.pixel(0, 0)) > 128, invert) << invert << mode;
    }
  }
}

namespace {

// A view built in its own state table, tapped through the recogniser.
struct ImageViewHarness {
  CanvasGestureStateTable table;
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  std::shared_ptr<CanvasNode> root;
  int taps = 0;
  int picks = 0;
  int changes = 0;

  // The widget is taken by value, so the counters are hooked into a copy and the caller's widget
  // stays reusable. The callbacks hold this, so the harness must outlive a decode that still has
  // to report.
  std::shared_ptr<CanvasNode> build(MobileImageWidget w) {
    w.onTap = [this] { ++taps; };
    w.onPickImage = [this] { ++picks; };
    w.onImageChanged = [this] { ++changes; };
    root = w.build(table, owner);
    return root;
  }
  // Reads the widget's own decode state, which works only with the same table, owner and key as
  // the widget uses.
  std::shared_ptr<MobileImageDecodeState> state() {
    return table.stateFor<MobileImageDecodeState>(owner, QStringLiteral("image_decode"));
  }
  // Runs the event loop until the running decode has installed its result.
  void waitForDecode(MobileImageWidget w) {
    QEventLoop loop;
    bool changed = false;
    w.onImageChanged = [this, &loop, &changed] {
      ++changes;
      changed = true;
      loop.quit();
    };
    w.onTap = [this] { ++taps; };
    w.onPickImage = [this] { ++picks; };
    // On a fresh harness this runs before the first build, so it relies on stateFor handing out a
    // state that no widget has asked for yet.
    state()->started = false;  // decode again now, with the loop listening
    root = w.build(table, owner);
    // A decode may end before the loop runs (a quit then is lost): wait only when it has not.
    if (!changed) {
      loop.exec();
    }
  }
  void tap(QPointF at) {
    CanvasGestureRecognizer recognizer;
    // Down and up at one point with no move between, so it counts as a tap and not a drag. It
    // needs a root, so build first.
    recognizer.down(root, at, at);
    recognizer.up(at, at);
  }
};

MobileImageWidget picture(const QByteArray &bytes, double w = 30, double h = 20, double scale = 10) {
  MobileImageWidget view;
  view.imageBytes = bytes;
  view.widthMm = w;
  view.heightMm = h;
  view.scale = scale;
  return view;
}

}  // namespace

TEST(MobileImageWidget, DecodesAgainOnlyForANewSourceInversionOrMode) {
  QImage source(40, 20, QImage::Format_ARGB32);
  source.fill(Qt::darkGray);
  const QByteArray bytes = png(source);
  ImageViewHarness h;
  MobileImageWidget view = picture(bytes);
  h.build(view);
  // The count rises when a decode is started, not when it ends, so this test needs no event loop.
  EXPECT_EQ(h.state()->decodeGeneration, 1);
  // Size, scale, rotation and mirroring reuse the picture; so does the same buffer.
  MobileImageWidget moved = view;
  moved.widthMm = 60;
  moved.scale = 3;
  moved.rotation = 90;
  moved.mirrorHorizontal = true;
  moved.mirrorVertical = true;
  moved.imageBytes = QByteArray(bytes);  // shares the data
  h.build(moved);
  EXPECT_EQ(h.state()->decodeGeneration, 1);
  moved.processingMode = 1;
  h.build(moved);
  EXPECT_EQ(h.state()->decodeGeneration, 2);
  moved.invertColors = true;
  h.build(moved);
  EXPECT_EQ(h.state()->decodeGeneration, 3);
  // The same bytes in a new buffer decode again.
  moved.imageBytes = QByteArray(bytes.constData(), bytes.size());
  // Copying from pointer and size allocates a new buffer. The content is equal but the data
  // pointer is not, and the buffer's identity is what decides.
  h.build(moved);
  EXPECT_EQ(h.state()->decodeGeneration, 4);
}

TEST(MobileImageWidget, ShowsTheDecodedPictureAndTheEmptyBoxForAMissingFile) {
  QImage source(40, 20, QImage::Format_ARGB32);
  source.fill(Qt::black);
  ImageViewHarness h;
  h.waitForDecode(picture(png(source)));
  ASSERT_TRUE(h.state()->image);
  // The decode size, 30 * 10 * 4 by 20 * 10 * 4, not the 40 x 20 of the source.
  EXPECT_EQ(h.state()->image->size(), QSize(1200, 800));
  EXPECT_EQ(qGray(h.state()->image->pixel(600, 400)), 0);

  // A path naming a deleted file: the empty box, and a tap selects.
  QTemporaryDir dir;
  ImageViewHarness gone;
  MobileImageWidget missing;
  // Nothing is ever written to the new temporary folder, so the file cannot be opened.
  missing.imagePath = dir.filePath(QStringLiteral("deleted.png"));
  missing.widthMm = 30;
  missing.heightMm = 20;
  missing.scale = 10;
  // Returns only because a failed decode also calls onImageChanged; otherwise the loop would not
  // quit.
  gone.waitForDecode(missing);
  EXPECT_FALSE(gone.state()->image);
  // The middle of the 300 x 200 px box. A source is set, even if unreadable, so the tap selects;
  // only a widget without a source asks for a picture.
  gone.tap(QPointF(150, 100));
  EXPECT_EQ(gone.taps, 1);
  EXPECT_EQ(gone.picks, 0);
}

TEST(MobileImageWidget, PlaceholderAsksForAPictureAndShowsNoFrame) {
  ImageViewHarness h;
  MobileImageWidget empty;
  empty.widthMm = 30;
  empty.heightMm = 20;
  empty.scale = 10;
  empty.isSelected = true;
  h.build(empty);
  EXPECT_FALSE(h.root->find(QStringLiteral("mobile_resize_border")));
  h.tap(QPointF(150, 100));
  EXPECT_EQ(h.picks, 1);
  EXPECT_EQ(h.taps, 0);
  // With a picture: side handles unless the aspect is kept.
  MobileImageWidget shown = picture(png(QImage(4, 4, QImage::Format_ARGB32)));
  shown.isSelected = true;
  h.build(shown);
  EXPECT_TRUE(h.root->find(QStringLiteral("mobile_resize_border")));
  EXPECT_TRUE(h.root->find(QStringLiteral("mobile_resize_side_top")));
  shown.keepAspectRatio = true;
  h.build(shown);
  EXPECT_FALSE(h.root->find(QStringLiteral("mobile_resize_side_top")));
}

TEST(MobileImageWidget, OnlyTheNewestOfTwoDecodesInFlightIsShown) {
  QImage dark(40, 20, QImage::Format_ARGB32);
  dark.fill(Qt::black);
  QImage light(40, 20, QImage::Format_ARGB32);
  light.fill(Qt::white);
  ImageViewHarness h;
  h.build(picture(png(dark)));
  // The second source arrives before the event loop has run, so the first decode's result is out
  // of date by the time it is delivered.
  h.build(picture(png(light)));
  EXPECT_EQ(h.state()->decodeGeneration, 2);
  // Both workers done and both continuations delivered, in whatever order they ran.
  QThreadPool::globalInstance()->waitForDone();
  // Finished workers hand their results over through the event loop, and handling one event may
  // post another, hence several rounds.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(h.state()->image);
  EXPECT_EQ(qGray(h.state()->image->pixel(10, 10)), 255);
  // The outdated result must be dropped without a notification, not just overwritten later.
  EXPECT_EQ(h.changes, 1);
}

TEST(MobileImageWidget, Screens) {
  // A grey ramp with a dark "F" whose mirror shows.
  QImage source(200, 120, QImage::Format_ARGB32);
  source.fill(Qt::transparent);
  {
    // The inner block ends this painter before the picture is encoded below.
    QPainter p(&source);
    QLinearGradient ramp(0, 0, 200, 0);
    ramp.setColorAt(0, Qt::black);
    ramp.setColorAt(1, Qt::white);
    // Fills 90 of the 120 rows. The lower strip stays transparent and shows how see-through parts
    // come out in each mode.
    p.fillRect(QRect(0, 0, 200, 90), ramp);
    QFont font;
    font.setPixelSize(70);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 20, 20));
    p.fillRect(QRect(70, 10, 60, 80), Qt::white);
    p.drawText(QRect(70, 10, 60, 80), Qt::AlignCenter, QStringLiteral("F"));
  }
  const QByteArray bytes = png(source);
  QImage scene(390, 844, QImage::Format_ARGB32);
  scene.fill(QColor(0xE8, 0xE8, 0xE8));
  QPainter p(&scene);
  const auto place = [&](MobileImageWidget w, QPointF at) {
    // A harness for each picture keeps their decode states apart. It lives until the node is
    // painted.
    ImageViewHarness h;
    w.widthMm = 40;
    w.heightMm = 24;
    w.scale = 4.2;
    // Turns the wanted pixel position into millimetres, which the widget scales back: 16 / 4.2 is
    // about 3.81 mm, and that times 4.2 is 16 px.
    w.leftMm = at.x() / w.scale;
    w.topMm = at.y() / w.scale;
    // Without a picture no decode would report, and waiting for one would block in the event loop.
    if (w.hasPicture()) {
      h.waitForDecode(w);
    } else {
      h.build(w);
    }
    p.save();
    p.setTransform(h.root->toParent(), true);
    h.root->paint(p);
    p.restore();
  };
  MobileImageWidget binary = picture(bytes);
  place(binary, QPointF(16, 20));
  MobileImageWidget dither = picture(bytes);
  dither.processingMode = 1;
  place(dither, QPointF(200, 20));
  MobileImageWidget inverted = picture(bytes);
  inverted.invertColors = true;
  place(inverted, QPointF(16, 160));
  MobileImageWidget mirrored = picture(bytes);
  mirrored.mirrorHorizontal = true;
  mirrored.processingMode = 1;
  mirrored.isSelected = true;
  place(mirrored, QPointF(200, 160));
  MobileImageWidget empty;
  empty.isSelected = true;
  place(empty, QPointF(16, 300));
  p.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene, QStringLiteral("mobile_image_widget")));
}
