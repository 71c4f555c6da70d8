// Linear barcodes on the canvas: where bars and text go, what text is printed, the
// twelve symbologies read back from the painting, and the boxes shown instead.

#include "barcode_readback/barcode_readback.h"
#include "canvas_frame_support.h"
#include "mobile_label_editor_pages/rendering/mobile_barcode_widget.h"
#include "testing/saved_screens.h"
#include "zint/zint_api.h"

#include <QImage>
#include <QPainter>

namespace {

using mobile_barcode_rendering::BarcodeLayout;
using mobile_barcode_rendering::layoutOf;

// rendered() and the pixel checks below are written for this scale: its margin of 80 px is 10 mm
// here, and another value would change the quiet zone.
constexpr double kPxPerMm = 8;

// Fills in what the cases share; a test then changes single fields of the returned copy. At this
// scale the font of 2 mm is 16 px, the size the layout test passes in.
MobileBarcodeWidget code(const QString &type, const QString &data, double widthMm = 40,
                         double heightMm = 14) {
  MobileBarcodeWidget w;
  w.barcodeType = type;
  w.data = data;
  w.widthMm = widthMm;
  w.heightMm = heightMm;
  w.scale = kPxPerMm;
  w.barcodeFontSize = 2;
  w.barcodeFontFamily = QStringLiteral("Inter");
  return w;
}

// The painting with a quiet zone of 10 mm around it (white, or black for a reversed
// painting that is inverted before reading).
QImage rendered(const MobileBarcodeWidget &w, Qt::GlobalColor around = Qt::white) {
  // The default box of 40 x 14 mm is 320 x 112 px, which makes an image of 480 x 272 px with the
  // barcode's corner at (80, 80).
  const QSize box((QSizeF(w.widthMm, w.heightMm) * w.scale).toSize());
  QImage image(box + QSize(160, 160), QImage::Format_ARGB32);
  image.fill(around);
  QPainter p(&image);
  p.translate(80, 80);
  mobile_barcode_rendering::paint(p, w);
  return image;
}

}  // namespace

// Text costs the bars 1.4 font heights: 80 - 16 x 1.4 = 57.6 px. The text itself is 1.25 font
// heights tall, 20 px, and stands at the outer edge, so below the bars it starts at 60. A negative
// distance moves only the text towards the bars: 60 becomes 52 below, and 0 becomes 8 above.
TEST(MobileBarcodeWidget, BarsAndTextShareTheBox) {
  const QSizeF box(240, 80);  // 30 x 10 mm at 8 px/mm
  const struct {
    const char *name;
    bool above;
    double distPx;
    double barsTop;
    double barsHeight;
    double textTop;
  } cases[] = {
      {"below, distance 0", false, 0, 0, 57.6, 60},
      {"below, distance -1 mm", false, -8, 0, 57.6, 52},
      {"above", true, 0, 22.4, 57.6, 0},
      {"above, distance -1 mm", true, -8, 22.4, 57.6, 8},
  };
  for (const auto &k : cases) {
    const BarcodeLayout l = layoutOf(box, true, k.above, 16, k.distPx, 240, 0);
    EXPECT_NEAR(l.barsTop, k.barsTop, 1e-9) << k.name;
    EXPECT_NEAR(l.barsHeight, k.barsHeight, 1e-9) << k.name;
    EXPECT_TRUE(l.hasText) << k.name;
    EXPECT_NEAR(l.textHeight, 20, 1e-9) << k.name;
    EXPECT_NEAR(l.textTop, k.textTop, 1e-9) << k.name;
  }
  // A box too low for the text: the bars keep 1 px.
  EXPECT_NEAR(layoutOf(QSizeF(240, 10), true, false, 16, 0, 240, 0).barsHeight, 1, 1e-9);
  // Bars wider than the box take the box; an offset never pushes them out.
  EXPECT_NEAR(layoutOf(box, true, false, 16, 0, 500, 0).barsWidth, 240, 1e-9);
  // Bars of 200 px in a box of 240 leave 40 px of play, so an offset of 90 ends with the left edge
  // at 40 and the right edge on the box.
  const BarcodeLayout offset = layoutOf(box, true, false, 16, 0, 200, 90);
  EXPECT_NEAR(offset.barsLeft, 40, 1e-9);
  // Without text the bars fill the box.
  const BarcodeLayout bare = layoutOf(box, false, false, 16, 8, 240, 0);
  EXPECT_FALSE(bare.hasText);
  // The distance of 8 px passed in has no effect once there is no text to keep away from.
  EXPECT_NEAR(bare.barsHeight, 80, 1e-9);
}

