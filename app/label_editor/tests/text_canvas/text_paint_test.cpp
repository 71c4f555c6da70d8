// What the text looks like on the canvas: decorations at their rows, the sideways
// column, the reversed box, the first fit, and pictures of selected texts.
#include "text_canvas/text_canvas_support.h"

#include <QFontMetricsF>
#include <QPainter>

#include <optional>

namespace {

using TextPaintTest = TextCanvasFixture;

QImage textPaintImage(const CustomTextPainter &painter, QSizeF size) {
  QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  painter.paint(p, size);
  p.end();
  return image;
}

// The rows where two pictures differ, first and last.
std::optional<std::pair<int, int>> textDifferingRows(const QImage &a, const QImage &b) {
  std::optional<std::pair<int, int>> rows;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        rows = rows ? std::make_pair(rows->first, y) : std::make_pair(y, y);
        break;
      }
  return rows;
}

// The inked box of a picture (pixels darker than mid grey).
QRect textInk(const QImage &image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128)
        ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST_F(TextPaintTest, UnderlineSitsOnTheBaselineAndStrikeThroughAThirdOfTheSizeAbove) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "xxxx");
  CustomTextPainter plain = text->contentPainter();
  const QSizeF box(text->width(), text->height());
  const QImage bare = textPaintImage(plain, box);
  CustomTextPainter underlined = plain;
  underlined.style.underline = true;
  CustomTextPainter struck = plain;
  struck.style.strikeThrough = true;
  const auto underline = textDifferingRows(bare, textPaintImage(underlined, box));
  const auto strike = textDifferingRows(bare, textPaintImage(struck, box));
  ASSERT_TRUE(underline && strike);
  QImage device(1, 1, QImage::Format_RGBA8888);
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  TextLayoutStyle style = plain.style;
  const QFontMetricsF metrics(style.font(), &device);
  const double y0 = (box.height() - metrics.height()) / 2;
  const double baseline = y0 + metrics.ascent();
  const double f = style.fontSize * text_metrics::textScale;
  // A one-unit line around its row.
  EXPECT_NEAR(underline->first, baseline - 0.5, 1.0);
  EXPECT_NEAR(strike->first, baseline - 0.35 * f - 0.5, 1.0);
  EXPECT_LE(underline->second - underline->first, 1);
}

TEST_F(TextPaintTest, SidewaysTextStartsAtTheLeftWithItsGlyphsTurned) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "lM");
  text->setIsSideways(true);
  const QImage both = textPaintImage(text->contentPainter(), QSizeF(text->width(), text->height()));
  const QRect ink = textInk(both);
  ASSERT_FALSE(ink.isEmpty());
  // The "l" alone, in the same box: its ink is the left part of the pair's.
  CustomTextPainter first = text->contentPainter();
  first.text = "l";
  const QRect l = textInk(textPaintImage(first, QSizeF(text->width(), text->height())));
  ASSERT_FALSE(l.isEmpty());
  EXPECT_LE(std::abs(l.left() - ink.left()), 1);
  EXPECT_LT(l.right(), ink.center().x());
  // The tall thin "l" lies on its side.
  EXPECT_GT(l.width(), 2 * l.height());
  // The box is the column's, turned: wider than tall for two letters of one line.
  EXPECT_GT(text->width(), text->height());
}

TEST_F(TextPaintTest, AReversedTextIsWhiteOnABlackBox) {
  TextWidgetController *text = addText("t", QPointF(20, 40), "Hello");
  text->updateTextBackReverse(true, false);
  QImage image(int(std::ceil(text->width())), int(std::ceil(text->height())), QImage::Format_ARGB32);
  image.fill(Qt::red);
  QPainter p(&image);
  text->paintContent(p);
  p.end();
  int black = 0;
  int white = 0;
  int uncovered = 0;
  for (int y = 0; y < image.height() - 1; ++y)
    for (int x = 0; x < image.width() - 1; ++x) {
      const int g = qGray(image.pixel(x, y));
      uncovered += image.pixel(x, y) == QColor(Qt::red).rgb();
      black += g < 40;
      white += g > 215;
    }
  EXPECT_EQ(uncovered, 0);
  EXPECT_GT(black, white);
  EXPECT_GT(white, 20);
}

TEST_F(TextPaintTest, ANewTextTakesItsMeasuredSizeAfterItsFirstFrame) {
  auto text = std::make_shared<TextWidgetController>(&editor, "fresh");
  text->setXPos(origin.x() + 50);
  text->setYPos(origin.y() + 50);
  text->setWidthValue(300);
  text->setHeightValue(300);
  editor.addLabelItem(text, storedEntry("fresh"));
  EXPECT_EQ(text->width(), 300);
  QApplication::processEvents();
  EXPECT_EQ(QSizeF(text->width(), text->height()), text->getTextSize());
  EXPECT_GT(text->leastOffset()[0], 0);
}

TEST_F(TextPaintTest, SelectedTextsWithTheirHandles) {
  TextWidgetController *single = addText("single", QPointF(20, 20), "Single line");
  TextWidgetController *multi = addText("multi", QPointF(20, 120), "Several words on lines", true);
  multi->dragBorder(multi->dragStart(), QPoint(1, 0), QPointF(-multi->width() / 2, 0));
  TextWidgetController *sideways = addText("sideways", QPointF(420, 20), "Side");
  sideways->setIsSideways(true);
  TextWidgetController *reverse = addText("reverse", QPointF(420, 300), "Reverse");
  reverse->updateTextBackReverse(true, false);
  for (TextWidgetController *t : {single, multi, sideways, reverse})
    t->highLightWidget();
  const QImage screen = grabScreen("text_selected_handles");
  // Handles are drawn in their blue at the single-line text's bottom-right corner.
  const QPoint corner = cornerAt(single, 2);
  bool blue = false;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      blue |= screen.pixelColor(corner + QPoint(dx, dy)) == QColor::fromRgba(canvas_colors::handleBlue);
  EXPECT_TRUE(blue);
  // The reversed box is black on the screen.
  EXPECT_LT(qGray(screen.pixel(at(QPointF(reverse->xPos() + 6, reverse->yPos() + 6)))), 40);
}

}  // namespace
