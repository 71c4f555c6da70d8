/*
 * Drives the maintenance controller against a simulated printer and compares three things: the
 * requests sent, the state the printer ends up with and the results shown to the user. Most tests
 * connect, load the tasks, make the printer refuse a request where needed and then run one action
 * to its end. Edits waiting to be sent lie in globals::setProperty and the printer's known values
 * in globals::allProperty; both are shared, so the tests check what an action leaves there.
 */
#include "support/maintenance_sim_fixture.h"

#include "i18n/app_localization.h"
#include "settings/hotspot_password_rule.h"

namespace {

using maintenance_sim::kDay;
using maintenance_sim::LogFile;
using maintenance_sim::MaintenanceSimTest;
using nlohmann::ordered_json;

TEST_P(MaintenanceSimTest, ALoadSplitsTheTasksAndRepairsALostInterval) {
  connectMaintenancePrinter();
  ASSERT_TRUE(run(controller->updateMaintenanceData()));

  // Exactly two requests: one inquiry for all tasks and one set for the single part whose interval
  // was lost. 7776000 seconds are 90 days. The ordered JSON keeps its keys in sequence, so
  // comparing the dumped text also fixes the order of the fields.
  const std::vector<ordered_json> sent = bodies();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].dump(), R"({"fun":"inq","taskEnum":-1})");
  EXPECT_EQ(
      sent[1].dump(),
      R"({"fun":"set","taskEnum":3,"partList":[{"partEnum":5,"intervalLen":1500.0,"intervalDate":7776000}]})");

  ASSERT_EQ(controller->routineTasks().size(), 2);
  ASSERT_EQ(controller->preventativeTasks().size(), 2);
  EXPECT_EQ(controller->routineTasks()[0].taskType, TaskType::cleanPrintheadAndPlaten);
  EXPECT_EQ(controller->routineTasks()[1].taskType, TaskType::cleanCabin);
  EXPECT_EQ(controller->preventativeTasks()[1].taskType, TaskType::replaceBelt);

  const Part *head = part(TaskType::cleanPrintheadAndPlaten);
  ASSERT_TRUE(head);
  EXPECT_DOUBLE_EQ(head->nowPrintDistance, 1250.5);  // the printer's total printed length
  // With an interval of 300, 16.5 percent left means 49.5 remain and 250.5 were printed since the
  // last service.
  EXPECT_DOUBLE_EQ(head->printLengthPercentage(), 16.5);
  EXPECT_TRUE(head->isAlarm());
  EXPECT_EQ(head->imgPath, QStringLiteral("assets/mobile/maintenance/QV/qv-head-roller.png"));
  const Part *cabin = part(TaskType::cleanCabin);
  ASSERT_TRUE(cabin);
  EXPECT_DOUBLE_EQ(cabin->intervalLen, 1500.0);
  EXPECT_EQ(cabin->intervalDate, 90 * kDay);
  // The printer took the repair.
  EXPECT_EQ(sim->state().maintenanceTasks()[1]["partList"][0]["intervalLen"], 1500.0);
}

TEST_P(MaintenanceSimTest, TheBeltIsLeftOutWhereTheSeriesHasNone) {
  for (const QString &model : {QStringLiteral("Dorrin-D2"), QStringLiteral("Kelmar-K1")}) {
    SCOPED_TRACE(model.toStdString());
    // The framework calls SetUp() once per test, not once per loop pass. From the second model on,
    // the fixture is taken down and built again by hand so that nothing of the first printer is
    // left.
    if (sim) {
      TearDown();
      SetUp();
    }
    connectMaintenancePrinter(model);
    ASSERT_TRUE(run(controller->updateMaintenanceData()));
    ASSERT_EQ(controller->preventativeTasks().size(), 1);
    EXPECT_EQ(controller->preventativeTasks()[0].taskType, TaskType::replacePrinthead);
    EXPECT_EQ(part(TaskType::replaceBelt), nullptr);
  }
}

