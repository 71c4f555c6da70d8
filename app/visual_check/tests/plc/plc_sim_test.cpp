// The PLC link beside a connected simulated printer: the heartbeat runs while the
// printer is connected, and a window alarm lands in its three registers.
#include "command/tests/files_sim/command_sim_fixture.h"
#include "core/memory_preferences.h"
#include "visual_check/plc_service.h"
#include "visual_check/tests/support/modbus_peer.h"
#include "visual_check/tests/support/plc_pump.h"

namespace {

// Joins the simulated printer of the base fixture with a PLC peer on the same manual clock. The
// service gets its address through the store and not by assignment, so it knows the peer once
// onInit has loaded the settings.
class PlcBesidePrinterTest : public command_sim::CommandSimTest {
 protected:
  // The base goes first, and the store is filled before any test calls onInit.
  void SetUp() override {
    CommandSimTest::SetUp();
    QString error;
    ASSERT_TRUE(peer.start(&error)) << error.toStdString();
    prefs.setBool(PlcService::SendEnabledKey, true);
    prefs.setString(PlcService::PlcIpKey, peer.address());
    prefs.setInt(PlcService::PlcPortKey, peer.port());
    connectPrinter();
  }
  void TearDown() override {
    // The heartbeat ends before its peer and the printer below it are taken down.
    service.stopHeartbeat();
    peer.stop();
    CommandSimTest::TearDown();
  }

  core::MemoryPreferences prefs;
  core::ScopedPreferences scopedPrefs{prefs};
  ModbusPeer peer{clock};
  PlcService service;
};

TEST_P(PlcBesidePrinterTest, TheHeartbeatAlternatesAndAWindowAlarmLandsInItsRegisters) {
  ASSERT_TRUE(globals::isConnected);
  const qint64 start = clock.nowMs();
  service.onInit();
  ASSERT_TRUE(service.heartbeatRunning());
  // No interval is stored, so the period is 5 s: beats set at 5 and 10 s, with a reset between
  // them at 7.5 s.
  plc_test::runClockTo(clock, start + 12000);
  QList<int> beats;
  for (const auto &request : peer.requests())
    if (request.address == PlcService::HeartbeatRegister)
      beats << request.values.value(0, -1);
  EXPECT_EQ(beats, (QList<int>{280, 0, 280}));
  EXPECT_EQ(peer.registerValue(48), 280);

  const int before = int(peer.requests().size());
  RunningTask<void> alarm(service.handlePeriodFail(30, 5));
  // The alarm's status goes out at 12.0 s, its parameters at 12.2 s and the beat's reset at 12.5
  // s, so 12.6 s covers them all.
  plc_test::runClockTo(clock, start + 12600);
  ASSERT_TRUE(alarm.done());
  QList<int> alarmRegisters;
  // The reset falls into the same window and is left out of the alarm's registers.
  for (const auto &request : peer.requests().mid(before))
    if (request.address != PlcService::HeartbeatRegister)
      alarmRegisters << request.address;
  EXPECT_EQ(alarmRegisters, (QList<int>{18, 19, 20}));
  EXPECT_EQ(peer.registerValue(18), 270);
  EXPECT_EQ(peer.registerValue(19), 30);
  EXPECT_EQ(peer.registerValue(20), 5);
  EXPECT_EQ(peer.registerValue(48), 0);  // the second beat's reset at 12.5 s
}

INSTANTIATE_TEST_SUITE_P(Channels, PlcBesidePrinterTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
