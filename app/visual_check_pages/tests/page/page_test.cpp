// The visual check page: its one automatic refresh, the top bar's controls, and the
// canvas's clicks, drags and key zoom.
#include "page/page_fixture.h"

#include "shell/widgets/responsive_function_button.h"
#include "testing/event_pump.h"
#include "testing/real_display.h"

#include <QTest>
#include <QWheelEvent>

namespace visual_check_page_test {
namespace {

TEST_F(PageTest, WithoutAPrinterTheSixteenLooksEndWithoutARefreshOrALogLine) {
  openPage();
  for (int look = 0; look < 16; ++look) {
    EXPECT_FALSE(page->autoRefreshStarted());
    clock.advance(500);
    QApplication::processEvents();
  }
  // A printer that comes later gets no automatic refresh.
  globals::isConnected = true;
  clock.advance(5000);
  EXPECT_FALSE(page->autoRefreshStarted());
  EXPECT_EQ(page->autoRefreshLooks(), 16);
  // The looks write nothing; the controller's start (its product-switch server) may have.
  QFile log(sdk_func::getLogFile());
  const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  for (const QString &line : logged.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    EXPECT_TRUE(line.contains(QStringLiteral("产品切换服务"))) << line.toStdString();
  globals::isConnected = false;
}

TEST_F(PageTest, ClosingThePageDuringAWaitEndsTheLoop) {
  openPage();
  clock.advance(1000);
  EXPECT_EQ(page->autoRefreshLooks(), 3);
  delete page;
  page = nullptr;
  globals::isConnected = true;
  clock.advance(500);  // the next look finds the page gone
  // The controller's production-speed sampler lives with the controller, not the page.
  controller->disposeProductionStats();
  EXPECT_EQ(clock.pendingCount(), 0);
  globals::isConnected = false;
}

TEST_F(PageTest, TheFetchButtonNeedsAPrinterAndTurnsCompactInANarrowBar) {
  openPage({1920, 1080});
  auto *fetch = page->topbar()->fetchButton();
  EXPECT_FALSE(fetch->isUsable());
  EXPECT_FALSE(page->topbar()->isCompact());
  globals::isConnected = true;
  emit controller->changed();
  EXPECT_TRUE(fetch->isUsable());
  // 850 wide: the page is 797, the row right of the title under 690.
  resizeWindow({850, 700});
  EXPECT_TRUE(page->topbar()->isCompact());
  EXPECT_TRUE(fetch->isCompact());
  EXPECT_EQ(page->topbar()->rowScrollValue(), page->topbar()->rowScrollMaximum());
  globals::isConnected = false;
}

TEST_F(PageTest, AClickOpensTheRegionUnderItByTheCategoryOrder) {
  openPage();
  fillResult();
  QList<SelectableRect> opened;
  QList<SelectableRect> barcodes;
  area().onShowRegionImages = [&](const SelectableRect &r) { opened << r; };
  area().onShowBarcodeData = [&](const SelectableRect &r) { barcodes << r; };
  struct ClickCase {
    const char *name;
    QPointF camera;
    RectType type;
    bool accepted;
  };
  const ClickCase cases[] = {
      {"accepted over error", {440, 320}, RectType::normal, true},
      {"error", {950, 640}, RectType::templateError, false},
      {"normal", {210, 110}, RectType::normal, false},
      {"skip-check", {150, 750}, RectType::noVerify, false},
      {"operator accepted", {1050, 350}, RectType::userAdhesion, true},
  };
  for (const ClickCase &c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    click(onCanvas(c.camera));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].type, c.type);
    EXPECT_EQ(opened[0].isAccepted, c.accepted);
  }
  click(onCanvas({800, 160}));
  ASSERT_EQ(barcodes.size(), 1);
  const auto texts = visual_area::barcodeDataTexts(*controller, barcodes[0]);
  EXPECT_EQ(texts.content, QStringLiteral("ABC123"));
  EXPECT_EQ(texts.position, QStringLiteral("Position: (700, 120)"));
  EXPECT_EQ(texts.size, QStringLiteral("Size: 240 × 90"));

  // With "accepted" hidden the error under it is opened.
  controller->toggleRectVisibility(QStringLiteral("accepted"));
  opened.clear();
  click(onCanvas({440, 320}));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].isError);
  // Without a template picture nothing opens.
  controller->templateImageBytes.reset();
  opened.clear();
  click(onCanvas({950, 640}));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PageTest, InASelectionModeAClickOpensNothingAndADragDoesNotPan) {
  openPage();
  fillResult();
  int opened = 0;
  area().onShowRegionImages = [&](const SelectableRect &) { ++opened; };
  controller->mouseMode = MouseMode::addAccepted;
  const QMatrix4x4 before = controller->transformationController->value();
  click(onCanvas({210, 110}));
  mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
  mouse(QEvent::MouseMove, {360, 340}, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, {360, 340}, Qt::NoButton);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(controller->transformationController->value(), before);
}