TEST_P(MaintenanceSimTest, AnEmptyTaskListEmptiesTheTablesAndARefusalKeepsThem) {
  printer_sim::Persona persona = maintenance_sim::maintenancePersona(GetParam(), "QV-420", LogFile::entries);
  connectMaintenancePrinter();
  ASSERT_TRUE(run(controller->updateMaintenanceData()));
  // The fault hits one request only, so the load further down works without disarming it. A
  // refused load returns false and leaves the tables alone; an accepted empty list is a valid
  // answer and clears them.
  armFault("maintenance", 500);
  EXPECT_FALSE(run(controller->updateMaintenanceData(), 5000));
  EXPECT_EQ(controller->routineTasks().size(), 2);  // kept from the load before

  sim->state().changeMaintenanceTasks([](ordered_json &tasks) { tasks = ordered_json::array(); });
  EXPECT_TRUE(run(controller->updateMaintenanceData()));
  EXPECT_TRUE(controller->routineTasks().isEmpty());
  EXPECT_TRUE(controller->preventativeTasks().isEmpty());
}

TEST_P(MaintenanceSimTest, ResetToDefaultsReportsSuccessOnlyWhenThePrinterTookEverySet) {
  connectMaintenancePrinter();
  ASSERT_TRUE(run(controller->updateMaintenanceData()));
  // 111 differs from the default of 300, so it becomes visible which sets reached the printer. The
  // load that follows brings the changed value into the controller before the reset starts.
  sim->state().changeMaintenanceTasks(
      [](ordered_json &tasks) { tasks[0]["partList"][0]["intervalLen"] = 111; });
  ASSERT_TRUE(run(controller->updateMaintenanceData()));

  // The second of the four sets is refused: failure, and the reload shows the printer's values.
  armFault("maintenance", 500, 1);
  EXPECT_FALSE(run(controller->resetAllPartsIntervalToDefault(), 10000));
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_EQ(ui->results[0].message, QStringLiteral("Reset Failed"));
  EXPECT_FALSE(ui->results[0].success);
  // 300 in place of 111 shows that the first set went through before the second was refused. A
  // failed reset is not rolled back, so the printer may hold a mix of old and default values.
  EXPECT_DOUBLE_EQ(part(TaskType::cleanPrintheadAndPlaten)->intervalLen, 300.0);
  EXPECT_DOUBLE_EQ(part(TaskType::cleanCabin)->intervalLen, 1500.0);
  // The busy flag has to fall on failure too, not just on success.
  EXPECT_FALSE(controller->isResettingIntervals());

  EXPECT_TRUE(run(controller->resetAllPartsIntervalToDefault(), 10000));
  ASSERT_EQ(ui->results.size(), 2);
  EXPECT_EQ(ui->results[1].message, QStringLiteral("Reset Interval Successfully"));
  EXPECT_TRUE(ui->results[1].success);
  EXPECT_EQ(sim->state().maintenanceTasks()[2]["partList"][0]["intervalLen"], 150000.0);
}

TEST_P(MaintenanceSimTest, ABatchSetThatThePrinterRefusesIsReportedAsAFailure) {
  connectMaintenancePrinter();
  ASSERT_TRUE(run(controller->updateMaintenanceData()));
  // The list holds a copy of the part, so it does not depend on the controller's tables, which a
  // reload fills again.
  const QList<Part> parts{*part(TaskType::cleanPrintheadAndPlaten)};

  armFault("maintenance", 500);
  EXPECT_FALSE(run(controller->setPartsIntervalBatch(parts, 10 * kDay, 250.0), 5000));
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_EQ(ui->results[0].message, QStringLiteral("Maintenance settings could not be saved"));
  EXPECT_DOUBLE_EQ(part(TaskType::cleanPrintheadAndPlaten)->intervalLen, 300.0);  // the printer's value again

  EXPECT_TRUE(run(controller->setPartsIntervalBatch(parts, 10 * kDay, 250.0)));
  // A batch that succeeds adds no result here; the single one is still the failure from before.
  EXPECT_EQ(ui->results.size(), 1);
  EXPECT_DOUBLE_EQ(part(TaskType::cleanPrintheadAndPlaten)->intervalLen, 250.0);
  EXPECT_EQ(part(TaskType::cleanPrintheadAndPlaten)->intervalDate, 10 * kDay);
}

