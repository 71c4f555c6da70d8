// The editor's conversions: the contain fit both ways, the millimetre and percent
// texts, and the file extension the hidden image save suggests.
#include "visual_check_pages/ocr_area_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ocr_area_dialog;

// The smaller ratio sets the scale: 800 / 2000 = 0.4 against 800 / 1000 = 0.8. The image then
// covers 800 x 400, and half of the 400 spare rows, 200, goes above it. Camera point (100, 100)
// lands at 100 * 0.4 = 40 and 100 * 0.4 + 200 = 240, and toRegionConfig has to undo exactly that.
TEST(OcrAreaFit, TheCameraImageIsFittedAndCentredBothWays) {
  const QSizeF cam(2000, 1000);
  const QSizeF canvas(800, 800);
  const ContainFit fit = containFit(canvas, cam);
  EXPECT_DOUBLE_EQ(fit.scale, 0.4);
  EXPECT_DOUBLE_EQ(fit.offX, 0);
  EXPECT_DOUBLE_EQ(fit.offY, 200);
  const QRectF camRect(QPointF(100, 100), QPointF(300, 200));
  const QRectF onCanvas = ccRegionRectToCanvas(camRect, canvas, cam);
  EXPECT_EQ(onCanvas, QRectF(QPointF(40, 240), QPointF(120, 280)));
  OcrBoxDraft box;
  box.rect = onCanvas;
  EXPECT_EQ(box.toRegionConfig(canvas, cam).rect, camRect);
}

// Unclamped, the edges would be -20 / 0.4 = -50, (150 - 200) / 0.4 = -125 and 900 / 0.4 = 2250.
// Only the bottom edge, (260 - 200) / 0.4 = 150, lies inside the image and survives as it is.
TEST(OcrAreaFit, ABoxInTheLetterboxBandsIsClampedToTheImage) {
  OcrBoxDraft box;
  box.rect = QRectF(QPointF(-20, 150), QPointF(900, 260));  // above the image and past both sides
  EXPECT_EQ(box.toRegionConfig({800, 800}, {2000, 1000}).rect, QRectF(QPointF(0, 0), QPointF(2000, 150)));
}

// The conversion divides by the fit's scale, so a canvas without a positive width and height needs
// its own answer. A NaN would also slip through later range checks, because comparisons with it
// are false.
TEST(OcrAreaFit, BeforeTheCanvasHasASizeRegionsAreZeroNotNaN) {
  OcrBoxDraft box;
  box.rect = QRectF(10, 10, 50, 50);
  for (const QSizeF canvas : {QSizeF(0, 0), QSizeF(0, 600), QSizeF(-5, 600)}) {
    const QRectF r = box.toRegionConfig(canvas, {2000, 1000}).rect;
    EXPECT_EQ(r, QRectF(0, 0, 0, 0)) << canvas.width() << "x" << canvas.height();
    EXPECT_FALSE(std::isnan(r.left()));
  }
}

TEST(OcrAreaFit, OnlyACompareBoxCarriesItsAnchorIntoTheTemplate) {
  OcrAreaDialogResult result;
  result.canvasSize = {800, 800};
  // The anchor and the standalone box carry stray anchor ids, 7 and 1, which toTemplate has to
  // drop because of their roles.
  OcrBoxDraft anchor{1, QRectF(40, 240, 40, 20), OcrBoxType::text, OcrBoxRole::baseline, 7, 0};
  OcrBoxDraft compare{2, QRectF(100, 240, 40, 20), OcrBoxType::text, OcrBoxRole::compare, 1, 90};
  OcrBoxDraft standalone{5, QRectF(200, 240, 40, 20), OcrBoxType::barcode, OcrBoxRole::standalone, 1, 180};
  result.boxes = {anchor, compare, standalone};
  const OcrTemplateConfig templ = result.toTemplate({2000, 1000}, QStringLiteral("1767225600000"));
  EXPECT_EQ(templ.templateId, "1767225600000");
  EXPECT_EQ(templ.ccImageSize, QSizeF(2000, 1000));
  ASSERT_EQ(templ.regions.size(), 3);
  EXPECT_EQ(templ.regions[0].baselineRegionId, std::nullopt);
  EXPECT_EQ(templ.regions[1].baselineRegionId, 1);
  EXPECT_EQ(templ.regions[1].rotation, 90);
  EXPECT_EQ(templ.regions[2].regionId, 5);
  EXPECT_EQ(templ.regions[2].type, OcrBoxType::barcode);
  EXPECT_EQ(templ.regions[2].baselineRegionId, std::nullopt);
  EXPECT_EQ(templ.regions[1].rect, QRectF(QPointF(250, 100), QPointF(350, 150)));
  EXPECT_TRUE(templ.validate());
}