TEST(MobileBarcodeWidget, PrintedTextDropsHiddenStartAndStop) {
  const auto textOf = [](const QString &type, const QString &data, MobileBarcodeZintOptions options,
                         bool hideCodabar, bool hideCode39) {
    // outcome owns the encoded vector and zintHrtText gets a bare pointer into it, so outcome has
    // to be held in a variable until the text has been taken out.
    const auto outcome = mobile_barcode_rendering::encodeZintVector(options, data, type);
    return mobile_barcode_rendering::zintHrtText(outcome.vector.get(), data, hideCodabar, hideCode39);
  };
  // The encoder puts stars around Code 39 data, and the flag decides whether they are printed.
  // Both settings are checked so that the stars are known to be there before they are dropped.
  EXPECT_EQ(textOf("CODE39", "ABC", {}, false, true), QStringLiteral("ABC"));
  EXPECT_EQ(textOf("CODE39", "ABC", {}, false, false), QStringLiteral("*ABC*"));
  MobileBarcodeZintOptions codabar;
  // Start and stop get different values, so the check covers a pair of unlike characters and not
  // merely a repeated one.
  codabar.codabarStartChar = 0;
  codabar.codabarStopChar = 1;
  EXPECT_EQ(textOf("CODABAR", "123456", codabar, true, false), QStringLiteral("123456"));
  // Only the symbology's own start and stop go: Code 128 keeps letters A-D and stars.
  for (const char *data : {"ABOVE-1", "SELECTED", "*STAR*"}) {
    // Each string looks as if it had start or stop characters: "ABOVE-1" begins with A, "SELECTED"
    // ends with D, and "*STAR*" has a star at both ends. Stripping by character alone would print
    // "BOVE-1".
    const MobileBarcodeWidget w = code(QStringLiteral("CODE128"), QString::fromUtf8(data));
    const auto outcome = mobile_barcode_rendering::encodeZintVector({}, w.data, w.barcodeType);
    EXPECT_EQ(mobile_barcode_rendering::printedTextOf(w, outcome.vector.get()), QString::fromUtf8(data))
        << data;
  }
}