TEST_F(PageTest, InTheNormalModeADragPansAndOpensNothing) {
  openPage();
  fillResult();
  int opened = 0;
  area().onShowRegionImages = [&](const SelectableRect &) { ++opened; };
  const QPointF start = onCanvas({210, 110});
  const QPointF corner = onCanvas({0, 0});
  mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
  mouse(QEvent::MouseMove, start + QPointF(40, 10), Qt::LeftButton);
  mouse(QEvent::MouseMove, start + QPointF(90, 30), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, start + QPointF(90, 30), Qt::NoButton);
  EXPECT_EQ(opened, 0);
  const QPointF moved = onCanvas({0, 0}) - corner;
  EXPECT_NEAR(moved.x(), 90, 1e-3);
  EXPECT_NEAR(moved.y(), 30, 1e-3);
}

// Where the whole image lies on the canvas, in viewport pixels.
QRectF shownImage(const VisualCheckController &c) {
  const QSize display = c.displayImageSize();
  return c.transformationController->value().toTransform().mapRect(
      QRectF(0, 0, display.width(), display.height()));
}

// The image fills the band below the toolbar (and above the status strip) in one
// direction, centred in it, when the page first shows it and whenever an image of
// another size comes; one of the same size keeps the operator's zoom.
TEST_F(PageTest, TheImageIsFittedAndCentredBelowTheToolbar) {
  struct Case {
    QSize camera;
    bool fillsWidth;
  };
  // On the 1920 x 1080 window the canvas is 1680 wide: the band is 1680 x (h - 111).
  const Case cases[] = {{{1280, 960}, false}, {{4000, 500}, true}, {{600, 1800}, false}};
  controller->imageSize = cases[0].camera;
  controller->resultImageBytes = labelPng(cases[0].camera);
  openPage();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.camera.width() << " x " << c.camera.height());
    controller->imageSize = c.camera;
    controller->resultImageBytes = labelPng(c.camera);
    emit controller->changed();
    QApplication::processEvents();
    const QRectF band(0, PictureArea1::FitBandTop, area().width(),
                      area().height() - PictureArea1::FitBandTop - PictureArea1::FitBandBottomMargin);
    const QRectF shown = shownImage(*controller);
    EXPECT_NEAR(shown.center().x(), band.center().x(), 0.5);
    EXPECT_NEAR(shown.center().y(), band.center().y(), 0.5);
    if (c.fillsWidth) {
      EXPECT_NEAR(shown.width(), band.width(), 0.5);
      EXPECT_LE(shown.height(), band.height() + 0.5);
    } else {
      EXPECT_NEAR(shown.height(), band.height(), 0.5);
      EXPECT_LE(shown.width(), band.width() + 0.5);
    }
    EXPECT_NEAR(controller->zoomValue, shown.width() / c.camera.width(), 1e-3);
  }
  saveScreen(QStringLiteral("visual_check_image_fitted"));
  // The operator zooms in; the next image of the same size stays at that zoom.
  area().setFocus();
  QTest::keyClick(&area(), Qt::Key_Equal);
  const double zoomed = controller->zoomValue;
  controller->resultImageBytes = labelPng(cases[2].camera).append('\0');
  emit controller->changed();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(controller->zoomValue, zoomed);
}

