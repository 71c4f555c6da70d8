// A status-port error report of a simulated printer reaches the detail overlay
// through the status state's detail action, with the error table's name of the code.
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "core/memory_preferences.h"
#include "dashboard/dashboard_install.h"
#include "dashboard/show_printer_details.h"
#include "printers/printers_controller.h"
#include "shell/controller_registration.h"
#include "shell/overlay_controllers.h"
#include "shell/printer_services_startup.h"
#include "transport/eth_sessions.h"
#include "transport/printer_error_db.h"
#include "transport/report_listener.h"
#include "transport/status_port.h"

#include <QTemporaryDir>
#include <QWidget>

namespace {

using Json = nlohmann::ordered_json;

// Repeats the program's start-up steps by hand on top of the simulator fixture, with a plain
// widget as the root that overlays open in. The test parameter picks the printer's channel.
class DashboardStatusSim : public command_sim::CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    ASSERT_TRUE(workDir.isValid());
    globals::workingDirectory = workDir.path();
    window = std::make_unique<QWidget>();
    window->resize(1280, 720);
    window->show();
    shell::overlay_host::setRoot(window.get());
    printer_services_startup::registerServices();
    printer_services_startup::provideControllers();
    // The order matters: services and controller providers are registered before the controllers
    // are initialised, and the dashboard is installed last, on top of them.
    controller_registration::initializeControllers();
    printer_services_startup::registerAfterControllers();
    dashboard::install();
  }
  void TearDown() override {
    // The status port and sessions are reset first, before the base fixture's own teardown runs.
    transport_func::resetStatusPortForTest();
    transport_func::resetEthSessionsForTest();
    CommandSimTest::TearDown();
    // The overlay host is given a raw pointer, so it is cleared before the window is destroyed.
    shell::overlay_host::setRoot(nullptr);
    window.reset();
    // Objects released with deleteLater die only when this event is delivered. Doing it here lets
    // their destructors run while the service locator is still filled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::ServiceLocator::instance().clear();
    globals::workingDirectory.clear();
  }

  // Declared before scopedPrefs, which is built from it; members are destroyed in reverse order,
  // so prefs also outlives it.
  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  QTemporaryDir workDir;
  std::unique_ptr<QWidget> window;
};

TEST_P(DashboardStatusSim, AnErrorReportOpensTheErrorBoxWithTheTablesName) {
  connectPrinter(printer_sim::Persona::current(GetParam()));
  const QString ip = sim->address().toString();
  PrintersController &pc = PrintersController::find();
  pc.connectedPrinterList.push_back(PrinterEntry(Json{{"name", "QV420-SIM"},
                                                      {"IP", ip.toStdString()},
                                                      {"uid", "QV4200000001"},
                                                      {"connectType", 1},
                                                      {"isPrimary", true}}));
  auto &database = core::ServiceLocator::instance().find<DatabaseController>();
  ASSERT_TRUE(run(database.getSigDBData()));
  // The table must hold its entries before the report arrives, because the expected name and
  // description are looked up there.
  pumpUntil([&] { return !database.errorTable().isEmpty(); });
  ASSERT_TRUE(run(transport_func::connectStatusPort()));

  // The report's own text is "head open" while the box must show "Print head open", so a pass
  // proves that code 1002 was looked up in the table and the text was not just copied.
  sim->sendStatusReport("req;error;2,1,1002,printer,head open");
  auto &listener = core::ServiceLocator::instance().find<ReportListener>();
  pumpUntil([&] { return listener.isStatusError; });
  listener.statusDetail(0);
  ShowPrinterDetails *details = nullptr;
  pumpUntil([&] {
    details = window->findChild<ShowPrinterDetails *>();
    return details != nullptr;
  });
  EXPECT_EQ(details->errorCode(), 1002);
  EXPECT_EQ(details->errorName(), "Print head open");
  EXPECT_EQ(details->errorDescription(), "Close the print head and press feed");
  EXPECT_TRUE(details->errorBox()->isVisible());
  EXPECT_FALSE(details->statePill()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Channels, DashboardStatusSim, ::testing::Values(true),
                         [](const auto &) { return std::string("encrypted"); });

}  // namespace
