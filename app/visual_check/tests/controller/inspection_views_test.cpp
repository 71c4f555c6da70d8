// The inspection views without a printer: switching modes, the OCR view's zoom bounds,
// turns, categories and jumps.
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "visual_check/view_transform.h"
#include "visual_check/visual_check_controller.h"

#include <gtest/gtest.h>

namespace {

// Rects are 8 wide and start 10 apart, so regions with different ids do not overlap. Compare
// regions point at region 1, which the test below makes its baseline.
OcrRegionConfig ocrRegion(int id, OcrBoxRole role) {
  OcrRegionConfig r;
  r.regionId = id;
  r.rect = QRectF(10 * id, 0, 8, 8);
  r.role = role;
  if (role == OcrBoxRole::compare)
    r.baselineRegionId = 1;
  return r;
}

// The connection flag is global to the process. It is cleared before and after each test, so a
// value set elsewhere cannot start a fetch here and none is left behind.
class InspectionViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { globals::isConnected = false; }
  void TearDown() override { globals::isConnected = false; }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  VisualCheckController controller;
};

TEST_F(InspectionViewsTest, OcrZoomStaysWithinItsRangeAboutTheViewportCentre) {
  // Zooming is done about the viewport's centre, so without a viewport size the call changes
  // nothing.
  controller.ocrZoomBy(1.15);  // no viewport yet: nothing
  EXPECT_DOUBLE_EQ(view_transform::zoomOf(controller.ocrTransform->value()), 1.0);
  controller.ocrViewportSize = QSizeF(800, 600);
  struct Case {
    double from;
    double factor;
    double to;
  };
  // The zoom is held between 0.5 and 8. 7.5 × 1.15 would be 8.625 and stops at 8; 0.5 / 1.15 would
  // be about 0.43 and stays at 0.5.
  const Case cases[] = {{8.0, 1.15, 8.0}, {7.5, 1.15, 8.0}, {0.5, 1 / 1.15, 0.5}, {1.0, 1.15, 1.15}};
  for (const Case &c : cases) {
    QMatrix4x4 m;
    m.scale(float(c.from));
    controller.ocrTransform->setValue(m);
    controller.ocrZoomBy(c.factor);
    // The matrix holds floats, so 1.15 does not come back exactly and a small tolerance is needed.
    EXPECT_NEAR(view_transform::zoomOf(controller.ocrTransform->value()), c.to, 1e-5) << c.from;
  }
  // The centre stays put.
  controller.ocrZoomReset();
  controller.ocrZoomBy(2.0);
  EXPECT_EQ(view_transform::apply(controller.ocrTransform->value(), QPointF(400, 300)).toPoint(),
            QPoint(400, 300));
  // A turn also drops the zoom of 2 set above and goes back to 1.
  controller.ocrRotateClockwise90();
  EXPECT_EQ(controller.ocrQuarterTurns, 1);
  EXPECT_DOUBLE_EQ(view_transform::zoomOf(controller.ocrTransform->value()), 1.0);
}

