// Switching to a feature view against the simulated camera printer: a stale frame is
// fetched once, a fresh one not at all.
#include "vision_sim/vision_sim_fixture.h"

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

using ViewsSimTest = VisionSimTest;

TEST_P(ViewsSimTest, AFeatureViewFetchesAStaleFrameOnce) {
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  ASSERT_TRUE(controller.frameStale);
  controller.setViewMode(InspectionViewMode::offset);
  controller.setViewMode(InspectionViewMode::printCheck);  // the first fetch still runs
  EXPECT_TRUE(controller._frameAutoFetchRunning);
  pumpUntil([this] { return !controller._frameAutoFetchRunning; });
  EXPECT_EQ(vision().requestCount(0x104), 1);
  EXPECT_FALSE(controller.frameStale);
  ASSERT_TRUE(controller.frameImagePath.has_value());

  // Fresh now: the next feature view fetches nothing; the standard view never does.
  controller.setViewMode(InspectionViewMode::normal);
  controller.setViewMode(InspectionViewMode::ocr);
  pumpUntil([this] { return controller.pendingVisualCommands == 0; });
  EXPECT_EQ(vision().requestCount(0x104), 1);
}

INSTANTIATE_TEST_SUITE_P(Channel, ViewsSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
