// The sensor profile's controller: thresholds from the printer's settings, the
// request chain on a held send, results and what each one notifies.
#include "sidebar_model/sensor_profile_controller.h"
#include "support/held_sensor_sends.h"

#include "link/globals.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "testing/task_wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// H80 L20 gives the same levels for every sensor type (740/260 both ways); H70 L10
// tells the reflective formula from the transmissive one.
Json thresholdSettings(Json sensorType, int high = 80, int low = 20) {
  // The expected levels in the tests agree with these numbers: the percentages are spread over the
  // 800 between valueGap 100 and valueMedia 900. H80 gives 100 + 0.8 * 800 = 740 and L20 gives 100
  // + 0.2 * 800 = 260, each then divided by 1024.
  Json settings{{"level_edgeH", high}, {"level_edgeL", low}, {"valueGap", 100},
                {"valueMedia", 900},   {"labelLenth", 40},   {"edgeLenth", 3}};
  // A null argument leaves the key out altogether instead of storing a null under it.
  if (!sensorType.is_null()) {
    settings["sensorType"] = std::move(sensorType);
  }
  return settings;
}

// The printer's settings live in globals shared by the whole process, so they are reset on both
// sides of a test. Otherwise one test's thresholds would reach the next.
class SensorController : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetPrinterGlobals(); }
  void TearDown() override { testing_support::resetPrinterGlobals(); }

  // Queues a reading and collects the notifications it makes.
  RunningTask<QString> request(int type) { return RunningTask<QString>(controller.getAD_Data(type)); }
  // One entry per updated() signal, in the order emitted, each with the ids it named.
  QList<QStringList> notifications() const {
    QList<QStringList> out;
    for (const QList<QVariant> &call : spy) {
      out.push_back(call.at(0).toStringList());
    }
    return out;
  }

  LogCapture log;
  // Declared before the controller, whose send function holds this object's address, so it is
  // destroyed after it. The spy comes last because it connects to the controller.
  HeldSensorSends sends;
  SensorProfileController controller{sends.send()};
  QSignalSpy spy{&controller, &SensorProfileController::updated};
};

const QStringList kControls{QStringLiteral("sensor_controls")};
const QStringList kChartAndControls{QStringLiteral("sensor_chart"), QStringLiteral("sensor_controls")};

