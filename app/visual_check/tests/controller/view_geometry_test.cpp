// The main image view's geometry: quarter turns between camera and display
// coordinates, the centring transform, the zoom display, and the pan limit.
#include "core/memory_preferences.h"
#include "core/sdk_log.h"
#include "testing/console_capture.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Drives the controller without a window: a case sets the image size, the turn or the viewport,
// calls an operation and reads back where known image points land. The matrix held by
// transformationController is the shared state; placeImage() writes it, and topLeft() and
// bottomRight() map corners through it. Pan corrections run in two steps, limitPanBoundaries() and
// then frameDrawn(), so the order of these calls matters. Preferences are kept in memory, and a
// separate case at the end uses a store whose writes throw.
class ViewGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.onInit();
    controller.imageSize = QSize(1280, 960);
    controller.setStateZoomNum = [this] { ++zoomDisplayRefreshes; };
  }
  void TearDown() override { controller.onClose(); }

  // Places the display image with its top-left corner at (x, y), at this zoom.
  void placeImage(double x, double y, double zoom = 1.0) {
    // QMatrix4x4 applies the last call to a point first: the point is scaled, then moved, so (0,
    // 0) lands on (x, y) at any zoom. With scale() first the offset would be multiplied too, and x
    // = 1200 at zoom 2 would become 2400.
    QMatrix4x4 m;
    m.translate(float(x), float(y));
    m.scale(float(zoom));
    controller.transformationController->setValue(m);
  }
  QPointF topLeft() const { return controller.transformationController->value().map(QPointF(0, 0)); }
  // Measured from the display size, so after an odd quarter turn this is the corner of the turned
  // image.
  QPointF bottomRight() const {
    const QSize d = controller.displayImageSize();
    return controller.transformationController->value().map(QPointF(d.width(), d.height()));
  }

  // Declared before the controller, so the store exists before the controller is built and
  // outlives it.
  core::MemoryPreferences prefs;
  core::ScopedPreferences scoped{prefs};
  VisualCheckController controller;
  int zoomDisplayRefreshes = 0;
};

TEST_F(ViewGeometryTest, QuarterTurnsMapCameraRectsAndPointsToTheDisplay) {
  struct TurnCase {
    int q;
    QSize display;
    QRectF rect;
    QPointF displayPoint;
    QPointF cameraPoint;
  };
  // With q = 1 the camera's y axis runs backwards along the display's x axis: the rect's x is 960
  // - 50 - 30 = 880 and its y is the old x, 100. Back again, display point (880, 100) gives camera
  // (100, 960 - 880) = (100, 80). Five turns must equal one.
  const TurnCase cases[] = {
      {0, {1280, 960}, {100, 50, 200, 30}, {880, 100}, {880, 100}},
      {1, {960, 1280}, {880, 100, 30, 200}, {880, 100}, {100, 80}},
      {2, {1280, 960}, {980, 880, 200, 30}, {880, 100}, {400, 860}},
      {3, {960, 1280}, {50, 980, 30, 200}, {880, 100}, {1180, 880}},
      {5, {960, 1280}, {880, 100, 30, 200}, {880, 100}, {100, 80}},
  };
  for (const TurnCase &c : cases) {
    SCOPED_TRACE(c.q);
    controller.rotationQuarterTurns = c.q;
    EXPECT_EQ(controller.displayImageSize(), c.display);
    EXPECT_EQ(controller.originalToDisplayRect(QRectF(100, 50, 200, 30)), c.rect);
    EXPECT_EQ(controller.displayToOriginalOffset(c.displayPoint), c.cameraPoint);
  }
  // QSize() is -1 by -1, not 0 by 0, and must come back unchanged although the turn is still 5
  // from the last case.
  controller.imageSize = QSize();
  EXPECT_EQ(controller.displayImageSize(), QSize());
}

TEST_F(ViewGeometryTest, FourRotationsKeepTheZoomAndStoreEachTurn) {
  // This call supplies the viewport size; rotateClockwise90() takes none and must centre with the
  // one given here, hence (500, 400) below.
  controller.zoomInOut(2.5, QSizeF(1000, 800));
  for (const int expected : {1, 2, 3, 0}) {
    SCOPED_TRACE(expected);
    controller.rotateClockwise90();
    EXPECT_EQ(controller.rotationQuarterTurns, expected);
    // The default of -1 is no valid turn, so a turn that was never stored cannot pass, not even
    // the final 0.
    EXPECT_EQ(prefs.getInt(VisualCheckController::RotationKey, -1), expected);
    EXPECT_NEAR(controller.zoomValue, 2.5, 1e-6);
    // The centre of the turned image sits in the middle of the viewport.
    const QSize d = controller.displayImageSize();
    const QPointF centre =
        controller.transformationController->value().map(QPointF(d.width() / 2.0, d.height() / 2.0));
    EXPECT_NEAR(centre.x(), 500, 1e-3);
    EXPECT_NEAR(centre.y(), 400, 1e-3);
  }
}