TEST_P(MaintenanceSimTest, SwitchingTheTimeIntervalOnWritesTheClockKeys) {
  connectMaintenancePrinter();
  // 2026-03-07 09:05:07 local time.
  clock.advance(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 7)).toMSecsSinceEpoch() - clock.nowMs());
  const qint64 switchedOnAt = clock.nowMs() / 1000;
  globals::setProperty["printDarkness"] = 12.5;  // another pending edit goes out with it

  EXPECT_TRUE(run(controller->toggleTimeInterval()));
  EXPECT_TRUE(controller->isTimeIntervalEnabled());
  const std::vector<ordered_json> sent = sim->state().setPropertyLog();
  ASSERT_EQ(sent.size(), 1u);
  const ordered_json &body = sent[0];
  EXPECT_EQ(body["printDarkness"], 12.5);
  EXPECT_EQ(body["isAutoSyncDateTime"], false);
  EXPECT_EQ(body["intervalDateSwitch"], true);
  EXPECT_EQ(body["openIntervalDateSwitchTime"], switchedOnAt);
  // Hours and minutes are padded to two digits in the expected text, seconds are not.
  EXPECT_EQ(body["time"], "09:05:7");
  EXPECT_EQ(body["date"], "2026/03/07");
  // The zone depends on the machine that runs the test, so the expected name is worked out with
  // the controller's own rule.
  EXPECT_EQ(body["timezone"].get<std::string>(),
            MaintenanceController::_getTimezoneFromOffset(QDateTime::currentDateTime().offsetFromUtc())
                .toStdString());
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_EQ(ui->results[0].message, QStringLiteral("Time Interval Enabled"));

  // Off, and on again: the printer keeps its first switch-on time.
  EXPECT_TRUE(run(controller->toggleTimeInterval()));
  // The whole body is compared: switching off sends no clock keys, and the darkness edit is no
  // longer pending because it went out with the first request.
  EXPECT_EQ(sim->state().setPropertyLog().back().dump(), R"({"intervalDateSwitch":false})");
  EXPECT_EQ(ui->results.back().message, QStringLiteral("Time Interval Disabled"));
  EXPECT_TRUE(run(controller->toggleTimeInterval()));
  EXPECT_FALSE(sim->state().setPropertyLog().back().contains("openIntervalDateSwitchTime"));
}

TEST_P(MaintenanceSimTest, AFailedSwitchRestoresExactlyTheClockKeys) {
  connectMaintenancePrinter();
  // The timezone is one of the keys the switch writes itself. Undoing it means putting the old
  // value back where there was one and removing the keys that were not there, such as time and
  // date. Dropping all clock keys would lose this edit, and restoring a full copy is not needed
  // for the darkness value.
  globals::setProperty["timezone"] = "Asia/Tokyo";  // pending before, must come back
  globals::setProperty["printDarkness"] = 12.5;     // another edit, must stay
  armFault("setProperty", 500);

  EXPECT_FALSE(run(controller->toggleTimeInterval(), 5000));
  EXPECT_FALSE(controller->isTimeIntervalEnabled());
  EXPECT_EQ(globals::setProperty.dump(), R"({"timezone":"Asia/Tokyo","printDarkness":12.5})");
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_EQ(ui->results[0].message, QStringLiteral("Sending failed, please check the connection"));
  EXPECT_FALSE(ui->results[0].success);
  EXPECT_FALSE(controller->isTogglingTimeInterval());
}

TEST_P(MaintenanceSimTest, AnInvalidHotspotPasswordStopsTheSwitchBeforeAnythingIsWritten) {
  connectMaintenancePrinter();
  globals::allProperty["APSwitch"] = true;
  globals::allProperty["APSecurity"] = 2;
  // Pending edits travel with the switch, so a bad password among them would go out too. The check
  // therefore runs before the clock keys are added: the pending map stays as it was and the
  // printer receives nothing.
  globals::setProperty["APPassword"] = "short";

  EXPECT_FALSE(run(controller->toggleTimeInterval(), 5000));
  EXPECT_EQ(globals::setProperty.dump(), R"({"APPassword":"short"})");
  EXPECT_TRUE(sim->state().setPropertyLog().empty());
  EXPECT_FALSE(controller->isTimeIntervalEnabled());
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_FALSE(ui->results[0].success);
  EXPECT_EQ(ui->results[0].message, hotspot_password_rule::hotspotPasswordGateMessage(
                                        hotspot_password_rule::HotspotPasswordError::tooShort));
}

// Each test of the fixture runs twice, once with the parameter false and once with true.
INSTANTIATE_TEST_SUITE_P(Channels, MaintenanceSimTest, ::testing::Values(false, true));

}  // namespace
