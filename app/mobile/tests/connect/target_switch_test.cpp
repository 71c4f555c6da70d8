// The pieces of a printer switch: the drain and clean-up of the old link, and the
// reachability check of a compatibility printer's raw print port.
#include "connect/connect_fixture.h"

#include "i18n/app_localization.h"

namespace {

QCoro::Task<bool> heldCommand(core::Completion gate) {
  co_await gate;
  co_return true;
}

class TargetSwitch : public PhoneConnectFixture {};

TEST_F(TargetSwitch, CommandsThatNeverDrainCancelTheSwitchAfterTwoTries) {
  core::Completion held;
  RunningTask<bool> command(dashboard->trackPrinterCommand(heldCommand(held), QStringLiteral("print")));
  RunningTask<bool> cleanup(dashboard->_cleanupConnectionsForTargetSwitch());
  clock().advance(25000);
  ASSERT_TRUE(runUntil([&] { return log.text().contains(QStringLiteral("重试")); }));
  clock().advance(24999);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(cleanup.done());
  clock().advance(1);
  ASSERT_TRUE(runUntil([&] { return cleanup.done(); }));
  EXPECT_FALSE(cleanup.take());
  EXPECT_EQ(log.text().count(QStringLiteral(
                "][ERROR] [Dashboard.activatePrinterForAction] SDK 命令第 1 次未排空（25s），重试")),
            1);
  EXPECT_EQ(log.text().count(QStringLiteral(
                "][ERROR] [Dashboard.activatePrinterForAction] SDK 命令未排空，取消切换并保留当前打印机")),
            1);
  // Nothing was closed: the cancelled switch keeps the current printer.
  EXPECT_EQ(log.text().count(QStringLiteral("所有连接已清理完成")), 0);
  held.complete();
  EXPECT_TRUE(command.take());

  RunningTask<bool> idle(dashboard->_cleanupConnectionsForTargetSwitch());
  ASSERT_TRUE(runUntil([&] { return idle.done(); }));
  EXPECT_TRUE(idle.take());
  EXPECT_EQ(log.text().count(QStringLiteral("所有连接已清理完成")), 1);
}

TEST_F(TargetSwitch, TheRawPortCheckAnswersWhetherPort9100Accepts) {
  const Entry printer = startPrinter(QStringLiteral("SN-C"));
  const QString ip = QString::fromStdString(printer["IP"].get<std::string>());
  RunningTask<bool> open(MobileDashboardController::_quickNetworkCheck(ip));
  EXPECT_TRUE(finishTask(open));
  QString error;
  ASSERT_TRUE(sims[0]->setRawPortOpen(false, &error)) << error.toStdString();
  testing_support::processEventsFor(3);
  RunningTask<bool> closed(MobileDashboardController::_quickNetworkCheck(ip));
  EXPECT_FALSE(finishTask(closed));
  RunningTask<bool> bad(MobileDashboardController::_quickNetworkCheck(QStringLiteral("not an address")));
  EXPECT_FALSE(finishTask(bad));
}

TEST_F(TargetSwitch, TheFailureMessageSaysWhetherThePreviousPrinterCameBack) {
  const Entry network{{"IP", "10.0.0.5"}};
  EXPECT_EQ(MobileDashboardController::_switchFailureMessage(network, true),
            i18n::tr(QStringLiteral("reconnectFail")));
  EXPECT_EQ(MobileDashboardController::_switchFailureMessage(network, false),
            i18n::tr(QStringLiteral("switchTargetAndPreviousUnavailable")));
}

}  // namespace