TEST_F(PageTest, KeyZoomStaysWithinTheScaleRange) {
  openPage();
  fillResult();
  area().setFocus();
  for (int i = 0; i < 100; ++i)
    QTest::keyClick(&area(), Qt::Key_Equal);
  EXPECT_LE(controller->zoomValue, 8.0);
  EXPECT_GT(controller->zoomValue, 7.85);
  for (int i = 0; i < 100; ++i)
    QTest::keyClick(&area(), Qt::Key_Minus);
  EXPECT_GE(controller->zoomValue, 0.1 - 1e-9);
  EXPECT_LT(controller->zoomValue, 0.25);
  // With Control held the key is not the canvas's.
  const double zoom = controller->zoomValue;
  QTest::keyClick(&area(), Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(controller->zoomValue, zoom);
}

TEST_F(PageTest, TheCanvasStoresItsViewportAndShowsTheNoImagePictureWithoutAResult) {
  openPage({1920, 1080});
  EXPECT_TRUE(area().showsNoImage());
  EXPECT_EQ(controller->viewPortSize, QSizeF(area().size()));
  saveScreen(QStringLiteral("visual_check_no_image"));
  fillResult();
  EXPECT_FALSE(area().showsNoImage());
}

TEST_F(PageTest, ScreensOfTheResultAtThreeWidthsAndRotated) {
  struct Width {
    const char *name;
    QSize window;
  };
  openPage();
  fillResult();
  for (const Width w :
       {Width{"wide", {1920, 1080}}, Width{"compact", {1000, 700}}, Width{"narrow", {850, 700}}}) {
    resizeWindow(w.window);
    controller->resetPan();
    saveScreen(QStringLiteral("visual_check_result_") + QLatin1String(w.name));
  }
  resizeWindow({1920, 1080});
  controller->resetPan();
  controller->rotateClockwise90();
  saveScreen(QStringLiteral("visual_check_result_rotated"));
  std::unique_ptr<QDialog> dialog(
      visual_area::makeBarcodeDataDialog(*controller, controller->barcodeRects[0], window.get()));
  dialog->show();
  QApplication::processEvents();
  EXPECT_TRUE(testing_support::saveScreenImage(dialog->grab().toImage(),
                                               QStringLiteral("visual_check_barcode_data")));
}

}  // namespace
}  // namespace visual_check_page_test

namespace visual_check_page_test {
namespace {

TEST_F(PageTest, ALongPressTogglesPanZoomAndTheCursorFollows) {
  openPage();
  fillResult();
  EXPECT_EQ(area().cursor().shape(), Qt::PointingHandCursor);
  mouse(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
  clock.advance(PictureArea1::LongPressMs);
  mouse(QEvent::MouseButtonRelease, {300, 300}, Qt::NoButton);
  EXPECT_TRUE(controller->imagePanZoomActive);
  EXPECT_EQ(area().cursor().shape(), Qt::ArrowCursor);
  // A short click toggles nothing.
  area().onShowRegionImages = [](const SelectableRect &) {};
  click({300, 300});
  EXPECT_TRUE(controller->imagePanZoomActive);
}

TEST_F(PageTest, TheWheelZoomsAboutThePointerWithinTheScaleRange) {
  openPage();
  fillResult();
  const QPointF pointer(400, 300);
  const QPointF under = area().viewportToCamera(pointer);
  for (int i = 0; i < 40; ++i) {
    QWheelEvent wheel(pointer, area().mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&area(), &wheel);
  }
  EXPECT_NEAR(controller->zoomValue, 8.0, 1e-4);
  const QPointF still = area().viewportToCamera(pointer);
  EXPECT_NEAR(still.x(), under.x(), 0.01);
  EXPECT_NEAR(still.y(), under.y(), 0.01);
}

TEST_F(PageTest, APictureThatDoesNotDecodeLeavesThePreviousOneOnScreen) {
  openPage();
  fillResult();
  const QImage before = area().grab().toImage();
  controller->resultImageBytes = QByteArray("not a picture");
  emit controller->changed();
  QApplication::processEvents();
  EXPECT_FALSE(area().showsNoImage());
  EXPECT_EQ(area().grab().toImage(), before);
}

TEST_F(PageTest, TheBusyStateChangesOnlyWhileTheBarIsOnScreen) {
  openPage();
  visual_check::TopbarState &state = page->topbar()->state();
  int rebuilds = 0;
  QObject::connect(&state, &visual_check::TopbarState::changed, [&] { ++rebuilds; });
  state._setOperationState(true, QStringLiteral("calibrating"));
  EXPECT_TRUE(state._isOperating);
  EXPECT_EQ(state._operationMessage, QStringLiteral("calibrating"));
  EXPECT_EQ(rebuilds, 1);
  state.mounted = false;
  state._setOperationState(false);
  EXPECT_TRUE(state._isOperating);
  EXPECT_EQ(rebuilds, 1);
}

class VisualCheckPageOnRealDisplay : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    if (!testing_support::onRealDisplay())
      GTEST_SKIP() << "needs a real X display (scripts/test runs this under Xvfb)";
  }
};

TEST_F(VisualCheckPageOnRealDisplay, TheResultShowsAsDrawn) {
  openPage({1280, 800});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  fillResult();
  controller->resetPan();
  testing_support::processEventsFor(20);
  EXPECT_LT(testing_support::shownAgainstDrawn(*window, QStringLiteral("visual_check_page")),
            testing_support::kScreenAllowedShare);
}

}  // namespace
}  // namespace visual_check_page_test
