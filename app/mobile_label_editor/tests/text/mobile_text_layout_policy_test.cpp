/*
 * Checks how a shape's text fields become a pixel style, and how that style is measured in
 * straight, multi-line, sideways and arc layouts. Most tests build a style with plainStyle,
 * measure it through straight, and compare the result with a line height taken directly from Qt,
 * so expected sizes follow the installed fonts instead of fixed numbers. The last test covers the
 * plain arithmetic of placing the text.
 */
#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "mobile_label_editor/mobile_shape.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {
// With the default size of 3 mm the font is 3 x 2.50454 x 2.42002, about 18.18 pixels. A line
// spacing of 1 leaves lineHeightFactor unset, so line heights come from the font itself.
MobileTextStyle plainStyle(double fontSizeMm = 3, double lineSpacing = 1) {
  return MobileTextLayoutPolicy::textStyle(QStringLiteral("思源黑体"), fontSizeMm, false, false, false, false,
                                           false, 0, lineSpacing);
}

// Passes default arc settings, which keeps measure on its straight route.
QSizeF straight(const QString &text, const MobileTextStyle &style, bool multiLine = false,
                bool sideways = false, double stretch = 1, double maxWidth = 200,
                MobileTextAlign align = MobileTextAlign::left) {
  return MobileTextLayoutPolicy::measure(text, style, multiLine, sideways, {}, stretch, maxWidth, align);
}

// The height of one line of the style as Qt's text layout gives it.
double lineHeightOf(const MobileTextStyle &style) {
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  QTextLayout layout(QStringLiteral("A"), style.font(), &device);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // A line has no usable height until its width is set; 1000 is wide enough that the one letter
  // does not wrap.
  line.setLineWidth(1000);
  layout.endLayout();
  return line.height();
}
}  // namespace

TEST(MobileTextLayoutStyle, AShapesStyleInPixels) {
  MobileShape shape(MobileShapeType::text, 0, 0, 10, 5,
                    {.textFontFamily = QStringLiteral("Mono"),
                     .textFontSize = 2,
                     .isTextBold = true,
                     .isTextItalic = true,
                     .isTextUnderline = true,
                     .isTextStrikethrough = true,
                     .textLetterSpacing = 0.4,
                     .textLineSpacing = 1.5});
  const MobileTextStyle style = MobileTextLayoutPolicy::textStyleFor(shape);
  // The shape's own family comes first and a fallback family follows it.
  EXPECT_EQ(style.families, (QStringList{QStringLiteral("Mono"), QStringLiteral("noto sans")}));
  EXPECT_DOUBLE_EQ(style.fontPixelSize, 2 * 2.50454 * 2.42002);
  EXPECT_EQ(style.weight, 700);
  EXPECT_TRUE(style.italic);
  // Letter spacing has its own scale: 0.4 becomes 2 pixels, a factor of 5, while the font size is
  // multiplied by about 6.061.
  EXPECT_DOUBLE_EQ(style.letterSpacing, 2);
  ASSERT_TRUE(style.lineHeightFactor);
  EXPECT_EQ(*style.lineHeightFactor, 1.5);
  EXPECT_TRUE(style.underline);
  EXPECT_FALSE(style.overline);
  EXPECT_TRUE(style.lineThrough);

  const QFont font = style.font();
  EXPECT_TRUE(font.underline());
  EXPECT_TRUE(font.strikeOut());
  EXPECT_EQ(font.weight(), QFont::Bold);

  // A stored size of 0 falls back to 12, which gives about 72.7 pixels.
  const MobileTextStyle fallback = plainStyle(0, 1);
  EXPECT_DOUBLE_EQ(fallback.fontPixelSize, 12 * 2.50454 * 2.42002);
  EXPECT_EQ(fallback.weight, 400);
  EXPECT_FALSE(fallback.lineHeightFactor);
}

