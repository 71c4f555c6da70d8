/*
 * Takes zint's own symbols through CodeVectorPainter and checks the stages in turn: the geometry
 * found in the bars, the frame with its scales and text positions, and the painted pixels. frame
 * gives the positions for a box without painting, so most of them are checked without an image.
 * Tests that need a damaged symbol change a copy of the output, since painters hold it through a
 * shared pointer to const. Some painted symbols are decoded again and others compared with golden
 * pictures. The real font takes part here, so expected digit positions are derived from its
 * measured baseline.
 */
#include "barcode_readback/barcode_readback.h"
#include "painter/code_painter_test_support.h"
#include "zint/zint_numbers.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using code_painter_test::eanElementRequest;
using code_painter_test::paintToImage;
using code_painter_test::vectorOf;

namespace {

// The EAN/UPC elements' painter: text drawn by the painter in the segmented layout.
CodeVectorPainter::Options paintSegmentedOptions(double fontSize) {
  // With autoScaleSegmentedHrt off, or with bars that show no EAN or UPC geometry, the same
  // options give plain placements, one text per string.
  return {.textStyle = {.fontSize = fontSize},
          .maintainAspectRatio = false,
          .painterDrawsHrt = true,
          .autoScaleSegmentedHrt = true};
}

std::vector<double> paintBottoms(const zint::VectorOutput &output) {
  std::vector<double> bottoms;
  for (const auto &rect : output.rectangles) {
    bottoms.push_back(rect.y + rect.height);
  }
  return bottoms;
}

std::optional<BarcodeSymbolGeometry> paintGeometryOf(const zint::VectorOutput &output) {
  std::vector<double> lefts, widths;
  for (const auto &rect : output.rectangles) {
    lefts.push_back(rect.x);
    widths.push_back(rect.width);
  }
  // Bottom, left and width of a bar share its index, so the three lists have to come from the
  // rectangles in the same order.
  return code_painter::barcodeSymbolGeometryFromRects(paintBottoms(output), lefts, widths);
}

// Format and text; the symbology identifier only where one is expected.
void paintExpectReads(const QImage &image, const barcode_readback::Decoded &want) {
  const auto got = barcode_readback::read(image);
  EXPECT_EQ(got.format, want.format);
  EXPECT_EQ(got.text, want.text);
}

struct ZintGeometryCase {
  const char *name;
  ZintRequest request;
  double left, right;
  int moduleCount;
};

void PrintTo(const ZintGeometryCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterZintGeometry : public ::testing::TestWithParam<ZintGeometryCase> {};

TEST_P(CodePainterZintGeometry, FoundInZintsOwnBars) {
  const auto &c = GetParam();
  const auto output = vectorOf(c.request);
  const auto geometry = paintGeometryOf(*output);
  ASSERT_TRUE(geometry);
  EXPECT_DOUBLE_EQ(geometry->moduleWidth, 2);
  EXPECT_DOUBLE_EQ(geometry->left, c.left);
  EXPECT_DOUBLE_EQ(geometry->right, c.right);
  EXPECT_EQ(geometry->moduleCount, c.moduleCount);
  EXPECT_EQ(geometry->minBarBottom, 100);
}

using zint_numbers::Eanx;
// The right edge follows from the other values: 22 + 95 · 2 = 212 for EAN-13 and 18 + 51 · 2 = 120
// for UPC-E. The add-on cases expect the same edge and count as the symbol alone, so the add-on's
// bars have to be cut off before the modules are counted.
INSTANTIATE_TEST_SUITE_P(
    Zint, CodePainterZintGeometry,
    ::testing::Values(
        ZintGeometryCase{"Ean13Default", {.symbology = Eanx, .data = "123456789012"}, 22, 212, 95},
        ZintGeometryCase{"Ean13", eanElementRequest(zint_numbers::Ean13, "123456789012"), 22, 212, 95},
        ZintGeometryCase{"Ean13AddOnLeftOut", {.symbology = Eanx, .data = "123456789012+12"}, 22, 212, 95},
        ZintGeometryCase{"UpcA", eanElementRequest(zint_numbers::UpcA, "12345678901"), 18, 208, 95},
        ZintGeometryCase{"UpcE", eanElementRequest(zint_numbers::UpcE, "1234565"), 18, 120, 51},
        ZintGeometryCase{"Ean8", eanElementRequest(zint_numbers::Ean8, "1234567"), 0, 134, 67},
        ZintGeometryCase{"IsbnAddOnLeftOut", eanElementRequest(zint_numbers::Isbn, "9780306406157+12345"), 22,
                         212, 95}),
    [](const auto &info) { return info.param.name; });

TEST(CodePainterZintGeometryRefused, OffGridOrMissingGuardOrNoEan) {
  auto output = *vectorOf({.symbology = Eanx, .data = "123456789012"});
  auto offGrid = output;
  // Half a unit is a quarter of the module of 2 units.
  offGrid.rectangles[5].x += 0.5;
  EXPECT_FALSE(paintGeometryOf(offGrid));
  // The bar at module M - 3 (the first of the end guard, x 206) gone.
  auto noGuard = output;
  std::erase_if(noGuard.rectangles, [](const zint::VectorRect &rect) { return rect.x == 206; });
  // Makes sure that exactly one bar went. If none had matched x 206, that is 22 + 92 · 2, the
  // check below would say nothing about guards.
  ASSERT_EQ(noGuard.rectangles.size(), output.rectangles.size() - 1);
  EXPECT_FALSE(paintGeometryOf(noGuard));
  EXPECT_FALSE(paintGeometryOf(*vectorOf({.symbology = zint_numbers::Code128, .data = "12345678"})));
}

TEST(CodePainterFrame, StretchedEan13DigitsEndAtTheBoxBottom) {
  const auto output = vectorOf(eanElementRequest(zint_numbers::Ean13, "123456789012"));
  const QSizeF box(212, 150);
  // The offset has to come out of the bars alone: the same text bottom and size are expected for 0
  // and for 3.5.
  for (double offset : {0.0, 3.5}) {
    SCOPED_TRACE(offset);
    auto options = paintSegmentedOptions(14);
    options.hrtVerticalOffset = offset;
    const auto frame = CodeVectorPainter(output, options).frame(box);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->sx, 1, 1e-12);
    ASSERT_EQ(frame->texts.size(), 13u);
    for (const auto &text : frame->texts) {
      EXPECT_NEAR(text.top + 1.1 * text.fontSize, 150, 1e-9) << text.text.toStdString();
      EXPECT_DOUBLE_EQ(text.fontSize, 14);
    }
    // The shortest bars end one module (and the offset) above the digits' tops.
    const double baseline =
        frame->texts[1].top + CodeVectorPainter(output, options).measureGlyph("2", 14).baseline;
    // texts[1] is the first digit of the first group, a 2. Its top is that of the font's box and
    // not of the digit, so the ascent is added and the digit height, 0.727 of the size, taken off
    // to reach the upper edge of the digit itself.
    EXPECT_NEAR(100 * frame->sy + 2 + offset, baseline - 0.7272727272727273 * 14, 1e-9);
    // The guards reach down to 110 and would be the first to leave the box.
    EXPECT_LE(110 * frame->sy, 150);
  }
}

TEST(CodePainterFrame, ScalesByMode) {
  const auto ean = vectorOf(eanElementRequest(zint_numbers::Ean13, "123456789012"));
  const auto code128 = vectorOf({.symbology = zint_numbers::Code128, .data = "12345678", .showText = true});
  const QSizeF box(212, 150);
  const double fs = 14;

  // Stretch, text drawn in plain placements: the bars fill H - 1.4 fs, each line at H - 1.1 size.
  for (const auto &output : {ean, code128}) {
    auto options = paintSegmentedOptions(fs);
    // Two ways into plain placements: the EAN-13 has the geometry but the option off, Code 128 has
    // the option on but no geometry. The comparison is between the shared pointers, not the
    // contents.
    options.autoScaleSegmentedHrt = output == code128;  // no EAN geometry: plain placements
    const auto frame = CodeVectorPainter(output, options).frame(box);
    ASSERT_TRUE(frame);
    double maxBottom = 0;
    for (double bottom : paintBottoms(*output)) {
      maxBottom = std::max(maxBottom, bottom);
    }
    // 1.4 · 14 = 19.6 is kept for the text, which leaves 130.4 for the longest bar.
    EXPECT_NEAR(maxBottom * frame->sy, 150 - 1.4 * fs, 1e-9);
    ASSERT_EQ(frame->texts.size(), output->strings.size());
    for (const auto &text : frame->texts) {
      EXPECT_NEAR(text.top, 150 - 1.1 * text.fontSize, 1e-9);
    }
    EXPECT_DOUBLE_EQ(frame->barShift, 0);
  }

  // Text above: the bars move down by the text reserve.
  auto above = paintSegmentedOptions(fs);
  above.textAbove = true;
  EXPECT_DOUBLE_EQ(CodeVectorPainter(code128, above).frame(box)->barShift, 1.4 * fs);
  above.maintainAspectRatio = true;
  // Keeping the aspect leaves the bars unmoved even with text above.
  EXPECT_DOUBLE_EQ(CodeVectorPainter(code128, above).frame(box)->barShift, 0);

  // Bars only: stretched to the box height.
  const auto barsOnly =
      CodeVectorPainter(code128, {.textStyle = {}, .maintainAspectRatio = false}).frame(box);
  // No text is drawn here, so no reserve is taken off: the bars get the full 150 and not 130.4.
  EXPECT_NEAR(barsOnly->sy * code128->rectangles.front().height, 150, 1e-9);
  EXPECT_TRUE(barsOnly->texts.empty());

  // Aspect kept: one scale, the smaller of both sides.
  const auto kept = CodeVectorPainter(code128).frame(QSizeF(1000, 50));
  // The box is 1000 by 50, so the height is the tighter side and gives the scale for both
  // directions.
  EXPECT_DOUBLE_EQ(kept->u, 50 / code128->height);
  EXPECT_DOUBLE_EQ(kept->sy, 50 / code128->height);
}

TEST(CodePainterFrame, OutputWithoutAreaDrawsNothing) {
  const std::initializer_list<std::pair<double, double>> sizes{
      {0, 100}, {100, 0}, {std::nan(""), 100}, {-5, 10}};
  for (const auto &[width, height] : sizes) {
    auto output = *vectorOf(eanElementRequest(zint_numbers::Ean13, "123456789012"));
    output.width = width;
    output.height = height;
    auto options = paintSegmentedOptions(14);
    // Reverse would put a black box behind the symbol, so a paint that goes ahead in spite of the
    // missing area would show on the green.
    options.textReverse = true;
    const CodeVectorPainter painter(std::make_shared<const zint::VectorOutput>(output), options);
    EXPECT_FALSE(painter.frame(QSizeF(212, 150)));
    const QImage image = paintToImage(painter, QSize(40, 30), Qt::green);
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::green));
  }
}

