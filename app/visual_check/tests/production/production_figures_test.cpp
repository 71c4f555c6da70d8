// The production figures of the running inspection: counts, the pass-rate history and
// its bound, the speed over the last minute (on the test clock) and the recount.
#include "visual_check/visual_check_controller.h"

#include "core/manual_clock.h"
#include "core/memory_preferences.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Members are built in the order they are declared, so the test clock and preferences are in place
// before the controller exists, and it is destroyed before them. Moving it up would break that.
class ProductionFigures : public ::testing::Test {
 protected:
  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  VisualCheckController controller;
};

TEST_F(ProductionFigures, ResultsRaiseTheCountsAndTheCumulativeRate) {
  QSignalSpy spy(&controller, &VisualCheckController::changed);
  EXPECT_DOUBLE_EQ(controller.passRate(), 100.0);  // no result yet
  // The second argument means failed, hence the inversion. Each sample is passes over results so
  // far: 1/1, 2/2, 2/3, 3/4, with one changed signal per result.
  for (bool passed : {true, true, false, true})
    controller.recordVerifyResult(QString(), !passed);
  EXPECT_EQ(controller.passCount, 3);
  EXPECT_EQ(controller.failCount, 1);
  EXPECT_DOUBLE_EQ(controller.passRate(), 75.0);
  EXPECT_EQ(controller.passRateSamples, (QList<double>{100.0, 100.0, 200.0 / 3, 75.0}));
  EXPECT_EQ(spy.count(), 4);
}

TEST_F(ProductionFigures, TheHistoryKeepsTheLatestHundredValues) {
  for (int i = 0; i < 100; ++i)
    controller.recordVerifyResult(QString(), false);
  controller.recordVerifyResult(QString(), true);  // the 101st
  ASSERT_EQ(controller.passRateSamples.size(), 100);
  EXPECT_DOUBLE_EQ(controller.passRateSamples.first(), 100.0);
  // The bound trims the history, not the counts: the rate is still 100 passes out of 101 results,
  // about 99.01.
  EXPECT_DOUBLE_EQ(controller.passRateSamples.last(), 10000.0 / 101);
}

TEST_F(ProductionFigures, SpeedCountsOnlyTheLastMinute) {
  controller.recordVerifyResult(QString(), false);
  clock.advance(30000);
  controller.recordVerifyResult(QString(), false);
  EXPECT_EQ(controller.productionSpeed(), 2);
  clock.advance(30000);  // the first is now exactly a minute old
  EXPECT_EQ(controller.productionSpeed(), 1);
  // An entry counts while its age is under 60000 ms. The second label, recorded at 30000, is 59999
  // old here and drops out one millisecond later.
  clock.advance(29999);
  EXPECT_EQ(controller.productionSpeed(), 1);
  clock.advance(1);
  EXPECT_EQ(controller.productionSpeed(), 0);
}

TEST_F(ProductionFigures, RecountFollowsChangedRowsAndSkipsUnknownResults) {
  for (bool passed : {true, true, true})
    controller.recordVerifyResult(QString(), !passed);
  // Writing to the rows directly leaves the counts at three passes until the rebuild. That walks
  // OK, NG, pending and gets 1/1, then 1/2; the last row adds neither a count nor a sample.
  controller.productionLog[1].result = QStringLiteral("NG");
  controller.productionLog[2].result = QStringLiteral("pending");
  controller._rebuildProductionResultStats();
  EXPECT_EQ(controller.passCount, 1);
  EXPECT_EQ(controller.failCount, 1);
  EXPECT_EQ(controller.passRateSamples, (QList<double>{100.0, 50.0}));
}

TEST_F(ProductionFigures, ResetStartsANewProductAndKeepsItsName) {
  controller.recordVerifyResult(QString(), true);
  // The failed result above gives the reset something to clear.
  controller.resetProductionStats(QStringLiteral("Bottle cap"), QString());
  EXPECT_EQ(controller.passCount + controller.failCount, 0);
  EXPECT_TRUE(controller.passRateSamples.isEmpty());
  EXPECT_EQ(controller.productionSpeed(), 0);
  EXPECT_EQ(controller.currentProductName, QStringLiteral("Bottle cap"));
  EXPECT_TRUE(controller.currentProductOrder.isEmpty());
  EXPECT_EQ(prefs.getString(VisualCheckController::ProductNameKey), QStringLiteral("Bottle cap"));
}

}  // namespace
