// Text shapes as painted: the four layouts, decorations, stretch, mirroring and the
// reversed look, and the frame they sit in.

#include "canvas_frame_support.h"
#include "mobile_label_editor/canvas/mobile_small_label_layout_policy.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor_pages/rendering/mobile_text_shape_widget.h"
#include "testing/saved_screens.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// The shape's x and y, 20 and 10, are its centre: the frame test finds the bottom-right corner of
// the default 30 by 8 mm box at (20 + 15, 10 + 4). Tests change single fields through the returned
// pointer, so another default here shifts the expected pixels of the tests that rely on it.
std::shared_ptr<MobileShape> textShape(const QString &text, double widthMm = 30, double heightMm = 8) {
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 20, 10, widthMm, heightMm);
  shape->textContent = text;
  shape->textFontFamily = QStringLiteral("Inter");
  shape->textFontSize = 2;
  return shape;
}

// The widget shares the shape instead of copying it, so a test can alter a field through its own
// pointer and build the next widget from the same shape. The scale is pixels per millimetre: at 4,
// a 30 by 8 mm box paints into 120 by 32 pixels.
MobileTextShapeWidget widgetOf(std::shared_ptr<MobileShape> shape, double scale = 4) {
  MobileTextShapeWidget widget;
  widget.shape = std::move(shape);
  widget.scale = scale;
  return widget;
}

QImage painted(const MobileTextShapeWidget &widget) {
  const QSizeF size = widget.boxMm() * widget.scale;
  QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised memory. Clearing it to transparent lets alpha alone tell
  // painted from unpainted; on an opaque ground every pixel would count as ink.
  image.fill(Qt::transparent);
  QPainter p(&image);
  mobile_text_painting::paint(p, size, widget.painterInputs());
  return image;
}

// The ink of a painting: pixels that are mostly opaque.
bool ink(const QImage &image, int x, int y) {
  return qAlpha(image.pixel(x, y)) > 128;
}
QRect inkBounds(const QImage &image) {
  // A default QRect is null, and uniting with a null rectangle gives the other operand, so the
  // first ink pixel sets the bounds. Without ink the result stays null and isEmpty() is true.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (ink(image, x, y)) {
        bounds |= QRect(x, y, 1, 1);
      }
    }
  }
  return bounds;
}
// Columns holding ink, as runs [first, last].
std::vector<std::pair<int, int>> inkColumnRuns(const QImage &image) {
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  // The loop goes one column past the image. There the inner loop does not run and any stays
  // false, which closes a run touching the last column. In an image 10 pixels wide, ink in columns
  // 3 to 5 and 9 gives [3, 5] and, closed at x = 10, [9, 9].
  for (int x = 0; x <= image.width(); ++x) {
    bool any = false;
    for (int y = 0; x < image.width() && y < image.height() && !any; ++y) {
      any = ink(image, x, y);
    }
    if (any && start < 0) {
      start = x;
    } else if (!any && start >= 0) {
      runs.emplace_back(start, x - 1);
      start = -1;
    }
  }
  return runs;
}

}  // namespace

TEST(MobileTextShape, FontSizeAndDecorationStrokeAtScale) {
  auto shape = textShape(QStringLiteral("A"));
  const auto in = widgetOf(shape, 10).painterInputs();
  // Font size 2 times 2.42002 times scale 10 gives 48.4004. The stroke is 8 % of that, 3.872, and
  // stays just under its cap, since 10 / 2.42 = 4.13 is clamped to 4.0.
  EXPECT_NEAR(in.style.fontPixelSize, 48.4004, 1e-9);
  EXPECT_NEAR(in.decorationStrokePx, 3.872, 1e-3);
  EXPECT_NEAR(MobileSmallLabelLayoutPolicy::previewDecorationStrokePx(10 / 2.42, 48.4004),
              std::min(std::max(0.08 * 48.4004, 0.1), std::clamp(10 / 2.42, 0.1, 4.0)), 1e-12);
  // Fallbacks: no size, no box.
  shape->textFontSize = 0;
  // Width -1 is replaced by 20 and height 0 by 5, while font size 0 counts as 16, which is 38.72
  // pixels at scale 1.
  shape->width = -1;
  shape->height = 0;
  auto fallback = widgetOf(shape, 1);
  EXPECT_NEAR(fallback.painterInputs().style.fontPixelSize, 16 * 2.42002, 1e-9);
  EXPECT_EQ(fallback.boxMm(), QSizeF(20, 5));
}

