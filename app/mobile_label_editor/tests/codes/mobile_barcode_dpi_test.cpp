// Codes keep their physical size on a print head of another resolution: module widths in
// dots rescaled (never narrower), boxes refitted at their top-left corner, the notice of a
// label made for another printer; 2D codes sized in whole modules.
#include "../znte/mobile_znte_fixture.h"
#include "mobile_label_editor/codes_and_data/mobile_label_codes_and_data.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"

#include "barcode_readback/barcode_readback.h"
#include "mobile_label_editor/codes/mobile_barcode_dpi_policy.h"
#include "mobile_label_editor/codes/mobile_qr_encoding.h"
#include "zint/barcode_generation_service.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using Controller = MobileLabelContentEditorController;
// Code 128 packs eight digits into four pair symbols: start 11, pairs 4 x 11, check 11 and stop 13
// modules make 79. Other data in code128() would need another count here.
constexpr double kCode128Modules = 79;  // "12345678"

class MobileBarcodeDpi : public ZnteLoadFixture {
 protected:
  // x and y are the centre of the box, so its left edge is x - width / 2. The returned pointer and
  // the document share one shape: tests edit it directly and read the controller's results from
  // it.
  MobileShapePtr add(MobileShapeType kind, double x = 40, double y = 30, double width = 10,
                     double height = 10) {
    auto shape = std::make_shared<MobileShape>(kind, x, y, width, height);
    auto shapes = writableShapesOf(controller.document());
    shapes.push_back(shape);
    controller.document().setShapes(shapes);
    return shape;
  }
  // Builds a barcode whose box already fits its dots at the given resolution, e.g. 79 x 3 x 25.4 /
  // 300 = 20.066 mm. The readable text is hidden because text wider than the bars would widen the
  // box and spoil the exact widths.
  MobileShapePtr code128(int dots, int dpi) {
    auto code = add(MobileShapeType::barcode);
    code->barcodeData = QStringLiteral("12345678");
    code->showHumanReadableText = false;
    code->code128Size = dots;
    code->multiplier = dots;
    code->width = kCode128Modules * dots * 25.4 / dpi;
    return code;
  }

  // GoogleTest builds a new fixture for each test, so shapes, the recorded resolution and replaced
  // resolvers do not carry over from one test to the next.
  Controller controller;
};
}  // namespace

// The new width is dots x to / from, rounded up, with the dots first brought into 1..maximum and
// the result capped again. 3 dots from 300 to 203 give 2.03, so 3; 30 from 203 to 600 give 88.7,
// capped at 30; 120 with maximum 99 starts from 99 and gives 66.99, so 67; 0 counts as 1 and gives
// 2. An unlisted resolution such as 250 leaves the dots unchanged.
TEST(MobileBarcodeDpiPolicy, ScalesRoundUpWithinTheRangeAndFallBackOutsideTheList) {
  const struct {
    int from, to, maximum, dots, scaled;
  } cases[] = {{300, 600, 30, 3, 6}, {300, 203, 30, 3, 3},   {203, 300, 30, 2, 3},
               {600, 203, 30, 6, 3}, {203, 600, 30, 30, 30}, {300, 203, 99, 120, 67},
               {300, 250, 30, 4, 4}, {300, 600, 30, 0, 2},   {203, 203, 30, 7, 7}};
  for (const auto &c : cases) {
    EXPECT_EQ(MobileBarcodeDpiPolicy::scaleXDimension(c.from, c.to, c.maximum, c.dots), c.scaled)
        << c.from << " -> " << c.to << " at " << c.dots;
  }
  // The factor is the new module width over the old one in physical units: (3 / 203) / (3 / 300) =
  // 1.478. Doubling both dots and resolution gives 1.
  EXPECT_DOUBLE_EQ(MobileBarcodeDpiPolicy::physicalScale(300, 3, 203, 3), 300.0 / 203.0);
  EXPECT_DOUBLE_EQ(MobileBarcodeDpiPolicy::physicalScale(300, 3, 600, 6), 1);
  // Zero dots or an unlisted resolution give the neutral factor 1, so a box multiplied by it keeps
  // its size instead of collapsing or becoming infinite.
  EXPECT_EQ(MobileBarcodeDpiPolicy::physicalScale(300, 0, 600, 6), 1);
  EXPECT_EQ(MobileBarcodeDpiPolicy::physicalScale(300, 3, 250, 6), 1);
  EXPECT_FALSE(MobileBarcodeDpiPolicy::isSupportedDpi(250));
}

