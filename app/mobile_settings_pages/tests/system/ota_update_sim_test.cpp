// The phone's firmware check when the update server cannot be reached: the printer is
// asked to update itself over the air, through the real printer commands, against a
// simulated network printer whose answers to the two controls the test sets.
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "../report/report_fixture.h"

#include "assistant/printer_manager_ota.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "mobile_settings/mobile_admin_gate.h"
#include "mobile_settings/ota_control_port.h"
#include "mobile_settings/version_controller.h"
#include "platform/connectivity/connectivity.h"
#include "printer_sim/control_outcome.h"
#include "testing/printer_globals_reset.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace {

using command_sim::CommandSimTest;
using printer_sim::ControlOutcome;

struct OtaCase {
  const char *name;
  std::map<std::string, ControlOutcome> outcomes;
  const char *toast;  // kind and key of the toast the check ends with
  QStringList controls;
};

const QString kCheck = QStringLiteral("checkOtaUpdates");
const QString kUpdate = QStringLiteral("otaUpdates");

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
    testing_support::resetPrinterGlobals();
    CommandSimTest::SetUp();
    MobileAdminGate::resetForTest();
    auto &locator = core::ServiceLocator::instance();
    locator.remove<Localization>(QString(), true);
    locator.put<Localization>(std::make_unique<i18n::AppLocalization>(QLocale(QStringLiteral("en_US"))));
    locator.remove<PhoneNotices>(QString(), true);
    notices = &static_cast<report_test::RecordingNotices &>(
        locator.put<PhoneNotices>(std::make_unique<report_test::RecordingNotices>()));
    locator.remove<platform::Connectivity>(QString(), true);
    locator.put<platform::Connectivity>(
        std::make_unique<platform::FakeConnectivity>(platform::ConnectivityKinds{true, false}));
    locator.remove<OtaControlPort>(QString(), true);
    printer_manager_ota::registerOtaControlPort();
  }
  void TearDown() override {
    auto &locator = core::ServiceLocator::instance();
    locator.remove<OtaControlPort>(QString(), true);
    locator.remove<platform::Connectivity>(QString(), true);
    locator.remove<PhoneNotices>(QString(), true);
    locator.remove<Localization>(QString(), true);
    CommandSimTest::TearDown();
    testing_support::resetPrinterGlobals();
  }
  QStringList controlKeys() const {
    QStringList keys;
    for (const auto &control : sim->state().controls()) {
      keys << QString::fromStdString(control.value("key", ""));
    }
    return keys;
  }
  QString lastToast() const { return notices->shown.isEmpty() ? QString() : notices->shown.last(); }

  report_test::RecordingNotices *notices = nullptr;
  VersionController controller;
};

TEST_P(OtaUpdateOnSim, TheCheckEndsAsThePrinterAnswersItsControls) {
  for (const OtaCase &c : kOtaCases) {
    SCOPED_TRACE(c.name);
    printer_sim::Persona persona = command_sim::persona(GetParam());
    persona.controlOutcomes = c.outcomes;
    connectPrinter(persona);
    ASSERT_TRUE(sim);
    // The printer's settings are known and its accounts are off: the gate lets the
    // update through without a login.
    globals::allProperty = nlohmann::ordered_json{{"isEnableAccount", false}};
    notices->shown.clear();

    RunningTask<void> checking(controller.checkFirmwareUpdates());
    pumpUntil([&] { return checking.done(); }, 61000);
    ASSERT_TRUE(checking.done());
    const QString toast = QString::fromLatin1(c.toast);
    const QString kind = toast.section(QLatin1Char(':'), 0, 0);
    const QString key = toast.section(QLatin1Char(':'), 1);
    EXPECT_TRUE(lastToast().startsWith(kind + QLatin1Char(':') + i18n::tr(key)))
        << notices->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(notices->shown.contains(QStringLiteral("info:") +
                                        i18n::tr(QStringLiteral("failedToGetServerFirmwareListAttemptOTA"))))
        << notices->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(controlKeys(), c.controls);
    EXPECT_FALSE(controller._isCheckingFirmware);

    run(sdk_func::closeSdkPack());
    sim->stop();
    sim.reset();
    globals::isConnected = false;
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, OtaUpdateOnSim, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