TEST(MobileTextLayoutStyle, AHugeStoredSizeIsClampedBeforeTheFontEngine) {
  MobileTextStyle style = plainStyle(1e9);
  EXPECT_DOUBLE_EQ(style.fontPixelSize, 1e9 * 2.50454 * 2.42002);  // the style keeps the value
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  // The limit is applied in font(), not in the style. Dividing 100000 by the scale gives the
  // stored size that lands exactly on 100000 pixels, and the huge style must produce the same
  // metrics.
  EXPECT_NEAR(QFontMetricsF(style.font(), &device).ascent() + QFontMetricsF(style.font(), &device).descent(),
              QFontMetricsF(plainStyle(100000 / (2.50454 * 2.42002)).font(), &device).height(), 1e-6);
  style.fontPixelSize = 0.001;
  // The lower end is held as well: 0.75 point is one pixel at 96 dots per inch.
  EXPECT_NEAR(style.font().pointSizeF(), 0.75, 1e-9);
  const QSizeF measured = straight(QStringLiteral("A"), plainStyle(1e12));
  EXPECT_TRUE(std::isfinite(measured.width()));
  EXPECT_GT(measured.height(), 0);
}

TEST(MobileTextLayoutStyle, ThePhoneDefaultFamiliesResolveToTheCjkSans) {
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  for (const QString &family : {QStringLiteral("思源黑体"), QStringLiteral("系统字体")}) {
    const QFont font =
        MobileTextLayoutPolicy::textStyle(family, 3, false, false, false, false, false, 0, 1).font();
    // QFontInfo reports the font actually matched, not the family asked for, so this test needs
    // that font installed where it runs.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC")) << qPrintable(family);
  }
}

TEST(MobileTextLayoutMeasure, LayoutChoice) {
  EXPECT_FALSE(MobileTextLayoutPolicy::usesMultiLineLayout(false, false, QStringLiteral("ab")));
  EXPECT_TRUE(MobileTextLayoutPolicy::usesMultiLineLayout(false, false, QStringLiteral("a\nb")));
  EXPECT_TRUE(MobileTextLayoutPolicy::usesMultiLineLayout(true, false, QStringLiteral("ab")));
  // Sideways text rules out the multi-line layout even when the flag is set and the text has a
  // line feed.
  EXPECT_FALSE(MobileTextLayoutPolicy::usesMultiLineLayout(true, true, QStringLiteral("a\nb")));
  // A nonzero last argument rules it out too, but a value as small as 1e-6 counts as zero.
  EXPECT_FALSE(MobileTextLayoutPolicy::usesMultiLineLayout(true, false, QStringLiteral("a\nb"), 5));
  EXPECT_TRUE(MobileTextLayoutPolicy::usesMultiLineLayout(true, false, QStringLiteral("ab"), 1e-6));
}

TEST(MobileTextLayoutMeasure, SingleLineStretchesAndMultiLineTakesTheMaximumWidth) {
  const MobileTextStyle style = plainStyle();
  const QSizeF single = straight(QStringLiteral("Label"), style);
  EXPECT_GT(single.width(), 0);
  EXPECT_NEAR(single.height(), lineHeightOf(style), 1e-6);
  EXPECT_NEAR(straight(QStringLiteral("Label"), style, false, false, 1.5).width(), single.width() * 1.5,
              1e-9);
  // A stretch of 0 is taken as no stretch, so the width does not collapse.
  EXPECT_NEAR(straight(QStringLiteral("Label"), style, false, false, 0).width(), single.width(), 1e-9);

  const QSizeF lines = straight(QStringLiteral("one\ntwo\nthree"), style, false, false, 1, 300);
  // Multi-line text reports the maximum width it was given, not its widest line; a negative
  // maximum is raised to 1.
  EXPECT_EQ(lines.width(), 300);
  EXPECT_NEAR(lines.height(), 3 * lineHeightOf(style), 1e-6);
  EXPECT_EQ(straight(QStringLiteral("x"), style, true, false, 1, -5).width(), 1);

  // A line-height factor makes every line that many font pixels tall.
  const MobileTextStyle spaced = plainStyle(3, 2);
  // Two lines, each twice the 18.18 pixel font size, make about 72.7 pixels whatever the font's
  // natural line height.
  EXPECT_NEAR(straight(QStringLiteral("one\ntwo"), spaced, true).height(), 2 * 2 * spaced.fontPixelSize,
              1e-9);
}