// The pairs imply about 11.02 px per mm: 0.5 mm is 5.51, rounded to 6 px, which reads back as
// 0.54. Text that is no positive finite number gives 0, and so does a value whose pixels no longer
// fit an int, such as 194807446. Zero pixels read back as the default text.
TEST(OcrAreaTexts, ToleranceMillimetresToPixelsAndBack) {
  const struct {
    const char *text;
    int px;
    const char *back;
  } cases[] = {
      {"0.5", 6, "0.54"},         {" 0.5 ", 6, "0.54"}, {"", 0, "0.5"},
      {"abc", 0, "0.5"},          {"0", 0, "0.5"},      {"-1", 0, "0.5"},
      {"1", 11, "1.00"},          {"inf", 0, "0.5"},    {"nan", 0, "0.5"},
      {"1e300", 0, "0.5"},        {"1e400", 0, "0.5"},  {"194807446", 0, "0.5"},
      {"7669", 84540, "7668.99"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(mmTextToPx(QString::fromLatin1(c.text)), c.px) << c.text;
    EXPECT_EQ(mmFromPx(mmTextToPx(QString::fromLatin1(c.text))), QString::fromLatin1(c.back)) << c.text;
  }
  EXPECT_EQ(mmFromPx(std::nullopt), "0.5");
}

// The value counts hundredths of a percent, rounded to tens: 12.34 becomes 1230 and 0.05 goes up
// to 10. Numbers are clamped to 0..10000, while unreadable text takes the default 5000. Unlike the
// tolerance, a 0 here is a real value and stays "0".
TEST(OcrAreaTexts, ThresholdPercentToStepsOfTenAndBack) {
  const struct {
    const char *text;
    int value;
    const char *back;
  } cases[] = {
      {"12.34", 1230, "12.3"}, {"150", 10000, "100"}, {"-5", 0, "0"},      {"abc", 5000, "50"},
      {"", 5000, "50"},        {"50", 5000, "50"},    {"0.05", 10, "0.1"}, {"nan", 5000, "50"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(pctTextToX10000(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(pctFromX10000(c.value), QString::fromLatin1(c.back)) << c.text;
  }
  EXPECT_EQ(pctFromX10000(std::nullopt), "50");
  EXPECT_EQ(pctFromX10000(-1), "50");
}

// Both kinds of slash end a folder name. The result is in lower case, and a name with no dot or
// with nothing after it falls back to png.
TEST(OcrAreaTexts, TheSuggestedExtensionComesFromTheLastPathSegment) {
  const struct {
    const char *path;
    const char *ext;
  } cases[] = {
      {"/home/op/Docs.d/ocr_cc_17", "png"},  // a dot in a folder, none in the name
      {"/home/op/ocr_cc_17.PNG", "png"},    {"/home/op/frame.JpEg", "jpeg"},
      {"C:\\Users\\op.x\\frame", "png"},    {"C:\\Users\\op\\frame.bmp", "bmp"},
      {"/home/op/frame.", "png"},           {"assets/pages/visualcheck/x.webp", "webp"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(imageExtensionOf(QString::fromLatin1(c.path)), QString::fromLatin1(c.ext)) << c.path;
}

}  // namespace
