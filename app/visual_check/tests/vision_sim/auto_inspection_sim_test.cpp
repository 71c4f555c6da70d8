// The automatic fetch after each label against the simulated camera printer: its gate,
// its 300 ms spacing and shared run, the wait before it, and the printer's
// image-storage requests and error codes as the status dispatch hands them over.
#include "vision_sim/vision_sim_fixture.h"

#include "command/cmd_info.h"
#include "core/service_locator.h"
#include "testing/task_wait.h"
#include "visual_check/visual_check_hooks_adapter.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vision_sim {
namespace {

// Drives the controller's automatic frame fetch against the simulated printer. The fetch is gated
// by visualVerificationSwitch in globals::allProperty, so the properties are read back before each
// test. Tests queue a label, inspect it, fetch, and then judge the outcome by the result's skipped
// and fetched flags and by how many 0x201 requests reached the simulated vision PC.
class AutoInspectionSimTest : public VisionSimTest {
 protected:
  void SetUp() override {
    VisionSimTest::SetUp();
    // The printer's settings read back, as after a connect.
    ASSERT_TRUE(run(sdk_func::getAllproperty()));
    // Without a boolean true here the gate would turn every fetch into a skip, so the test stops
    // at once instead of failing later for a misleading reason.
    ASSERT_EQ(globals::allProperty.value("visualVerificationSwitch", false), true);
  }
  void TearDown() override {
    // The properties are global and outlive the fixture; emptying them keeps one test's switch
    // value from opening the gate in the next.
    globals::allProperty = nlohmann::ordered_json::object();
    VisionSimTest::TearDown();
  }
  AutoInspectionFrameFetchResult fetch(bool isError, bool force = false) {
    return run(controller.fetchLatestInspectionFrameForAuto(isError, force), 5000);
  }
};

TEST_P(AutoInspectionSimTest, ALabelsDataIsFetchedAfterItsWaitWithItsBarcodes) {
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  // Taken from the same clock that the controller's wait is measured on. The check below is only a
  // lower bound, because the requests themselves come on top of the wait.
  const qint64 start = clock.nowMs();
  const AutoInspectionFrameFetchResult result = fetch(true);
  EXPECT_FALSE(result.skipped);
  ASSERT_TRUE(result.fetched) << result.error.value_or(QString()).toStdString();
  EXPECT_GE(clock.nowMs() - start, VisualCheckController::AutoFetchFailedLabelDelayMs);
  EXPECT_EQ(result.barcodeTexts, QStringList{"ABC123"});
  EXPECT_EQ(result.imagePath, controller.ccImagePath);
  EXPECT_EQ(result.frameBytes, std::nullopt);  // OCR images are not saved
  // A finished run has to drop its in-flight handle, or the next caller would join a completed run
  // instead of starting its own.
  EXPECT_FALSE(controller.autoFrameFetchInFlight.has_value());
  EXPECT_FALSE(controller.errorRects.isEmpty());
}

TEST_P(AutoInspectionSimTest, FetchesAreSpacedAndShareTheRunningOne) {
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  // Two callers while one runs: one run, one result.
  RunningTask<AutoInspectionFrameFetchResult> first(controller.fetchLatestInspectionFrameForAuto(true));
  // This caller passes isError false while the running fetch was started with true. It still gets
  // that run's result, so a joining caller's own argument does not start or change anything.
  RunningTask<AutoInspectionFrameFetchResult> joined(controller.fetchLatestInspectionFrameForAuto(false));
  pumpUntil([&] { return first.done() && joined.done(); }, 5000);
  EXPECT_TRUE(first.take().fetched);
  EXPECT_TRUE(joined.take().fetched);
  // Baseline for the spacing checks: a skip must leave this count as it is, a run must raise it.
  const int fullResults = vision().requestCount(0x201);

  // No run in flight and the last one started 200 ms ago: skipped; 300 ms ago: a run.
  ASSERT_FALSE(controller.autoFrameFetchInFlight.has_value());
  // The last start is moved back instead of advancing the clock. 200 ms is below the 300 ms
  // spacing, so the fetch is skipped; exactly 300 ms already runs, so the limit itself is allowed.
  controller._lastAutoFrameFetchAt = clock.nowMs() - 200;
  EXPECT_TRUE(fetch(true).skipped);
  EXPECT_EQ(vision().requestCount(0x201), fullResults);
  controller._lastAutoFrameFetchAt = clock.nowMs() - VisualCheckController::AutoFetchSpacingMs;
  EXPECT_FALSE(fetch(true).skipped);
  EXPECT_GT(vision().requestCount(0x201), fullResults);
  // Zero time has passed since the last start, so only the force flag can let the next fetch
  // through.
  controller._lastAutoFrameFetchAt = clock.nowMs();
  // A forced fetch runs whatever the spacing.
  EXPECT_FALSE(fetch(true, true).skipped);
}

// The table separates two kinds of skip. Force overrides the failed-images-only filter, but
// neither a switch that is not boolean true nor a suspended auto detection gives way to it.
TEST_P(AutoInspectionSimTest, TheGateAndTheFailedOnlyFilterSkipWithoutAskingThePrinter) {
  struct GateCase {
    const char *name;
    std::function<void()> setUp;
    bool isError;
    bool force;
    bool skipped;
  };
  // A copy, because some cases erase or overwrite the switch in the global object; each case
  // starts again from this state.
  const nlohmann::ordered_json properties = globals::allProperty;
  const GateCase cases[] = {
      {"failed images only: a passed label", [this] { controller.onlyFetchErrorImages = true; }, false, false,
       true},
      {"failed images only: a passed label forced", [this] { controller.onlyFetchErrorImages = true; }, false,
       true, false},
      {"failed images only: a failed label", [this] { controller.onlyFetchErrorImages = true; }, true, false,
       false},
      {"switch absent", [] { globals::allProperty.erase("visualVerificationSwitch"); }, true, true, true},
      {"switch false", [] { globals::allProperty["visualVerificationSwitch"] = false; }, true, true, true},
      {"switch not a boolean", [] { globals::allProperty["visualVerificationSwitch"] = 1; }, true, true,
       true},
      {"a product switch applied", [this] { controller.autoDetectionSuspendDepth = 1; }, true, true, true},
  };
  for (const GateCase &c : cases) {
    SCOPED_TRACE(c.name);
    globals::allProperty = properties;
    controller.onlyFetchErrorImages = false;
    controller.autoDetectionSuspendDepth = 0;
    c.setUp();
    const int before = vision().requestCount(0x201);
    const AutoInspectionFrameFetchResult result = fetch(c.isError, c.force);
    EXPECT_EQ(result.skipped, c.skipped);
    // Checks both directions: a skipped fetch sends no 0x201 at all, and one that is not skipped
    // sends at least one.
    EXPECT_EQ(vision().requestCount(0x201) > before, !c.skipped);
    // Past the spacing for the next case.
    clock.advance(VisualCheckController::AutoFetchSpacingMs);
  }
  globals::allProperty = properties;
}

TEST_P(AutoInspectionSimTest, TheFrameIsSnapshotOnlyWhenSavedAndOurs) {
  QFile frame(QDir(documents.path()).filePath(QStringLiteral("ocr_cc_1.png")));
  ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
  frame.write("PNG bytes");
  frame.close();
  controller.saveOcrImages = false;
  EXPECT_EQ(controller._snapshotOcrFrameBytes(frame.fileName()), std::nullopt);
  controller.saveOcrImages = true;
  EXPECT_EQ(controller._snapshotOcrFrameBytes(frame.fileName()), QByteArray("PNG bytes"));
  // Saving is switched on from here, so the remaining empty results come from the path alone: the
  // placeholder asset, an empty path and a file that does not exist.
  EXPECT_EQ(controller._snapshotOcrFrameBytes(QStringLiteral("assets/pages/visualcheck/noImage.png")),
            std::nullopt);
  EXPECT_EQ(controller._snapshotOcrFrameBytes(QString()), std::nullopt);
  EXPECT_EQ(controller._snapshotOcrFrameBytes(frame.fileName() + QStringLiteral(".gone")), std::nullopt);
}

TEST_P(AutoInspectionSimTest, TheStatusDispatchRecordsLabelsAndQueuesTheirRequestsInOrder) {
  VisualCheckHooksAdapter hooks(controller);
  // Barcodes are trimmed, blank ones dropped and the rest joined: " A1 ", "  " and "B2" become "A1
  // | B2" in the log.
  controller.barcodeData = {QStringLiteral(" A1 "), QStringLiteral("  "), QStringLiteral("B2")};
  // Starts as false so that the check below proves the dispatch marks the displayed frame as
  // stale.
  controller.frameStale = false;
  QSignalSpy spy(&controller, &VisualCheckController::changed);
  hooks.handleImageStorageRequest(true);
  hooks.handleImageStorageRequest(false);
  EXPECT_TRUE(controller.frameStale);
  EXPECT_TRUE(controller.hasPendingImageStorageRequests);
  ASSERT_EQ(controller.productionLog.size(), 2);
  EXPECT_EQ(controller.productionLog[0].barcode, "A1 | B2");
  EXPECT_EQ(controller.productionLog[0].result, "NG");
  // Taking hands over the whole queue in arrival order and empties it. Each request carries the
  // log size at its own arrival, so logCount is 1 and then 2, and logIndex is one less.
  const QList<VisualCheckImageStorageRequest> taken = controller.takeImageStorageRequests();
  ASSERT_EQ(taken.size(), 2);
  EXPECT_TRUE(taken[0].isError);
  EXPECT_EQ(taken[0].logIndex, 0);
  EXPECT_EQ(taken[0].logCount, 1);
  EXPECT_FALSE(taken[1].isError);
  EXPECT_EQ(taken[1].logIndex, 1);
  EXPECT_EQ(taken[1].logCount, 2);
  EXPECT_FALSE(controller.hasPendingImageStorageRequests);
  EXPECT_TRUE(controller.takeImageStorageRequests().isEmpty());
  EXPECT_GE(spy.count(), 2);

  hooks.setPostInfoErrorCodes({33072, 7});
  EXPECT_EQ(controller.postInfoErrorCodes, (QList<int>{33072, 7}));
  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  EXPECT_TRUE(run(hooks.fetchLatestInspectionFrameForAuto(true, false), 5000));
}

TEST_P(AutoInspectionSimTest, TheFailedCardsFrameIsLoadedOnceAtATimeAndNotDuringAProductSwitch) {
  controller.autoDetectionSuspendDepth = 1;
  // Comes back without a request while detection is suspended; the log line is the only trace of
  // the skip.
  run(controller.ensureCurrentFrameLoaded());
  EXPECT_TRUE(visionLog().contains(QStringLiteral("[切产品] 跳过失败弹窗的自动补取当前帧——自动检测挂起中")));
  EXPECT_EQ(vision().requestCount(0x201), 0);
  controller.autoDetectionSuspendDepth = 0;

  sim->queueLabel(failedLabel());
  sim->inspectLabel();
  RunningTask<void> first(controller.ensureCurrentFrameLoaded());
  RunningTask<void> second(controller.ensureCurrentFrameLoaded());  // one is running
  // Unlike the automatic fetch, a second caller does not join the run but returns at once. Its
  // completion therefore does not mean that the frame is loaded.
  EXPECT_TRUE(second.done());
  pumpUntil([&] { return first.done(); }, 5000);
  EXPECT_EQ(vision().requestCount(0x201), 1);
  EXPECT_FALSE(controller._ensureFrameLoading);
  EXPECT_FALSE(controller.errorRects.isEmpty());
}

// The suite runs with the single value false. The generator ignores its argument, so a second
// value would need a name of its own, as gtest requires unique names.
INSTANTIATE_TEST_SUITE_P(Channel, AutoInspectionSimTest, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Plain"; });

}  // namespace
}  // namespace vision_sim
