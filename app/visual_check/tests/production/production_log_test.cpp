// The production log in memory: the entry of each label, the updates that change it
// once or not at all, the discard with its renumbering, the speed sampler and the
// queue of labels waiting for the operator's decision.
#include "visual_check/visual_check_controller.h"

#include "core/manual_clock.h"
#include "core/memory_preferences.h"
#include "core/sdk_log.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

class ProductionLog : public ::testing::Test {
 protected:
  // The clock time, the name and the order set here end up in the entries, so they must stand
  // before the first label is recorded. Changing them means changing the literals the tests
  // expect.
  void SetUp() override {
    ASSERT_TRUE(logDir.isValid());
    sdk_func::setLogDirectory(logDir.path());
    sdk_func::setConsoleSink(nullptr);
    // 2026-03-04 10:20:30 local time.
    clock.advance(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)).toMSecsSinceEpoch() - clock.nowMs());
    controller.currentProductName = QStringLiteral("Cap");
    controller.currentProductOrder = QStringLiteral("WO-7");
  }
  // The log directory and the console sink are set through free functions and would outlast this
  // fixture. TearDown runs before the members are destroyed, so the directory is let go while
  // logDir still exists.
  void TearDown() override {
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  QString logText() const {
    QFile file(sdk_func::getLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  core::ManualClock clock;
  core::ScopedClock scopedClock{clock};
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir logDir;
  // Declared last, so it is destroyed first, while the clock, the preferences and the temporary
  // directory still exist.
  VisualCheckController controller;
};

TEST_F(ProductionLog, EachLabelBecomesAnEntryOfElevenKeysInOrder) {
  controller.recordVerifyResult(QStringLiteral("A1 | B2"), true);
  controller.recordVerifyResult(QString(), false);
  ASSERT_EQ(controller.productionLog.size(), 2);
  // currentLogIndex is a position counted from 0, whereas the index stored in an entry counts from
  // 1: the second label has 1 here and 2 below.
  EXPECT_EQ(controller.currentLogIndex, 1);
  // ordered_json keeps the order of insertion; plain nlohmann::json would sort the keys and the
  // comparison below would fail.
  const nlohmann::ordered_json first = controller.productionLog[0].toJson();
  QStringList keys;
  for (const auto &item : first.items())
    keys << QString::fromStdString(item.key());
  EXPECT_EQ(keys, (QStringList{"index", "name", "product_order", "barcode", "ocr_result", "result",
                               "manual_result", "time", "remark", "_logDateStr", "_recordedAt"}));
  EXPECT_EQ(first["index"], 1);
  EXPECT_EQ(first["name"], "Cap");
  EXPECT_EQ(first["product_order"], "WO-7");
  EXPECT_EQ(first["barcode"], "A1 | B2");
  EXPECT_EQ(first["ocr_result"], "");
  EXPECT_EQ(first["result"], "NG");
  EXPECT_EQ(first["manual_result"], "");
  EXPECT_EQ(first["time"], "2026-03-04 10:20:30");
  EXPECT_EQ(first["_logDateStr"], "2026-03-04");
  EXPECT_EQ(controller.productionLog[1].toJson()["result"], "OK");
  EXPECT_EQ(controller.productionLog[1].index, 2);
  // A workbook row adds its two keys at the end.
  ProductionLogEntry written = controller.productionLog[0];
  written.excelRow = 1;
  written.excelFile = QStringLiteral("/logs/2025-03-04.xlsx");
  const nlohmann::ordered_json withRow = written.toJson();
  EXPECT_EQ(std::prev(withRow.end()).key(), "_excelFile");
  EXPECT_EQ(withRow["_excelRow"], 1);
}

TEST_F(ProductionLog, UpdatesChangeAnEntryOnlyWhenTheValueIsNew) {
  controller.recordVerifyResult(QString(), false);
  QSignalSpy spy(&controller, &VisualCheckController::changed);
  controller.updateEntryFinalResult(0, false);  // already "OK"
  controller.updateEntryFinalResult(5, true);   // outside the log
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(controller.passRateSamples.size(), 1);
  // The label moves from one count to the other: 1 pass and 0 fails become 0 and 1.
  controller.updateEntryFinalResult(0, true);
  EXPECT_EQ(controller.productionLog[0].result, "NG");
  EXPECT_EQ(controller.failCount, 1);
  EXPECT_EQ(controller.passCount, 0);
  EXPECT_EQ(spy.count(), 1);

  // The operator's verdict is set once.
  controller.updateLastManualResult(true);
  // Here true means OK, the opposite of the flag in recordVerifyResult and updateEntryFinalResult.
  // This second call neither overwrites the verdict nor emits.
  controller.updateLastManualResult(false);
  EXPECT_EQ(controller.productionLog[0].manualResult, "OK");
  EXPECT_EQ(spy.count(), 2);

  OcrInspectionResult ocr;
  ocr.ok = false;
  controller.updateEntryOcrResultFromSnapshot(0, ocr);
  // The repeat finds NG already in place, so the two calls emit once and bring the spy from 2 to
  // 3.
  controller.updateEntryOcrResultFromSnapshot(0, ocr);
  EXPECT_EQ(controller.productionLog[0].ocrResult, "NG");
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(controller.failCount, 1);  // the OCR verdict does not count
}

TEST_F(ProductionLog, DiscardingRenumbersAndRefusesAnEntryThatChanged) {
  for (bool failed : {false, true, false})
    controller.recordVerifyResult(QString(), failed);
  // A discard shifts positions and renumbers entries, so a position alone may come to mean another
  // label. Passing the serial as well guards against that: position 1 with the serial of the entry
  // at 2 is refused.
  const quint64 second = controller.productionLog[1].serial;
  EXPECT_FALSE(controller.discardProductionLogEntry(1, controller.productionLog[2].serial));
  EXPECT_FALSE(controller.discardProductionLogEntry(3));
  EXPECT_EQ(controller.productionLog.size(), 3);
  EXPECT_TRUE(controller.discardProductionLogEntry(1, second));
  ASSERT_EQ(controller.productionLog.size(), 2);
  EXPECT_EQ(controller.productionLog[0].index, 1);
  EXPECT_EQ(controller.productionLog[1].index, 2);
  // The current position follows the shift from 2 to 1, and the discarded label leaves the counts
  // and the speed as well.
  EXPECT_EQ(controller.currentLogIndex, 1);
  EXPECT_EQ(controller.passCount, 2);
  EXPECT_EQ(controller.failCount, 0);
  EXPECT_EQ(controller.productionSpeed(), 2);
}

TEST_F(ProductionLog, TheSamplerTakesTheSpeedEveryFiveSecondsAndKeepsSixty) {
  controller.initProductionStats();
  controller.recordVerifyResult(QString(), false);
  clock.advance(VisualCheckController::ProductionStatsTickMs);
  EXPECT_EQ(controller.speedSamples, (QList<int>{1}));
  // With the tick above this makes 71 samples, of which sixty remain. The label is far older than
  // a minute by then, so the latest sample is 0.
  clock.advance(VisualCheckController::ProductionStatsTickMs * 70);
  EXPECT_EQ(controller.speedSamples.size(), VisualCheckController::MaxSpeedSamples);
  EXPECT_EQ(controller.speedSamples.last(), 0);
  controller.disposeProductionStats();
  clock.advance(VisualCheckController::ProductionStatsTickMs);
  EXPECT_EQ(controller.speedSamples.size(), VisualCheckController::MaxSpeedSamples);
}

TEST_F(ProductionLog, ResetEmptiesTheLogAndSaysSo) {
  controller.recordVerifyResult(QString(), true);
  controller.resetProductionStats(QStringLiteral("Bottle"), QStringLiteral("WO-8"));
  EXPECT_TRUE(controller.productionLog.isEmpty());
  EXPECT_EQ(controller.currentLogIndex, -1);
  EXPECT_EQ(prefs.getString(VisualCheckController::ProductOrderKey), "WO-8");
  // The file is read right after the reset, so the line must have been written by then.
  EXPECT_TRUE(
      logText().contains(QStringLiteral("[ProductionStats] 统计数据已重置, 新产品: Bottle, 工号: WO-8")));
}

TEST_F(ProductionLog, PendingDecisionsQueueOncePerLabelAndRaiseTheSequence) {
  // Labels 3 and 5 are queued although the log is empty: asking for a decision needs no entry at
  // that position.
  controller.notifyOcrCompareFailureForManualDecision(3);
  controller.notifyOcrCompareFailureForManualDecision(3);  // pending already
  controller.notifyGoldenMissingForManualDecision(5);
  EXPECT_EQ(controller.pendingManualDecisions.size(), 2);
  EXPECT_EQ(controller.manualDecisionSeq, 3);
  EXPECT_EQ(controller.pendingOcrFailureLogIndex(), 3);
  EXPECT_EQ(controller.pendingManualDecisionReasonKey(), std::nullopt);

  // Without an argument the label at the front, 3, is removed and 5 moves up.
  controller.clearOcrCompareFailureManualDecision();
  EXPECT_EQ(controller.pendingOcrFailureLogIndex(), 5);
  EXPECT_EQ(controller.pendingManualDecisionReasonKey(), "visualCheckGoldenResultNoGolden");
  EXPECT_EQ(controller.manualDecisionSeq, 4);          // the card takes up the next one
  controller.clearOcrCompareFailureManualDecision(9);  // none of that label
  EXPECT_EQ(controller.manualDecisionSeq, 4);
  // Removing the last label leaves no successor to show, so the sequence stays at 4.
  controller.clearOcrCompareFailureManualDecision(5);
  EXPECT_EQ(controller.pendingOcrFailureLogIndex(), std::nullopt);
  EXPECT_EQ(controller.pendingManualDecisionGoldenFeatureNames(), QString());
  EXPECT_EQ(controller.manualDecisionSeq, 4);
}

}  // namespace
