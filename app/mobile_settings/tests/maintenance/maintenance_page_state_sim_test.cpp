// The loads of the phone's maintenance centre against a simulated printer with the
// maintenance persona, on a manual clock: the entry's prefetch reused, the printer's
// maintenance support read from its settings, failures, a lost printer and overlapping
// loads.
#include "../support/maintenance_sim_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile_settings/maintenance_page_state.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "maintenance/maintenance_controller.h"
#include "mobile/mobile_controller.h"
#include "mobile/printer_connection_state.h"
#include "printer_sim/maintenance_personas.h"
#include "testing/printer_globals_reset.h"
#include "testing/source_dir.h"

#include <QTemporaryDir>

namespace {

using nlohmann::ordered_json;
using printer_sim::MaintenanceVariant;

QString maintenanceTx(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

class MaintenancePageStateSimTest : public maintenance_sim_test::MaintenanceOnSimTest {
 protected:
  int commands() const { return int(sim->state().commands().size()); }
  int inquiries() const {
    int count = 0;
    for (const ordered_json &body : sim->state().maintenanceCommands()) {
      count += body.value("fun", std::string()) == "inq";
    }
    return count;
  }
  void load(MobileMaintenancePageState &state, qint64 horizonMs = 20000) {
    run(state._loadMaintenanceData(), horizonMs);
  }
  bool failedWithToast(const MobileMaintenancePageState &state) const {
    return state.loadFailed() && !state.isLoading() &&
           notices->shown.contains(QStringLiteral("error:") + maintenanceTx("RetrieveFailTips"));
  }
};

TEST_P(MaintenancePageStateSimTest, AFreshPrefetchOfTheSamePrinterIsUsedWithoutAskingIt) {
  connectMaintenance();
  ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
  controller->markDataLoadedFor(PrinterConnectionState::_connectionKey(globals::currentMobilePrinter));
  stepClockSettled(29000);
  const int before = commands();
  MobileMaintenancePageState state;
  EXPECT_TRUE(state.isLoading());
  EXPECT_FALSE(state.menuEnabled());
  load(state);
  EXPECT_EQ(commands(), before) << "no printer command within 30 s of the prefetch";
  EXPECT_TRUE(state.menuEnabled());
  EXPECT_FALSE(controller->routineTasks().isEmpty());
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("[MobileMaintenancePage.fetchDataOnce] target=") +
                                                 state.targetKey() + QStringLiteral(", 复用入口预取结果")));
  EXPECT_TRUE(notices->warnings().isEmpty());

  // Past 30 s the page asks the printer itself.
  stepClockSettled(2000);
  MobileMaintenancePageState later;
  load(later);
  EXPECT_GT(commands(), before);
  EXPECT_TRUE(later.menuEnabled());
}