TEST_F(SensorController, ThresholdsFollowTheSettingsAndTheRequestedSensor) {
  struct Case {
    const char *name;
    Json settings;
    // The sensor being asked for, which is separate from the sensorType setting: the setting picks
    // the formula, while this decides whether thresholds are shown at all.
    int type;
    const char *result;
    bool shown;
    double level1;
    double level2;
  };
  // H70 L10 separates the formulas. Types 0 and 1 count up from 100: 100 + 560 = 660 and 100 + 80
  // = 180. Type 2 counts down from 900 with the percentages swapped: 900 - 80 = 820 and 900 - 560
  // = 340.
  const Case cases[] = {
      {"mediaSensorType0", thresholdSettings(0), 0, "ok", true, 740.0 / 1024, 260.0 / 1024},
      {"mediaSensorType1", thresholdSettings(1), 0, "ok", true, 740.0 / 1024, 260.0 / 1024},
      {"mediaSensorType2", thresholdSettings(2), 0, "ok", true, 740.0 / 1024, 260.0 / 1024},
      {"asymmetricType0", thresholdSettings(0, 70, 10), 0, "ok", true, 660.0 / 1024, 180.0 / 1024},
      {"asymmetricType1", thresholdSettings(1, 70, 10), 0, "ok", true, 660.0 / 1024, 180.0 / 1024},
      {"asymmetricType2", thresholdSettings(2, 70, 10), 0, "ok", true, 820.0 / 1024, 340.0 / 1024},
      {"otherSensorTypeKeepsZeroLevels", thresholdSettings(3), 0, "ok", true, 0, 0},
      {"noSensorTypeSetting", thresholdSettings(nullptr), 0, "ok", false, 0, 0},
      {"noUpperThreshold", Json{{"sensorType", 0}}, 0, "ok", false, 0, 0},
      {"ribbonSensorNeverShowsThem", thresholdSettings(0), 3, "ok", false, 0, 0},
      {"mediaLeftSensorNeverShowsThem", thresholdSettings(0), 2, "ok", false, 0, 0},
      {"textThreshold",
       [] {
         Json s = thresholdSettings(0);
         // A percentage stored as text fails the whole request, even though the reply itself
         // carries good readings.
         s["level_edgeH"] = "80";
         return s;
       }(),
       0, "failed", false, 0, 0},
      {"missingGap",
       [] {
         Json s = thresholdSettings(0);
         // A missing gap is a failure, unlike a missing upper threshold, which only hides the
         // thresholds and still ends "ok".
         s.erase("valueGap");
         return s;
       }(),
       0, "failed", false, 0, 0},
      {"realLength",
       [] {
         Json s = thresholdSettings(0);
         s["labelLenth"] = 40.5;
         return s;
       }(),
       0, "failed", false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HeldSensorSends held;
    // A new controller per case starts with both levels at 0. With a shared one, the cases that
    // expect 0 would see the levels computed by an earlier case.
    SensorProfileController fresh(held.send());
    globals::allProperty = c.settings;
    // For type 0 this changes nothing, as a new controller already has that sensor. Types 2 and 3
    // make a real switch.
    fresh.updateSensorType(c.type);
    RunningTask<QString> task(fresh.getAD_Data(c.type));
    // With no request ahead in the queue, the send is made during the getAD_Data call, before any
    // reply exists.
    ASSERT_EQ(held.types(), std::vector<int>{c.type});
    held.answer(0, sensorReadings({10, 20}));
    ASSERT_TRUE(task.done());
    EXPECT_EQ(task.take(), QString::fromLatin1(c.result));
    EXPECT_EQ(fresh.thresholdShown(), c.shown);
    EXPECT_DOUBLE_EQ(fresh.firstLevel(), c.level1);
    EXPECT_DOUBLE_EQ(fresh.secondLevel(), c.level2);
    EXPECT_FALSE(fresh.loading());
    // Cases without shown thresholds may lack these keys or hold text in them, and reading them as
    // integers would throw.
    if (c.shown) {
      EXPECT_EQ(fresh.levelEdgeL(), c.settings["level_edgeL"].get<int>());
      EXPECT_EQ(fresh.levelEdgeH(), c.settings["level_edgeH"].get<int>());
    }
  }
}

TEST_F(SensorController, AnOtherSensorTypeSettingKeepsTheLevelsOfTheLastComputation) {
  globals::allProperty = thresholdSettings(0);
  RunningTask<QString> first = request(0);
  sends.answer(0, sensorReadings({1}));
  globals::allProperty = thresholdSettings(3);
  // Computing anew with H90 would show: the upward formula would move the first level to 820, the
  // downward one the second level to 180. Unchanged levels therefore prove that none was run.
  globals::allProperty["level_edgeH"] = 90;
  RunningTask<QString> second = request(0);
  sends.answer(1, sensorReadings({2}));
  EXPECT_EQ(second.take(), QStringLiteral("ok"));
  EXPECT_TRUE(controller.thresholdShown());
  EXPECT_EQ(controller.levelEdgeH(), 90);  // the row shows the new percentages
  EXPECT_DOUBLE_EQ(controller.firstLevel(), 740.0 / 1024);
  EXPECT_DOUBLE_EQ(controller.secondLevel(), 260.0 / 1024);
}

// Both callers get the result of one send. The second request must neither reach the printer nor
// wait for a reading of its own.
TEST_F(SensorController, RefreshDuringTheSameSensorsRequestSharesIt) {
  RunningTask<QString> first = request(0);
  RunningTask<QString> refresh = request(0);
  EXPECT_EQ(sends.types(), std::vector<int>{0});
  EXPECT_TRUE(controller.loading());
  sends.answer(0, sensorReadings({5, 6, 7}));
  EXPECT_EQ(first.take(), QStringLiteral("ok"));
  EXPECT_EQ(refresh.take(), QStringLiteral("ok"));
  EXPECT_EQ(sends.types(), std::vector<int>{0});
  EXPECT_FALSE(controller.requestInFlight());
  EXPECT_EQ(controller.chartPoints()->size(), 3u);
  // Indexes start at 0, so the third reading, 7, is the point {2, 7.0}.
  EXPECT_EQ(controller.chartPoints()->at(2), (SensorChartPoint{2, 7.0}));
}

TEST_F(SensorController, CloseAndReopenDropsTheOldReplyAndAsksAgainAfterIt) {
  RunningTask<QString> before = request(0);
  controller.cancelPendingRequest();  // the window closes
  EXPECT_FALSE(controller.loading());
  // The sensor is the same, yet the request in flight is not shared: sharing holds only within one
  // epoch, and the cancel ended it.
  RunningTask<QString> reopened = request(0);
  EXPECT_EQ(sends.types(), std::vector<int>{0});  // queued behind the one in flight
  // The late reply has two effects: its readings are dropped, and its arrival lets the queued
  // request be sent.
  sends.answer(0, sensorReadings({1, 2}));
  EXPECT_EQ(before.take(), QStringLiteral("stale"));
  EXPECT_TRUE(controller.lastReadings().empty());
  ASSERT_EQ(sends.types(), (std::vector<int>{0, 0}));
  EXPECT_TRUE(controller.loading());
  sends.answer(1, sensorReadings({3, 4}));
  EXPECT_EQ(reopened.take(), QStringLiteral("ok"));
  EXPECT_EQ(controller.lastReadings(), Json::array({3, 4}));
  EXPECT_FALSE(controller.loading());
}

// Requests go out one at a time, so the request for sensor 2 waits for the reply of sensor 0
// although that reply is no longer wanted.
TEST_F(SensorController, ASwitchDuringARequestDropsItsReplyAndKeepsLoadingForTheNext) {
  RunningTask<QString> media = request(0);
  controller.updateSensorType(2);
  RunningTask<QString> left = request(2);
  EXPECT_TRUE(controller.loading());
  sends.answer(0, sensorReadings({9, 9}));
  EXPECT_EQ(media.take(), QStringLiteral("stale"));
  EXPECT_TRUE(controller.loading());  // the stale reply leaves the flag to the sensor-2 request
  ASSERT_EQ(sends.types(), (std::vector<int>{0, 2}));
  sends.answer(1, sensorReadings({1}));
  EXPECT_EQ(left.take(), QStringLiteral("ok"));
  EXPECT_FALSE(controller.loading());
  EXPECT_EQ(controller.lastReadings(), Json::array({1}));
}

TEST_F(SensorController, TwoSwitchesSkipTheFirstQueuedRequestWithoutSending) {
  RunningTask<QString> media = request(0);
  controller.updateSensorType(2);
  RunningTask<QString> left = request(2);
  // The time passes while the sensor-2 request is queued. It is found stale when its turn comes,
  // so the log has queueMs=40 and, as it was never sent, waitMs=0.
  log.clock().advance(40);
  controller.updateSensorType(3);
  RunningTask<QString> ribbon = request(3);
  sends.answer(0, sensorReadings({1}));
  EXPECT_EQ(media.take(), QStringLiteral("stale"));
  EXPECT_EQ(left.take(), QStringLiteral("stale"));
  EXPECT_TRUE(log.contains(
      QStringLiteral("[getAD_Data] type=2 result=stale queueMs=40 waitMs=0 prepareMs=0 points=0")));
  // Type 2 is absent: after the stale reply the queue goes straight from sensor 0 to sensor 3.
  ASSERT_EQ(sends.types(), (std::vector<int>{0, 3}));
  sends.answer(1, sensorReadings({4, 5}));
  EXPECT_EQ(ribbon.take(), QStringLiteral("ok"));
  EXPECT_EQ(controller.sensorType(), 3);
}

TEST_F(SensorController, TheSameReadingsTwiceNotifyOnlyTheControls) {
  RunningTask<QString> first = request(0);
  sends.answer(0, sensorReadings({1, 2, 3}));
  ASSERT_EQ(first.take(), QStringLiteral("ok"));
  const SensorChartPoints points = controller.chartPoints();
  spy.clear();
  RunningTask<QString> second = request(0);
  sends.answer(1, sensorReadings({1, 2, 3}));
  ASSERT_EQ(second.take(), QStringLiteral("ok"));
  // A successful request notifies three times. Only the middle one can name the chart, and it does
  // so only when the points differ, as in the third request below.
  EXPECT_EQ(notifications(), (QList<QStringList>{kControls, kControls, kControls}));
  // Chart points are held by shared pointer, so this compares identity and not contents. An equal
  // but newly built list would fail.
  EXPECT_EQ(controller.chartPoints(), points);  // the same list, not a rebuilt one
  spy.clear();
  RunningTask<QString> third = request(0);
  sends.answer(2, sensorReadings({1, 2, 4}));
  ASSERT_EQ(third.take(), QStringLiteral("ok"));
  EXPECT_EQ(notifications(), (QList<QStringList>{kControls, kChartAndControls, kControls}));
}

TEST_F(SensorController, RepliesThatCarryNoReadingsLeaveTheChartAsItWas) {
  RunningTask<QString> first = request(0);
  sends.answer(0, sensorReadings({7, 8}));
  ASSERT_EQ(first.take(), QStringLiteral("ok"));
  struct Case {
    const char *name;
    SdkReplyValue reply;
    const char *result;
    const char *logged;
  };
  // The last case is a proper list with one bad element. It fails only when the points are built,
  // and must by then have replaced neither the readings nor the chart.
  const Case cases[] = {
      {"noData", SdkReplyValue(), "empty", "result=empty"},
      {"textReadings", sensorReadings("1,2"), "invalid", "[getAD_Data] adValue 缺失或类型异常: string"},
      {"noReadings", SdkReplyValue(Json{{"other", 1}}), "invalid",
       "[getAD_Data] adValue 缺失或类型异常: null"},
      {"sendFailed", SdkReplyValue(false), "failed", "[getAD_Data] 获取传感器校准数据失败"},
      {"readingNotANumber", sensorReadings({1, "x"}), "failed", "[getAD_Data] 获取传感器校准数据失败"},
  };
  // Reply 0 went to the request that filled the chart. Each case adds one more send to the same
  // list, so the index runs on across the cases.
  size_t next = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    spy.clear();
    RunningTask<QString> task = request(0);
    sends.answer(next++, c.reply);
    EXPECT_EQ(task.take(), QString::fromLatin1(c.result));
    EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged)));
    EXPECT_EQ(controller.lastReadings(), Json::array({7, 8}));
    EXPECT_EQ(controller.chartPoints()->size(), 2u);
    EXPECT_FALSE(controller.loading());
    // The chart is not named, so its view has no reason to rebuild after a reply without usable
    // readings.
    EXPECT_EQ(notifications().last(), kControls);
  }
}

