// The phone text's print picture: how its canvas grows and where it is anchored, its
// styles, turns and mirrors, and the text it prints; the pictures are saved for a look.
#include "mobile_label_editor/print/mobile_print_preview_adapter.h"
#include "mobile_label_editor/print/mobile_text_print_picture.h"

#include "label_editor/deprecated/editor_widgets/text_widget.h"
#include "label_editor/editor/label_settings_manager.h"
#include "mobile_label_editor/mobile_shape.h"
#include "mobile_label_editor/text/mobile_text_layout_policy.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "testing/saved_screens.h"
#include "testing/task_wait.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A text in a box of w x h canvas units at one dot per unit.
MobileTextRenderInput textPictureInput(const QString &text, double w, double h, double fontSize = 4) {
  MobileTextRenderInput in;
  in.text = text;
  in.fontFamily = QStringLiteral("Noto Sans");
  in.fontSize = fontSize;
  in.boxWidth = w;
  in.boxHeight = h;
  in.k = 1;
  return in;
}

bool textPictureDark(const QImage &image, int x, int y) {
  return qGray(image.pixel(x, y)) < 128;
}

int textPictureDarkCount(const QImage &image, QRect area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      dark += textPictureDark(image, x, y) ? 1 : 0;
  }
  return dark;
}

// The picture as the printer gets it: thresholded by the phone's rule.
QImage textPictureOneBit(const MobileTextRenderInput &in) {
  const QByteArray png = mobile_print_preview_adapter::binaryPngFromRgba(
      mobile_print_preview_adapter::workerMessage(mobile_text_print_picture::draw(in).image));
  return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
}

class TextPrintPicture : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetPrinterGlobals(); }
  void TearDown() override { testing_support::resetPrinterGlobals(); }
};

}  // namespace

TEST_F(TextPrintPicture, AWideSingleLineWidensItsCanvasAroundTheAlignmentsAnchor) {
  struct Case {
    MobileTextAlign align;
    double dxOfGrowth;  // dx = this x (E - Wb)
  };
  for (const Case c : {Case{MobileTextAlign::center, -0.5}, Case{MobileTextAlign::right, -1},
                       Case{MobileTextAlign::left, 0}, Case{MobileTextAlign::justify, 0}}) {
    MobileTextRenderInput in = textPictureInput(QStringLiteral("WWWWWWWWWWWW"), 40, 30);
    in.align = c.align;
    const MobileTextPicture picture = mobile_text_print_picture::draw(in);
    ASSERT_GT(picture.size.width(), 40);
    EXPECT_EQ(picture.size.height(), 30);  // the text is not taller than the box
    EXPECT_EQ(picture.image.size(), QSize(int(picture.size.width()), 30));
    EXPECT_DOUBLE_EQ(picture.offset.x(), c.dxOfGrowth * (picture.size.width() - 40));
    EXPECT_DOUBLE_EQ(picture.offset.y(), 0);
  }
  // At most 8000 pixels wide: a longer text is scaled down into it.
  MobileTextRenderInput huge = textPictureInput(QString(400, QLatin1Char('W')), 40, 30, 10);
  EXPECT_EQ(mobile_text_print_picture::draw(huge).size.width(), 8000);
}

TEST_F(TextPrintPicture, WrappedTextGrowsDownOnly) {
  MobileTextRenderInput in = textPictureInput(QStringLiteral("one two three four five six seven"), 60, 10);
  in.multiLine = true;
  const MobileTextPicture picture = mobile_text_print_picture::draw(in);
  EXPECT_EQ(picture.size.width(), 60);
  EXPECT_GT(picture.size.height(), 10);
  EXPECT_EQ(picture.offset, QPointF(0, 0));
  testing_support::saveScreenImage(picture.image, QStringLiteral("text_print_wrapped"));
}

TEST_F(TextPrintPicture, LineSpacingOfOneLeavesTheFontsLinesAndOtherwiseSetsThePitch) {
  MobileTextRenderInput in = textPictureInput(QStringLiteral("A\nA\nA"), 1, 1, 4);
  const double p = 4 * MobileTextLayoutPolicy::kTextScaleFactor;
  in.lineSpacing = 1.5;
  EXPECT_NEAR(mobile_text_print_picture::draw(in).size.height(), 3 * 1.5 * p + 2, 1e-9);
  in.lineSpacing = 1.0;
  const double natural = mobile_text_print_picture::draw(in).size.height() - 2;
  EXPECT_NE(natural, 3 * p);  // the font's own line height, not the pixel size
  EXPECT_GT(natural, 3 * p);
}