TEST(MobileTextLayoutMeasure, SidewaysTextIsAColumnLyingOnItsSide) {
  const MobileTextStyle style = plainStyle();
  const QSizeF size = straight(QStringLiteral("ABC"), style, false, true);
  EXPECT_GT(size.width(), size.height());
  // Each letter takes a line of its own in the column, so on its side the width is three line
  // heights.
  EXPECT_NEAR(size.width(), 3 * lineHeightOf(style), 1e-6);
}

TEST(MobileTextLayoutMeasure, LineFeedsOnlyOnAnArcFallBackToStraightLayout) {
  const MobileTextStyle style = plainStyle();
  MobileArcSettings arc;
  arc.radiusPx = 80;
  // Line breaks are dropped before an arc is laid out, which leaves nothing here to place. The
  // width of 120 below shows that measure then took the multi-line route.
  EXPECT_FALSE(
      MobileTextLayoutPolicy::arcLayout(true, false, style, QStringLiteral("\r\n\n"), 0, 80, 0).isLaidOut);
  const QSizeF size = MobileTextLayoutPolicy::measure(QStringLiteral("\n\n"), style, false, false, arc, 1,
                                                      120, MobileTextAlign::left);
  EXPECT_EQ(size, straight(QStringLiteral("\n\n"), style, false, false, 1, 120));
  EXPECT_EQ(size.width(), 120);

  // With text, the arc's size is the measure.
  const auto laid = MobileTextLayoutPolicy::arcLayout(true, false, style, QStringLiteral("AB"), 0, 80, 0);
  ASSERT_TRUE(laid.isLaidOut);
  // The line feed in the middle is dropped, so this text has the same arc size as AB.
  EXPECT_EQ(MobileTextLayoutPolicy::measure(QStringLiteral("A\nB"), style, false, false, arc, 1, 120,
                                            MobileTextAlign::left),
            laid.size);
}

TEST(MobileTextLayoutArc, RenderTextAndOneWidthPerCodePoint) {
  // Line feeds go, together with a carriage return right before one; a carriage return standing
  // alone stays.
  EXPECT_EQ(MobileTextLayoutPolicy::arcRenderText(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("abc\rd"));
  const MobileTextStyle style = plainStyle();
  // The emoji is two UTF-16 units but one code point, so five units give three widths once the
  // line feed is dropped. Counting units would shift the width of b to the wrong index.
  const QString withPair = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b\n");
  const auto widths = MobileTextLayoutPolicy::arcGlyphWidths(withPair, style);
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_NEAR(widths[0], straight(QStringLiteral("a"), style).width(), 1e-9);
  EXPECT_NEAR(widths[2], straight(QStringLiteral("b"), style).width(), 1e-9);
}

TEST(MobileTextLayoutPlacement, ExpansionShiftAndPaintTop) {
  // The horizontal shift depends on alignment: the full 4 for right, half of 6 for center, none
  // for left. The vertical shift is half of 2, or none when the first argument is true.
  EXPECT_EQ(MobileTextLayoutPolicy::printExpansionAnchorShift(false, MobileTextAlign::right, 2, 4),
            QPointF(-4, -1));
  EXPECT_EQ(MobileTextLayoutPolicy::printExpansionAnchorShift(true, MobileTextAlign::center, 2, 6),
            QPointF(-3, 0));
  EXPECT_EQ(MobileTextLayoutPolicy::printExpansionAnchorShift(false, MobileTextAlign::left, 2, 6),
            QPointF(0, -1));
  EXPECT_EQ(MobileTextLayoutPolicy::paintTop(false, 20, 8), 6);
  // Shorter text is centered, (20 - 8) / 2 = 6, but text taller than its box starts at 0 instead
  // of at -6.
  EXPECT_EQ(MobileTextLayoutPolicy::paintTop(false, 8, 20), 0);
  EXPECT_EQ(MobileTextLayoutPolicy::paintTop(true, 20, 8), 0);
}