// The corner stays fixed while the width follows the rounded dots, so the centre moves whenever
// the width changes. Physical size is kept exactly where the dots divide evenly (3 to 6 for 300 to
// 600); elsewhere rounding up or the cap of 30 changes it.
TEST_F(MobileBarcodeDpi, LinearBarcodesKeepTheirPhysicalModulesAndTheirTopLeftCorner) {
  const struct {
    int from, to, dots, dots2;
  } cases[] = {{300, 600, 3, 6}, {300, 203, 3, 3}, {203, 300, 2, 3}, {600, 203, 6, 3}, {203, 600, 30, 30}};
  for (const auto &c : cases) {
    controller.document().setShapes({});
    const auto code = code128(c.dots, c.from);
    const double left = code->x - code->width / 2;
    const double top = code->y - code->height / 2;
    // This records the resolution the current dots belong to, and synchronizing scales from it. It
    // has to be set before the call, or the wrong ratio would be applied.
    controller.codes().setBarcodeGeometryDpi(c.from);
    controller.document().setHasUnsavedChanges(false);
    const std::size_t undo = controller.document().undoStack().size();
    // True means that a code was refitted, even if its dots stayed the same: 3 dots at 300 dpi
    // remain 3 at 203, yet the box must grow because the dots themselves are larger.
    EXPECT_TRUE(controller.codes().synchronizeBarcodesForDpi(c.to)) << c.from << " -> " << c.to;
    EXPECT_EQ(code->code128Size, c.dots2) << c.from << " -> " << c.to;
    EXPECT_EQ(code->multiplier, c.dots2);
    EXPECT_NEAR(code->width, kCode128Modules * c.dots2 * 25.4 / c.to, 1e-9) << c.from << " -> " << c.to;
    EXPECT_NEAR(code->x - code->width / 2, left, 1e-9);
    EXPECT_NEAR(code->y - code->height / 2, top, 1e-9);
    EXPECT_EQ(controller.codes().barcodeGeometryDpi(), c.to);
    // Adapting to a printer is not an edit by the user: the label stays unchanged, no undo step
    // appears, and the applying state is switched off again.
    EXPECT_FALSE(controller.document().hasUnsavedChanges());
    EXPECT_EQ(controller.document().undoStack().size(), undo);
    EXPECT_FALSE(controller.document().isApplyingState());
  }
  // 300 -> 203 at 3 dots: the figures of the case.
  controller.document().setShapes({});
  const auto code = code128(3, 300);
  EXPECT_NEAR(code->width, 20.066, 1e-9);
  controller.codes().setBarcodeGeometryDpi(300);
  controller.codes().synchronizeBarcodesForDpi(203);
  EXPECT_NEAR(code->width, 29.654, 5e-4);
}

// With no module count from the resolver or the older encoders, the width cannot be rebuilt from
// modules. The old box is multiplied by the physical scale instead: 3 dots stay 3, so 20 mm
// becomes 20 x 300 / 203 = 29.557 mm.
TEST_F(MobileBarcodeDpi, WithoutAUnitWidthTheBoxGrowsByThePhysicalScale) {
  controller.codes().setBarcodeGeometryResolver(
      [](const MobileBarcodeZintSettings &) { return std::nullopt; });
  const auto code = code128(3, 300);
  code->barcodeData.clear();  // the older encoders count nothing either
  code->width = 20;
  controller.codes().setBarcodeGeometryDpi(300);
  EXPECT_TRUE(controller.codes().synchronizeBarcodesForDpi(203));
  EXPECT_NEAR(code->width, 20 * 300.0 / 203.0, 1e-9);
}

TEST_F(MobileBarcodeDpi, RefusalsAndLabelsWithoutCodes) {
  const auto text = add(MobileShapeType::text);
  controller.codes().setBarcodeGeometryDpi(300);
  // The same resolution and an unlisted target are both refused before anything is recorded, so
  // the stored 300 survives both calls.
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(300));
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(250));
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 300);
  // Set to true beforehand, so that a call which wrongly cleared the flag would be noticed; the
  // linear test covers the opposite starting value.
  controller.document().setHasUnsavedChanges(true);
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(600));  // text only: nothing refitted
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 600);          // but the resolution recorded
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
  controller.codes().setBarcodeGeometryDpi(250);  // a stored value outside the list stays until set
  EXPECT_FALSE(controller.codes().synchronizeBarcodesForDpi(300));
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 250);
}