TEST(CodePainterFrame, StyleWithoutFontSizeIsTheCallersError) {
  const auto output = vectorOf({.symbology = zint_numbers::Code128, .data = "1"});
  const CodeVectorPainter painter(output, {.textStyle = {.fontSize = std::nullopt}});
  QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
  QPainter canvas(&image);
  // The constructor accepts the missing size; paint is what throws, even though these options do
  // not ask the painter to draw text.
  EXPECT_THROW(painter.paint(canvas, QSizeF(10, 10)), std::invalid_argument);
}

TEST(CodePainterText, PinnedFontMeasuresLinearly) {
  const CodeVectorPainter painter(vectorOf({.symbology = zint_numbers::Code128, .data = "1"}));
  QFont font;
  font.setFamilies(CodeTextStyle{}.fontFamilies);
  // Checked first, since Qt silently replaces a missing font and the measures below would then be
  // those of the substitute.
  EXPECT_EQ(QFontInfo(font).family(), "Inter");
  const auto small = painter.measureGlyph("0123456789", 10);
  const auto large = painter.measureGlyph("0123456789", 30);
  // Rounded or hinted advances would not triple exactly with the size, and shrinking digits by one
  // common factor relies on widths that grow in proportion.
  EXPECT_NEAR(large.width, 3 * small.width, 1e-9);
  EXPECT_NEAR(large.baseline, 3 * small.baseline, 1e-9);
  // Inter's digits: about 0.6 em wide, the ascent just under one em.
  EXPECT_NEAR(small.width / 10 / 10, 0.62, 0.08);
  EXPECT_NEAR(small.baseline / 10, 0.97, 0.1);
  EXPECT_EQ(painter.measureGlyph("0", 0).width, 0);
}

