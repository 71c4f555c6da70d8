// The page beside a simulated camera printer: the automatic refresh when the printer
// is there from the start, and the fetch button with its notice and the result drawn.
#include "core/memory_preferences.h"
#include "page/page_beside_camera_fixture.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/responsive_function_button.h"
#include "testing/saved_screens.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/vision_sim/vision_sim_fixture.h"
#include "visual_check_pages/placeholder_result_view.h"
#include "visual_check_pages/visual_area.h"
#include "visual_check_pages/visual_check_top_bar.h"
#include "visual_check_pages/visual_verification_page.h"

#include <QApplication>
#include <QLabel>

namespace {

using PageBesideCameraTest = PageBesideCameraFixture;

TEST_P(PageBesideCameraTest, APrinterConnectedAtOpeningIsRefreshedAtOnce) {
  const qint64 openedAt = clock.nowMs();
  openPage();
  EXPECT_TRUE(page->autoRefreshStarted());
  EXPECT_EQ(page->autoRefreshLooks(), 1);
  EXPECT_EQ(clock.nowMs(), openedAt);  // no wait before the first look
  pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
  QList<quint32> codes;
  for (const auto &request : sim->visionPc().requests())
    codes << request.code;
  EXPECT_FALSE(codes.isEmpty());
}

TEST_P(PageBesideCameraTest, TheFetchButtonBringsTheResultAndSaysSo) {
  sim->queueLabel(printer_sim::SimLabel::fromJson(nlohmann::ordered_json::parse(R"({
    "pass": false,
    "adhesion": [[200, 40, 12, 10], [230, 120, 8, 8]],
    "printError": [[60, 90, 10, 6]],
    "details": [[60, 50, 10, 24]],
    "barcode": [[40, 50, 80, 100]],
    "barcodeTexts": ["ABC123"],
    "errorGroups": [[1, 60, 90, 10, 6]]
  })")));
  sim->inspectLabel();
  openPage();
  pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
  auto *fetch = page->topbar()->fetchButton();
  ASSERT_TRUE(fetch->isUsable());
  RunningTask<void> fetching(page->topbar()->state()._fetchInspectionData());
  pumpUntil(
      [&] { return controller->resultImageBytes.has_value() && controller->pendingVisualCommands == 0; },
      20000);
  EXPECT_FALSE(page->pictureArea()->showsNoImage());
  EXPECT_FALSE(controller->errorRects.isEmpty());
  EXPECT_FALSE(controller->selectableRects.isEmpty());
  controller->resetPan();
  stepClockSettled(300);  // the notice shows its outcome
  if (!GetParam()) {
    EXPECT_TRUE(testing_support::saveScreenImage(window->grab().toImage(),
                                                 QStringLiteral("visual_check_fetch_notice")));
  }
  pumpUntil([&] { return fetching.done(); }, 5000);
  fetching.take();
}

// Before the first label the vision PC has no result: both tries miss.
TEST_P(PageBesideCameraTest, AFetchBeforeAnyLabelFailsAndSaysSo) {
  openPage();
  pumpUntil([this] { return !controller->_refreshViewsInFlight; }, 20000);
  RunningTask<void> fetching(page->topbar()->state()._fetchInspectionData());
  pumpUntil([&] { return fetching.done(); }, 5000);
  fetching.take();
  EXPECT_FALSE(controller->resultImageBytes.has_value());
  EXPECT_TRUE(logText().contains(QStringLiteral("][INFO] 获取校验数据失败: "))) << logText().toStdString();
  EXPECT_TRUE(page->pictureArea()->showsNoImage());
}

TEST_P(PageBesideCameraTest, TheRegionDebugDialogShowsBothImagesOrSaysTheyAreNotAvailable) {
  openPage();
  ASSERT_TRUE(run(controller->uploadPrintCheckTemplate(
      PrintCheckTemplate{QStringLiteral("P1"), {QRectF(0, 0, 40, 40), QRectF(50, 50, 40, 30)}, 500})));
  RegionDiffResult region;
  region.rect = QRectF(50, 50, 40, 30);
  {
    RegionDebugDialog dialog(*controller, 1, region, window.get());
    pumpUntil([&] { return !dialog.loading(); });
    EXPECT_TRUE(dialog.imagesShown());
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(testing_support::saveScreenImage(dialog.grab().toImage(),
                                                 QStringLiteral("visual_check_region_debug_images")));
  }
  // The vision PC without 0x406 (an empty reply): the not-available text.
  sim->visionPc().sendEmptyPayload(0x406);
  RegionDebugDialog dialog(*controller, 1, region, window.get());
  pumpUntil([&] { return !dialog.loading(); });
  EXPECT_FALSE(dialog.imagesShown());
  EXPECT_NE(dialog.findChild<QLabel *>(QStringLiteral("regionDebugUnavailable")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Channels, PageBesideCameraTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