// The new resolution is recorded after the refit succeeds. When the refit throws, 300 stays, still
// matching the dots of the code, and the applying state must be undone on the way out, or later
// changes would be taken for part of a load.
TEST_F(MobileBarcodeDpi, AFailingRefitPassesItsErrorOnAndRestoresTheFlags) {
  const auto code = code128(3, 300);
  code->barcodeType = QStringLiteral("NOT A TYPE");  // the encoder settings builder refuses it
  controller.codes().setBarcodeGeometryDpi(300);
  controller.document().setHasUnsavedChanges(true);
  EXPECT_THROW(controller.codes().synchronizeBarcodesForDpi(600), MobileBarcodeArgumentError);
  EXPECT_EQ(controller.codes().barcodeGeometryDpi(), 300);
  EXPECT_FALSE(controller.document().isApplyingState());
  EXPECT_TRUE(controller.document().hasUnsavedChanges());
}

TEST_F(MobileBarcodeDpi, TwoDimensionalCodesAcrossResolutions) {
  // A 1 mm box centred on (40, 30) has its corner at (39.5, 29.5). The refit enlarges it to about
  // 176 mm, which makes any drift of the corner obvious.
  const auto qr = add(MobileShapeType::qrCode, 40, 30, 1, 1);
  qr->qrData = QStringLiteral("12345678");
  qr->qrSize = 120;  // clamped to 99 before scaling
  const auto pdf = add(MobileShapeType::pdf417, 40, 60, 30, 10);
  pdf->qrData = QStringLiteral("PDF417");
  pdf->qrSize = 3;
  pdf->pdf417Rows = 10;
  pdf->pdf417RowHeightRatio = 3;
  const double pdfLeft = pdf->x - pdf->width / 2;
  const double pdfTop = pdf->y - pdf->height / 2;
  controller.codes().setBarcodeGeometryDpi(300);
  ASSERT_TRUE(controller.codes().synchronizeBarcodesForDpi(203));
  EXPECT_EQ(qr->qrSize, 67);
  // Eight digits fit the smallest QR symbol, 21 modules a side, so the box is 21 x 67 dots at 203
  // dpi.
  EXPECT_NEAR(qr->width, 21 * 67 * 25.4 / 203, 1e-9);
  EXPECT_EQ(qr->width, qr->height);
  EXPECT_NEAR(qr->x - qr->width / 2, 40 - 0.5, 1e-9);
  EXPECT_NEAR(qr->y - qr->height / 2, 30 - 0.5, 1e-9);
  // 10 rows of modules 2 dots wide and 3 module widths high at 203 dpi.
  EXPECT_EQ(pdf->qrSize, 3);
  const auto geometry = controller.codes().matrixBarcodeGeometryForShape(*pdf);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(geometry->heightModules, 10);
  // Height counts rows, not square modules: 10 rows x ratio 3 x 3 dots = 90 dots, or 11.261 mm at
  // 203 dpi.
  EXPECT_NEAR(pdf->height, 10 * 3 * 3 * 25.4 / 203, 1e-9);
  EXPECT_NEAR(pdf->x - pdf->width / 2, pdfLeft, 1e-9);
  EXPECT_NEAR(pdf->y - pdf->height / 2, pdfTop, 1e-9);

  pdf->qrSize = 2;
  // The arguments are the old resolution and dots, then the new ones. Two dots give 10 x 3 x 2 =
  // 60 dots, 7.507 mm.
  controller.codes().resizeMatrixBarcodeForDpi(*pdf, 300, 3, 203, 2);
  EXPECT_NEAR(pdf->height, 7.507, 5e-4);
  // No geometry: the box scales physically at its corner.
  controller.codes().setMatrixGeometryResolver([](const ZintRequest &) { return std::nullopt; });
  const auto dm = add(MobileShapeType::dataMatrix, 20, 20, 10, 10);
  controller.codes().resizeMatrixBarcodeForDpi(*dm, 300, 3, 203, 3);
  EXPECT_NEAR(dm->width, 10 * 300.0 / 203.0, 1e-9);
  EXPECT_NEAR(dm->x - dm->width / 2, 15, 1e-9);
  // A factor that is zero, negative or not finite is ignored; applied, it would leave a box
  // without a usable size or position.
  for (const double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    controller.codes().scale2DShapeAtTopLeft(*dm, bad);
  }
  EXPECT_NEAR(dm->width, 10 * 300.0 / 203.0, 1e-9);
}

