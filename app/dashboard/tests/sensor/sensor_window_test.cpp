// The sensor profile window and its chart on a held send: what opening asks, the size
// modes, the sensor choice, the threshold row, closing, and the chart's zones and
// read-outs.
#include "dashboard/line_zone.h"
#include "dashboard/sensor_profile.h"

#include "../../../sidebar_model/tests/support/held_sensor_sends.h"
#include "link/globals.h"
#include "shell/widgets/buttons_close.h"
#include "shell/widgets/topbar_icons_helper.h"
#include "shell/widgets/widget_list.h"
#include "support/dashboard_fixture.h"
#include "testing/task_wait.h"

#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QScrollArea>
#include <QTest>

namespace {

using Json = nlohmann::ordered_json;

// With these numbers the zone limits come to 100 + 20 % of (900 - 100) = 260 and 100 + 80 % of 800
// = 740 on the 0 to 1024 axis, which is what the zone test expects. Changing an edge, the gap or
// the media value moves them.
Json sensorThresholds() {
  return Json{{"level_edgeH", 80}, {"level_edgeL", 20}, {"valueGap", 100}, {"valueMedia", 900},
              {"labelLenth", 40},  {"edgeLenth", 3},    {"sensorType", 0}};
}

// A reading list that crosses all three zones of the thresholds above.
Json zoneCrossingReadings() {
  // Forty readings each of 150, 500 and 900 fall below 260, between 260 and 740, and above 740.
  Json list = Json::array();
  for (int i = 0; i < 120; ++i) {
    list.push_back(i < 40 ? 150 : i < 80 ? 500 : 900);
  }
  return list;
}

// No printer is involved: the controller's requests go to `sends`, which keeps each one until the
// test answers it by index. A test can so look at the window while it is still loading and again
// after the answer.
class SensorWindow : public DashboardFixture {
 protected:
  SensorProfile &open() {
    auto view = std::make_unique<SensorProfile>(*controllers, &controller);
    SensorProfile *raw = view.get();
    // The overlay takes ownership here, so the plain pointer has to be taken before the move. The
    // returned reference is good only while the window lives.
    controllers->showOverlay(std::move(view));
    settle();
    return *raw;
  }