// Each symbology reads back as itself with exactly its data: an EAN-8 is no EAN-13,
// whatever the installed zint numbers its symbologies.
TEST(MobileBarcodeWidget, EveryLinearSymbologyReadsBackExactlyFromThePainting) {
  // What is read can differ from what was put in. ITF14 gains a check digit: the odd places sum to
  // 34 x 3 = 102, the even ones to 22, and 124 needs 6. EAN8 with seven digits gains a 0 in the
  // same way, so both EAN8 rows read alike. UPCA comes back as an EAN-13 with a leading 0, and
  // Codabar shows its start and stop letters.
  const struct {
    const char *type;
    const char *data;
    const char *format;  // as the reader names it; Matrix 2 of 5 is read by the test's own decoder
    const char *read;
  } cases[] = {
      {"CODE128", "12345678", "Code128", "12345678"},
      {"CODE39", "12345678", "Code39", "12345678"},
      {"CODE93", "12345678", "Code93", "12345678"},
      {"ITF", "12345678", "ITF", "12345678"},
      {"ITF14", "1234567890128", "ITF", "12345678901286"},
      {"MATRIX25", "12345678", "Matrix25", "12345678"},
      {"CODABAR", "12345678", "Codabar", "A12345678A"},
      {"EAN8", "12345670", "EAN-8", "12345670"},
      {"EAN8", "1234567", "EAN-8", "12345670"},
      {"EAN13", "1234567890128", "EAN-13", "1234567890128"},
      {"UPCA", "123456789012", "EAN-13", "0123456789012"},
      {"UPCE", "12345670", "UPC-E", "12345670"},
      {"ISBN", "9780306406157", "EAN-13", "9780306406157"},
  };
  for (const auto &k : cases) {
    const std::string name = std::string(k.type) + " " + k.data;
    MobileBarcodeWidget w = code(QString::fromUtf8(k.type), QString::fromUtf8(k.data), 60, 16);
    // Returns format and text as a pair so that one comparison covers both. A Matrix 2 of 5 that
    // cannot be read gives an empty format, which then differs from the expected one.
    const auto readBack = [&](const QImage &image) -> std::pair<std::string, std::string> {
      if (QLatin1String(k.type) == QLatin1String("MATRIX25")) {
        const auto text = barcode_readback::readMatrix25(image);
        return {text ? "Matrix25" : "", text.value_or(QString()).toStdString()};
      }
      const auto decoded = barcode_readback::read(image);
      return {decoded.format.toStdString(), decoded.text.toStdString()};
    };
    const std::pair<std::string, std::string> expected{k.format, k.read};
    EXPECT_EQ(readBack(rendered(w)), expected) << name;
    // Reversed, then inverted back; mirrored, then flipped back.
    w.barcodeTextReverse = true;
    // The surroundings must be black here, because the inversion turns them into the white quiet
    // zone the reader needs. invertPixels leaves alpha alone by default, so the image stays
    // opaque.
    QImage reversed = rendered(w, Qt::black);
    reversed.invertPixels();
    EXPECT_EQ(readBack(reversed), expected) << name << " reversed";
    // Set back before the mirrored pass, which would otherwise be painted reversed on a white
    // ground.
    w.barcodeTextReverse = false;
    w.isBarcodeMirrorHorizontal = true;
    FrameHarness h;
    // The mirrored pass goes through the body node that build() makes, not through the free paint
    // function that rendered() uses. rendered(w) serves here only to give the image its size.
    const auto node = w.build(h.table, h.owner);
    QImage mirrored(rendered(w).size(), QImage::Format_ARGB32);
    mirrored.fill(Qt::white);
    {
      QPainter p(&mirrored);
      p.translate(80, 80);
      const CanvasNode *body = node->find(QStringLiteral("mobile_shape_body"));
      ASSERT_TRUE(body);
      body->paint(p);
    }
    // Flipping left to right undoes the mirror, so the reader sees an upright code, and a body
    // that ignored the mirror flag would now be the wrong way round.
    EXPECT_EQ(readBack(mirrored.mirrored(true, false)), expected) << name << " mirrored";
  }
}

TEST(MobileBarcodeWidget, TurnedAQuarterAndInGs1ModeStillReadBack) {
  // A quarter turn by the widget's own rotation, turned back before reading.
  const struct {
    const char *type;
    const char *data;
    const char *format;
    const char *read;
  } turnedCases[] = {
      {"CODE128", "12345678", "Code128", "12345678"},
      {"EAN13", "1234567890128", "EAN-13", "1234567890128"},
      {"EAN8", "12345670", "EAN-8", "12345670"},
      {"ITF14", "1234567890128", "ITF", "12345678901286"},
  };
  // At 8 px/mm the box is 480 x 128 px with its left at 160 and its top at 240. The 800 px square
  // has room for it after the quarter turn.
  for (const auto &k : turnedCases) {
    MobileBarcodeWidget w = code(QString::fromUtf8(k.type), QString::fromUtf8(k.data), 60, 16);
    w.rotation = 90;
    w.leftMm = 20;
    w.topMm = 30;
    CanvasGestureStateTable table;
    const auto node = w.build(table, std::make_shared<int>(0));
    QImage turned(800, 800, QImage::Format_ARGB32);
    turned.fill(Qt::white);
    {
      QPainter p(&turned);
      // The node paints in its own coordinates, so its transform to the parent, which carries
      // position and rotation, has to be set on the painter first.
      p.setTransform(node->toParent(), true);
      node->paint(p);
    }
    const QImage back = turned.transformed(QTransform().rotate(-90));
    const auto decoded = barcode_readback::read(back);
    EXPECT_EQ(decoded.format.toStdString(), k.format) << k.type << " turned 90";
    EXPECT_EQ(decoded.text.toStdString(), k.read) << k.type << " turned 90";
  }
  // Code 128 in GS1 mode with parentheses: read as GS1.
  MobileBarcodeWidget gs1 = code(QStringLiteral("CODE128"), QStringLiteral("(01)09501101530003"), 70, 16);
  // With these two options the "(01)" is taken as an application identifier with its parentheses.
  // The reader's "]C1" marks a Code 128 in GS1 form; a plain one would give "]C0".
  gs1.options.code128EncodingMode = 1;
  gs1.options.code128Gs1Parens = true;
  const auto decoded = barcode_readback::read(rendered(gs1));
  ASSERT_TRUE(decoded.valid);
  EXPECT_EQ(decoded.symbologyIdentifier, QStringLiteral("]C1"));
  EXPECT_TRUE(decoded.text.contains(QStringLiteral("09501101530003"))) << decoded.text.toStdString();
}