TEST_F(MobileBarcodeDpi, TheCrossResolutionNoticeNamesBothResolutions) {
  const struct {
    std::optional<int> source;
    int printer;
    bool shown;
  } cases[] = {{0, 1, true}, {1, 1, false}, {3, 1, false}, {-1, 1, false}, {std::nullopt, 1, false},
               {2, 0, true}};
  // The values are indexes, not dpi: the message below shows 0 as 203 dpi and 1 as 300 dpi. A
  // notice needs a known source that differs from the printer, so 3, -1 and a missing source stay
  // silent.
  for (const auto &c : cases) {
    notices->infos.clear();
    notices->durations.clear();
    globals::printerSeries["tphDpi"] = c.printer;
    controller.document().notifyIfCrossDpi(c.source);
    EXPECT_EQ(notices->infos.size(), c.shown ? 1 : 0) << c.source.value_or(-9);
  }
  notices->infos.clear();
  notices->durations.clear();
  globals::printerSeries["tphDpi"] = 1;
  controller.document().notifyIfCrossDpi(0);
  ASSERT_EQ(notices->infos.size(), 1);
  EXPECT_EQ(notices->infos[0],
            QStringLiteral(
                "This label was created for a 203 dpi printer but the current one is 300 dpi. Physical "
                "dimensions were adapted automatically. For an exact preview, use a printer with the same "
                "DPI."));
  EXPECT_EQ(notices->durations[0], 4000);
}

TEST_F(MobileBarcodeDpi, QrModuleCountsAndTheirFallbacks) {
  EXPECT_EQ(controller.codes().qrModuleCount(QString(), 0, 0, 0, 0), 21);  // one blank
  const QString tooLong(300, QLatin1Char('x'));
  // A QR symbol of version v has 17 + 4v modules a side. When the requested version cannot hold
  // the data, its own size is answered: 17 + 4 x 3 = 29. With no version requested, data too long
  // for any symbol falls back to 21.
  EXPECT_EQ(controller.codes().qrModuleCount(tooLong, 3, 0, 0, 0), 29);  // version 3 refused by zint
  const QString oversized(3000, QLatin1Char('x'));
  EXPECT_EQ(controller.codes().qrModuleCount(oversized, 0, 0, 0, 0), 21);
  // The plain encoder at its byte capacities of versions 1 and 2 at level L (17 and 32).
  EXPECT_EQ(mobile_qr_encoding::plainQrModuleCount(QByteArray(17, 'a'), 1), 21);
  EXPECT_EQ(mobile_qr_encoding::plainQrModuleCount(QByteArray(18, 'a'), 1), 25);
  EXPECT_EQ(mobile_qr_encoding::plainQrModuleCount(QByteArray(32, 'a'), 1), 25);
  EXPECT_EQ(mobile_qr_encoding::plainQrModuleCount(QByteArray(3000, 'a'), 1), std::nullopt);
  // GS1 data without an application identifier: zint refuses, the plain encoder answers.
  ASSERT_FALSE(MobileQrEncoding::moduleCount(QStringLiteral("abc"), 1, 0, 0, std::nullopt));
  EXPECT_EQ(controller.codes().qrModuleCount(QStringLiteral("abc"), 0, 0, 1, 0),
            *mobile_qr_encoding::plainQrModuleCount("abc", 1));
  // Mask 9 is automatic; correction levels 0..3 are options 1..4.
  EXPECT_FALSE(MobileQrEncoding::settings(0, 0, 9, std::nullopt).option3);
  EXPECT_EQ(MobileQrEncoding::settings(0, 0, 8, std::nullopt).option3, 8 * 256);
  // Levels outside 0..3 are clamped before one is added: 7 becomes 3 and then option 4, -3 becomes
  // 0 and then option 1.
  EXPECT_EQ(MobileQrEncoding::correctionOption(7), 4);
  EXPECT_EQ(MobileQrEncoding::correctionOption(-3), 1);
}

