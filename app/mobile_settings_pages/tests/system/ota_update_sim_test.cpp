// The phone's firmware check when the update server cannot be reached: the printer is
// asked to update itself over the air, through the real printer commands, against a
// simulated network printer whose answers to the two controls the test sets.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "../report/report_fixture.h"

#include "assistant/printer_manager_ota.h"
#include "core/app_config.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "mobile_settings/ota_control_port.h"
#include "mobile_settings/version_controller.h"
#include "platform/ble/sim_ble_client.h"
#include "platform/connectivity/connectivity.h"
#include "printer_sim/control_outcome.h"
#include "printer_sim/firmware_package.h"
#include "testing/closed_update_server.h"
#include "testing/printer_globals_reset.h"
#include "transport/ble_tool.h"
#include "update_sim/update_server_simulator.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

using command_sim::CommandSimTest;
using printer_sim::ControlOutcome;

// One row of the table test. The outcomes are keyed by control name and handed to the simulated
// printer; a control without an entry keeps the simulator's own answer. The controls list holds
// the expected names in order, repeats included.
struct OtaCase {
  const char *name;
  std::map<std::string, ControlOutcome> outcomes;
  const char *toast;  // kind and key of the toast the check ends with
  QStringList controls;
};

// These two stand above the table because its rows copy them while it is built: objects in one
// source file are initialised from top to bottom.
const QString kCheck = QStringLiteral("checkOtaUpdates");
const QString kUpdate = QStringLiteral("otaUpdates");

// A refused check ends the run after one control. In the other rows the check is seen twice before
// the update, and a refused or unanswered update is not sent a second time.
const OtaCase kOtaCases[] = {
    {"accepted", {}, "success:otaUpdateCommandSent", {kCheck, kCheck, kUpdate}},
    {"check_refused",
     {{"checkOtaUpdates", ControlOutcome{500, "already latest"}}},
     "error:cannotPerformOTAOrAlreadyLatest",
     {kCheck}},
    {"update_refused",
     {{"otaUpdates", ControlOutcome{500, "no package"}}},
     "error:otaUpdateFailed",
     {kCheck, kCheck, kUpdate}},
    {"update_unanswered",
     {{"otaUpdates", ControlOutcome{200, {}, true, 0}}},
     "error:otaUpdateFailed",
     {kCheck, kCheck, kUpdate}},
};

class OtaUpdateOnSim : public CommandSimTest {
 protected:
  void SetUp() override {
    // The printer globals outlive a test, so they are reset before the base fixture starts and
    // again after it has ended.
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    MobileAdminGate::resetForTest();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    locator.remove<PhoneNotices>(QString(), true);
    // The locator owns the recorder; the fixture keeps a plain pointer to it. The cast holds
    // because the object just registered is a RecordingNotices.
    notices = &static_cast<report_test::RecordingNotices &>(
        locator.put<PhoneNotices>(std::make_unique<report_test::RecordingNotices>()));
    locator.remove<platform::Connectivity>(QString(), true);
    locator.put<platform::Connectivity>(
        std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));
    // The real port is registered here instead of a fake, so the check reaches the simulator
    // through the printer commands.
    locator.remove<OtaControlPort>(QString(), true);
    printer_manager_ota::registerOtaControlPort();
  }
  void TearDown() override {
    // Removing the notices destroys the recorder, so the notices pointer must not be used after
    // this.
    auto &locator = core::ServiceLocator::instance();
    locator.remove<OtaControlPort>(QString(), true);
    locator.remove<platform::Connectivity>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.remove<Localization>(QString(), true);
    CommandSimTest::TearDown();
    testing_support::resetPrinterGlobals();
  }
  // The controls the simulator has recorded, in order. An entry without a key becomes an empty
  // string, so it still shows up as a difference in the comparison.
  QStringList controlKeys() const {
    QStringList keys;
    for (const auto &control : sim->state().controls()) {
      keys << QString::fromStdString(control.value("key", ""));
    }
    return keys;
  }
  // Gives an empty string when nothing was shown, so a prefix check fails instead of reading the
  // last item of an empty list.
  QString lastToast() const { return notices->shown.isEmpty() ? QString() : notices->shown.last(); }

  report_test::RecordingNotices *notices = nullptr;
  // Built with the fixture, before SetUp registers the services, and shared by all rows of the
  // table test.
  VersionController controller;
};