TEST_F(TextPrintPicture, ATurnedTextKeepsItsUnrotatedSize) {
  for (const double degrees : {90.0, 30.0, -90.0, 450.0}) {
    MobileTextRenderInput in = textPictureInput(QStringLiteral("Turned"), 80, 20);
    in.rotation = degrees;
    const MobileTextPicture picture = mobile_text_print_picture::draw(in);
    const double r = degrees * M_PI / 180;
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    const double iw = int(picture.size.width()), ih = int(picture.size.height());
    // Whole pixels up; a quarter turn exactly swaps the sides (no blank row from the
    // cosine of 90 degrees not being 0 in doubles).
    const auto up = [](double v) {
      return std::abs(v - std::round(v)) < 1e-6 ? int(std::round(v)) : int(std::ceil(v));
    };
    EXPECT_EQ(picture.image.size(), QSize(up(iw * c + ih * s), up(iw * s + ih * c))) << degrees;
    if (std::fmod(std::abs(degrees), 90) == 0) {
      EXPECT_EQ(picture.image.size(), QSize(int(ih), int(iw))) << degrees;
    }
    EXPECT_EQ(picture.size, QSizeF(80, 20)) << degrees;
    if (degrees == 30.0)
      testing_support::saveScreenImage(picture.image, QStringLiteral("text_print_rotated_30"));
  }
}

// A text prints as it shows on the canvas: no outline around a plain picture (not one
// dot of its border is dark), white on black when reversed.
TEST_F(TextPrintPicture, PlainTextHasNoOutlineAndReversedTextIsWhiteOnBlack) {
  MobileTextRenderInput in = textPictureInput(QStringLiteral("Rev"), 60, 30, 5);
  const QImage plain = textPictureOneBit(in);
  const QRect bounds = plain.rect();
  for (const QRect edge : {QRect(bounds.topLeft(), QSize(bounds.width(), 1)),
                           QRect(bounds.bottomLeft(), QSize(bounds.width(), 1)),
                           QRect(bounds.topLeft(), QSize(1, bounds.height())),
                           QRect(bounds.topRight(), QSize(1, bounds.height()))})
    EXPECT_EQ(textPictureDarkCount(plain, edge), 0) << edge.x() << "," << edge.y();
  EXPECT_GT(textPictureDarkCount(plain, bounds), 20);  // the glyphs
  in.reverse = true;
  const QImage reversed = textPictureOneBit(in);
  for (const QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(1, 1), QPoint(30, 0)})
    EXPECT_TRUE(textPictureDark(reversed, corner.x(), corner.y()));
  const int white = reversed.width() * reversed.height() - textPictureDarkCount(reversed, reversed.rect());
  EXPECT_GT(white, 20);  // the glyphs
  testing_support::saveScreenImage(mobile_text_print_picture::draw(in).image,
                                   QStringLiteral("text_print_reversed"));
}

TEST_F(TextPrintPicture, DecorationLinesAreOneToTwentyPixelsThick) {
  struct Case {
    double fontSize;
    int minRows, maxRows;
  };
  // P x 0.05 below 1 and above 20: clamped.
  for (const Case c : {Case{2, 1, 2}, Case{250, 19, 21}}) {
    MobileTextRenderInput in = textPictureInput(QStringLiteral("i i"), 1, 1, c.fontSize);
    in.underline = true;
    const QImage image = textPictureOneBit(in);
    // The column in the middle of the space holds only the underline.
    const int x = image.width() / 2;
    const int rows = textPictureDarkCount(image, QRect(x, 1, 1, image.height() - 2));
    EXPECT_GE(rows, c.minRows) << c.fontSize;
    EXPECT_LE(rows, c.maxRows) << c.fontSize;
  }
  MobileTextRenderInput all = textPictureInput(QStringLiteral("Decorated"), 1, 1, 6);
  all.underline = all.strikethrough = all.overline = true;
  testing_support::saveScreenImage(mobile_text_print_picture::draw(all).image,
                                   QStringLiteral("text_print_decorated"));
}

TEST_F(TextPrintPicture, SidewaysTextIsOneCharacterALineTurnedAQuarter) {
  MobileTextRenderInput in = textPictureInput(QStringLiteral("AB"), 1, 1, 6);
  in.sideways = true;
  const MobileTextPicture ab = mobile_text_print_picture::draw(in);
  // Two lines side by side: wider than tall.
  EXPECT_GT(ab.size.width(), ab.size.height());
  in.text = QStringLiteral("AA");
  const QImage aa = textPictureOneBit(in);
  in.text = QStringLiteral("AB");
  const QImage abBits = textPictureOneBit(in);
  // The first line (A) is on the left: only the right half differs.
  const int half = abBits.width() / 2;
  EXPECT_EQ(aa.copy(0, 0, half - 1, aa.height()), abBits.copy(0, 0, half - 1, abBits.height()));
  EXPECT_NE(aa.copy(half, 0, half, aa.height()), abBits.copy(half, 0, half, abBits.height()));
  testing_support::saveScreenImage(ab.image, QStringLiteral("text_print_sideways"));
}

