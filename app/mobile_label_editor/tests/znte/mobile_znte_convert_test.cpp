// Desktop elements as phone shapes: geometry in canvas units, the per-kind fields and
// the bounds the phone puts on outside values.
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_znte_fixture.h"

#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"
#include "zint/barcode_generation_service.h"

namespace {
using Json = nlohmann::ordered_json;

class ZnteConvert : public ZnteLoadFixture {};

TEST_F(ZnteConvert, BoxGeometryIsCentredInMillimetres) {
  // Position and size arrive in different units: displayXPos and displayYPos are already
  // millimetres, width and height are canvas units. The width of -71.15 / S is -10 mm, and a box
  // drops the sign. The phone stores the centre, so x = 10 + 10 / 2 = 15 and y = 5 + 5 / 2 = 7.5;
  // the rotation of 90 neither swaps the sides nor moves the centre.
  const auto box = convertOne({{"widgetType", "Unfilled Box"},
                               {"displayXPos", 10.0},
                               {"displayYPos", 5.0},
                               {"width", -71.15384615384615},
                               {"height", 35.57692307692308},
                               {"rotation", 90},
                               {"isLocked", true},
                               {"border", 2 * S},
                               {"cornerRadius", S},
                               {"fillColor", 4278190080.0},
                               {"name", "Box 1"},
                               {"isVisible", false}});
  ASSERT_TRUE(box);
  EXPECT_EQ(box->type, MobileShapeType::rect);
  EXPECT_NEAR(box->width, 10, 1e-9);
  EXPECT_NEAR(box->height, 5, 1e-9);
  EXPECT_NEAR(box->x, 15, 1e-9);
  EXPECT_NEAR(box->y, 7.5, 1e-9);
  EXPECT_EQ(box->rotation, 90);
  EXPECT_TRUE(box->locked);
  EXPECT_NEAR(box->thickness, 2, 1e-9);
  EXPECT_NEAR(box->cornerRadius, 1, 1e-9);
  // The colour is stored as a floating-point number and must come back exactly: 4278190080 is
  // 0xFF000000, too large for a signed 32-bit int.
  EXPECT_EQ(box->fillColorValue, 0xFF000000u);
  EXPECT_EQ(box->znteName, QStringLiteral("Box 1"));
  EXPECT_FALSE(box->isVisible);
  EXPECT_EQ(box->sourceZnteUuid, QStringLiteral("e1"));
}

TEST_F(ZnteConvert, LineKeepsItsDirection) {
  // A line turns the sign of its width into a rotation: -20 units become a length of 20 / S = 2.81
  // mm at 180 degrees. The centre still lies half the length to the right of displayXPos, at 4 +
  // 10 / S = 5.41 mm.
  const auto line = convertOne({{"widgetType", "Line"}, {"displayXPos", 4.0}, {"width", -20}, {"height", 0}});
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->width, 20 / S, 1e-12);
  EXPECT_EQ(line->height, 0);
  EXPECT_NEAR(line->rotation, 180, 1e-12);
  EXPECT_NEAR(line->x, 4 + 10 / S, 1e-12);
}

// A size that is not a whole number text counts as missing; the default, like every
// size read, is in canvas units: 16 units for a text (2.2486 mm), 42 for a code's text.
TEST_F(ZnteConvert, FontSizeMustBeAWholeNumberTextAndDefaultsInCanvasUnits) {
  // A null fontSize stands for an entry without the key. The integer 12 passes just as the text
  // "12" does, while 12.0 and "12.5" fall back to the default, so a Text ends at 12 / S = 1.69 mm
  // or 16 / S = 2.25 mm.
  const struct {
    const char *widgetType;
    Json fontSize;
    double expectedMm;
  } cases[] = {
      {"Text", Json(12.0), 16 / S},    {"Text", Json("12"), 12 / S},    {"Text", Json(12), 12 / S},
      {"Text", Json("12.5"), 16 / S},  {"Text", Json(), 16 / S},        {"Code128", Json(), 42 / S},
      {"Code128", Json(12.0), 42 / S}, {"Code128", Json("12"), 12 / S},
  };
  for (const auto &c : cases) {
    Json values = {{"widgetType", c.widgetType}, {"data", "12345678"}};
    if (!c.fontSize.is_null()) {
      values["fontSize"] = c.fontSize;
    }
    const auto shape = convertOne(values);
    ASSERT_TRUE(shape);
    const double mm = shape->type == MobileShapeType::text ? shape->textFontSize : shape->barcodeFontSize;
    EXPECT_NEAR(mm, c.expectedMm, 1e-12) << c.widgetType << " " << c.fontSize.dump();
  }
}