  // Declared before the controller, whose initialiser calls sends.send(). Members are destroyed in
  // reverse, so it also outlives the controller.
  HeldSensorSends sends;
  SensorProfileController controller{sends.send()};
};

TEST_F(SensorWindow, OpeningAsksForTheCurrentSensorAndDrawsItsReadingsWithTheThresholds) {
  globals::allProperty = sensorThresholds();
  SensorProfile &window = open();
  EXPECT_TRUE(window.shownFlag());
  EXPECT_DOUBLE_EQ(window.opacity(), SensorProfile::VisibleOpacity);  // no fade-in
  ASSERT_EQ(sends.types(), std::vector<int>{0});
  EXPECT_TRUE(window.spinnerShown());
  EXPECT_FALSE(window.thresholdRow()->isVisible());
  grab(QStringLiteral("sensor_loading"));
  sends.answer(0, sensorReadings(zoneCrossingReadings()));
  settle();
  EXPECT_FALSE(window.spinnerShown());
  EXPECT_TRUE(window.thresholdRow()->isVisible());
  EXPECT_EQ(window.thresholdText(), "Threshold:  20% - 80%");
  EXPECT_EQ(window.chart()->_getLineZoneSeries()->size(), 120u);
  EXPECT_EQ(window.chart()->series()->name(), "AD");
  grab(QStringLiteral("sensor_maximised_zones"));
}

TEST_F(SensorWindow, SizesFollowTheSizeModeAndTheToggleFlipsIt) {
  SensorProfile &window = open();
  // The panel is the 1280 x 720 window less 150 each way, 1130 x 570. No reading has arrived yet,
  // so the sizes do not depend on an answer.
  EXPECT_EQ(window.panelRect().size(), QSize(1280 - 150, 720 - 150));
  EXPECT_EQ(window.viewport()->size(), QSize(1280 - 150, 720 - 320));
  EXPECT_EQ(window.chart()->size(), QSize(1280 - 150, 720 - 320));
  EXPECT_EQ(window.sizeToggle()->icon(), "assets/pages/qv_script/min.svg");
  QTest::mouseClick(window.sizeToggle(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(controller.maximised());
  EXPECT_EQ(window.panelRect().size(), QSize(600, 480));
  EXPECT_EQ(window.viewport()->size(), QSize(580, 310));
  // Windowed, the chart is wider than its viewport, 800 against 580, so only part of it is in view
  // at a time.
  EXPECT_EQ(window.chart()->size(), QSize(800, 300));
  EXPECT_EQ(window.sizeToggle()->icon(), "assets/pages/qv_script/max.svg");
  globals::allProperty = sensorThresholds();
  sends.answer(0, sensorReadings(zoneCrossingReadings()));
  settle();
  grab(QStringLiteral("sensor_windowed_zones"));
}

TEST_F(SensorWindow, ChoosingTheRibbonSensorAsksForItAndDropsTheThresholdRow) {
  globals::allProperty = sensorThresholds();
  SensorProfile &window = open();
  sends.answer(0, sensorReadings({100, 200}));
  settle();
  ASSERT_TRUE(window.thresholdRow()->isVisible());
  window.onChange(3, QStringLiteral("modified"));  // the drop-down's own convention: ignored
  EXPECT_EQ(sends.types(), std::vector<int>{0});
  window.onChange(3, QStringLiteral("Ribbon sensor"));
  settle();
  EXPECT_EQ(controller.sensorType(), 3);
  EXPECT_EQ(window.sensorList()->selectedIndex(), 3);
  // The answer below goes to index 1, so the second request must exist first. The threshold row is
  // already gone before that answer comes, and the answer must not bring it back.
  ASSERT_EQ(sends.types(), (std::vector<int>{0, 3}));
  EXPECT_FALSE(window.thresholdRow()->isVisible());
  sends.answer(1, sensorReadings({10, 20, 30}));
  settle();
  EXPECT_FALSE(window.thresholdRow()->isVisible());
  EXPECT_EQ(window.chart()->_getLineZoneSeries()->size(), 3u);
}

TEST_F(SensorWindow, ClosingByTheButtonWaitsWithoutAFadeAndTheBackdropFades) {
  SensorProfile &byButton = open();
  const qint64 epoch = controller.requestEpoch();
  QTest::mouseClick(byButton.closeButton(), Qt::LeftButton);
  // The close takes 450 ms: at 440 the overlay still stands at full opacity, 10 ms later it is
  // gone. The opacity is read before that last step, while the window still exists.
  advance(440);
  EXPECT_TRUE(controllers->shown());
  EXPECT_DOUBLE_EQ(byButton.opacity(), SensorProfile::VisibleOpacity);
  advance(10);
  EXPECT_FALSE(controllers->shown());
  settle();
  EXPECT_GT(controller.requestEpoch(), epoch);  // the window's end drops its request

  SensorProfile &byBackdrop = open();
  QTest::mouseClick(&byBackdrop, Qt::LeftButton, {}, QPoint(5, 5));
  // The flag falls at once, but the overlay stays for the same 450 ms as with the button; at 225,
  // halfway, it is already paler.
  EXPECT_FALSE(byBackdrop.shownFlag());
  advance(225);
  EXPECT_LT(byBackdrop.opacity(), SensorProfile::VisibleOpacity);
  EXPECT_TRUE(controllers->shown());
  advance(225);
  EXPECT_FALSE(controllers->shown());
}

TEST_F(SensorWindow, TheLineIsColouredByTheClampedZones) {
  globals::allProperty = sensorThresholds();
  RunningTask<QString> loading(controller.getAD_Data(0));
  sends.answer(0, sensorReadings(zoneCrossingReadings()));
  LineZone chart(&controller);
  EXPECT_EQ(chart.yAxis()->objectName(), "yAxis");
  EXPECT_DOUBLE_EQ(chart.yAxis()->min(), 0);
  EXPECT_DOUBLE_EQ(chart.yAxis()->max(), 1024);
  const auto [lower, upper] = chart.zoneLevels();
  EXPECT_DOUBLE_EQ(lower, 260.0 / 1024);
  EXPECT_DOUBLE_EQ(upper, 740.0 / 1024);
  EXPECT_EQ(chart.colourAt(150), QColor::fromRgba(LineZone::Blue));
  EXPECT_EQ(chart.colourAt(500), QColor::fromRgba(LineZone::Green));
  EXPECT_EQ(chart.colourAt(900), QColor::fromRgba(LineZone::Red));

  // The painted line has the zone's colour where it runs through each zone.
  chart.resize(800, 300);
  chart.show();
  settle();
  const QImage image = chart.grab().toImage();
  auto countNear = [&image](QRgb target) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        const QColor t = QColor::fromRgba(target);
        // A channel may be off by up to 23, which lets in slightly blended pixels of the line. The
        // comparison is a bool, so a match adds 1.
        hits += std::abs(c.red() - t.red()) < 24 && std::abs(c.green() - t.green()) < 24 &&
                std::abs(c.blue() - t.blue()) < 24;
      }
    }
    return hits;
  };
  EXPECT_GT(countNear(LineZone::Blue), 100);
  EXPECT_GT(countNear(LineZone::Green), 100);
  EXPECT_GT(countNear(LineZone::Red), 100);

  // A threshold beyond 100 % clamps: everything below the lower level is blue.
  globals::allProperty["level_edgeH"] = 250;
  RunningTask<QString> again(controller.getAD_Data(0));
  sends.answer(1, sensorReadings({1000, 1010}));
  // 250 % gives 100 + 2.5 x 800 = 2100, above the axis top of 1024, so the level stops at 1.0.
  // 1010 lies under that and above 260, hence green and not red.
  EXPECT_DOUBLE_EQ(chart.zoneLevels().second, 1.0);
  EXPECT_EQ(chart.colourAt(1010), QColor::fromRgba(LineZone::Green));
}

TEST_F(SensorWindow, ATapShowsTheReadingAndTheCrosshairGoesAfterTwoSeconds) {
  RunningTask<QString> loading(controller.getAD_Data(0));
  sends.answer(0, sensorReadings({100, 200, 300, 400, 500}));
  LineZone chart(&controller);
  chart.resize(800, 300);
  chart.show();
  settle();
  // On a chart 800 wide this is x = 780, near the right end, so the last of the five readings is
  // picked. The read-out counts from 0: index 4, value 500.
  chart.showReadoutsAt(QPointF(chart.width() - 20, 150));
  EXPECT_TRUE(chart.crosshairShown());
  EXPECT_EQ(chart.trackballText(), "AD  4: 500");
  advance(LineZone::CrosshairMs - 10);
  EXPECT_TRUE(chart.crosshairShown());
  advance(10);
  EXPECT_FALSE(chart.crosshairShown());
  EXPECT_TRUE(chart.trackballText().isEmpty());
}

}  // namespace
