// Upgrades over USB against the simulated USB device: one buffer per package, the
// status byte followed until the printer has been upgrading and left it.
#include "upgrade_sim_fixture.h"

namespace {

class FirmwareUsbUpgrade : public FirmwareUpgradeSim {
 protected:
  // Expects the search to be finished as soon as it is started, without running the event loop or
  // moving the clock. Start exactly one USB printer first. With an empty list value(0) returns a
  // default row, which the ASSERT_TRUE(row) in each test stops on.
  PrinterRowRef usbRow(UpgradeFWController &c) {
    RunningTask<bool> search(c.searchPrinter_upgrade(0));
    EXPECT_TRUE(search.done());
    EXPECT_EQ(c.printersList.size(), 1);
    return c.printersList.value(0);
  }
};

TEST_F(FirmwareUsbUpgrade, PackagesGoThenTheStatusShowsTheUpgradeAndItsEnd) {
  const QString bsp = putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-USB"), true);
  const PrinterRowRef row = usbRow(c);
  ASSERT_TRUE(row);
  // Connect before the run: the history holds only what changes after this call.
  watchRow(row);
  runToEnd(c.runUpgradeQueue(
      {target(row->uid, QStringLiteral("nothing"), row->usbport, {item("Bsp", "1.2.3", "2.0")})}));
  // watchRow drops a status equal to the one before, so this is the order of changes, however many
  // notifications came. On failure the collected texts are printed.
  EXPECT_EQ(statuses, (QList<int>{2, 3, 1})) << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(row->progressInfo.isEmpty());
  // The printer keeps the package under a name without its version: QvSeriesBspV2.0.tar.bz2
  // arrives as QvSeriesBsp.tar.bz2. Comparing digests shows that the content came through
  // unchanged.
  EXPECT_EQ(md5Of(sim.state().file(5, QStringLiteral("QvSeriesBsp.tar.bz2"))->content),
            md5Of(fileBytes(bsp)));
  EXPECT_TRUE(sim.state().commands().contains(QStringLiteral("#OM>UP")));
  EXPECT_EQ(identityValue(sim, "bspVersion"), QStringLiteral("2.0"));
  // The row's text is empty again by now, so this message can only be found in the texts watchRow
  // collected on the way.
  EXPECT_TRUE(textSeen(QStringLiteral("\nUpgrade started; the printer is rebooting. Do not power off.")));
}

TEST_F(FirmwareUsbUpgrade, StatusThatNeverShowsTheUpgradeFailsAfterThirtySeconds) {
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-USB6"), true);
  // Set before the upgrade runs, so the status never shows the state that the run is waiting for.
  sim.faults().update([](auto &f) { f.usbNeverUpgrading = true; });
  const PrinterRowRef row = usbRow(c);
  ASSERT_TRUE(row);
  const qint64 start = log.clock().nowMs();
  runToEnd(c.runUpgradeQueue(
      {target(row->uid, QStringLiteral("nothing"), row->usbport, {item("Bsp", "1.2.3", "2.0")})}));
  // Measured on the test clock, which pumpUntil moves from timer to timer, so the thirty seconds
  // are not spent in real time. Only the lower bound is checked, as the last step may land later.
  EXPECT_GE(log.clock().nowMs() - start, 30000);
  EXPECT_EQ(row->upgradeStatus, -1);
  EXPECT_EQ(row->failPhase, QStringLiteral("usbPoll"));
  // The expected text stops before the returned value, so the test does not depend on which status
  // was read last.
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"printer never entered upgrade state (last ret=")));
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"component\":\"Bsp\"")));
}

TEST_F(FirmwareUsbUpgrade, UnreadableAcknowledgementIsToleratedAndTheNextPackageGoes) {
  putRealPackage(QStringLiteral("QvSeriesBspV2.0.tar.bz2"), QStringLiteral("2.0"));
  putRealPackage(QStringLiteral("QvSeriesOsV3.0.tar.bz2"), QStringLiteral("3.0"));
  UpgradeFWController &c = makeController();
  ASSERT_TRUE(finish(c.initFirmwarePackages()));
  printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-USBM"), true);
  // With the value 1 the spoilt answer falls on Bsp, the first of the two items, which leaves Os
  // to show that the queue went on.
  sim.faults().update([](auto &f) { f.df5MalformedPackage = 1; });
  const PrinterRowRef row = usbRow(c);
  ASSERT_TRUE(row);
  runToEnd(c.runUpgradeQueue({target(row->uid, QStringLiteral("nothing"), row->usbport,
                                     {item("Bsp", "1.2.3", "2.0"), item("Os", "2.0", "3.0")})}));
  EXPECT_EQ(row->upgradeStatus, 1);
  // The raw answer ends right after "result=", so there was no verdict to read. It is logged as
  // tolerated, while Os below is logged as accepted.
  EXPECT_TRUE(log.contains(QStringLiteral(
      "firmware packet tolerated by ackOptional: Bsp verdict=malformed raw=\"#OM>:result=\"")));
  EXPECT_TRUE(log.contains(QStringLiteral("firmware packet accepted: Os (")));
  EXPECT_TRUE(sim.state().file(5, QStringLiteral("QvSeriesOs.tar.bz2")).has_value());
  EXPECT_EQ(identityValue(sim, "osVersion"), QStringLiteral("3.0"));
}

}  // namespace