TEST_P(MaintenancePageStateSimTest, TheSwitchSettingsDecideSupportAndTheFirmwareWarning) {
  struct Case {
    MaintenanceVariant variant;
    const char *name;
    bool switchOn;
    bool tasksShown;
    bool warned;
  };
  const Case cases[] = {
      {MaintenanceVariant::asFiled, "as filed", true, true, false},
      {MaintenanceVariant::switchAbsent, "absent", false, true, true},
      {MaintenanceVariant::switchWrongType, "wrong type", false, true, true},
      {MaintenanceVariant::noTasks, "no tasks", true, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    connectMaintenance(c.variant);
    notices->shown.clear();
    MobileMaintenancePageState state;
    load(state);
    EXPECT_FALSE(state.loadFailed());
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(controller->isTimeIntervalEnabled(), c.switchOn);
    EXPECT_EQ(!controller->routineTasks().isEmpty() && !controller->preventativeTasks().isEmpty(),
              c.tasksShown);
    EXPECT_EQ(notices->warnings().size(), c.warned ? 1 : 0);
    if (c.warned && !notices->warnings().isEmpty()) {
      EXPECT_EQ(notices->warnings()[0], QStringLiteral("warning:") + maintenanceTx("maintenanceUpdateTips") +
                                            QLatin1Char('|') + maintenanceTx("DEF_LANG_FIRMWARE_UPDATE"));
      // It says why the page has no records: the printer's firmware must be updated.
      EXPECT_TRUE(notices->warnings()[0].contains(QStringLiteral("firmware must be updated"))) << c.name;
    }
    run(sdk_func::closeSdkPack());
    globals::isConnected = false;
    sim.reset();
  }
}

TEST_P(MaintenancePageStateSimTest, ARefusedQueryOrTheTimeLimitEndInTheFailedState) {
  connectMaintenance();
  refuse("maintenance");
  MobileMaintenancePageState refused;
  load(refused);
  EXPECT_TRUE(failedWithToast(refused));
  EXPECT_TRUE(controller->routineTasks().isEmpty()) << "the data is cleared";
  EXPECT_TRUE(notices->warnings().isEmpty());

  // A printer that answers after the 12 s of the whole read.
  notices->shown.clear();
  delay("maintenance", 13000);
  MobileMaintenancePageState slow;
  load(slow, 15000);
  EXPECT_TRUE(failedWithToast(slow));
  EXPECT_TRUE(logText().contains(QStringLiteral("[MobileMaintenancePage.fetchDataOnce] target=") +
                                 slow.targetKey() + QStringLiteral(", 加载维护数据失败: TimeoutException")));
}

TEST_P(MaintenancePageStateSimTest, APrinterLostDuringTheLoadFailsItAndRetryFailsAgain) {
  connectMaintenance();
  delay("maintenance", 3000);
  MobileMaintenancePageState state;
  RunningTask<void> loading(state._loadMaintenanceData());
  pumpUntil([&] { return inquiries() >= 1; }, 1000);
  globals::isConnected = false;
  pumpUntil([&] { return loading.done(); }, 20000);
  EXPECT_TRUE(failedWithToast(state));
  EXPECT_TRUE(logText().contains(QStringLiteral("维护页目标已变化或取数失败: ") + state.targetKey()));

  notices->shown.clear();
  load(state);
  EXPECT_TRUE(failedWithToast(state));
  EXPECT_EQ(state.loadGeneration(), 2);
  globals::isConnected = true;  // the session is closed as usual
}

TEST_P(MaintenancePageStateSimTest, OnlyTheNewerOfTwoOverlappingLoadsShows) {
  connectMaintenance();
  // The first load's query is refused, late; the second one's is answered.
  delay("maintenance", 1500);
  refuse("maintenance");
  MobileMaintenancePageState state;
  RunningTask<void> first(state._loadMaintenanceData());
  RunningTask<void> second(state._loadMaintenanceData());
  pumpUntil([&] { return first.done() && second.done(); }, 20000);
  EXPECT_FALSE(state.loadFailed());
  EXPECT_FALSE(state.isLoading());
  EXPECT_FALSE(controller->routineTasks().isEmpty());
  EXPECT_FALSE(notices->shown.contains(QStringLiteral("error:") + maintenanceTx("RetrieveFailTips")))
      << notices->shown.join(QLatin1Char('\n')).toStdString();
}

// A page left during its load: the load ends quietly and takes its progress toast.
TEST_P(MaintenancePageStateSimTest, APageLeftDuringItsLoadChangesNothingMore) {
  connectMaintenance();
  delay("maintenance", 2000);
  refuse("maintenance");
  auto state = std::make_unique<MobileMaintenancePageState>();
  RunningTask<void> loading(state->_loadMaintenanceData());
  pumpUntil([&] { return inquiries() >= 1; }, 1000);
  state.reset();
  pumpUntil([&] { return loading.done(); }, 20000);
  EXPECT_EQ(notices->shown.value(notices->shown.size() - 1), QStringLiteral("dismiss"));
  EXPECT_FALSE(notices->shown.contains(QStringLiteral("error:") + maintenanceTx("RetrieveFailTips")));
}

TEST_P(MaintenancePageStateSimTest, TheFirmwareWarningOpensTheSystemPageOnlyForTheSamePrinter) {
  connectMaintenance(MaintenanceVariant::switchAbsent);
  std::optional<MobileMaintenancePageState> state;
  state.emplace();
  load(*state);
  ASSERT_TRUE(notices->confirmed);
  QStringList opened;
  core::ServiceLocator::instance().put<MobileController>(std::make_unique<MobileController>());
  auto &registered = core::ServiceLocator::instance().find<MobileController>();
  registered.setRouteOpener([&](const QString &route) {
    opened << route;
    return true;
  });
  globals::setCurrentMobilePrinterValue("IP", "127.0.0.1");  // another printer is current now
  notices->confirmed();
  EXPECT_TRUE(opened.isEmpty());
  globals::setCurrentMobilePrinterValue("IP", globals::currentIp.toStdString());
  notices->confirmed();
  EXPECT_EQ(opened, QStringList{QStringLiteral("/system")});
  // A page that is gone opens nothing.
  state.reset();
  notices->confirmed();
  EXPECT_EQ(opened.size(), 1);
  core::ServiceLocator::instance().remove<MobileController>(QString(), true);
}

INSTANTIATE_TEST_SUITE_P(Encrypted, MaintenancePageStateSimTest, ::testing::Values(true));

}  // namespace