TEST(MobileBarcodeWidget, AMissingZintLibraryShowsTheErrorBoxWithoutACrash) {
  // qgetenv returns an empty array both for an unset variable and for an empty one. The separate
  // flag lets the test put back exactly what was there.
  const QByteArray previous = qgetenv("ZANTOR_ZINT_LIBRARY");
  const bool had = qEnvironmentVariableIsSet("ZANTOR_ZINT_LIBRARY");
  qputenv("ZANTOR_ZINT_LIBRARY", "/nonexistent/libzint-missing.so");
  const auto outcome =
      mobile_barcode_rendering::encodeZintVector({}, QStringLiteral("12345678"), QStringLiteral("CODE128"));
  // Painted while the bad path is still set, since the box must come from the same failure as the
  // outcome. The variable is restored before the checks, and the encoding at the end relies on
  // that.
  const QImage box = rendered(code(QStringLiteral("CODE128"), QStringLiteral("12345678")));
  if (had) {
    qputenv("ZANTOR_ZINT_LIBRARY", previous);
  } else {
    qunsetenv("ZANTOR_ZINT_LIBRARY");
  }
  EXPECT_FALSE(outcome.vector);
  EXPECT_FALSE(outcome.error) << "no message: the box says \"Invalid barcode data\"";
  // The point lies 2 px inside the box's corner at (80, 80), so it shows the fill and not the
  // surroundings.
  EXPECT_EQ(QColor(box.pixel(82, 82)), QColor(QRgb(0xFFFFF3F3)));
  // And the library named again works.
  EXPECT_TRUE(
      mobile_barcode_rendering::encodeZintVector({}, QStringLiteral("12345678"), QStringLiteral("CODE128"))
          .vector);
}

