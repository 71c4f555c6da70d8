// The annotated pictures: which rects are drawn where, in which colour, probed on the
// PNG's pixels.
#include "visual_check/visual_check_controller.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QByteArray whitePng(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The conversion to RGB32 makes pixel() report full alpha, so the colours can be compared directly
// with the opaque constants below.
QImage decoded(const QByteArray &png) {
  return QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
}

// Runs a task to its end in the calling thread. The task must finish before the helper coroutine
// hands control back; otherwise out would still be empty at the return and the local variable
// would be gone when the result arrives.
template <class T>
T run(QCoro::Task<T> task) {
  // Both renderers finish without waiting on the loop.
  std::optional<T> out;
  // Task and target are passed as parameters, not captured. Parameters live in the coroutine's own
  // frame, while captures would live in a temporary lambda that is gone after this statement.
  [](QCoro::Task<T> t, std::optional<T> &o) -> QCoro::Task<> { o = co_await std::move(t); }(std::move(task),
                                                                                            out);
  return std::move(*out);
}

SelectableRect sel(QRectF rect) {
  SelectableRect r;
  r.rect = rect;
  return r;
}

OcrRegionConfig region(int id, QRectF rect, OcrBoxRole role) {
  OcrRegionConfig r;
  r.regionId = id;
  r.rect = rect;
  r.role = role;
  return r;
}

constexpr QRgb kBlue = 0xFF2196F3, kOrange = 0xFFFF9800, kGreen = 0xFF4CAF50, kRed = 0xFFF44336,
               kGrey = 0xFF9E9E9E, kWhite = 0xFFFFFFFF;