TEST_F(ZnteConvert, TextFields) {
  const auto text = convertOne({{"widgetType", "Text"},
                                {"displayData", "shown"},
                                {"data", "raw"},
                                {"textAlign", 3},
                                {"isTextUnderlined", true},
                                {"isTextBeyondLined", true},
                                {"textBackReverse", true},
                                {"lineSpacing", 1.5},
                                {"enableCharTemplate", true},
                                {"charTemplate", "##"}});
  ASSERT_TRUE(text);
  // displayData wins over data when both are stored.
  EXPECT_EQ(text->textContent, "shown");
  EXPECT_EQ(text->textAlign, MobileTextAlign::justify);
  EXPECT_TRUE(text->isTextUnderline);
  EXPECT_TRUE(text->isTextOverline);
  EXPECT_EQ(text->textColorSchemeIndex, 1);
  EXPECT_EQ(text->textLineSpacing, 1.5);
  EXPECT_TRUE(text->enableCharTemplate);
  EXPECT_EQ(text->charTemplate, "##");
  EXPECT_EQ(text->textFontFamily, QStringLiteral("思源黑体"));
}

TEST_F(ZnteConvert, LinearCodeTextAlignAndPosition) {
  // Alignments 1 and 2 change places on the phone, 0 and 3 stay, and 5 gives 1. Code128 puts its
  // text above (position 1) when asked; EAN13 and ISBN keep position 0 even with the flag set.
  const struct {
    const char *type;
    Json align;
    bool above;
    int expectedAlign;
    int expectedPosition;
  } cases[] = {
      {"Code128", 2, true, 1, 1},  {"Code128", 5, false, 1, 0}, {"Code128", 1, false, 2, 0},
      {"Code128", 0, false, 0, 0}, {"Code128", 3, false, 3, 0}, {"EAN13", 1, true, 2, 0},
      {"ISBN", 0, true, 0, 0},
  };
  for (const auto &c : cases) {
    const auto code =
        convertOne({{"widgetType", c.type}, {"textAlign", c.align}, {"textAboveBarcode", c.above}});
    ASSERT_TRUE(code);
    EXPECT_EQ(code->type, MobileShapeType::barcode);
    EXPECT_EQ(code->barcodeTextAlign, c.expectedAlign) << c.type << " " << c.align.dump();
    EXPECT_EQ(code->barcodeTextPosition, c.expectedPosition) << c.type;
  }
}