TEST(CodePainterText, CharactersTheFontLacksComeFromTheFallback) {
  // Inter has no Chinese: the text is measured and drawn through the font fallback.
  zint::VectorOutput output;
  output.width = 100;
  output.height = 40;
  // The bar takes x 0 to 2 at scale 1 and the ink count below starts at x 20, so the bar adds
  // nothing to it.
  output.rectangles.push_back({.x = 0, .y = 0, .height = 20, .width = 2});
  output.strings.push_back({.x = 50, .y = 38, .fsize = 10, .halign = 0, .text = QString::fromUtf8("条码")});
  const CodeVectorPainter painter(std::make_shared<const zint::VectorOutput>(output),
                                  {.textStyle = {.fontSize = 20}, .painterDrawsHrt = true});
  EXPECT_GT(painter.measureGlyph(QString::fromUtf8("条码"), 20).width, 30);
  const QImage image = paintToImage(painter, QSize(100, 40));
  int ink = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 20; x < 100; ++x) {
      ink += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 40);
}

TEST(CodePainterRepaint, ComparesOutputByIdentityAndTheRestByValue) {
  const auto output = vectorOf({.symbology = zint_numbers::Code128, .data = "1"});
  const auto sameContent = std::make_shared<const zint::VectorOutput>(*output);
  const CodeVectorPainter base(output);
  using Change = std::function<void(CodeVectorPainter::Options &)>;
  struct Case {
    const char *name;
    Change change;
  };
  EXPECT_FALSE(CodeVectorPainter(output).shouldRepaint(base));
  // Equal content behind another pointer repaints, so a caller that wants no repaint has to keep
  // the same output object.
  EXPECT_TRUE(CodeVectorPainter(sameContent).shouldRepaint(base));
  for (const auto &c : {
           Case{"colour", [](auto &o) { o.textStyle.color = Qt::red; }},
           Case{"size", [](auto &o) { o.textStyle.fontSize = 13; }},
           Case{"weight", [](auto &o) { o.textStyle.fontWeight = 700; }},
           Case{"align", [](auto &o) { o.textAlign = Qt::AlignLeft; }},
           Case{"aspect", [](auto &o) { o.maintainAspectRatio = false; }},
           Case{"unregular", [](auto &o) { o.isUnregularBarcode = true; }},
           Case{"reverse", [](auto &o) { o.textReverse = true; }},
           Case{"hrt", [](auto &o) { o.painterDrawsHrt = true; }},
           Case{"above", [](auto &o) { o.textAbove = true; }},
           Case{"autoScale", [](auto &o) { o.autoScaleSegmentedHrt = true; }},
           Case{"offset", [](auto &o) { o.hrtVerticalOffset = 0.5; }},
       }) {
    // Each case starts from the defaults and changes one option, so it also relies on the new
    // value not being the default.
    CodeVectorPainter::Options options;
    c.change(options);
    EXPECT_TRUE(CodeVectorPainter(output, options).shouldRepaint(base)) << c.name;
    EXPECT_FALSE(CodeVectorPainter(output, options).shouldRepaint(CodeVectorPainter(output, options)))
        << c.name;
  }
  // An offset that compares unordered always repaints.
  const CodeVectorPainter nan(
      output, {.textStyle = {}, .hrtVerticalOffset = std::numeric_limits<double>::quiet_NaN()});
  EXPECT_TRUE(nan.shouldRepaint(nan));
}

