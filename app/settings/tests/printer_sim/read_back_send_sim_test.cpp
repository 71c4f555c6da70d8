/*
 * Checks the settings controller's whole round trip with a simulated printer: read back, edit,
 * send, and read back again to verify. Edits collect in globals::setProperty and are counted in
 * changedSectionCount; a successful read-back or an acknowledged send clears both, while a failed
 * one leaves them. The simulator can be told to fail a command or to hold a bad value, which shows
 * what survives each failure. The polling pause and the sending flag must be released on failure
 * as well as on success.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"
#include "support/settings_fixture.h"

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;
using settings_test::SettingsControllerFixture;

// The settings controller against a simulated printer of its own, on both channels.
class SettingsSimTest : public CommandSimTest {
 protected:
  // The base comes first because the connection and the simulator are its own. TearDown() runs it
  // first too, so the controller outlives the connection.
  void SetUp() override {
    CommandSimTest::SetUp();
    fixture = std::make_unique<SettingsControllerFixture>();
    controller = fixture->controller;
    connectPrinter();
  }
  void TearDown() override {
    CommandSimTest::TearDown();
    fixture.reset();
  }
  // Counts how often the printer received a command, which shows whether a read-back was shared,
  // repeated or skipped.
  int commandCount(const QString &word) const { return int(sim->state().commands().count(word)); }

  std::unique_ptr<SettingsControllerFixture> fixture;
  settings::UtilityFunctionController *controller = nullptr;
};

TEST_P(SettingsSimTest, ReadBackFillsTheGeneralSectionsWithThePrintersValues) {
  EXPECT_TRUE(run(controller->retrieveFromPrinter()));
  EXPECT_EQ(globals::allProperty, sim->state().allProperty());
  EXPECT_EQ(globals::printerSeries, sim->state().persona().series);
  EXPECT_DOUBLE_EQ(controller->darkness, 10);
  EXPECT_DOUBLE_EQ(controller->printSpeed, 4);
  EXPECT_DOUBLE_EQ(controller->backFeedSpeed, 2);
  // Each button list has one true entry, at the position of the chosen option.
  EXPECT_EQ(controller->btns_PrintMode, (QList<bool>{false, true, false}));
  EXPECT_EQ(controller->btns_PrintDirection, (QList<bool>{true, false, false, false, false}));
  EXPECT_EQ(controller->sensorTypeItem, 2);
  EXPECT_EQ(controller->btns_Calibration, (QList<bool>{false, true, false}));
  EXPECT_EQ(controller->functionPermission, QList<bool>(33, true));
  EXPECT_EQ(controller->maxSpeed, GetParam() ? 14 : 18);  // 300 dpi and 203 dpi personas of series 0
  EXPECT_EQ(controller->changedSectionCount, 0);
  // Status polling must be running again once the read-back has ended.
  EXPECT_FALSE(globals::statusPollPaused);
}

TEST_P(SettingsSimTest, EditedValuesGoOutInOneBodyAndAreReadBack) {
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  controller->updateDarknessValue(12.5);
  controller->update_PrintSpeedValue(6);
  // Darkness and speed are separate sections, so two edits count as two.
  EXPECT_EQ(controller->changedSectionCount, 2);
  EXPECT_TRUE(run(controller->sendToPrinter(), 5000));
  const std::vector<ordered_json> bodies = sim->state().setPropertyLog();
  ASSERT_EQ(bodies.size(), 1u);
  // Compared as text to fix the form of the numbers too: the speed must go out as 6, since a
  // floating-point value would be written as 6.0.
  EXPECT_EQ(bodies[0].dump(), R"({"printDarkness":12.5,"printSpeed":6})");
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 12.5);
  EXPECT_EQ(sim->state().allProperty()["printSpeed"], 6);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  EXPECT_DOUBLE_EQ(controller->darkness, 12.5);
  EXPECT_DOUBLE_EQ(controller->printSpeed, 6);
  // One read-back is the test's own, the other is made by the send to verify what the printer
  // took.
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), 2);
  EXPECT_FALSE(controller->isSendingToPrinter);
}

TEST_P(SettingsSimTest, ASecondSendWhileOneRunsIsRefused) {
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  controller->updateDarknessValue(15);
  // The first send is held as a running task and not waited for, so the second call finds it still
  // in progress.
  RunningTask<bool> first(controller->sendToPrinter());
  EXPECT_FALSE(run(controller->sendToPrinter()));
  EXPECT_TRUE(logged(QStringLiteral("INFO"),
                     QStringLiteral("[sendToPrinter] ignored: previous send still in progress")));
  pumpUntil([&] { return first.done(); }, 5000);
  // The refused call must not disturb the first send, which still succeeds and is the only one to
  // reach the printer.
  EXPECT_TRUE(first.take());
  EXPECT_EQ(sim->state().setPropertyLog().size(), 1u);
}

TEST_P(SettingsSimTest, ReadBacksStartedTogetherShareOneRun) {
  RunningTask<bool> first(controller->retrieveFromPrinter());
  RunningTask<bool> second(controller->retrieveFromPrinter());
  // Both callers get a result of their own although the printer is asked only once.
  pumpUntil([&] { return first.done() && second.done(); });
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  EXPECT_EQ(commandCount(QStringLiteral("getAllProperty")), 1);
}

TEST_P(SettingsSimTest, AFailedSeriesQueryIsToleratedOnlyWithAnEarlierAnswer) {
  // The fault is used up by one query, so the read-back after it gets its answer and leaves a
  // series for later failures to fall back on.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  EXPECT_FALSE(run(controller->retrieveFromPrinter()));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"),
                     QStringLiteral("getInfo: getPrinterSeries failed and no cached series data")));
  EXPECT_FALSE(globals::statusPollPaused);

  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getPrinterSeries"] = {1, 500}; });
  // An edit that the next read-back has to drop. It counts as successful in spite of the failed
  // series query, so darkness returns from 3 to the printer's 10 and nothing stays pending.
  controller->updateDarknessValue(3);
  EXPECT_TRUE(run(controller->retrieveFromPrinter()));
  EXPECT_EQ(globals::printerSeries, sim->state().persona().series);
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_DOUBLE_EQ(controller->darkness, 10);
}

// A value of the wrong type anywhere in the answer fails the whole read-back: every
// section, every pending edit and the read-back maps stay as they were.
TEST_P(SettingsSimTest, AReadBackWithAMistypedValueChangesNothing) {
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  controller->updateDarknessValue(12);
  // Copies taken before the bad answer, to compare with afterwards.
  const ordered_json before = globals::allProperty;
  const QList<bool> printMode = controller->btns_PrintMode;
  const QList<bool> direction = controller->btns_PrintDirection;
  // The speed comes before the direction in the refill: it would be taken, then the
  // direction would stop the refill half-way.
  sim->state().setProperties({{"printSpeed", 6}, {"printDirection", "up"}});
  EXPECT_FALSE(run(controller->retrieveFromPrinter()));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"),
                     QStringLiteral("retrieveFromPrinter: the printer's settings hold a value")));
  // All blanks and line breaks are removed before the search, so wrapping in the log cannot split
  // the phrase; the expected text is therefore written without spaces.
  EXPECT_TRUE(logText()
                  .simplified()
                  .remove(QLatin1Char(' '))
                  .contains(QStringLiteral("allProperty.printDirectionisnotawholenumber")));
  EXPECT_EQ(globals::allProperty, before);
  // Still the old 4 and not the 6 from the answer: the good value ahead of the bad one was not
  // kept either.
  EXPECT_DOUBLE_EQ(controller->printSpeed, 4);
  EXPECT_DOUBLE_EQ(controller->darkness, 12);
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 12.0}}));
  EXPECT_EQ(controller->btns_PrintMode, printMode);
  EXPECT_EQ(controller->btns_PrintDirection, direction);
  EXPECT_FALSE(globals::statusPollPaused);

  // Only the direction is put right. The speed of 6 is still set on the printer from before, so
  // this read-back brings in both and drops the darkness edit.
  sim->state().setProperties({{"printDirection", 1}});
  EXPECT_TRUE(run(controller->retrieveFromPrinter()));
  EXPECT_DOUBLE_EQ(controller->printSpeed, 6);
  // Direction 1 sets the second button, as positions count from 0.
  EXPECT_EQ(controller->btns_PrintDirection, (QList<bool>{false, true, false, false, false}));
  EXPECT_EQ(controller->changedSectionCount, 0);
}

// A setting the printer sends far too long to keep is left out of the read-back map;
// the read-back fails as it does for a value of the wrong type, for a number and a text
// setting alike, and does not take the page's old value for the printer's. A value too
// long under a key no page reads is only left out.
TEST_P(SettingsSimTest, ASettingTooLongToKeepFailsTheReadBackAsAMistypedOneDoes) {
  // For the settings a page reads, the log must name the size as the reason, which tells this
  // failure apart from that of a mistyped value such as "1x".
  const std::string tooLong(65537, '7');
  const struct {
    const char *name;
    ordered_json answer;
    // The result expected from the read-back: only the key that no page reads lets it succeed.
    bool read;
    // Null where no error is expected; the log is then not looked at.
    const char *logged;
  } cases[] = {
      {"a mistyped darkness", {{"printDarkness", "1x"}}, false, "allProperty.printDarkness"},
      {"a darkness too long to keep",
       {{"printDarkness", tooLong}},
       false,
       "allProperty.printDarkness was too large to keep"},
      {"a device name too long to keep",
       {{"deviceName", tooLong}},
       false,
       "allProperty.deviceName was too large to keep"},
      {"an unknown value too long to keep", {{"aValueNoPageReads", tooLong}}, true, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim->state().setProperties({{"printDarkness", 10.0}, {"deviceName", "Printer"}});
    // Each case starts from a good read-back, so the controller holds old values that it could
    // wrongly pass off as the printer's.
    ASSERT_TRUE(run(controller->retrieveFromPrinter()));
    sim->state().setProperties(c.answer);
    EXPECT_EQ(run(controller->retrieveFromPrinter()), c.read);
    if (c.logged) {
      EXPECT_TRUE(logged(QStringLiteral("ERROR"),
                         QStringLiteral("retrieveFromPrinter: the printer's settings hold a value")));
      // (The log wraps its long lines.)
      EXPECT_TRUE(logText()
                      .simplified()
                      .remove(QLatin1Char(' '))
                      .contains(QString::fromLatin1(c.logged).remove(QLatin1Char(' '))))
          << c.logged;
    }
    // setProperties() changes only the keys it is given, so an overlong value would stay on the
    // printer and reach the next case if it were not overwritten here.
    sim->state().setProperties(
        {{"printDarkness", 10.0}, {"deviceName", "Printer"}, {"aValueNoPageReads", 1}});
  }
}

TEST_P(SettingsSimTest, ARefusedSendKeepsTheEdits) {
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  controller->updateDarknessValue(18);
  // The printer refuses the send itself, so its darkness stays at 10 and the 18 remains pending,
  // ready to be sent again.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["setProperty"] = {1, 500}; });
  EXPECT_FALSE(run(controller->sendToPrinter(), 5000));
  EXPECT_EQ(controller->changedSectionCount, 1);
  EXPECT_EQ(globals::setProperty, (ordered_json{{"printDarkness", 18.0}}));
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 10.0);
  EXPECT_FALSE(controller->isSendingToPrinter);
  EXPECT_FALSE(globals::statusPollPaused);
}

TEST_P(SettingsSimTest, AFailedVerificationStillReportsTheSend) {
  ASSERT_TRUE(run(controller->retrieveFromPrinter()));
  controller->updateDarknessValue(18);
  // Set after the first read-back, so it hits the one that follows the send.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["getAllProperty"] = {1, 500}; });
  // The result tells whether the printer took the settings, not whether they could be read again.
  EXPECT_TRUE(run(controller->sendToPrinter(), 20000));
  EXPECT_TRUE(
      logged(QStringLiteral("ERROR"), QStringLiteral("[sendToPrinter] settings applied but verification "
                                                     "retrieve failed; UI may show stale values")));
  EXPECT_EQ(sim->state().allProperty()["printDarkness"], 18.0);
  // The printer acknowledged the darkness: it counts as sent, not as an edit still to send.
  EXPECT_EQ(controller->changedSectionCount, 0);
  EXPECT_TRUE(globals::setProperty.empty());
  // This 18 is the edited value, since no read-back has confirmed it.
  EXPECT_DOUBLE_EQ(controller->darkness, 18);
}

INSTANTIATE_TEST_SUITE_P(Channels, SettingsSimTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