TEST_F(SensorController, TheResultLineCarriesTheMeasuredTimes) {
  RunningTask<QString> task = request(0);
  // The 25 ms fall between the send and its answer, so they count as waitMs. Nothing was ahead in
  // the queue, which keeps queueMs at 0.
  log.clock().advance(25);
  sends.answer(0, sensorReadings({1, 2, 3, 4}));
  ASSERT_EQ(task.take(), QStringLiteral("ok"));
  EXPECT_TRUE(
      log.contains(QStringLiteral("[getAD_Data] type=0 result=ok queueMs=0 waitMs=25 prepareMs=0 points=4")));
}

TEST_F(SensorController, SwitchingAndSizeModeNotifyAndResetWhatTheyShould) {
  RunningTask<QString> first = request(0);
  sends.answer(0, sensorReadings({1}));
  spy.clear();
  controller.updateSensorType(0);  // already current: nothing
  EXPECT_TRUE(notifications().isEmpty());
  const qint64 serial = controller.requestSerial();
  const qint64 epoch = controller.requestEpoch();
  // A real switch raises serial and epoch by one each, so replies to earlier requests no longer
  // count, and clears the old sensor's data.
  controller.updateSensorType(1);
  EXPECT_EQ(controller.requestSerial(), serial + 1);
  EXPECT_EQ(controller.requestEpoch(), epoch + 1);
  EXPECT_TRUE(controller.lastReadings().empty());
  // After a switch the pointer leads to an empty list and is not null, so it can be read without a
  // check.
  EXPECT_TRUE(controller.chartPoints()->empty());
  // Exactly one notification names both ids; two separate ones would fail here.
  EXPECT_EQ(notifications(), QList<QStringList>{kChartAndControls});
  controller.update_maxWindow(false);
  EXPECT_FALSE(controller.maximised());
  EXPECT_EQ(notifications().last(), kControls);
}