TEST_F(ZnteConvert, LinearCodeCommonAndOwnFields) {
  const auto code = convertOne({{"widgetType", "Code39"},
                                {"data", "ABC"},
                                {"x_dimension", 40},
                                {"mod43Check", true},
                                {"hrtVerticalOffset", S},
                                {"fontSize", "14"}});
  ASSERT_TRUE(code);
  EXPECT_EQ(code->barcodeType, "CODE39");
  EXPECT_EQ(code->barcodeData, "ABC");
  // The module width of 40 is cut to 30, and the bounded value goes both into the shared
  // multiplier and into the Code39 field. The Code128 field keeps its 3.
  EXPECT_EQ(code->multiplier, 30);
  EXPECT_EQ(code->code39Size, 30);
  EXPECT_EQ(code->code128Size, 3);
  EXPECT_TRUE(code->code39Mod43Check);
  EXPECT_NEAR(code->barcodeTextDistance, 1, 1e-12);
  EXPECT_NEAR(code->barcodeFontSize, 14 / S, 1e-12);
  EXPECT_EQ(code->itf14BorderWidth, 0);  // another type's field, reset

  // Values outside the bounds of a symbology's own fields don't fail the load. A supplement of 3
  // becomes 0, while a guard bar of 40 and a border of 99 are cut to 20 and 16.
  const auto ean = convertOne({{"widgetType", "EAN8"}, {"addDigitSupplement", 3}, {"guardBarHeight", 40}});
  ASSERT_TRUE(ean);
  EXPECT_EQ(ean->ean8AddDigitSupplement, 0);
  EXPECT_EQ(ean->ean8GuardBarHeight, 20);
  const auto itf14 = convertOne({{"widgetType", "ITF-14"}, {"borderWidth", 99}});
  ASSERT_TRUE(itf14);
  EXPECT_EQ(itf14->itf14BorderWidth, 16);
}

// A linear code whose entry stores no data opens with data its own encoder takes, and
// with its own symbology's module width.
TEST_F(ZnteConvert, LinearCodeWithoutDataOpensEncodable) {
  for (const LabelWidgetType kind : LabelWidgetType::linearCodes()) {
    SCOPED_TRACE(kind.widgetType().toStdString());
    const auto code = convertOne({{"widgetType", kind.widgetType().toStdString()}, {"x_dimension", 4}});
    ASSERT_TRUE(code);
    // The preview data goes into the request, which is run through the real encoder. A kind whose
    // fallback data broke its symbology's rules on length or characters would fail here.
    const QString data = controller.codes().previewDataForShape(*code);
    const ZintRequest request = controller.codes().barcodeZintSpecForShape(*code, data).request();
    const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(request);
    EXPECT_TRUE(result.success) << request.toString().toStdString() << ": " << result.message.toStdString();
    EXPECT_EQ(code->effectiveBarcodeXDimension(), 4);
  }
}

TEST_F(ZnteConvert, TwoDimensionalCodeBounds) {
  // Zero rows stays 0 instead of being raised to the minimum, and -4 also becomes 0. Other counts
  // are held to 3..90: 2 becomes 3 and 120 becomes 90.
  const struct {
    Json rows;
    int expected;
  } pdfRows[] = {{2, 3}, {0, 0}, {120, 90}, {-4, 0}, {45, 45}};
  for (const auto &c : pdfRows) {
    const auto pdf = convertOne({{"widgetType", "PDF417"}, {"rows", c.rows}});
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pdf417Rows, c.expected) << c.rows.dump();
  }
  // The phone's mask number is one above the desktop's, so -1 becomes 0 and 2 becomes 3; 7 would
  // give 8 and is cut to 4. Null stands for an entry without the key, which gives 0.
  const struct {
    Json mask;
    int expected;
  } masks[] = {{-1, 0}, {7, 4}, {2, 3}, {Json(), 0}};
  for (const auto &c : masks) {
    Json values = {{"widgetType", "Hanxin Code"}};
    if (!c.mask.is_null()) {
      values["maskPattern"] = c.mask;
    }
    const auto hanxin = convertOne(values);
    ASSERT_TRUE(hanxin);
    EXPECT_EQ(hanxin->qrMaskMode, c.expected) << c.mask.dump();
  }
  // Sizes from outside files are kept to what a printer can take.
  const auto qr = convertOne({{"widgetType", "QR Code"}, {"x_dimension", 100000}, {"correctLevel", 2}});
  ASSERT_TRUE(qr);
  EXPECT_EQ(qr->qrSize, 99);
  EXPECT_EQ(qr->qrErrorCorrectLevel, 2);
  EXPECT_FALSE(qr->qrVersionNumber.has_value());
  const auto hanxin = convertOne({{"widgetType", "Hanxin Code"}, {"x_dimension", -5}, {"versionNumber", 4}});
  ASSERT_TRUE(hanxin);
  EXPECT_EQ(hanxin->qrSize, 1);
  EXPECT_EQ(hanxin->qrVersionNumber, 4);
  // DataMatrix takes its module width from xDimension, where the QR and Hanxin entries use
  // x_dimension.
  const auto dm = convertOne({{"widgetType", "DataMatrix"}, {"xDimension", 5000}, {"data", "D"}});
  ASSERT_TRUE(dm);
  EXPECT_EQ(dm->dataMatrixXDimension, 99);
  EXPECT_EQ(dm->dataMatrixData, "D");
  EXPECT_FALSE(dm->dataMatrixSquareOnly);
}