TEST_F(ViewGeometryTest, JumpToRectCentresTheRectWithTheZoomClampedToOneToEight) {
  controller.viewPortSize = QSizeF(4000, 4000);
  struct JumpCase {
    double asked;
    double used;
  };
  // 0.5 is raised to 1 and 12 lowered to 8. The rect's centre is (600 + 40, 400 + 30) = (640,
  // 430), and it must land on the viewport's centre, (2000, 2000), at each of these zooms.
  for (const JumpCase c : {JumpCase{0.5, 1.0}, JumpCase{12, 8.0}, JumpCase{3.0, 3.0}}) {
    SCOPED_TRACE(c.asked);
    controller.jumpToRect(QRectF(600, 400, 80, 60), c.asked);
    EXPECT_DOUBLE_EQ(controller.zoomValue, c.used);
    EXPECT_NEAR(view_transform::zoomOf(controller.transformationController->value()), c.used, 1e-6);
    const QPointF centre = controller.transformationController->value().map(QPointF(640, 430));
    EXPECT_NEAR(centre.x(), 2000, 1e-3);
    EXPECT_NEAR(centre.y(), 2000, 1e-3);
  }
}

TEST_F(ViewGeometryTest, WithoutAViewportZoomOnlyRecordsTheValueAndWarns) {
  ConsoleCapture console;
  const QMatrix4x4 before = controller.transformationController->value();
  controller.zoomInOut(3.0);
  EXPECT_DOUBLE_EQ(controller.zoomValue, 3.0);
  EXPECT_EQ(controller.transformationController->value(), before);
  // The callback was set after onInit(), so the count starts at 0 and this one refresh comes from
  // zoomInOut().
  EXPECT_EQ(zoomDisplayRefreshes, 1);
  EXPECT_TRUE(console.text().contains(
      QStringLiteral("Warning: zoomInOut called before viewPortSize is initialized.")));
  // The other operations wait for a viewport.
  controller.resetPan();
  controller.jumpToRect(QRectF(0, 0, 10, 10), 2);
  EXPECT_EQ(controller.transformationController->value(), before);
}

TEST_F(ViewGeometryTest, TheZoomDisplayFollowsScaleChangesAboveOneThousandth) {
  placeImage(0, 0, 1.0);
  // Read after the first placement, since that one may itself refresh the display. The steps are
  // then measured from scale 1.0: 0.0005 stays below the threshold, 0.002 passes it.
  const int refreshes = zoomDisplayRefreshes;
  const double shown = controller.zoomValue;
  placeImage(0, 0, 1.0005);
  EXPECT_EQ(zoomDisplayRefreshes, refreshes);
  EXPECT_DOUBLE_EQ(controller.zoomValue, shown);
  placeImage(0, 0, 1.002);
  EXPECT_EQ(zoomDisplayRefreshes, refreshes + 1);
  EXPECT_NEAR(controller.zoomValue, 1.002, 1e-6);
}

TEST_F(ViewGeometryTest, AnImageMostlyOutsideTheViewportComesBackUntilAQuarterShows) {
  controller.imageSize = QSize(400, 300);
  // The image spans x from -350 to 50, so 50 of its 400 pixels show. A quarter is 100, which needs
  // a shift of 50 to the right.
  placeImage(-350, 200);
  controller.limitPanBoundaries(QSizeF(1000, 800));
  EXPECT_EQ(topLeft(), QPointF(-300, 200));  // 50 px right, not moved vertically
  // The flag stays set from the correction until the frame that shows it has been drawn.
  EXPECT_TRUE(controller._panClampInProgress);
  controller.frameDrawn();
  EXPECT_FALSE(controller._panClampInProgress);
  EXPECT_EQ(topLeft(), QPointF(-300, 200));  // a quarter shows: nothing more
}

TEST_F(ViewGeometryTest, AnImageAboveTheBandComesBackWithAStripShowing) {
  struct BandCase {
    const char *name;
    QSize image;
    double bottomAfterFrame;
  };
  // The small image is pulled on after the frame until a quarter of it shows; the
  // tall one keeps its strip.
  for (const BandCase c : {BandCase{"small", {400, 300}, 156}, BandCase{"tall", {400, 1000}, 111}}) {
    SCOPED_TRACE(c.name);
    controller.imageSize = c.image;
    // The whole image lies above the viewport; its bottom edge is at -1700 for the small one and
    // at -1000 for the tall one.
    placeImage(100, -2000);
    controller.limitPanBoundaries(QSizeF(1000, 800));
    EXPECT_DOUBLE_EQ(bottomRight().y(), 111);
    EXPECT_DOUBLE_EQ(topLeft().x(), 100);
    // Its own correction is not judged before the frame that shows it.
    controller.limitPanBoundaries(QSizeF(1000, 800));
    EXPECT_DOUBLE_EQ(bottomRight().y(), 111);
    controller.frameDrawn();
    EXPECT_DOUBLE_EQ(bottomRight().y(), c.bottomAfterFrame);
    // Ends the second correction of the small image. If one were still in progress, the next
    // case's first limitPanBoundaries() would be ignored, as the repeated call above is.
    controller.frameDrawn();
  }
}