TEST_P(OtaUpdateOnSim, TheCheckEndsAsThePrinterAnswersItsControls) {
  for (const OtaCase &c : kOtaCases) {
    SCOPED_TRACE(c.name);
    printer_sim::Persona persona = command_sim::persona(GetParam());
    // The outcomes must be in the persona before it is passed on to connect the printer.
    persona.controlOutcomes = c.outcomes;
    connectPrinter(persona);
    ASSERT_TRUE(sim);
    // The printer's settings are known and its accounts are off: the gate lets the
    // update through without a login.
    globals::allProperty = nlohmann::ordered_json{{"isEnableAccount", false}};
    // Drops what earlier rows and the connect have shown; an old info notice would otherwise
    // satisfy the search below.
    notices->shown.clear();

    RunningTask<void> checking(controller.checkFirmwareUpdates());
    // The wait also ends at its limit, so the next line has to tell a finished check from one that
    // hangs.
    pumpUntil([&] { return checking.done(); }, 61000);
    ASSERT_TRUE(checking.done());
    const QString toast = QString::fromLatin1(c.toast);
    // "error:otaUpdateFailed" splits into the kind "error" and the translation key
    // "otaUpdateFailed".
    const QString kind = toast.section(QLatin1Char(':'), 0, 0);
    const QString key = toast.section(QLatin1Char(':'), 1);
    // Only the beginning is compared, so a toast may carry more text after the translated message.
    EXPECT_TRUE(lastToast().startsWith(kind + QLatin1Char(':') + i18n::tr(key)))
        << notices->shown.join(QStringLiteral(" | ")).toStdString();
    // This notice shows that the check went over the air because the server's list could not be
    // had.
    EXPECT_TRUE(notices->shown.contains(QStringLiteral("info:") +
                                        i18n::tr(QStringLiteral("failedToGetServerFirmwareListAttemptOTA"))))
        << notices->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(controlKeys(), c.controls);
    // The next row uses the same controller, so a flag left set would carry over into it.
    EXPECT_FALSE(controller._isCheckingFirmware);

    // The connection is closed while the simulator still runs; the next row then connects to a new
    // one.
    run(sdk_func::closeSdkPack());
    sim->stop();
    sim.reset();
    globals::isConnected = false;
  }
}

// Over Bluetooth the phone never sends the packages itself: even with a version
// document that offers a newer package, the printer is asked to update over the air.
// The simulated Bluetooth link runs the plain channel.
class OtaUpdateOverBle : public OtaUpdateOnSim {};

TEST_P(OtaUpdateOverBle, TheUpdateGoesOverTheAirEvenWithADocument) {
  update_sim::UpdateServerSimulator server;
  ASSERT_TRUE(server.listen(update_sim::pickLoopbackAddress()));
  // Both variables must be set before the configuration is built from its default sources below.
  qputenv("ZANTOR_UPDATE_SERVER_URL", server.baseUrl().toString().toUtf8());
  qputenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP", "true");
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::defaultSources()));
  const QString qv = QStringLiteral("QvSeriesAppQvPackageV9.9.9.tar.bz2");
  server.setRoute(QStringLiteral("/release/version.json"),
                  update_sim::Route{200, update_sim::UpdateServerSimulator::versionFile(
                                             {{QStringLiteral("Qv"), QStringLiteral("9.9.9"),
                                               server.baseUrl().toString() + QStringLiteral("/fw/") + qv}})});

  QTemporaryDir bleDir;
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = command_sim::persona(GetParam());
  options.channelKey = command_sim::kChannelKey;
  // The simulator and the Bluetooth client meet in this folder, so both are given the same path.
  options.bleFolder = bleDir.path() + QStringLiteral("/ble");
  sim = std::make_unique<printer_sim::PrinterSimulator>(options);
  QString error;
  ASSERT_TRUE(sim->start(&error)) << error.toStdString();
  platform_ble::SimBleClient client(options.bleFolder);
  BlueToothTool tool(&client);
  // The global points to a local object, so it has to be cleared before the test returns.
  globals::bleHandle = &tool;
  globals::connectType = 2;
  globals::currentBleId = sim->bleAddress();
  // The connect takes no arguments: handle, connect type and Bluetooth id must already be in the
  // globals.
  ASSERT_TRUE(run(sdk_func::connectPrinterSdkPack(), 3000));
  globals::isConnected = true;
  globals::allProperty = nlohmann::ordered_json{{"isEnableAccount", false}};

  RunningTask<void> checking(controller.checkFirmwareUpdates());
  pumpUntil([&] { return checking.done(); }, 61000);
  ASSERT_TRUE(checking.done());
  EXPECT_TRUE(
      lastToast().startsWith(QStringLiteral("success:") + i18n::tr(QStringLiteral("otaUpdateCommandSent"))))
      << notices->shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(controlKeys(), (QStringList{kCheck, kCheck, kUpdate}));
  // The document was on offer, yet the package it names was never requested from the server.
  EXPECT_EQ(server.requestCount(QStringLiteral("GET"), QStringLiteral("/fw/") + qv), 0);

  run(tool.disConnectDevice());
  globals::bleHandle = nullptr;
  globals::connectType = 1;
  globals::currentBleId.clear();
  globals::isConnected = false;
  sim->stop();
  sim.reset();
  // Environment and configuration belong to the whole process, so later tests would still see this
  // server without these steps.
  qunsetenv("ZANTOR_FIRMWARE_ALLOW_LOOPBACK_HTTP");
  qunsetenv("ZANTOR_UPDATE_SERVER_URL");
  testing_support::useClosedUpdateServer();
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
}

// The whole table runs once per channel, and the generator ends the test names in "Plain" or
// "Encrypted".
INSTANTIATE_TEST_SUITE_P(Channels, OtaUpdateOnSim, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

// The derived fixture needs its own line: TEST_P tests belong to the suite they name, so the table
// test is not repeated over Bluetooth.
INSTANTIATE_TEST_SUITE_P(PlainChannel, OtaUpdateOverBle, ::testing::Values(false));

}  // namespace