TEST(MobileTextShape, ReversedEmptyTextIsABlackBoxWithTheWordCutOut) {
  auto shape = textShape(QString(), 30, 10);
  shape->textColorSchemeIndex = 1;
  const auto widget = widgetOf(shape);
  EXPECT_EQ(widget.painterInputs().text, QStringLiteral("Text"));
  const QImage image = painted(widget);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
  EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(Qt::black));
  int cut = 0;
  for (int x = 0; x < image.width(); ++x) {
    // The comparison adds 1 for each nearly transparent pixel of the middle row, row 20 of 40. The
    // box is otherwise opaque, so such a pixel marks a hole left by a glyph.
    cut += qAlpha(image.pixel(x, image.height() / 2)) < 20;
  }
  EXPECT_GT(cut, 4) << "glyph pixels are transparent";
}

TEST(MobileTextShape, StretchedCentredLineAndItsUnderline) {
  auto shape = textShape(QStringLiteral("Hello"), 60, 10);
  shape->isTextUnderline = true;
  const QImage plain = painted(widgetOf(shape));
  // The underline is already on for this first measurement, so both rectangles include it and
  // their widths compare like for like.
  const QRect one = inkBounds(plain);
  shape->textAspectRatio = 2;
  const auto widget = widgetOf(shape);
  const QImage image = painted(widget);
  const QRect two = inkBounds(image);
  const double tw = one.width();
  // Twice as wide, centred: from (W - 2 tw) / 2; the underline runs the whole width.
  EXPECT_NEAR(two.width(), 2 * tw, 3);
  // The image is 240 pixels wide. Were the plain ink 50 wide, the stretched ink would have to be
  // about 100 wide and start near x = 70.
  EXPECT_NEAR(two.left(), (image.width() - 2 * tw) / 2, 3);
  int longest = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      // A gap resets the run, so separate letter strokes cannot add up. An underline painted in
      // pieces with gaps between them would fail the check below.
      run = ink(image, x, y) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_GE(longest, two.width() - 2) << "one unbroken underline under the stretched text";
}

TEST(MobileTextShape, StrikeThroughSitsAThirdOfTheFontAboveTheUnderline) {
  // Spaces only, stretched: the decoration lines alone are ink.
  auto shape = textShape(QStringLiteral("        "), 60, 12);
  shape->isTextUnderline = true;
  shape->isTextStrikethrough = true;
  shape->textAspectRatio = 2;
  const auto widget = widgetOf(shape, 8);
  const QImage image = painted(widget);
  std::vector<int> lineRows;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = ink(image, x, y) ? run + 1 : 0;
      // More than 40 ink pixels side by side mark a decoration line. The break enters a row once,
      // and rows are visited downwards, so front() is the topmost line row and back() the lowest.
      if (run > 40) {
        lineRows.push_back(y);
        break;
      }
    }
  }
  ASSERT_FALSE(lineRows.empty());
  // Two bands of rows: the strike-through above, the underline at the baseline.
  const int top = lineRows.front(), bottom = lineRows.back();
  const double fontPx = widget.painterInputs().style.fontPixelSize;
  // At scale 8 the font is 38.72 pixels, so the lines lie about 13.6 apart. The measured span runs
  // from the top edge of the upper line to the bottom edge of the lower one, which adds about one
  // stroke; the tolerance takes that in.
  EXPECT_NEAR(bottom - top, 0.35 * fontPx, widget.painterInputs().decorationStrokePx + 1.5);
}

TEST(MobileTextShape, RightAlignedSidewaysColumnEndsAtTheRightEdge) {
  auto shape = textShape(QStringLiteral("W."), 40, 12);
  shape->isTextSideways = true;
  shape->textAlign = MobileTextAlign::right;
  const QImage image = painted(widgetOf(shape));
  const QRect bounds = inkBounds(image);
  ASSERT_FALSE(bounds.isEmpty());
  EXPECT_GT(bounds.right(), image.width() * 0.75) << "the column ends at the right";
  const auto runs = inkColumnRuns(image);
  ASSERT_GE(runs.size(), 2u);
  // The first glyph (the wide W) lies left of the second (the small point).
  EXPECT_GT(runs.front().second - runs.front().first, runs.back().second - runs.back().first);
}

