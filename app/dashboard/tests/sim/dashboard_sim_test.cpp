// The sensor profile and the detail overlay against a simulated printer on a loopback
// address of its own: what the printer is asked, and what the screens then show.
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "dashboard/line_zone.h"
#include "dashboard/sensor_profile.h"
#include "dashboard/show_printer_details.h"
#include "shell/overlay_controllers.h"
#include "shell/widgets/function_icon.h"
#include "sidebar_model/sensor_profile_controller.h"

#include <QTest>
#include <QWidget>

namespace {

using Json = nlohmann::ordered_json;

// Takes the readings in drawing order and leaves the rest of each point out, so they compare
// directly with the printer's list.
std::vector<double> dashboardSimSeriesValues(const LineZone &chart) {
  std::vector<double> values;
  for (const SensorChartPoint &point : *chart._getLineZoneSeries()) {
    values.push_back(point.reading);
  }
  return values;
}

// JSON whole numbers become doubles here, so that both sides of a comparison have the same type.
// An element that is not a number makes get() throw.
std::vector<double> dashboardSimNumbers(const Json &list) {
  std::vector<double> values;
  for (const Json &n : list) {
    values.push_back(n.get<double>());
  }
  return values;
}

// The window is the root in which overlays are shown, and `controllers` shows and hides them. Each
// test supplies its own SensorProfileController and talks to the simulator through the real link.
class DashboardSim : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    window->setStyleSheet(QStringLiteral("background: #252423;"));
    window->show();
    shell::overlay_host::setRoot(window.get());
    controllers = std::make_unique<shell::OverlayControllers>();
  }
  void TearDown() override {
    controllers->hideOverlay();
    // Destroys the widgets waiting for deletion before `controllers` goes, since the views were
    // built with a reference to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    controllers.reset();
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    // Both globals were changed by the tests or the connection and would otherwise carry over into
    // the next test.
    globals::allProperty = Json::object();
    globals::printerSeries = Json::object();
    CommandSimTest::TearDown();
  }
  // The sensor requests as the simulator received them, oldest first, so a test sees what was
  // really sent.
  std::vector<Json> requests() { return sim->state().detectAdRequests(); }

  std::unique_ptr<QWidget> window;
  std::unique_ptr<shell::OverlayControllers> controllers;
};

TEST_P(DashboardSim, TheSensorProfileAsksThePrinterAndDrawsWhatItAnswers) {
  connectPrinter(printer_sim::Persona::current(GetParam()));
  globals::allProperty =
      Json{{"level_edgeH", 80}, {"level_edgeL", 20}, {"valueGap", 100}, {"valueMedia", 900},
           {"labelLenth", 40},  {"edgeLenth", 3},    {"sensorType", 0}};
  const Json &readings = sim->state().persona().sensors;
  SensorProfileController controller;
  auto view = std::make_unique<SensorProfile>(*controllers, &controller);
  SensorProfile &profile = *view;
  controllers->showOverlay(std::move(view));
  // Works only if loading() is already true when showOverlay() returns; otherwise the wait would
  // end at once and the request check below would fail.
  pumpUntil([&] { return !controller.loading(); });
  ASSERT_EQ(requests(), std::vector<Json>{Json({{"type", 0}})});
  EXPECT_EQ(dashboardSimSeriesValues(*profile.chart()), dashboardSimNumbers(readings["0"]));
  EXPECT_TRUE(profile.thresholdRow()->isVisible());

  profile.onChange(3, QStringLiteral("Ribbon sensor"));
  pumpUntil([&] { return !controller.loading(); });
  ASSERT_EQ(requests().size(), 2u);
  EXPECT_EQ(requests().back(), Json({{"type", 3}}));
  EXPECT_FALSE(profile.thresholdRow()->isVisible());
  EXPECT_EQ(dashboardSimSeriesValues(*profile.chart()), dashboardSimNumbers(readings["3"]));

  // Back to the media sensor; new readings come with the refresh button.
  profile.onChange(0, QStringLiteral("Media sensor"));
  pumpUntil([&] { return !controller.loading(); });
  // Changed only after the switch back has loaded, so the new numbers can reach the chart only
  // through the refresh.
  sim->state().setSensorReadings(0, Json::array({11, 22, 33}));
  ASSERT_TRUE(profile.refreshButton()->isVisible());
  QTest::mouseClick(profile.refreshButton(), Qt::LeftButton);
  pumpUntil([&] { return !controller.loading(); });
  // Four in all: the opening, sensor 3, sensor 0 again and the refresh. Going back to a sensor
  // shown before asks the printer anew.
  EXPECT_EQ(requests().size(), 4u);
  EXPECT_EQ(dashboardSimSeriesValues(*profile.chart()), (std::vector<double>{11, 22, 33}));
}

TEST_P(DashboardSim, ADelayedReplyDuringASwitchIsDroppedAndTheSecondIsDrawn) {
  connectPrinter(printer_sim::Persona::current(GetParam()));
  const Json &readings = sim->state().persona().sensors;
  // Each reply is held back 300 ms, which leaves time to switch sensors while the first request is
  // still open.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["getDetectAd"] = 300; });
  sim->sync();
  SensorProfileController controller;
  auto view = std::make_unique<SensorProfile>(*controllers, &controller);
  SensorProfile &profile = *view;
  controllers->showOverlay(std::move(view));
  // The first request must have reached the printer before the switch, or there would be no late
  // reply to drop.
  pumpUntil([&] { return requests().size() == 1; });
  profile.onChange(2, QStringLiteral("Media left sensor"));
  // Both conditions are needed: the count shows that the second request arrived, and the end of
  // loading that its answer was taken in.
  pumpUntil([&] { return requests().size() == 2 && !controller.loading(); });
  EXPECT_EQ(requests(), (std::vector<Json>{Json({{"type", 0}}), Json({{"type", 2}})}));
  EXPECT_EQ(dashboardSimSeriesValues(*profile.chart()), dashboardSimNumbers(readings["2"]));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("[getAD_Data] type=0 result=stale")));
}

TEST_P(DashboardSim, TheDetailOverlayShowsThePrintersResolution) {
  printer_sim::Persona persona = printer_sim::Persona::current(GetParam());
  // Set before connecting, because the simulator takes its data from this persona. The value is an
  // index, not a resolution: 2 is shown as 600 dpi.
  persona.series["tphDpi"] = 2;
  connectPrinter(persona);
  auto view = std::make_unique<ShowPrinterDetails>(
      PrinterEntry(Json{{"name", "QV420-SIM"}, {"connectType", 1}, {"currentStatus", "Ready"}}),
      *controllers);
  ShowPrinterDetails &details = *view;
  controllers->showOverlay(std::move(view));
  // The entry above holds no resolution, so the line can show it only once the printer's answer is
  // in.
  pumpUntil([&] { return details.resolutionLine() == QStringLiteral("600 dpi"); });
  EXPECT_EQ(details.resolutionIndex(), 2);
  EXPECT_EQ(globals::printerSeries["tphDpi"], 2);
}

// Runs each test over both channels; the last argument ends the test names in "plain" for false
// and "encrypted" for true.
INSTANTIATE_TEST_SUITE_P(Channels, DashboardSim, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
