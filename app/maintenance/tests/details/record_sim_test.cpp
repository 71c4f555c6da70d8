/*
 * Runs the recording of a finished maintenance task, and the setting of a new interval, against a
 * simulated printer. Most tests load a task with three parts, submit it, and then compare the
 * commands the printer received, the parts the controller holds and the results shown to the user.
 * A refusal can be armed for a single command to see that one failing part does not stop the
 * others. The simulator tests run once for each of two parameter values.
 */
#include "maintenance/maintenance_phone_actions.h"
#include "maintenance/maintenance_record.h"

#include "support/maintenance_sim_fixture.h"

#include "i18n/app_localization.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;

// A printer whose printhead cleaning has three parts, loaded into the controller.
class RecordSimTest : public maintenance_sim::MaintenanceSimTest {
 protected:
  // Adds the parts on the printer's side first and then lets the controller read them, because it
  // works on its own list and would not notice the change otherwise.
  void loadThreePartTask() {
    connectMaintenancePrinter();
    sim->state().changeMaintenanceTasks([](ordered_json &tasks) {
      ordered_json &parts = tasks[0]["partList"];
      for (int partEnum : {1, 2}) {
        // Copied by value: push_back may move the array's storage, so a reference to its first
        // element could not be kept. The copy also inherits the fields that are not set below.
        ordered_json extra = parts[0];
        extra["partEnum"] = partEnum;
        // Each added part gets its own date and distance, so a part that kept its old values can
        // be recognised later.
        extra["lastResetDate"] = 1767000000 + partEnum;
        extra["lastResetPrintDistance"] = 10 * partEnum;
        parts.push_back(extra);
      }
    });
    ASSERT_TRUE(run(controller->updateMaintenanceData(), 5000));
    // value(0) yields an empty task if nothing was loaded, so the check fails with a count instead
    // of an index out of range.
    ASSERT_EQ(controller->routineTasks().value(0).parts.size(), 3);
  }
  // Looks the part up in the controller on each call, so it shows the state after a reset, unlike
  // the Task copies taken before it.
  const Part &livePart(int index) const { return controller->routineTasks().at(0).parts.at(index); }
  // The clock counts milliseconds, service dates count seconds.
  qint64 nowSeconds() const { return clock.nowMs() / 1000; }
  QString taskName() const { return task_type::description(TaskType::cleanPrintheadAndPlaten); }
};

TEST_P(RecordSimTest, EveryPartIsResetWithTheValuesAsTyped) {
  loadThreePartTask();
  const Task task = controller->routineTasks().at(0);
  // Name, contact and note carry outer blanks and a line break on purpose: they must reach the
  // printer untrimmed.
  EXPECT_TRUE(
      run(maintenance_record::submitRecord(task, QStringLiteral(" ann "), QStringLiteral(" / ann@x.org"),
                                           QStringLiteral(" oiled \n")),
          10000));
  const std::vector<ordered_json> sent = bodies();
  // Guards the loop below, where size() - 3 is unsigned and would wrap to a huge number with fewer
  // bodies.
  ASSERT_GE(sent.size(), 3u);
  // Loading has sent bodies as well, so only the last three are the resets; reading the log
  // afterwards adds none.
  for (size_t i = sent.size() - 3; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i]["fun"], "reset");
    EXPECT_EQ(sent[i]["operatorName"], " ann ");
    EXPECT_EQ(sent[i]["contactInfo"], " / ann@x.org");
    EXPECT_EQ(sent[i]["annotation"], " oiled \n");
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(livePart(i).lastResetDate, nowSeconds()) << i;
    EXPECT_DOUBLE_EQ(livePart(i).lastResetPrintDistance, 1250.5) << i;
  }
  // The log was read again and holds the new entries.
  ASSERT_TRUE(controller->maintenanceLog()["log"].is_array());
  EXPECT_EQ(controller->maintenanceLog()["log"].back()["operatorName"], " ann ");
  // One result stands for the whole task, not one for each part.
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_TRUE(ui->results[0].success);
  EXPECT_EQ(ui->results[0].message, taskName() + QStringLiteral(" Reset Success!"));
}

TEST_P(RecordSimTest, ARefusedResetKeepsThatPartAndReportsTheFailure) {
  loadThreePartTask();
  const Task task = controller->routineTasks().at(0);
  // Armed after the loading is done, so the refusal falls on a reset and not on the reading of the
  // tasks.
  armFault("maintenance", 500, 1);  // the second reset is refused
  // False as soon as one part is refused, although the two others were reset.
  EXPECT_FALSE(
      run(maintenance_record::submitRecord(task, QStringLiteral("ann"), QString(), QString()), 10000));

  EXPECT_EQ(livePart(0).lastResetDate, nowSeconds());
  EXPECT_DOUBLE_EQ(livePart(0).lastResetPrintDistance, 1250.5);
  // These are the values loadThreePartTask gave to part 1: 1767000000 + 1 and 10 * 1.
  EXPECT_EQ(livePart(1).lastResetDate, 1767000001);
  EXPECT_DOUBLE_EQ(livePart(1).lastResetPrintDistance, 10);
  // The part after the refused one is reset too, so the loop does not stop at the failure.
  EXPECT_EQ(livePart(2).lastResetDate, nowSeconds());
  // The printer's side agrees: the refused part kept its service date.
  const ordered_json printerParts = sim->state().maintenanceTasks()[0]["partList"];
  EXPECT_EQ(printerParts[0]["lastResetDate"], nowSeconds());
  EXPECT_EQ(printerParts[1]["lastResetDate"], 1767000001);
  EXPECT_EQ(printerParts[2]["lastResetDate"], nowSeconds());
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_FALSE(ui->results[0].success);
  EXPECT_EQ(ui->results[0].message, taskName() + QStringLiteral(" Reset Failed"));
}

