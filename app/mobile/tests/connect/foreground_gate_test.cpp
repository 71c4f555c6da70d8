// The dashboard's gate before a foreground printer command, and the recovery of a
// channel that does not drain.
#include "connect/connect_fixture.h"
#include "link/current_mobile_printer.h"

namespace {

// Stays suspended until the test completes the gate, then yields true. The test, not the clock,
// decides when such a command ends.
QCoro::Task<bool> heldOpen(core::Completion gate) {
  co_await gate;
  co_return true;
}

class ForegroundGate : public PhoneConnectFixture {
 protected:
  // Counts log entries whose text starts with the given words right after the level and tag, so a
  // caller may leave off the tail, as with "target=". The words must follow the logged text
  // exactly, because a count of 0 also results when the wording differs.
  int gateLines(const QString &level, const QString &what) const {
    return int(log.text().count(QStringLiteral("][") + level +
                                QStringLiteral("] [Dashboard.mobileCommand] ") + what));
  }
};

TEST_F(ForegroundGate, AnIdleChannelPassesAtOnceSilentlyAndDropsOlderAncillaryWork) {
  int ran = 0;
  // Read before the gate is created, since the gate raises the generation by one. The old value
  // then serves as the outdated one below.
  const qint64 before = dashboard->commandActivity.generation;
  RunningTask<bool> gate(dashboard->prepareForPrinterCommand(QStringLiteral("open-settings")));
  ASSERT_TRUE(runUntil([&] { return gate.done(); }));
  EXPECT_TRUE(gate.take());
  EXPECT_EQ(dashboard->commandActivity.generation, before + 1);
  // Work planned with the generation of before the gate never starts.
  const core::Completion late =
      dashboard->commandActivity.scheduleAncillary(before, 100, [&]() -> QCoro::Task<> {
        ++ran;
        co_return;
      });
  // Refused work hands back a completion that is already done, so whoever waits on it is not left
  // hanging.
  EXPECT_TRUE(late.isDone());
  clock().advance(1000);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(gateLines(QStringLiteral("INFO"), QStringLiteral("前台操作等待移动端命令排空")), 0);
  EXPECT_EQ(gateLines(QStringLiteral("ERROR"), QStringLiteral("移动端命令排空超时")), 0);
}

TEST_F(ForegroundGate, ACommandHoldingTheWholeBudgetFailsTheGateWithItsLines) {
  core::Completion held;
  RunningTask<bool> command(dashboard->trackPrinterCommand(heldOpen(held), QStringLiteral("getAllProperty")));
  EXPECT_TRUE(dashboard->hasMobileCommandActivity());
  EXPECT_TRUE(dashboard->_isPrinterCommandChannelBusy());
  // The budget is 18000 ms: the gate is still open at 17999 and fails with the next millisecond.
  RunningTask<bool> gate(dashboard->prepareForPrinterCommand(QStringLiteral("print"), 18000));
  clock().advance(17999);
  EXPECT_FALSE(gate.done());
  clock().advance(1);
  ASSERT_TRUE(runUntil([&] { return gate.done(); }));
  EXPECT_FALSE(gate.take());
  EXPECT_EQ(gateLines(QStringLiteral("INFO"), QStringLiteral("登记移动端命令: getAllProperty, target=")), 1);
  EXPECT_EQ(gateLines(QStringLiteral("INFO"), QStringLiteral("前台操作等待移动端命令排空: print, target=")),
            1);
  EXPECT_EQ(gateLines(QStringLiteral("ERROR"), QStringLiteral("移动端命令排空超时: print, target=")), 1);
  // The command was never the gate's to end: it finishes for its caller.
  held.complete();
  EXPECT_TRUE(command.take());
  EXPECT_FALSE(dashboard->hasMobileCommandActivity());
}

TEST_F(ForegroundGate, TwoRecoveriesAtOnceRunOneAndLeaveTheLinkDown) {
  // The connected state the recovery has to undo: the flag, the printer's connectionState and the
  // active key, which matches the key passed to both recoveries.
  globals::isConnected = true;
  globals::setCurrentMobilePrinter({{"uid", "A"}, {"connectionState", "connected"}});
  dashboard->activeConnectionKey = QStringLiteral("1:uid:A");
  // A command still out keeps the first recovery draining while the second comes in.
  core::Completion held;
  RunningTask<bool> command(dashboard->trackPrinterCommand(heldOpen(held), QStringLiteral("getAllProperty")));
  RunningTask<bool> first(dashboard->_recoverStuckMobileCommandChannel(QStringLiteral("1:uid:A")));
  RunningTask<bool> second(dashboard->_recoverStuckMobileCommandChannel(QStringLiteral("1:uid:A")));
  EXPECT_FALSE(first.done());
  EXPECT_FALSE(second.done());
  held.complete();
  EXPECT_TRUE(command.take());
  ASSERT_TRUE(runUntil([&] { return first.done() && second.done(); }));
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  // Both calls return true, yet the line appears once: the second call joined the running recovery
  // instead of starting its own.
  EXPECT_EQ(
      gateLines(QStringLiteral("INFO"), QStringLiteral("前台等待超时，失效旧移动端会话后重连: 1:uid:A")), 1);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentMobilePrinter["connectionState"], "needs_reconnect");
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
  // The finished recovery must clear its slot, or the third call below would join an old result
  // instead of draining anew.
  EXPECT_FALSE(dashboard->stuckCommandRecovery.has_value());

  // A channel still busy 3 s after the sockets went: the recovery says so.
  core::Completion stuck;
  RunningTask<bool> hung(dashboard->trackPrinterCommand(heldOpen(stuck), QStringLiteral("print")));
  RunningTask<bool> third(dashboard->_recoverStuckMobileCommandChannel(QStringLiteral("1:uid:A")));
  clock().advance(3000);
  ASSERT_TRUE(runUntil([&] { return third.done(); }));
  // Only the recovery gives up at 3000 ms. The command itself goes on and still returns true once
  // released.
  EXPECT_FALSE(third.take());
  EXPECT_EQ(gateLines(QStringLiteral("ERROR"), QStringLiteral("旧会话失效后命令仍未排空: 1:uid:A")), 1);
  stuck.complete();
  EXPECT_TRUE(hung.take());
}

}  // namespace