TEST_F(MobileBarcodeDpi, QrBoxesAndDragsSnapToWholeModules) {
  const auto qr = add(MobileShapeType::qrCode, 40, 30, 5, 5);
  qr->qrData = QStringLiteral("12345678");
  qr->qrSize = 6;
  // The 5 mm box is replaced by whole modules: 21 x 6 x 25.4 / 300 = 10.668 mm. Unlike a change of
  // resolution, this grows from the centre.
  controller.codes().resizeQrToModules(*qr, 300);
  EXPECT_NEAR(qr->width, 10.668, 1e-9);
  EXPECT_EQ(qr->height, qr->width);
  EXPECT_EQ(qr->x, 40);  // the centre stays

  controller.editing().setSelectedShapeIndex(0);
  // The larger side of the drag decides: 30 mm gives 17 dots, where 10 mm would have given 6. The
  // box then snaps to 17 x 1.778 = 30.226 mm instead of staying at 30.
  controller.codes().updateSelectedQrCodeSizeFromDrag(30, 10);
  const double unit = 21 * 25.4 / 300;
  EXPECT_EQ(qr->qrSize, 17);  // 30 mm / 1.778 mm = 16.9
  EXPECT_NEAR(qr->width, 17 * unit, 1e-9);
  EXPECT_NEAR(qr->height, 17 * unit, 1e-9);
  EXPECT_EQ(qr->x, 40);
}

TEST_F(MobileBarcodeDpi, MatrixRequestsPerKind) {
  const auto pdf = add(MobileShapeType::pdf417);
  const struct {
    // Rows go to option 3 within 3..90, columns to option 2 up to 30, and the level to option 1.
    // Zero leaves an option unset, for zint to choose. Other levels are lowered by one and capped
    // at 8, so 1 becomes 0 and 12 becomes 8.
    int rows, columns, level;
    std::optional<int> option3, option2, option1;
  } pdfCases[] = {{1, 31, 1, 3, 30, 0},
                  {2, 0, 0, 3, std::nullopt, std::nullopt},
                  {0, 5, 12, std::nullopt, 5, 8},
                  {95, 30, 9, 90, 30, 8}};
  for (const auto &c : pdfCases) {
    pdf->pdf417Rows = c.rows;
    pdf->pdf417Columns = c.columns;
    pdf->qrErrorCorrectLevel = c.level;
    const auto request = controller.codes().matrixBarcodeRequestForShape(*pdf);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->symbology, 55);
    EXPECT_EQ(request->inputMode, 64);
    EXPECT_EQ(request->option3, c.option3) << c.rows;
    EXPECT_EQ(request->option2, c.option2) << c.columns;
    EXPECT_EQ(request->option1, c.option1) << c.level;
  }
  pdf->qrEncodingMode = 2;
  EXPECT_EQ(controller.codes().matrixBarcodeRequestForShape(*pdf)->symbology, 56);

  const auto hanxin = add(MobileShapeType::hanxinCode);
  // Out-of-range values differ in treatment: version 90 and level 7 are clamped to 84 and 4, while
  // mask 5 leaves its option unset.
  hanxin->qrMaskMode = 5;
  hanxin->qrVersionNumber = 90;
  hanxin->qrErrorCorrectLevel = 7;
  const auto hx = controller.codes().matrixBarcodeRequestForShape(*hanxin);
  EXPECT_EQ(hx->symbology, 116);
  EXPECT_FALSE(hx->option3);
  EXPECT_EQ(hx->option2, 84);
  EXPECT_EQ(hx->option1, 4);

  const auto dm = add(MobileShapeType::dataMatrix);
  // Size 0 means automatic, and the shape flags matter only then. Square-only wins when both flags
  // are set; an explicit size such as 12 drops option 3 although the DMRE flag is still on.
  dm->dataMatrixSize = 0;
  dm->dataMatrixSquareOnly = true;
  dm->dataMatrixDmre = true;
  EXPECT_EQ(controller.codes().matrixBarcodeRequestForShape(*dm)->option3, 100);
  dm->dataMatrixSquareOnly = false;
  EXPECT_EQ(controller.codes().matrixBarcodeRequestForShape(*dm)->option3, 101);
  dm->dataMatrixSize = 12;
  EXPECT_FALSE(controller.codes().matrixBarcodeRequestForShape(*dm)->option3);
  EXPECT_EQ(controller.codes().matrixBarcodeRequestForShape(*dm)->option2, 12);
  dm->dataMatrixEncodingMode = 2;
  EXPECT_EQ(controller.codes().matrixBarcodeRequestForShape(*dm)->symbology, 102);
  // QR codes get no request from this method; callers must handle the empty result and encode them
  // through MobileQrEncoding.
  EXPECT_FALSE(controller.codes().matrixBarcodeRequestForShape(*add(MobileShapeType::qrCode)));
}

