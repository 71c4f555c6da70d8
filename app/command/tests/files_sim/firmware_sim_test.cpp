/*
 * Runs the firmware commands against the simulated printer: reading its versions, updating from a
 * folder of packages, and being turned away while another command holds the SDK lock. The update
 * compares the version in each package's name with what the printer reports, sends what differs
 * and then applies it. The lock is global, so a test that takes it by hand must also release it.
 */
#include "command_sim_fixture.h"

#include "command/cmd_firmware.h"
#include "command/send_and_await.h"
#include "transport/heartbeat_pause.h"

namespace {

using command_sim::CommandSimTest;
using nlohmann::ordered_json;

class FirmwareSimTest : public CommandSimTest {
 protected:
  void SetUp() override {
    CommandSimTest::SetUp();
    connectPrinter();
  }
  void TearDown() override {
    // The printer restarts after applying firmware; there is no session to close.
    globals::isConnected = false;
    // With isConnected cleared, the base skips closeSdkPack() but still stops the simulator and
    // resets the globals.
    CommandSimTest::TearDown();
  }
  void writePackage(const QString &name, const QByteArray &bytes) {
    QFile f(_dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir _dir;
};

TEST_P(FirmwareSimTest, ReadsThePrinterVersions) {
  // Emptied after connecting, so a record left from an earlier step or test cannot pass for the
  // one read here.
  globals::version_record = ordered_json::object();
  // The version query runs under a command lock taken by its caller, so the test takes and
  // releases it itself.
  ASSERT_TRUE(run(sdk_func::waitLastCmdFinish(5, QStringLiteral("test"))));
  const bool read = run(sdk_func::getPrinterVersion());
  sdk_func::_releaseSdkCommandLock(true);
  EXPECT_TRUE(read);
  EXPECT_EQ(globals::version_record, sim->state().persona().identify);
}

TEST_P(FirmwareSimTest, SendsTheChangedPackageSkipsTheSameOneAndApplies) {
  const ordered_json identify = sim->state().persona().identify;
  const QString bspVersion = QString::fromStdString(identify.at("bspVersion").get<std::string>());
  QByteArray os(300000, Qt::Uninitialized);
  for (qsizetype i = 0; i < os.size(); ++i) {
    // The shifted term changes the pattern every 512 bytes: index 0 gives 0, index 512 gives 1.
    // Neighbouring blocks that were swapped or repeated would therefore show.
    os[i] = char((i * 7) ^ (i >> 9));
  }
  // Carries the very version the printer reports, so this package must be skipped.
  writePackage(QStringLiteral("BspPackageV") + bspVersion + QStringLiteral(".tar.bz2"), "same bsp");
  writePackage(QStringLiteral("OsPackageV9.9.tar.bz2"), os);
  writePackage(QStringLiteral("readme.txt"), "not a package");

  EXPECT_TRUE(run(sdk_func::updatePrinterVersion(_dir.path())));
  // The printer stores the package under a name without its version.
  const auto sent = sim->state().file(5, QStringLiteral("OsPackageV.tar.bz2"));
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->content == os);
  EXPECT_FALSE(sim->state().file(5, QStringLiteral("BspPackageV.tar.bz2")));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("OsPackageV9.9.tar.bz2 download success!")));
  EXPECT_TRUE(logged(QStringLiteral("INFO"), QStringLiteral("Update finished!")));
  EXPECT_EQ(sim->state().commands().count(QStringLiteral("#OM>DF")), 1);
  EXPECT_TRUE(sim->state().commands().contains(QStringLiteral("#OM>UP")));
  // A finished update must leave neither the command lock held nor the heartbeat paused.
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  EXPECT_TRUE(transport_func::heartBeatPausedIp.isEmpty());
}

TEST_P(FirmwareSimTest, BusyLockEndsTheUpdateWithoutSending) {
  writePackage(QStringLiteral("OsPackageV9.9.tar.bz2"), "pkg");
  ASSERT_TRUE(run(sdk_func::waitLastCmdFinish(5, QStringLiteral("holder"))));
  // Taken once the lock is held, so any command the refused update sent would make the lists
  // differ.
  const QStringList before = sim->state().commands();
  EXPECT_FALSE(run(sdk_func::updatePrinterVersion(_dir.path())));
  EXPECT_EQ(sim->state().commands(), before);
  sdk_func::_releaseSdkCommandLock(true);
}

INSTANTIATE_TEST_SUITE_P(Channels, FirmwareSimTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "encrypted" : "plain"; });

}  // namespace
