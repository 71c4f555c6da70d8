// The drawing of a linear barcode: the boxes of bars and text row, the text's fit,
// the placeholder and the bars on whole dots in a print picture.
#include "label_editor/elements/one_dimensional/barcode1d_layout.h"
#include "linear_print/linear_print_fixture.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace linear_layout_test {

using barcode1d_layout::textRowBoxes;

TEST(LinearTextRowBoxes, SizesAndOrder) {
  const struct {
    const char *name;
    double offset;
    bool shown, above;
    double spacer, row, bars, barsTop, blockTop, rowTop;
  } rows[] = {
      {"below, offset 2", 2, true, false, 3.5, 12.5, 84, 0, 84, 87.5},
      {"above, offset 2", 2, true, true, 3.5, 12.5, 84, 16, 0, 0},
      {"hidden", 2, false, false, 3.5, 12.5, 100, 0, 0, 0},
      // A negative offset moves the text block into the bars.
      {"below, offset -5", -5, true, false, 1.5, 12.5, 86, 0, 81, 82.5},
      {"above, offset -5", -5, true, true, 1.5, 12.5, 86, 14, 5, 5},
      // ... by at most the bars height and the pad.
      {"below, offset -500", -500, true, false, 1.5, 12.5, 86, 0, -1.5, 0},
      {"above, offset -500", -500, true, true, 1.5, 12.5, 86, 14, 87.5, 87.5},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    const auto boxes = textRowBoxes(60, 100, 10, row.offset, row.shown, row.above, 60);
    EXPECT_DOUBLE_EQ(boxes.spacer, row.spacer);
    EXPECT_DOUBLE_EQ(boxes.row, row.row);
    EXPECT_DOUBLE_EQ(boxes.bars.height(), row.bars);
    EXPECT_DOUBLE_EQ(boxes.bars.top(), row.barsTop);
    if (row.shown) {
      EXPECT_DOUBLE_EQ(boxes.textBlock.top(), row.blockTop);
      EXPECT_DOUBLE_EQ(boxes.textRow.top(), row.rowTop);
      EXPECT_DOUBLE_EQ(boxes.textRow.height(), row.row);
      EXPECT_DOUBLE_EQ(boxes.textBlock.width(), 60);
    } else {
      EXPECT_TRUE(boxes.textBlock.isEmpty());
    }
  }
}

// Narrower bars stand in the middle; on paper their left edge is a whole dot.
TEST(LinearTextRowBoxes, BarsCentredOnWholeDots) {
  const auto free = textRowBoxes(100, 50, 10, 0, true, false, 61);
  EXPECT_DOUBLE_EQ(free.bars.left(), 19.5);
  EXPECT_DOUBLE_EQ(free.bars.width(), 61);
  const double dot = 0.7;
  const auto snapped = textRowBoxes(100, 50, 10, 0, true, false, 61, dot);
  EXPECT_NEAR(snapped.bars.left() / dot, std::round(snapped.bars.left() / dot), 1e-9);
  EXPECT_NEAR(snapped.bars.left(), 19.5, dot / 2);
  // Bars wider than the box are cut to it.
  EXPECT_DOUBLE_EQ(textRowBoxes(50, 50, 10, 0, true, false, 80).bars.width(), 50);
}

TEST(LinearTextRowFit, JustifyAndEllipsis) {
  EXPECT_DOUBLE_EQ(barcode1d_layout::justifyLetterSpacing(100, 60, 8), 5);
  EXPECT_DOUBLE_EQ(barcode1d_layout::justifyLetterSpacing(100, 120, 8), 0);
  EXPECT_DOUBLE_EQ(barcode1d_layout::justifyLetterSpacing(100, 100, 8), 0);
  EXPECT_FALSE(barcode1d_layout::textRowElides(100.5, 100));
  EXPECT_TRUE(barcode1d_layout::textRowElides(100.51, 100));
  EXPECT_FALSE(barcode1d_layout::textRowElides(80, 100));
}