TEST(MobileTextShape, ArcWithoutRadiusFallsBackAndAnArcIsCentredByItsGlyphs) {
  auto shape = textShape(QStringLiteral("ARC TEXT"), 40, 30);
  const QImage plain = painted(widgetOf(shape));
  shape->textArcAngle = 45;
  shape->textArcSweep = 180;
  // Angle and sweep are set by now, yet without a radius they must change nothing: the images are
  // compared pixel for pixel.
  EXPECT_EQ(painted(widgetOf(shape)), plain) << "radius 0: the single line";
  for (const double radius : {8.0, 14.0}) {
    shape->textArcRadius = radius;
    const QImage arc = painted(widgetOf(shape));
    const QRect bounds = inkBounds(arc);
    ASSERT_FALSE(bounds.isEmpty()) << radius;
    // The image is 160 by 120, so the ink must centre near (80, 60). Glyphs on part of a circle
    // lie to one side of its centre, so centring the circle instead would push them off by an
    // amount that grows with the radius; hence two radii.
    EXPECT_NEAR(bounds.center().x(), arc.width() / 2.0, 4) << radius;
    EXPECT_NEAR(bounds.center().y(), arc.height() / 2.0, 4) << radius;
    EXPECT_NE(arc, plain);
  }
}

TEST(MobileTextShape, BothMirrorsTurnTheTextHalfRound) {
  auto shape = textShape(QStringLiteral("Mirror"), 40, 10);
  // Left alignment puts the word off centre, so the half turn must also carry it to the other
  // side. A centred word would not show a position left unmirrored.
  shape->textAlign = MobileTextAlign::left;
  const QImage plain = painted(widgetOf(shape));
  shape->isTextMirrorHorizontal = shape->isTextMirrorVertical = true;
  const QImage mirrored = painted(widgetOf(shape));
  // Mirroring on both axes equals a turn by 180 degrees. That turn keeps the image size, so the
  // loops can use the width and height of plain for all images.
  const QImage turned = plain.transformed(QTransform().rotate(180));
  int inkPixels = 0, differing = 0;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      inkPixels += ink(turned, x, y);
      differing += std::abs(qAlpha(turned.pixel(x, y)) - qAlpha(mirrored.pixel(x, y))) > 96;
    }
  }
  ASSERT_GT(inkPixels, 0);
  EXPECT_LT(differing, inkPixels / 20);
}

TEST(MobileTextShape, LetterSpacingIsFivePixelsAtEveryZoom) {
  for (const double scale : {4.0, 8.0}) {
    auto shape = textShape(QStringLiteral("II"), 40, 10);
    shape->textAlign = MobileTextAlign::left;
    // The lambda captures by reference and paints anew on each call, so the second call sees the
    // spacing set in between. Its value is one more than the number of empty columns, which
    // cancels in the difference: runs [2, 4] and [8, 10] give 4, and with the second moved to [13,
    // 15] give 9. Anything but two runs gives -1 and fails the checks.
    const auto gapOf = [&] {
      const auto runs = inkColumnRuns(painted(widgetOf(shape, scale)));
      return runs.size() == 2 ? runs[1].first - runs[0].second : -1;
    };
    const int tight = gapOf();
    shape->textLetterSpacing = 1;
    const int spaced = gapOf();
    ASSERT_GT(tight, 0) << scale;
    EXPECT_NEAR(spaced - tight, 5, 1) << scale;
  }
}

TEST(MobileTextShape, FrameHandlesFollowTheLayoutAndLockedTextOnlyTaps) {
  FrameHarness h;
  auto single = textShape(QStringLiteral("One line"));
  auto widget = widgetOf(single, 10);
  widget.isSelected = true;
  int taps = 0;
  widget.onTap = [&taps] { ++taps; };
  widget.onInteractionStart = [&h] { ++h.calls.starts; };
  widget.onResize = [&h](double w, double hh) { h.calls.resizes.emplace_back(w, hh); };
  widget.onMove = [&h](double l, double t) { h.calls.moves.emplace_back(l, t); };
  h.root = widget.build(h.table, h.owner);
  EXPECT_TRUE(h.root->find(QStringLiteral("mobile_resize_corner_bottomRight")));
  EXPECT_FALSE(h.root->find(QStringLiteral("mobile_resize_side_right")));
  // A corner drag keeps the proportions of a single line.
  const QPointF corner((20 + 15) * 10, (10 + 4) * 10);
  h.drag(corner, {QPointF(30, 0), QPointF(30, 0)});
  ASSERT_FALSE(h.calls.resizes.empty());
  // The drag goes sideways only, yet the ratio must stay 30 / 8 = 3.75, so the height has to
  // follow the width.
  EXPECT_NEAR(h.calls.resizes.back().width() / h.calls.resizes.back().height(), 30.0 / 8, 1e-9);
  // The line break in the text is enough for the side handles; isMultiLine is not set here.
  auto multi = textShape(QStringLiteral("Two\nlines"));
  h.root = widgetOf(multi, 10).build(h.table, std::make_shared<int>(1));
  auto multiWidget = widgetOf(multi, 10);
  multiWidget.isSelected = true;
  h.root = multiWidget.build(h.table, std::make_shared<int>(2));
  EXPECT_TRUE(h.root->find(QStringLiteral("mobile_resize_side_right")));
  // Locked, or read-only: no gesture reaches a callback, a tap does.
  for (const bool readOnly : {false, true}) {
    // The first pass is locked but not read-only, the second read-only but not locked, so each
    // condition must block the gestures by itself. The frame is built again after the change.
    single->locked = !readOnly;
    widget.readOnly = readOnly;
    h.calls = {};
    h.root = widget.build(h.table, h.owner);
    EXPECT_FALSE(h.root->find(QStringLiteral("mobile_resize_corner_bottomRight")));
    h.drag(QPointF(200, 100), {QPointF(30, 0), QPointF(30, 0)});
    EXPECT_EQ(h.calls.starts, 0);
    EXPECT_TRUE(h.calls.resizes.empty());
    const int before = taps;
    h.tap(QPointF(200, 100));
    EXPECT_EQ(taps, before + 1);
  }
}