TEST_F(SensorController, RemovingTheControllerWhileARequestWaitsIsHarmless) {
  // Held apart from the controller because the reply is given after the controller is gone.
  auto held = std::make_unique<HeldSensorSends>();
  auto doomed = std::make_unique<SensorProfileController>(held->send());
  RunningTask<QString> task(doomed->getAD_Data(0));
  doomed.reset();
  held->answer(0, sensorReadings({1}));
  // The waiting task still has to finish, with "stale", instead of hanging or using members of the
  // destroyed controller.
  EXPECT_EQ(task.take(), QStringLiteral("stale"));
}

TEST(SensorChartPoints, OnePointPerReadingAndNoneForANonNumber) {
  const SensorChartPoints points = sensor_profile_controller::buildSensorChartPoints(Json::array({3, 4.5}));
  EXPECT_EQ(*points, (std::vector<SensorChartPoint>{{0, 3.0}, {1, 4.5}}));
  EXPECT_TRUE(sensor_profile_controller::buildSensorChartPoints(Json::array())->empty());
  EXPECT_THROW(sensor_profile_controller::buildSensorChartPoints(Json::array({1, nullptr})),
               std::invalid_argument);
  // Text is refused even when it looks like a number: the argument has to be a list.
  EXPECT_THROW(sensor_profile_controller::buildSensorChartPoints(Json("12")), std::invalid_argument);
}

}  // namespace