TEST_F(TextPrintPicture, ArcTextPutsEachGlyphWhereTheLayoutPlacesIt) {
  MobileTextRenderInput in = textPictureInput(QStringLiteral("IIIII"), 1, 1, 8);
  in.bold = true;
  in.arcRadius = 60;
  in.arcSweep = 120;
  const MobileTextPicture picture = mobile_text_print_picture::draw(in);
  MobileTextStyle style;
  style.families = QStringList{in.fontFamily, QString::fromLatin1(MobileTextLayoutPolicy::kFallbackFamily)};
  style.fontPixelSize = 8 * MobileTextLayoutPolicy::kTextScaleFactor;
  style.weight = 700;
  const MobileArcTextLayoutResult arc =
      MobileTextLayoutPolicy::arcLayout(true, false, style, in.text, 0, 60, 120);
  ASSERT_TRUE(arc.isLaidOut);
  ASSERT_EQ(arc.glyphs.size(), 5u);
  EXPECT_EQ(picture.size, QSizeF(arc.size.width() + 2, arc.size.height() + 2));
  const QImage bits = textPictureOneBit(in);
  for (const MobileArcGlyph &glyph : arc.glyphs) {
    // Canvas = arc size + 2: the layout sits 1 pixel in.
    const QPoint at = (glyph.center + QPointF(1, 1)).toPoint();
    EXPECT_GT(textPictureDarkCount(bits, QRect(at - QPoint(1, 1), QSize(3, 3))), 0) << glyph.index;
  }
  testing_support::saveScreenImage(picture.image, QStringLiteral("text_print_arc"));
}

TEST_F(TextPrintPicture, MirroredTextIsThePixelExactFlip) {
  MobileTextRenderInput in = textPictureInput(QStringLiteral("F"), 40, 40, 8);
  const QImage plain = textPictureOneBit(in);
  in.mirrorHorizontal = true;
  EXPECT_EQ(textPictureOneBit(in), plain.mirrored(true, false));
  in.mirrorHorizontal = false;
  in.mirrorVertical = true;
  EXPECT_EQ(textPictureOneBit(in), plain.mirrored(false, true));
}

TEST_F(TextPrintPicture, TheDefaultTextSizeAt203Dpi) {
  // 2.2486486486486488 mm at 203 dpi: P = mm x 203 / 25.4 x 2.42002 pixels; one line of
  // "A" in a 1-unit box makes the canvas that line's height + 2.
  const double mm = 2.2486486486486488;
  const double k = 203 / 25.4 / canvas_units::perMm;
  MobileTextRenderInput in = textPictureInput(QStringLiteral("A\nA"), 1, 1, mm * canvas_units::perMm);
  in.k = k;
  in.lineSpacing = 2;
  const double p = mm * 203 / 25.4 * MobileTextLayoutPolicy::kTextScaleFactor;
  EXPECT_NEAR(mobile_text_print_picture::draw(in).size.height(), 2 * 2 * p + 2, 1e-9);
}

TEST_F(TextPrintPicture, TheCallbackPrintsThePlaceholderAndPlacesTheElementOnThePicture) {
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 20, 10, 5, 2);
  shape->textContent.clear();
  shape->textFontSize = 3;
  shape->textAlign = MobileTextAlign::center;
  deprecated::TextWidgetController element(nullptr, QStringLiteral("t1"));
  EXPECT_EQ(mobile_text_print_picture::printedText(*shape, element), QStringLiteral("Text"));
  shape->textContent = QStringLiteral("Wide text here");
  EXPECT_EQ(mobile_text_print_picture::printedText(*shape, element), QStringLiteral("Wide text here"));

  const double s = canvas_units::perMm;
  const double k = 203 / 25.4 / s;
  const auto callback = mobile_text_print_picture::callback(shape, s, 0, &element, 100, 200);
  const QByteArray bytes = finish(callback(k));
  const QImage picture = QImage::fromData(bytes, "PNG");
  ASSERT_FALSE(picture.isNull());
  const double wb = 5 * s * k;
  ASSERT_GT(picture.width(), wb);  // the text overflows its 5 mm box
  // Centred on the box, in canvas units.
  const double e = element.width() * k;
  EXPECT_NEAR(element.xPos(), 100 - (e - wb) / 2 / k, 1e-9);
  EXPECT_EQ(int(e), picture.width());
  // The line is taller than its 2 mm box: it grows about the box's middle.
  const double f = element.height() * k;
  EXPECT_EQ(int(f), picture.height());
  EXPECT_GT(f, 2 * s * k);
  EXPECT_NEAR(element.yPos(), 200 - (f - 2 * s * k) / 2 / k, 1e-9);
}

TEST_F(TextPrintPicture, APictureThatCannotBeMadeStopsThePrint) {
  auto shape = std::make_shared<MobileShape>(MobileShapeType::text, 20, 10, 5, 2);
  shape->textContent = QStringLiteral("x");
  deprecated::TextWidgetController element(nullptr, QStringLiteral("t2"));
  const auto callback = mobile_text_print_picture::callback(shape, canvas_units::perMm, 0, &element, 0, 0);
  LogCapture log;
  try {
    finish(callback(std::nan("")));
    ADD_FAILURE() << "no error";
  } catch (const MobileRenderEmptyError &error) {
    EXPECT_EQ(error.reason(),
              QStringLiteral("Rendering \"MobileShapeType.text\" produced no output; printing "
                             "was stopped."));
  }
  EXPECT_TRUE(log.contains(QStringLiteral("_renderMobileTextToPng failed: ")));
}