TEST(MobileTextShape, Screens) {
  QImage scene(390, 844, QImage::Format_ARGB32);
  scene.fill(Qt::white);
  QPainter p(&scene);
  double top = 6;
  // The variable top is the running y of the stack. At scale 7 a sample 7 mm high takes 49 pixels
  // plus a gap of 6. With the sizes used here the stack ends near 705 of the 844 pixels, which is
  // the room left for further samples.
  const auto place = [&](const std::shared_ptr<MobileShape> &shape) {
    const auto widget = widgetOf(shape, 7);
    const QSizeF size = widget.boxMm() * 7;
    p.save();
    p.translate(10, top);
    p.setPen(QColor(0xDD, 0xDD, 0xDD));
    p.drawRect(QRectF(QPointF(0, 0), size));
    mobile_text_painting::paint(p, size, widget.painterInputs());
    p.restore();
    top += size.height() + 6;
  };
  for (const auto align : {MobileTextAlign::left, MobileTextAlign::center, MobileTextAlign::right}) {
    auto line = textShape(QStringLiteral("Single line"), 44, 7);
    line->textAlign = align;
    place(line);
  }
  for (const double stretch : {0.5, 2.0}) {
    auto decorated = textShape(QStringLiteral("Deco"), 44, 7);
    decorated->textAspectRatio = stretch;
    decorated->isTextUnderline = decorated->isTextOverline = decorated->isTextStrikethrough = true;
    place(decorated);
  }
  auto multi = textShape(QStringLiteral("Multi-line text that wraps"), 30, 14);
  multi->isMultiLine = true;
  multi->textFontSize = 1.5;
  {
    // Selected in its frame, with side handles.
    MobileTextShapeWidget selected = widgetOf(multi, 8);
    selected.isSelected = true;
    CanvasGestureStateTable table;
    const auto node = selected.build(table, std::make_shared<int>(0));
    p.save();
    // The frame places itself at the shape's canvas position, whose top left is ((20 - 15) * 8,
    // (10 - 7) * 8) = (40, 24) pixels. Subtracting it puts the frame at (10, top). The 15 and 7
    // are half of the 30 by 14 box and must change with it.
    p.translate(QPointF(10, top) - QPointF((multi->x - 15) * 8, (multi->y - 7) * 8));
    // The true combines the node's transform with the shift above; replacing the transform would
    // lose that shift.
    p.setTransform(node->toParent(), true);
    node->paint(p);
    p.restore();
    top += 14 * 8 + 8;
  }
  auto sideways = textShape(QStringLiteral("Side"), 44, 9);
  sideways->isTextSideways = true;
  place(sideways);
  auto arc = textShape(QStringLiteral("ARC TEXT ON A CIRCLE"), 44, 17);
  arc->textArcRadius = 11;
  arc->textArcFacingInward = true;
  arc->textArcSweep = 180;
  place(arc);
  auto mirrored = textShape(QStringLiteral("Mirrored"), 44, 7);
  mirrored->isTextMirrorHorizontal = true;
  place(mirrored);
  auto reversed = textShape(QStringLiteral("Reversed"), 44, 7);
  reversed->textColorSchemeIndex = 1;
  place(reversed);
  p.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene, QStringLiteral("mobile_text_shape_widget")));
}