TEST(MobileBarcodeWidget, GuardBarFamilyIgnoresTextPlacementAndBothMirrorsTurnHalfRound) {
  // EAN-13: the painter's own digits; position, alignment, bars width and offset change nothing.
  MobileBarcodeWidget ean = code(QStringLiteral("EAN13"), QStringLiteral("1234567890128"), 40, 16);
  const QImage plain = rendered(ean);
  // Four settings that would shift or resize an ordinary linear code are changed together; the
  // images must be equal to the pixel, so a single one taking effect would fail the test.
  ean.barcodeTextPosition = 1;
  ean.barcodeTextAlign = 2;
  ean.barsWidthMm = 20;
  ean.barsOffsetXMm = 5;
  EXPECT_EQ(rendered(ean), plain);
  // Justify with one character: not spread, the same as centred.
  MobileBarcodeWidget one = code(QStringLiteral("CODE128"), QStringLiteral("A"), 30, 12);
  const QImage centred = rendered(one);
  one.barcodeTextAlign = 3;
  EXPECT_EQ(rendered(one), centred);
  // Both mirrors: the body painted turned 180 degrees.
  const auto bodyPainting = [](const MobileBarcodeWidget &w) {
    CanvasGestureStateTable table;
    const auto node = w.build(table, std::make_shared<int>(0));
    const CanvasNode *body = node->find(QStringLiteral("mobile_shape_body"));
    QImage image((QSizeF(w.widthMm, w.heightMm) * w.scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    if (body) {
      QPainter p(&image);
      body->paint(p);
    }
    return image;
  };
  MobileBarcodeWidget w = code(QStringLiteral("CODE128"), QStringLiteral("HALF"), 30, 12);
  const QImage upright = bodyPainting(w);
  w.isBarcodeMirrorHorizontal = true;
  w.isBarcodeMirrorVertical = true;
  const QImage both = bodyPainting(w);
  // transformed() may return another format, so the result is brought to the format of the other
  // image. The sizes are asserted next because the loop reads both images at the same coordinates.
  const QImage turned = upright.transformed(QTransform().rotate(180)).convertToFormat(both.format());
  ASSERT_EQ(turned.size(), both.size());
  int differing = 0;
  for (int y = 0; y < both.height(); ++y) {
    for (int x = 0; x < both.width(); ++x) {
      // Adds 1 for a pixel whose grey values differ by more than 64. The image is 240 x 96 px, so
      // fewer than 230 of its 23040 pixels may differ.
      differing += std::abs(qGray(both.pixel(x, y)) - qGray(turned.pixel(x, y))) > 64;
    }
  }
  EXPECT_LT(differing, both.width() * both.height() / 100) << "antialiased edges aside";
  // Without this check a symbol that looks the same when turned, or mirrors that did nothing to
  // it, could go unnoticed.
  EXPECT_NE(both, upright);
}

TEST(MobileBarcodeWidget, RefusedDataShowsAnErrorBoxAndTheFrameStillWorks) {
  const auto outcome =
      mobile_barcode_rendering::encodeZintVector({}, QStringLiteral("12A"), QStringLiteral("EAN13"));
  EXPECT_FALSE(outcome.vector);
  ASSERT_TRUE(outcome.error);
  EXPECT_FALSE(outcome.error->isEmpty()) << "zint's own message";
  // An unknown type is refused without a message, unlike data the encoder rejects. The box has its
  // own sentence for that case, so the two kinds of failure must stay distinguishable.
  const auto unknown =
      mobile_barcode_rendering::encodeZintVector({}, QStringLiteral("1"), QStringLiteral("FOO"));
  EXPECT_FALSE(unknown.vector);
  EXPECT_FALSE(unknown.error) << "no message: the box says \"Invalid barcode data\"";
  // The error box's fill, and the frame still drags.
  MobileBarcodeWidget w = code(QStringLiteral("EAN13"), QStringLiteral("12A"));
  const QImage box = rendered(w);
  EXPECT_EQ(QColor(box.pixel(82, 82)), QColor(QRgb(0xFFFFF3F3)));
  FrameHarness h;
  w.isSelected = true;
  // The callbacks write into the harness's record, which lets the checks below tell that the drag
  // was a resize and that it started once.
  w.onMove = [&h](double l, double t) { h.calls.moves.emplace_back(l, t); };
  w.onResize = [&h](double ww, double hh) { h.calls.resizes.emplace_back(ww, hh); };
  w.onInteractionStart = [&h] { ++h.calls.starts; };
  h.root = w.build(h.table, h.owner);
  // The drag begins at the bottom-right corner, (320, 112) px for the 40 x 14 mm box. Two steps of
  // 20 px must count as one interaction, hence a single start.
  h.drag(QPointF(w.widthMm, w.heightMm) * kPxPerMm, {QPointF(20, 0), QPointF(20, 0)});
  EXPECT_EQ(h.calls.starts, 1);
  EXPECT_FALSE(h.calls.resizes.empty());
  EXPECT_TRUE(h.root->find(QStringLiteral("mobile_resize_side_right"))) << "side handles";
  // Empty data: the note alone, no encoding.
  MobileBarcodeWidget empty = code(QStringLiteral("CODE128"), QString());
  const QImage note = rendered(empty);
  // The same point that is tinted in the error box is white here, which tells the note for empty
  // data apart from an encoding failure.
  EXPECT_EQ(QColor(note.pixel(82, 82)), QColor(Qt::white));
}

TEST(MobileBarcodeWidget, Screens) {
  QImage scene(390, 844, QImage::Format_ARGB32);
  scene.fill(Qt::white);
  QPainter p(&scene);
  const char *const types[][2] = {
      {"CODE128", "12345678"},  {"CODE39", "12345678"},     {"CODE93", "12345678"},
      {"ITF", "12345678"},      {"ITF14", "1234567890128"}, {"MATRIX25", "12345678"},
      {"CODABAR", "12345678"},  {"EAN8", "12345670"},       {"EAN13", "1234567890128"},
      {"UPCA", "123456789012"}, {"UPCE", "12345670"},       {"ISBN", "9780306406157"},
  };
  // At this scale a box of 40 x 13 mm is 168 x 54.6 px. Two columns 190 px apart end at 366 of 390
  // px, and rows 64 px apart do not touch.
  const double s = 4.2;
  for (int i = 0; i < 12; ++i) {
    MobileBarcodeWidget w = code(QString::fromUtf8(types[i][0]), QString::fromUtf8(types[i][1]), 40, 13);
    w.scale = s;
    p.save();
    // Fills row by row: i = 3 gives column 1 and row 1, at (198, 72). The sixth row ends near 383,
    // above the special cases that start at 400.
    p.translate(8 + (i % 2) * 190, 8 + (i / 2) * 64);
    mobile_barcode_rendering::paint(p, w);
    p.restore();
  }
  // Takes the widget by value, so setting the scale leaves the caller's copy alone. The mirror is
  // made on the painter, about the box's middle: move there, scale by -1, move back. Without the
  // two moves the image would flip over its left edge and land outside its place.
  const auto place = [&](MobileBarcodeWidget w, QPointF at) {
    w.scale = s;
    p.save();
    p.translate(at);
    p.translate(w.widthMm * s / 2, w.heightMm * s / 2);
    p.scale(w.isBarcodeMirrorHorizontal ? -1 : 1, 1);
    p.translate(-w.widthMm * s / 2, -w.heightMm * s / 2);
    mobile_barcode_rendering::paint(p, w);
    p.restore();
  };
  MobileBarcodeWidget above = code(QStringLiteral("CODE128"), QStringLiteral("ABOVE-1"), 40, 13);
  above.barcodeTextPosition = 1;
  above.barcodeTextDistance = -0.5;
  place(above, QPointF(8, 400));
  MobileBarcodeWidget justified = code(QStringLiteral("CODE128"), QStringLiteral("JUSTIFY"), 40, 13);
  justified.barcodeTextAlign = 3;
  place(justified, QPointF(198, 400));
  MobileBarcodeWidget reversed = code(QStringLiteral("CODE128"), QStringLiteral("REVERSE"), 40, 13);
  reversed.barcodeTextReverse = true;
  place(reversed, QPointF(8, 464));
  MobileBarcodeWidget mirrored = code(QStringLiteral("CODE128"), QStringLiteral("MIRROR"), 40, 13);
  mirrored.isBarcodeMirrorHorizontal = true;
  place(mirrored, QPointF(198, 464));
  place(code(QStringLiteral("EAN13"), QStringLiteral("12A"), 40, 13), QPointF(8, 528));
  place(code(QStringLiteral("CODE128"), QString(), 40, 13), QPointF(198, 528));
  // Selected, in its frame with handles.
  MobileBarcodeWidget selected = code(QStringLiteral("CODE128"), QStringLiteral("SELECTED"), 40, 13);
  selected.scale = s;
  selected.isSelected = true;
  // The fields are in millimetres and are multiplied by the scale, so dividing by s puts the frame
  // at (10, 610) px.
  selected.leftMm = 10 / s;
  selected.topMm = 610 / s;
  CanvasGestureStateTable table;
  const auto node = selected.build(table, std::make_shared<int>(0));
  p.save();
  p.setTransform(node->toParent(), true);
  node->paint(p);
  p.restore();
  // The painter has to let go of the image before it is saved.
  p.end();
  EXPECT_TRUE(testing_support::saveScreenImage(scene, QStringLiteral("mobile_barcode_widget")));
}