// Compare regions are sorted by their verdict, and one without a verdict joins the standalone
// regions under "recognize". The ids in a category follow the template's order.
TEST_F(InspectionViewsTest, OcrRegionsSortByRoleAndVerdictAndJumpsCycle) {
  OcrTemplateConfig templ;
  templ.templateId = QStringLiteral("T");
  templ.regions = {ocrRegion(1, OcrBoxRole::baseline),   ocrRegion(4, OcrBoxRole::compare),
                   ocrRegion(5, OcrBoxRole::standalone), ocrRegion(7, OcrBoxRole::compare),
                   ocrRegion(9, OcrBoxRole::compare),    ocrRegion(11, OcrBoxRole::compare)};
  controller.currentOcrTemplate = templ;
  OcrInspectionResult result;
  result.templateId = QStringLiteral("T");
  // Region 11 is left out on purpose: it is a compare region without a result and must land next
  // to region 5.
  for (int id : {4, 7, 9}) {
    OcrRegionResult r;
    r.regionId = id;
    r.passed = false;
    result.regions << r;
  }
  controller.latestOcrResult = result;
  const auto categories = controller.ocrRegionIdsByCategory();
  ASSERT_EQ(categories.size(), 4);
  EXPECT_EQ(categories[0], (std::pair<QString, QList<int>>{QStringLiteral("baseline"), {1}}));
  EXPECT_EQ(categories[1], (std::pair<QString, QList<int>>{QStringLiteral("recognize"), {5, 11}}));
  // An empty category stays in the list, so the four names keep their places.
  EXPECT_EQ(categories[2], (std::pair<QString, QList<int>>{QStringLiteral("pass"), {}}));
  EXPECT_EQ(categories[3], (std::pair<QString, QList<int>>{QStringLiteral("fail"), {4, 7, 9}}));

  QList<int> visited;
  // Four jumps over three regions show the wrap: 4, 7, 9 and then 4 again. The request number
  // rises with each jump, which lets the view tell a repeated jump to the same region from no
  // jump.
  for (int i = 0; i < 4; ++i) {
    controller.ocrJumpToCategory(QStringLiteral("fail"));
    visited << *controller.ocrSelectedRegionId;
  }
  EXPECT_EQ(visited, (QList<int>{4, 7, 9, 4}));
  EXPECT_EQ(controller.ocrFocusRequestSeq, 4);
  // Region 7 passes now: the list shrinks to [4, 9] and the cursor (0) goes on to 9.
  controller.latestOcrResult->regions[1].passed = true;
  // What is remembered is a position in the category, not a region id, so it is applied to
  // whatever the list holds at the time of the jump.
  controller.ocrJumpToCategory(QStringLiteral("fail"));
  EXPECT_EQ(controller.ocrSelectedRegionId, 9);
  controller.ocrJumpToCategory(QStringLiteral("pass"));
  EXPECT_EQ(controller.ocrSelectedRegionId, 7);
  controller.ocrJumpToCategory(QStringLiteral("nothing"));  // empty: nothing changes
  EXPECT_EQ(controller.ocrSelectedRegionId, 7);
  // Four jumps, then one to 9 and one to 7, make 6. The jump to the unknown category added
  // nothing.
  EXPECT_EQ(controller.ocrFocusRequestSeq, 6);

  // The result is still held, but roles come from the template, so the categories empty out
  // without it.
  controller.currentOcrTemplate.reset();
  for (const auto &[name, ids] : controller.ocrRegionIdsByCategory())
    EXPECT_TRUE(ids.isEmpty()) << name.toStdString();
}

TEST_F(InspectionViewsTest, SwitchingViewsClearsTheOcrMarksAndFetchesNothingWhileDisconnected) {
  int notified = 0;
  QObject::connect(&controller, &VisualCheckController::changed, [&] { ++notified; });
  controller.ocrErrorUnseen = true;
  controller.ocrSelectedRegionId = 3;
  // Going to a view other than OCR leaves the unseen mark alone; it is cleared when the OCR view
  // is opened.
  controller.setViewMode(InspectionViewMode::offset);
  EXPECT_EQ(controller.viewMode, InspectionViewMode::offset);
  EXPECT_FALSE(controller._frameAutoFetchRunning);  // disconnected: no fetch
  EXPECT_TRUE(controller.ocrErrorUnseen);
  controller.setViewMode(InspectionViewMode::ocr);
  EXPECT_FALSE(controller.ocrErrorUnseen);
  EXPECT_FALSE(controller.ocrSelectedRegionId.has_value());
  EXPECT_EQ(notified, 2);
  // Choosing the mode already shown returns without a notice, so the count stays at 2.
  controller.setViewMode(InspectionViewMode::ocr);  // shown already
  EXPECT_EQ(notified, 2);

  // The OCR view through its badge needs a template.
  controller.setViewMode(InspectionViewMode::normal);
  controller.showOcrResultView();
  EXPECT_EQ(controller.viewMode, InspectionViewMode::normal);
  // An empty template is enough: the badge checks that there is one, not what it contains.
  controller.currentOcrTemplate = OcrTemplateConfig{};
  controller.showOcrResultView();
  EXPECT_EQ(controller.viewMode, InspectionViewMode::ocr);
  EXPECT_FALSE(controller._frameAutoFetchRunning);
}

// Turns are clockwise in an image of 100 × 50. After one turn x is 50 - 5 - 8 = 37, y is the old x
// of 10, and width and height swap. After two turns x is 100 - 10 - 20 = 70 and y is 37. After
// three x is the old y of 5 and y is 70.
TEST_F(InspectionViewsTest, TheOcrViewTurnsRectsLikeTheMainView) {
  controller.ccImageSize = QSize(100, 50);
  const QRectF r(10, 5, 20, 8);
  const QRectF expected[] = {r, {37, 10, 8, 20}, {70, 37, 20, 8}, {5, 70, 8, 20}};
  for (int q = 0; q < 4; ++q) {
    controller.ocrQuarterTurns = q;
    EXPECT_EQ(controller.ocrRectToDisplay(r), expected[q]) << q;
    // An odd number of turns swaps the sides of the picture as well, so rects and picture stay in
    // the same frame.
    EXPECT_EQ(controller.ocrDisplayImageSize(), q % 2 ? QSize(50, 100) : QSize(100, 50)) << q;
  }
}

}  // namespace