TEST(CodePainterPixels, ReverseIsABlackBoxWithWhiteMarksAndText) {
  const auto output = vectorOf(eanElementRequest(zint_numbers::Ean13, "123456789012"));
  auto options = paintSegmentedOptions(14);
  options.textReverse = true;
  options.textStyle.color = Qt::red;
  const QImage image = paintToImage(CodeVectorPainter(output, options), QSize(212, 150), Qt::green);
  // This pixel lies left of the first bar at x 22, so its black comes from the reverse box and not
  // from the symbol.
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(23, 50), QColor(Qt::white));  // the first guard bar, x 22..24
  int white = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // Antialiased edges between black and white are grey, with equal channels. ASSERT ends the
      // test at the first tinted pixel instead of reporting thousands of them.
      ASSERT_EQ(pixel.red(), pixel.green()) << x << "," << y;  // never the style's red, nor the background
      ASSERT_EQ(pixel.green(), pixel.blue()) << x << "," << y;
      white += y > 140 && pixel.lightness() > 200 ? 1 : 0;
    }
  }
  EXPECT_GT(white, 100);  // the digits
}

TEST(CodePainterPixels, AspectKeptIsAnchoredTopLeft) {
  const auto qr = vectorOf({.symbology = zint_numbers::QrCode, .data = "12345678"});
  // A square symbol in a box of 200 by 100 gets a side of 100; the pixel checks on both sides of x
  // 100 rest on that.
  ASSERT_DOUBLE_EQ(qr->width, qr->height);
  const QImage image = paintToImage(CodeVectorPainter(qr), QSize(200, 100));
  // The finder pattern's corner at the top left, nothing right of the square.
  EXPECT_LT(image.pixelColor(1, 1).lightness(), 50);
  EXPECT_LT(image.pixelColor(98, 1).lightness(), 50);  // the top-right finder pattern
  for (int y = 0; y < 100; ++y) {
    for (int x = 101; x < 200; ++x) {
      ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
  }
  paintExpectReads(paintToImage(CodeVectorPainter(qr), QSize(200, 100), Qt::white, 20),
                   barcode_readback::expected("QRCode", "12345678"));
}

struct ReadBackCase {
  const char *name;
  ZintRequest request;
  barcode_readback::Decoded want;
};

void PrintTo(const ReadBackCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(CodePainterReadBack, PaintedWithDigitsDecodesAndTheDigitsNeverCoverBars) {
  const auto &c = GetParam();
  const auto output = vectorOf(c.request);
  // At 1.5 times the vector width a module is 3 pixels wide and a digit's slot 21, which leaves
  // room for digits of size 20.
  const QSize box(qRound(output->width * 1.5), 200);
  auto options = paintSegmentedOptions(20);
  options.textStyle.color = Qt::red;
  const QImage withText = paintToImage(CodeVectorPainter(output, options), box, Qt::white, 40);
  paintExpectReads(withText, c.want);

  // Transparent text keeps the layout but leaves no ink, so the two pictures differ only where
  // text was painted.
  options.textStyle.color = Qt::transparent;
  const QImage barsOnly = paintToImage(CodeVectorPainter(output, options), box, Qt::white, 40);
  int textPixels = 0;
  for (int y = 0; y < barsOnly.height(); ++y) {
    for (int x = 0; x < barsOnly.width(); ++x) {
      const QColor bar = barsOnly.pixelColor(x, y), painted = withText.pixelColor(x, y);
      // Only the dark pixels of the bare bars are compared. Red over black changes the colour, so
      // this also finds a small overlap that would not keep the symbol from decoding.
      if (bar.lightness() < 64) {
        ASSERT_EQ(painted, bar) << "a digit covers the bar at " << x << "," << y;
      }
      textPixels += painted != bar ? 1 : 0;
    }
  }
  // Without this count a painter that drew no digits at all would pass the loop above.
  EXPECT_GT(textPixels, 200);
}

// zint appends the check digit: 12 digits in and 13 out for EAN-13, 11 in and 12 out for UPC-A.
INSTANTIATE_TEST_SUITE_P(
    Zint, CodePainterReadBack,
    ::testing::Values(ReadBackCase{"Ean13", eanElementRequest(zint_numbers::Ean13, "123456789012"),
                                   barcode_readback::expected("EAN-13", "1234567890128")},
                      ReadBackCase{"UpcA", eanElementRequest(zint_numbers::UpcA, "12345678901"),
                                   barcode_readback::expected("UPC-A", "123456789012")}),
    [](const auto &info) { return info.param.name; });

struct GoldenCase {
  const char *name;
  ZintRequest request;
  CodeVectorPainter::Options options;
  QSize box;
};

void PrintTo(const GoldenCase &c, std::ostream *os) {
  *os << c.name;
}

class CodePainterGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(CodePainterGolden, LooksAsBefore) {
  const auto &c = GetParam();
  const auto output = vectorOf(c.request);
  // The name goes with the picture into the comparison and is the test's name too, so it has to be
  // unique and made of letters, digits and underscores.
  code_painter_test::expectMatchesGolden(
      paintToImage(CodeVectorPainter(output, c.options), c.box, Qt::white, 4), c.name);
}

CodeVectorPainter::Options paintReversed(double fontSize) {
  auto options = paintSegmentedOptions(fontSize);
  options.textReverse = true;
  return options;
}

// 212 is the EAN-13's own width in vector units, so a unit is one pixel wide there and a module
// two. The QR case takes the default options and a box wider than it is high, so its picture
// depends on the aspect being kept.
INSTANTIATE_TEST_SUITE_P(
    Zint, CodePainterGolden,
    ::testing::Values(
        GoldenCase{"ean13",
                   eanElementRequest(zint_numbers::Ean13, "123456789012"),
                   paintSegmentedOptions(14),
                   {212, 120}},
        GoldenCase{
            "ean8", eanElementRequest(zint_numbers::Ean8, "1234567"), paintSegmentedOptions(14), {134, 120}},
        GoldenCase{"upc_a",
                   eanElementRequest(zint_numbers::UpcA, "12345678901"),
                   paintSegmentedOptions(14),
                   {226, 120}},
        GoldenCase{
            "upc_e", eanElementRequest(zint_numbers::UpcE, "1234565"), paintSegmentedOptions(14), {134, 120}},
        GoldenCase{"isbn",
                   eanElementRequest(zint_numbers::Isbn, "9780306406157"),
                   paintSegmentedOptions(14),
                   {212, 120}},
        GoldenCase{"isbn_add_on",
                   eanElementRequest(zint_numbers::Isbn, "9780306406157+12345"),
                   paintSegmentedOptions(14),
                   {320, 120}},
        GoldenCase{"ean13_reverse",
                   eanElementRequest(zint_numbers::Ean13, "123456789012"),
                   paintReversed(14),
                   {212, 120}},
        GoldenCase{"qr_aspect_kept", {.symbology = zint_numbers::QrCode, .data = "12345678"}, {}, {120, 80}}),
    [](const auto &info) { return info.param.name; });

}  // namespace
