// The content-shift and print-check views over the image area: the frame fitted by
// its turned size, the template outlines, the clickable regions and their debug dialog.
#include "page/page_fixture.h"

#include "visual_check_pages/placeholder_result_view.h"

#include <QLabel>

namespace visual_check_page_test {
namespace {

// The result view stays in the area and is hidden outside its modes, so view() can still be called
// after going back to normal. The frame has to be set before the mode is switched, as holdFrame
// sends no signal.
class ResultViewsTest : public PageTest {
 protected:
  // Path and size are set together and agree, 1280 by 960; the scale and the mapping checked below
  // are worked out from that size.
  void holdFrame() {
    ASSERT_TRUE(files.isValid());
    const QString path = files.filePath(QStringLiteral("frame.png"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(labelPng(QSize(1280, 960)));
    out.close();
    controller->frameImagePath = path;
    controller->frameImageSize = QSize(1280, 960);
  }
  PlaceholderResultView &view() { return *area().resultView(); }
  // Paints the view into an image and looks for one exact colour, leaving the alpha out. An
  // outline that is blended or smoothed at its edges is found only if at least one pixel keeps the
  // full colour.
  bool hasColour(QRgb rgb) {
    const QImage image = view().grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF))
          return true;
    return false;
  }
  QTemporaryDir files;
};

TEST_F(ResultViewsTest, TheFrameFitsByItsTurnedSize) {
  openPage();
  holdFrame();
  controller->setViewMode(InspectionViewMode::offset);
  QApplication::processEvents();
  ASSERT_TRUE(view().isVisible());
  const QSize area = view().size();
  // The smaller ratio wins so that the whole frame fits. An area of 1600 by 900 would give
  // min(1.25, 0.9375) = 0.9375, and after a quarter turn, with 960 by 1280, min(1.667, 0.703) =
  // 0.703.
  EXPECT_DOUBLE_EQ(view().fitScale(), std::min(area.width() / 1280.0, area.height() / 960.0));
  controller->ocrRotateClockwise90();
  EXPECT_DOUBLE_EQ(view().fitScale(), std::min(area.width() / 960.0, area.height() / 1280.0));
  // Turned once, the camera's top-left corner lies at the box's top-right.
  const QTransform t = *view().cameraToWidget();
  const double s = view().fitScale();
  // The turned box is centred and 960 wide by 1280 high, so its right edge lies half of 960,
  // scaled, from the middle, and its top half of 1280 above it.
  EXPECT_NEAR(t.map(QPointF(0, 0)).x(), area.width() / 2.0 + 960 * s / 2, 1e-6);
  EXPECT_NEAR(t.map(QPointF(0, 0)).y(), area.height() / 2.0 - 1280 * s / 2, 1e-6);
  controller->setViewMode(InspectionViewMode::normal);
  QApplication::processEvents();
  EXPECT_FALSE(view().isVisible());
}

TEST_F(ResultViewsTest, WithoutAGoldenTheOffsetViewShowsTheFrameAndBothOutlines) {
  openPage();
  holdFrame();
  // No golden path is set here, so the view has only the frame to draw, and both outlines must
  // still appear in their own colours.
  OffsetTemplate templ;
  templ.anchor = QRectF(100, 100, 200, 120);
  templ.content = QRectF(400, 300, 500, 300);
  templ.tolXPx = 28;
  templ.tolYPx = 28;
  controller->currentOffsetTemplate = templ;
  controller->setViewMode(InspectionViewMode::offset);
  QApplication::processEvents();
  EXPECT_TRUE(hasColour(0xFF2196F3));
  EXPECT_TRUE(hasColour(0xFFFF9800));
  saveScreen(QStringLiteral("visual_check_offset_without_golden"));
}

TEST_F(ResultViewsTest, WithAGoldenTheFrameIsBlendedAtHalfAndMovedBackByTheAnchorShift) {
  openPage();
  holdFrame();
  // A pure white golden makes the two cases easy to tell apart: 255 where it stands alone, darker
  // where the grey frame lies over it.
  QImage white(1280, 960, QImage::Format_RGB32);
  white.fill(Qt::white);
  const QString goldenPath = files.filePath(QStringLiteral("golden.png"));
  ASSERT_TRUE(white.save(goldenPath));
  controller->offsetGoldenPath = goldenPath;
  OffsetResult shift;
  shift.valid = true;
  // The anchor moved 200 to the right, so the frame is drawn 200 to the left and ends at 1280 -
  // 200 = 1080. At (100, 20) the frame's own pixel (300, 20) is seen.
  shift.anchorDx = 200;
  controller->latestOffsetResult = shift;
  controller->setViewMode(InspectionViewMode::offset);
  QApplication::processEvents();
  const QImage shown = view().grab().toImage();
  const QTransform t = *view().cameraToWidget();
  // Camera (1180, 20) lies beyond the moved frame's right edge: golden alone; (100, 20)
  // shows the frame's grey over it at half.
  const QColor alone = shown.pixelColor(t.map(QPointF(1180, 20)).toPoint());
  const QColor blended = shown.pixelColor(t.map(QPointF(100, 20)).toPoint());
  EXPECT_EQ(alone.red(), 255);
  // Half of 255 and half of 0xC8, which is 200, make 227; the margin of 3 allows for rounding when
  // the picture is blended and scaled.
  EXPECT_NEAR(blended.red(), (255 + 0xC8) / 2, 3);
  saveScreen(QStringLiteral("visual_check_offset_blended"));
}

TEST_F(ResultViewsTest, APrintCheckRegionOpensItsDebugHeadedFromOne) {
  openPage();
  holdFrame();
  PrintCheckResult result;
  result.valid = true;
  result.pass = false;
  RegionDiffResult good;
  good.rect = QRectF(100, 100, 300, 200);
  good.pass = true;
  good.ssim = 0.9876;
  // The verdict and the SSIM are left at their defaults, which read as a failed region without an
  // SSIM: the line checked below has "Fail" and no SSIM part.
  RegionDiffResult bad;
  bad.rect = QRectF(600, 500, 300, 200);
  bad.diffRatio = 0.12;
  bad.shiftX = 1;
  bad.shiftY = -2;
  bad.diffBoxes = {QRectF(650, 550, 40, 30)};
  result.regions = {good, bad};
  controller->latestPrintCheckResult = result;
  controller->setViewMode(InspectionViewMode::printCheck);
  QApplication::processEvents();
  saveScreen(QStringLiteral("visual_check_print_check_failed_region"));

  QList<int> opened;
  // Records the index instead of opening the dialog, so the click can be checked on its own.
  view().onShowRegionDebug = [&](int index, const RegionDiffResult &) { opened << index; };
  // The middle of the second rectangle, 600 to 900 across and 500 to 700 down. The callback gets
  // its index from zero, 1, whereas the heading counts from one.
  const QPointF onBad = view().cameraToWidget()->map(QPointF(750, 600));
  QMouseEvent press(QEvent::MouseButtonPress, onBad, view().mapToGlobal(onBad), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &press);
  EXPECT_EQ(opened, QList<int>{1});

  EXPECT_EQ(placeholder_result_view::regionDebugHeading(0),
            QStringLiteral("Region 1 · binarized comparison"));
  // The ratio is written as a percentage with one decimal, 0.12 as 12.0%, and the SSIM with three,
  // 0.9876 as 0.988.
  EXPECT_EQ(placeholder_result_view::regionDebugLine(bad),
            QStringLiteral("Diff area 12.0% · shift (1, -2)px · Fail"));
  EXPECT_EQ(placeholder_result_view::regionDebugLine(good),
            QStringLiteral("Diff area 0.0% · SSIM 0.988 · shift (0, 0)px · Pass"));

  // The dialog opens with its heading and line while the images load.
  RegionDebugDialog dialog(*controller, 1, bad, window.get());
  EXPECT_TRUE(dialog.loading());
  ASSERT_NE(dialog.findChild<QLabel *>(QStringLiteral("regionDebugHeading")), nullptr);
  EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("regionDebugHeading"))->text(),
            QStringLiteral("Region 2 · binarized comparison"));
  dialog.show();
  QApplication::processEvents();
  EXPECT_TRUE(
      testing_support::saveScreenImage(dialog.grab().toImage(), QStringLiteral("visual_check_region_debug")));
  dialog.close();
  // The fetch ends within the test: a fetch left waiting would resume in the next test,
  // on a controller this fixture has destroyed.
  for (int i = 0; i < 200 && dialog.loading(); ++i) {
    clock.advance(100);
    QApplication::processEvents();
  }
  EXPECT_FALSE(dialog.loading());
}