TEST_F(MobileBarcodeDpi, MatrixDragsSnapToWholeModulesOrResizeLikeAnyElement) {
  const auto dm = add(MobileShapeType::dataMatrix, 40, 30, 5, 5);
  dm->dataMatrixData = QStringLiteral("12345678");
  controller.editing().setSelectedShapeIndex(0);
  const auto geometry = controller.codes().matrixBarcodeGeometryForShape(*dm);
  ASSERT_TRUE(geometry);
  // The side of the symbol at one dot per module. A drag to 7.4 of these rounds to 7 dots, and the
  // box snaps to the rounded size.
  const double unit = geometry->widthModules * 25.4 / 300;
  controller.codes().updateSelectedMatrixCodeSizeFromDrag(unit * 7.4, unit * 3);  // square: the larger side
  EXPECT_EQ(dm->dataMatrixXDimension, 7);
  EXPECT_NEAR(dm->width, 7 * unit, 1e-9);
  EXPECT_NEAR(dm->height, 7 * unit, 1e-9);
  EXPECT_EQ(dm->x, 40);

  controller.codes().setMatrixGeometryResolver([](const ZintRequest &) { return std::nullopt; });
  // Without a geometry there is no module grid to snap to: the box takes 12 x 8 mm as dragged,
  // even for a square code, and the dots keep their last value.
  controller.codes().updateSelectedMatrixCodeSizeFromDrag(12, 8);
  EXPECT_EQ(dm->dataMatrixXDimension, 7);
  EXPECT_NEAR(dm->width, 12, 1e-9);
  EXPECT_NEAR(dm->height, 8, 1e-9);
}

TEST_F(MobileBarcodeDpi, SizedCodesReadBackAtTheirModuleSizeInDots) {
  const auto qr = add(MobileShapeType::qrCode, 40, 30, 5, 5);
  qr->qrData = QStringLiteral("https://example.com/label?id=42");
  qr->qrSize = 4;
  controller.codes().resizeQrToModules(*qr, 203);
  const auto vector = MobileQrEncoding::encodeVector(qr->effectiveQrData(), 0, 0, 0, std::nullopt);
  ASSERT_TRUE(vector);
  // The vector has two units per module at scale 1, hence the 2 here and twice the request's scale
  // for the Data Matrix below. The last argument adds four quiet modules on each side, so 8 x 4 =
  // 32 dots come off before comparing with the box.
  const QImage qrPicture = barcode_readback::render(*vector, 2, qr->qrSize, 4);
  EXPECT_EQ(qrPicture.width() - 8 * qr->qrSize, int(std::lround(qr->width * 203 / 25.4)));
  EXPECT_EQ(barcode_readback::read(qrPicture).text, qr->qrData);

  const auto dm = add(MobileShapeType::dataMatrix, 40, 30, 5, 5);
  dm->dataMatrixData = QStringLiteral("LOT 2026-12-19");
  dm->dataMatrixXDimension = 4;
  controller.codes().setBarcodeGeometryDpi(300);
  // From 300 to 600 dpi the 4 dots become 8. The request is built after this step, so the picture
  // is drawn from the refitted shape and its width can be compared with the new box.
  controller.codes().synchronizeBarcodesForDpi(600);
  EXPECT_EQ(dm->dataMatrixXDimension, 8);
  const auto request = controller.codes().matrixBarcodeRequestForShape(*dm);
  const zint::BarcodeResult result = BarcodeGenerationService::instance().generate(*request);
  ASSERT_TRUE(result.vectorOutput);
  const QImage dmPicture =
      barcode_readback::render(*result.vectorOutput, 2.0 * *request->scale, dm->dataMatrixXDimension, 4);
  EXPECT_EQ(dmPicture.width() - 8 * dm->dataMatrixXDimension, int(std::lround(dm->width * 600 / 25.4)));
  EXPECT_EQ(barcode_readback::read(dmPicture).text, dm->dataMatrixData);
}