TEST_F(ViewGeometryTest, APanLimitKeepsTheZoomAndAnImageInsideTheBandStays) {
  controller.imageSize = QSize(400, 300);
  // At zoom 2 the image is 800 by 600 on screen, with its left edge 200 pixels beyond the
  // viewport's right edge at 1000.
  placeImage(1200, 300, 2.0);  // right of the viewport
  controller.limitPanBoundaries(QSizeF(1000, 800));
  EXPECT_DOUBLE_EQ(topLeft().x(), 1000 - 30);
  EXPECT_NEAR(view_transform::zoomOf(controller.transformationController->value()), 2.0, 1e-6);
  // After the frame, only 30 of its 800 pixels show: on until a quarter does.
  controller.frameDrawn();
  // A quarter of the 800 pixels on screen is 200, so the share is taken from the zoomed width, not
  // from the image's own 400.
  EXPECT_DOUBLE_EQ(topLeft().x(), 1000 - 200);
  // Clears the flag left by the second correction; without this the check below could not show
  // that the last call started none.
  controller.frameDrawn();
  placeImage(100, 100);
  controller.limitPanBoundaries(QSizeF(1000, 800));
  EXPECT_FALSE(controller._panClampInProgress);
  EXPECT_EQ(topLeft(), QPointF(100, 100));
}

TEST_F(ViewGeometryTest, TheRectCategoriesToggleOneByOneAndResetTogether) {
  using Flag = bool VisualCheckController::*;
  // The order matters: the loop toggles entry i and expects every entry after it to be still
  // visible.
  const std::pair<const char *, Flag> flags[] = {
      {"normal", &VisualCheckController::showNormalRects},
      {"accepted", &VisualCheckController::showAcceptedRects},
      {"barcode", &VisualCheckController::showBarcodeRects},
      {"error", &VisualCheckController::showErrorRects},
      {"noVerify", &VisualCheckController::showNoVerifyRects},
  };
  int notified = 0;
  QObject::connect(&controller, &VisualCheckController::changed, [&] { ++notified; });
  for (size_t i = 0; i < std::size(flags); ++i) {
    SCOPED_TRACE(flags[i].first);
    controller.toggleRectVisibility(QString::fromLatin1(flags[i].first));
    // The ones toggled so far are hidden, the rest still shown.
    for (size_t j = 0; j < std::size(flags); ++j)
      EXPECT_EQ(controller.*(flags[j].second), j > i) << flags[j].first;
  }
  // Names are matched by case. Were they not, this would switch the error rects, hidden by the
  // loop, on again.
  controller.toggleRectVisibility(QStringLiteral("Error"));  // no such category
  EXPECT_FALSE(controller.showErrorRects);
  // Five toggles and the unknown name: changed is emitted even when no flag moves.
  EXPECT_EQ(notified, 6);
  controller.resetAllRectVisibility();
  for (const auto &[category, flag] : flags)
    EXPECT_TRUE(controller.*flag) << category;
}

}  // namespace

namespace {

// A store that cannot be written.
class ReadOnlyPreferences : public core::MemoryPreferences {
 protected:
  // The text of this exception must reach the log line that the case below looks for.
  void write(const QString &, const nlohmann::ordered_json &) override {
    throw core::PreferencesError("read-only store");
  }
};

TEST(ViewRotationStore, AFailedWriteIsLoggedAndTheRotationStays) {
  QTemporaryDir logDir;
  // The log goes to a temporary directory and the console output is switched off before the
  // controller can write anything.
  sdk_func::setLogDirectory(logDir.path());
  sdk_func::setConsoleSink(nullptr);
  ReadOnlyPreferences prefs;
  core::ScopedPreferences scoped(prefs);
  VisualCheckController controller;
  controller.rotateClockwise90();
  // The turn takes effect in memory even though storing it threw, and the exception does not leave
  // rotateClockwise90().
  EXPECT_EQ(controller.rotationQuarterTurns, 1);
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      QString::fromUtf8(log.readAll()).contains(QStringLiteral("][INFO] 保存旋转角度失败: read-only store")));
  // Later tests in the same process would otherwise log into a directory that is deleted at the
  // end of this scope.
  sdk_func::setLogDirectory({});
  sdk_func::setConsoleSink(stderr);
}

}  // namespace