TEST_F(ResultViewsTest, WithoutImagesTheDebugDialogSaysTheyAreNotAvailableAndAClosedOneIgnoresTheEnd) {
  openPage();
  RegionDiffResult region;
  region.rect = QRectF(10, 10, 40, 30);
  // No printer behind the controller: the fetch ends without images.
  RegionDebugDialog dialog(*controller, 0, region, window.get());
  dialog.show();
  for (int i = 0; i < 200 && dialog.loading(); ++i) {
    clock.advance(100);
    QApplication::processEvents();
  }
  // Both checks are needed: the first says that the fetch has ended, the second that it ended
  // without images.
  ASSERT_FALSE(dialog.loading());
  EXPECT_FALSE(dialog.imagesShown());
  auto *text = dialog.findChild<QLabel *>(QStringLiteral("regionDebugUnavailable"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(
      text->text(),
      QStringLiteral("Binarized debug images are not available yet.\nThe IPC must implement command 0x0406 "
                     "(GET_REGION_DEBUG) to return the binarized golden snapshot and current image for this "
                     "region."));
  EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("regionDebugHeading"))->text(),
            QStringLiteral("Region 1 · binarized comparison"));

  // A dialog closed while it loads is gone before its fetch ends; nothing touches it.
  auto *early = new RegionDebugDialog(*controller, 0, region, window.get());
  EXPECT_TRUE(early->loading());
  delete early;
  // Runs all 200 steps, as there is no dialog left to ask whether it is done. Nothing is compared
  // afterwards: the test holds if the fetch comes to its end without reaching for the deleted
  // dialog.
  for (int i = 0; i < 200; ++i) {
    clock.advance(100);
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace visual_check_page_test
