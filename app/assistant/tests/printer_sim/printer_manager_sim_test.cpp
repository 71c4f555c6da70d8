/*
 * Sends control commands to a simulated printer and checks the keys that arrived and the lines
 * that were logged. The fixture connects the printer before the test body runs; the body then runs
 * a task to its end and reads back the simulator's list of controls in order of arrival. Faults
 * and delays are set on the simulator under the name "control" before the command they should hit.
 * The suite runs twice, once for each value of the channel parameter.
 */
#include "../../../command/tests/files_sim/command_sim_fixture.h"

#include "assistant/printer_manager.h"
#include "assistant/printer_manager_ota.h"
#include "core/service_locator.h"
#include "mobile_settings/ota_control_port.h"

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

// The control commands against a simulated printer on loopback.
class PrinterManagerSim : public CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    connectPrinter();
  }
  std::vector<ordered_json> controls() const { return sim->state().controls(); }
};

TEST_P(PrinterManagerSim, CalibrationSendsItsOneKey) {
  EXPECT_TRUE(run(PrinterManager::calibrationMediaAndRfid()));
  ASSERT_EQ(controls().size(), 1u);
  EXPECT_EQ(controls().front(), (ordered_json{{"key", "calibrationMediaAndRfid"}}));
  EXPECT_TRUE(
      logged(QStringLiteral("INFO"), QStringLiteral("[PrinterManager] calibrationMediaAndRfid success")));
}

TEST_P(PrinterManagerSim, UpdateRunsOnlyAfterAGoodCheck) {
  EXPECT_TRUE(run(PrinterManager::otaUpdatePrinterNonQVScript(), 10000));
  ASSERT_EQ(controls().size(), 2u);
  EXPECT_EQ(controls()[0], (ordered_json{{"key", "checkOtaUpdates"}}));
  EXPECT_EQ(controls()[1], (ordered_json{{"key", "otaUpdatesNonQVScript"}}));
}

TEST_P(PrinterManagerSim, AFailedCheckStopsTheUpdate) {
  // Set before the first command, so the check itself fails: no key is recorded and the update is
  // never tried.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["control"] = {1, 500, 0}; });
  EXPECT_FALSE(run(PrinterManager::otaUpdatePrinterNonQVScript(), 10000));
  EXPECT_TRUE(controls().empty());
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[PrinterManager] checkOtaUpdates is failed")));
  EXPECT_FALSE(logText().contains(QStringLiteral("otaUpdatesNonQVScript")));
}

// The phone's over-the-air step reaches the printer through the registered port.
TEST_P(PrinterManagerSim, ThePhonesOtaPortSendsTheControlKeys) {
  auto &locator = core::ServiceLocator::instance();
  // Any port left from before goes first, so the one found below comes from
  // registerOtaControlPort.
  locator.remove<OtaControlPort>(QString(), true);
  printer_manager_ota::registerOtaControlPort();
  auto *port = locator.tryFind<OtaControlPort>();
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(run(port->otaUpdatePrinter(), 10000));
  ASSERT_EQ(controls().size(), 2u);
  EXPECT_EQ(controls()[1], (ordered_json{{"key", "otaUpdates"}}));
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["control"] = {1, 500, 0}; });
  EXPECT_FALSE(run(port->checkOtaUpdates(), 10000));
  // The locator is shared by the whole process, so the port must not outlive this test.
  locator.remove<OtaControlPort>(QString(), true);
}

TEST_P(PrinterManagerSim, AFailedSecondCommandIsAFailure) {
  // With 1 as the last number the first control command gets through and the second fails, so the
  // list holds only the check.
  sim->faults().update([](printer_sim::Faults &f) { f.commandFaults["control"] = {1, 500, 1}; });
  EXPECT_FALSE(run(PrinterManager::otaUpdatePrinter(), 10000));
  ASSERT_EQ(controls().size(), 1u);
  EXPECT_EQ(controls()[0], (ordered_json{{"key", "checkOtaUpdates"}}));
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[PrinterManager] otaUpdates is failed")));
}

TEST_P(PrinterManagerSim, NoReplyWithinAMinuteIsAFailure) {
  // The answer would come only after 70000 ms, so the task can end only by giving up: still
  // waiting at 59000, failed soon after.
  sim->faults().update([](printer_sim::Faults &f) { f.commandDelayMs["control"] = 70000; });
  RunningTask<bool> sending(PrinterManager::rfidReadNext());
  stepClockSettled(59000);
  EXPECT_FALSE(sending.done());
  pumpUntil([&] { return sending.done(); }, 2000);
  ASSERT_TRUE(sending.done());
  EXPECT_FALSE(sending.take());
  EXPECT_TRUE(logged(QStringLiteral("ERROR"), QStringLiteral("[PrinterManager] rfidReadNext is failed")));
}

INSTANTIATE_TEST_SUITE_P(Channels, PrinterManagerSim, ::testing::Values(false, true), [](const auto &info) {
  return info.param ? std::string("Encrypted") : std::string("Plain");
});

}  // namespace