// The template was made at 2448 × 2048 and the frame is 1224 × 1024, so rects are halved before
// drawing. The compare regions 2 and 4 take green and red from their verdicts; region 5 has none
// and is drawn in orange like a standalone one.
TEST(OcrOverlay, TemplateOfALargerCameraIsDrawnToScaleInTheColoursOfItsRegions) {
  VisualCheckController controller;
  OcrTemplateConfig templ;
  templ.ccImageSize = QSizeF(2448, 2048);
  templ.regions = {region(1, QRectF(200, 200, 400, 400), OcrBoxRole::baseline),
                   region(2, QRectF(1000, 200, 400, 400), OcrBoxRole::compare),
                   region(3, QRectF(200, 1000, 400, 400), OcrBoxRole::standalone),
                   region(4, QRectF(1000, 1000, 400, 400), OcrBoxRole::compare),
                   region(5, QRectF(1600, 1000, 400, 400), OcrBoxRole::compare),
                   // Outside the frame, and 3 px wide after the cut.
                   region(6, QRectF(3000, 100, 100, 100), OcrBoxRole::standalone),
                   region(7, QRectF(2442, 100, 100, 100), OcrBoxRole::standalone)};
  controller.currentOcrTemplate = templ;
  OcrInspectionResult result;
  // Regions 1 and 3 have no result and are still drawn, because the template decides what appears
  // and the result affects the colour.
  result.regions = {{2, "A", true, 1, "A"}, {4, "B", false, 1, "A"}, {5, "C", std::nullopt, 1, "A"}};
  const OcrOverlayRenderResult out =
      run(controller.renderOcrImageWithOverlay(whitePng(1224, 1024), QString(), result));
  // A picture and a skip reason exclude each other; the test of the skip reasons checks the
  // opposite case.
  ASSERT_TRUE(out.pngBytes);
  EXPECT_FALSE(out.skipReason);
  const QImage image = decoded(*out.pngBytes);
  ASSERT_EQ(image.size(), QSize(1224, 1024));
  // Half size: region 1 spans 100..300; its outline runs 1.5 px inside.
  struct Probe {
    QPoint at;
    QRgb colour;
  };
  // The probes at 101 and 501 lie on left edges, 98 just outside region 1, and 200,200 in its
  // middle, which must stay unfilled. The last two lie in and beside the strip that region 7
  // leaves at the right edge: 2442 / 2 = 1221, so 3 px remain up to 1224, too few to draw.
  const Probe probes[] = {
      {{101, 200}, kBlue},  {{200, 101}, kBlue},   {{200, 200}, kWhite}, {{98, 200}, kWhite},
      {{501, 200}, kGreen}, {{101, 600}, kOrange}, {{501, 600}, kRed},   {{801, 600}, kOrange},
      {{1220, 75}, kWhite}, {{1222, 60}, kWhite},
  };
  for (const Probe &p : probes)
    EXPECT_EQ(image.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
}

// Neither the template nor the controller knows a camera size, so there is nothing to scale by and
// the factor is 1. The rect spans 20 to 60, and both outlines sit just inside it, at 21 and 58.
TEST(OcrOverlay, WithoutAnyCameraSizeRegionsKeepTheirOwnCoordinates) {
  VisualCheckController controller;
  OcrTemplateConfig templ;
  templ.regions = {region(1, QRectF(20, 20, 40, 40), OcrBoxRole::baseline)};
  controller.currentOcrTemplate = templ;
  const OcrOverlayRenderResult out = run(controller.renderOcrImageWithOverlay(whitePng(100, 100), {}, {}));
  const QImage image = decoded(*out.pngBytes);
  EXPECT_EQ(image.pixel(21, 40), kBlue);
  EXPECT_EQ(image.pixel(58, 40), kBlue);
  EXPECT_EQ(image.pixel(64, 40), kWhite);
}

TEST(OcrOverlay, SkipReasons) {
  struct Case {
    bool templ;
    std::optional<QByteArray> bytes;
    QString path;
    OcrOverlaySkipReason reason;
  };
  // The missing template is reported even though the frame is good. The other rows have a template
  // and no bytes, so the path decides: empty, the placeholder picture, or a file that does not
  // exist.
  const Case cases[] = {
      {false, whitePng(10, 10), {}, OcrOverlaySkipReason::noTemplate},
      {true, std::nullopt, {}, OcrOverlaySkipReason::noFrame},
      {true, std::nullopt, "assets/pages/visualcheck/noImage.png",
       OcrOverlaySkipReason::framePlaceholderAsset},
      {true, std::nullopt, "/nonexistent/frame_1.png", OcrOverlaySkipReason::frameFileMissing},
  };
  // A new controller per row keeps the template of one row from reaching the next.
  for (const Case &c : cases) {
    VisualCheckController controller;
    // A template without regions is enough to get past the first check.
    if (c.templ)
      controller.currentOcrTemplate = OcrTemplateConfig{};
    const OcrOverlayRenderResult out = run(controller.renderOcrImageWithOverlay(c.bytes, c.path, {}));
    EXPECT_FALSE(out.pngBytes);
    EXPECT_EQ(out.skipReason, c.reason) << c.path.toStdString();
  }
}

TEST(ActualOverlay, LayersAreDrawnInsideOrOnTheirBounds) {
  VisualCheckController controller;
  // Without a result image there is nothing to draw on, and the answer is empty instead of a blank
  // picture.
  EXPECT_FALSE(run(controller.renderActualImageWithOverlay()));
  controller.resultImageBytes = whitePng(200, 200);
  SelectableRect accepted = sel(QRectF(10, 10, 40, 40));
  // Acceptance is kept twice, as a flag on the rect and as an index in the controller. The test
  // bypasses the setter and therefore fills in both.
  accepted.isAccepted = true;
  SelectableRect open = sel(QRectF(60, 10, 40, 40));
  controller.selectableRects = {accepted, open};
  controller.acceptedRectIndexes = {0};
  // 6 px wide: nothing left after the inset.
  controller.barcodeRects = {sel(QRectF(110, 10, 6, 40)), sel(QRectF(130, 10, 40, 40))};
  controller.errorRects = {sel(QRectF(10, 100, 40, 40))};
  const std::optional<QByteArray> png = run(controller.renderActualImageWithOverlay());
  ASSERT_TRUE(png);
  const QImage image = decoded(*png);
  ASSERT_EQ(image.size(), QSize(200, 200));
  // Accepted and barcode rects are drawn inside their bounds: the rect starts at 10, where the
  // pixel stays white, and the line shows at 13. Open and error rects are drawn on the bounds
  // themselves, so their probes sit at exactly 60 and 10.
  EXPECT_EQ(image.pixel(13, 30), kGrey);
  EXPECT_EQ(image.pixel(10, 30), kWhite);
  EXPECT_EQ(image.pixel(60, 30), kGreen);
  // This is the middle of the 6 px barcode rect, which is left out entirely.
  EXPECT_EQ(image.pixel(113, 30), kWhite);
  EXPECT_EQ(image.pixel(133, 30), kBlue);
  EXPECT_EQ(image.pixel(10, 120), kRed);
}

}  // namespace