class LinearDrawingTest : public LinearPrintFixture {
 protected:
  // The element drawn at a pixel ratio on white.
  static QImage drawn(const barcode1d_layout::Inputs &in, double ratio) {
    QImage image(int(std::ceil(in.width * ratio)), int(std::ceil(in.height * ratio)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(ratio, ratio);
    barcode1d_layout::paint(painter, in);
    painter.end();
    return image;
  }
};

// Every bar of a print picture is a whole number of modules of whole dots, also when
// a wide text centres narrower bars at a fraction of a dot.
TEST_F(LinearDrawingTest, BarsOfAPictureAreWholeModules) {
  for (const int module : {1, 2, 3}) {
    for (const char *size : {"10", "23"}) {
      SCOPED_TRACE(testing::Message() << "module " << module << " font " << size);
      Barcode1DController *element = place(LabelWidgetType::code128, QStringLiteral("12345678"));
      element->updateFontSize(QString::fromLatin1(size), false);
      element->updateXDimension(module, false);
      const QImage picture = QImage::fromData(
          element->captureAllWidgetToImage(CaptureImageFormat::png, 300 / (25.4 * canvas_units::perMm)));
      ASSERT_FALSE(picture.isNull());
      const std::vector<int> runs = linearDarkRuns(picture, 5);
      ASSERT_GT(runs.size(), 20u);
      for (const int run : runs)
        EXPECT_EQ(run % module, 0) << run;
    }
  }
}

// Reverse colours: black ground, white bars and text; the EAN/UPC painter draws its
// digits below the bars whatever textAboveBarcode says.
TEST_F(LinearDrawingTest, ReverseAndEanTextBelow) {
  Barcode1DController *code = place(LabelWidgetType::code128, QStringLiteral("12345678"));
  code->updateTextBackReverse(true, false);
  const QImage reversed = drawn(barcode1d_layout::inputsOf(*code), 2);
  const auto boxes = textRowBoxes(code->width(), code->height(), 10, 0, true, false, code->barsWidth());
  // The first module is a bar: white; the spacer under the bars: black all across.
  EXPECT_EQ(qGray(reversed.pixel(1, 1)), 255);
  const int spacerRow = int(std::ceil(boxes.bars.bottom() * 2)) + 1;
  for (int x = 0; x < reversed.width(); x += 7)
    EXPECT_EQ(qGray(reversed.pixel(x, spacerRow)), 0) << x;
  EXPECT_EQ(qGray(reversed.pixel(1, reversed.height() - 2)), 0);

  Barcode1DController *ean = place(LabelWidgetType::ean13, QStringLiteral("123456789012"));
  const QImage below = drawn(barcode1d_layout::inputsOf(*ean), 2);
  ean->updateTextAboveBarcode(true);
  EXPECT_EQ(drawn(barcode1d_layout::inputsOf(*ean), 2), below);
}

// Without a symbol: the grey panel with the waiting text in the bars box, the text row
// still drawn below.
TEST_F(LinearDrawingTest, PlaceholderInTheBarsBox) {
  Barcode1DController *code = place(LabelWidgetType::codabar, QStringLiteral("A1"));
  ASSERT_FALSE(code->cachedVector());
  barcode1d_layout::Inputs in = barcode1d_layout::inputsOf(*code);
  ASSERT_TRUE(in.error);
  EXPECT_TRUE(in.error->contains(QStringLiteral("Error"))) << in.error->toStdString();
  const QImage failed = drawn(in, 2);
  const auto boxes = textRowBoxes(in.width, in.height, in.fontSize, in.offset, true, false, in.barsWidth);
  // The grey ground (10 % grey over white).
  EXPECT_NEAR(qGray(failed.pixel(1, 1)), 243, 3);
  // Text in the row below.
  bool ink = false;
  for (int y = int(boxes.textRow.top() * 2); y < int(boxes.textRow.bottom() * 2); ++y)
    for (int x = 0; x < failed.width(); ++x)
      ink = ink || qGray(failed.pixel(x, y)) < 100;
  EXPECT_TRUE(ink);
}

TEST_F(LinearDrawingTest, WaitingTexts) {
  const struct {
    LabelWidgetType::Value kind;
    const char *text;
  } rows[] = {
      {LabelWidgetType::code128, "Generating Code128..."},
      {LabelWidgetType::code39, "Generating Code 39..."},
      {LabelWidgetType::code93, "Generating Code 93..."},
      {LabelWidgetType::itf, "Generating ITF..."},
      {LabelWidgetType::itf14, "Generating ITF-14..."},
      {LabelWidgetType::ean8, "Generating EAN-8..."},
      {LabelWidgetType::ean13, "Generating EAN-13..."},
      {LabelWidgetType::upca, "Generating UPC-A..."},
      {LabelWidgetType::upce, "Generating UPC-E..."},
      {LabelWidgetType::codabar, "Generating Codabar..."},
      {LabelWidgetType::matrix25, "Generating Code 2 of 5..."},
      {LabelWidgetType::isbn, "Generating ISBN..."},
  };
  for (const auto &row : rows)
    EXPECT_EQ(barcode1d_layout::placeholderText(*make(row.kind)), QString::fromLatin1(row.text));
}

}  // namespace linear_layout_test