TEST_F(ZnteConvert, TableTracksAreBounded) {
  // Too many rows are cut to 50 and zero columns raised to 1. Fractions aren't matched to the
  // counts: two column fractions survive beside a single column. One entry that isn't a number
  // voids the whole row list. Merge cells are cut to integers, 1.9 to 1.
  const auto table = convertOne({{"widgetType", "Sheet"},
                                 {"rows", 1000},
                                 {"cols", 0},
                                 {"columnFractions", {0.25, 0.75}},
                                 {"rowFractions", {0.5, "x"}},
                                 {"merges", {{0, 0, 1.9, 1}}}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->tableRows, 50);
  EXPECT_EQ(table->tableCols, 1);
  EXPECT_EQ(table->tableColumnFractions, (std::vector<double>{0.25, 0.75}));
  EXPECT_TRUE(table->tableRowFractions.empty());
  EXPECT_EQ(table->tableMerges, (std::vector<std::vector<int>>{{0, 0, 1, 1}}));
}

TEST_F(ZnteConvert, MediaPagesCropAndPlaceholder) {
  const QByteArray a("page-a"), b("page-b"), c("page-c");
  const auto pdf = convertOne(
      {{"widgetType", "Imported Media"},
       {"imagePath", "scan.pdf"},
       {"pdfPages", {a.toBase64().toStdString(), b.toBase64().toStdString(), c.toBase64().toStdString()}},
       {"currentPdfPageIndex", 9},
       {"cropRect", {1, 2, 3, 4}},
       {"imageProcessingMode", 1.7}});
  ASSERT_TRUE(pdf);
  // Index 9 is past the three pages, so the first page is taken, not the last, and imageBytes must
  // hold that page's decoded bytes.
  EXPECT_EQ(pdf->currentPdfPageIndex, 0);
  EXPECT_EQ(pdf->imageBytes, a);
  EXPECT_EQ(pdf->cropRect, QRectF(1, 2, 3, 4));
  EXPECT_EQ(pdf->imageProcessingMode, 1);

  const auto empty = convertOne({{"widgetType", "Imported Media"}});
  ASSERT_TRUE(empty);
  ASSERT_TRUE(empty->imageBytes);
  EXPECT_FALSE(empty->imageBytes->isEmpty());  // the placeholder picture

  // A stored path without picture data leaves imageBytes unset, with no placeholder, so code that
  // reads it has to check the optional first.
  const auto withPath = convertOne({{"widgetType", "Imported Media"}, {"imagePath", "/pictures/a.png"}});
  ASSERT_TRUE(withPath);
  EXPECT_FALSE(withPath->imageBytes.has_value());
}

TEST_F(ZnteConvert, NonNumericMediaValuesAbortTheLoad) {
  // The file carries a width of 80, so a label still 44 wide shows that the failed load left
  // nothing behind. Unlike a font size, these keys don't accept a number given as text.
  controller.document().setLabelWidth(44);
  for (const char *key : {"ratio", "imageProcessingMode", "currentPdfPageIndex"}) {
    Json values = {{"widgetType", "Imported Media"}};
    values[key] = "1";
    EXPECT_FALSE(loadDocument(document({{"labelWidth", 80.0}}, {entry("m", values)}))) << key;
    EXPECT_EQ(controller.document().labelWidth(), 44) << key;
  }
}
}  // namespace