TEST_P(RecordSimTest, ATaskWithoutPartsOnlyReloadsTheLog) {
  connectMaintenancePrinter();
  // Both counts are taken after connecting, since that already causes traffic of its own.
  const int downloadsBefore = commandCount(QStringLiteral("fileDownload"));
  const size_t sentBefore = bodies().size();
  const Task empty{TaskType::cleanCabin, false, {}};
  EXPECT_TRUE(
      run(maintenance_record::submitRecord(empty, QStringLiteral("ann"), QString(), QString()), 10000));
  // Without parts there is nothing to reset, so no command body is sent, yet the log is still
  // downloaded.
  EXPECT_EQ(bodies().size(), sentBefore);
  EXPECT_GT(commandCount(QStringLiteral("fileDownload")), downloadsBefore);
  ASSERT_EQ(ui->results.size(), 1);
  // No reset was refused, so an empty task counts as a success.
  EXPECT_TRUE(ui->results[0].success);
  EXPECT_EQ(ui->results[0].message,
            task_type::description(TaskType::cleanCabin) + QStringLiteral(" Reset Success!"));
}

// The phone's record: its own notice for a refused part, the others still reset.
TEST_P(RecordSimTest, ThePhoneReportsARefusedPartAsUpdateFailedAndKeepsIt) {
  loadThreePartTask();
  const Task task = controller->routineTasks().at(0);
  armFault("maintenance", 500, 1);  // the second reset is refused
  EXPECT_FALSE(run(maintenance_phone::recordTask(task, QStringLiteral("ann"), QStringLiteral("555"),
                                                 QStringLiteral("oiled")),
                   10000));
  EXPECT_EQ(livePart(0).lastResetDate, nowSeconds());
  EXPECT_EQ(livePart(1).lastResetDate, 1767000001);
  EXPECT_DOUBLE_EQ(livePart(1).lastResetPrintDistance, 10);
  EXPECT_EQ(livePart(2).lastResetDate, nowSeconds());
  ASSERT_EQ(ui->results.size(), 1);
  EXPECT_FALSE(ui->results[0].success);
  // The expected text goes through the same translation call, so the check does not depend on the
  // language in use.
  EXPECT_EQ(ui->results[0].message, taskName() + QLatin1Char(' ') + i18n::tr(QStringLiteral("updateFailed")));
  EXPECT_TRUE(
      logged(QStringLiteral("ERROR"),
             QStringLiteral("[MaintenanceDetailsPage/_showRecordDialog] the printer refused the reset")));
}

// A new interval goes to every part of the task, one command each, before the re-read.
TEST_P(RecordSimTest, ThePhoneIntervalIsSentForEveryPartBeforeTheDataIsReadAgain) {
  loadThreePartTask();
  const size_t before = bodies().size();
  // The controller is passed as an argument and not captured: arguments are kept in the
  // coroutine's frame, while captures would die with the temporary lambda when the coroutine is
  // suspended.
  EXPECT_TRUE(run(
      [](MaintenanceController *c) -> QCoro::Task<bool> {
        co_await maintenance_phone::setTaskInterval(TaskType::cleanPrintheadAndPlaten, false, 30 * 86400,
                                                    750);
        co_return c->routineTasks().size() > 0;
      }(controller),
      10000));
  const std::vector<ordered_json> sent = bodies();
  // Three commands for the parts plus the one that reads the data again.
  ASSERT_EQ(sent.size(), before + 4);
  for (size_t i = 0; i < 3; ++i) {
    const ordered_json &body = sent[before + i];
    EXPECT_EQ(body["fun"], "set") << i;
    EXPECT_EQ(body["partList"][0]["partEnum"], int(i)) << i;
    EXPECT_EQ(body["partList"][0]["intervalDate"], 30 * 86400) << i;
  }
  // The query has to come last; sent earlier, it would bring back the old intervals.
  EXPECT_EQ(sent[before + 3]["fun"], "inq");
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(livePart(i).intervalLen, 750) << i;
  }
}

TEST(RecordContact, TheEmailJoinsTheContactOnlyWhenShown) {
  // The separator is written even when one side is empty, so the email can be found behind it in
  // both cases.
  EXPECT_EQ(maintenance_record::contactInfo(QString(), QStringLiteral("ann@x.org"), true),
            QStringLiteral(" / ann@x.org"));
  EXPECT_EQ(maintenance_record::contactInfo(QStringLiteral("555"), QString(), true),
            QStringLiteral("555 / "));
  // With the email hidden its text is ignored, and the contact is passed on as typed, blanks
  // included.
  EXPECT_EQ(maintenance_record::contactInfo(QStringLiteral(" 555 "), QStringLiteral("ann@x.org"), false),
            QStringLiteral(" 555 "));
}

// Runs each TEST_P of RecordSimTest with false and with true; the plain RecordContact test runs
// once.
INSTANTIATE_TEST_SUITE_P(Channels, RecordSimTest, ::testing::Values(false, true));

}  // namespace
