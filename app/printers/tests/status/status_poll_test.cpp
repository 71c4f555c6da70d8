/*
 * Drives the once-a-second USB status poll on a stopped clock. A test starts it with getStatus,
 * advances the time and compares what the scripted link was asked with what it was told. Reads
 * take their answers from statusCodes in order; with holdStatus set they stay open until release,
 * so a test can restart or close the holder while a read is in flight.
 */
#include "link/globals.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"

namespace {

class StatusPoll : public PrintersFixture {
 protected:
  StatusPoll() {
    globals::isConnected = true;
    globals::connectType = 0;
    globals::currentUsbPort = 3;
  }
};

TEST_F(StatusPoll, ReadsEverySecondAndReportsToTheListener) {
  link->statusCodes = {0, 7};
  holder->getStatus();
  EXPECT_TRUE(holder->isPolling());
  clock().advance(999);
  EXPECT_EQ(link->statusReads, 0);
  clock().advance(1);
  clock().advance(1000);
  EXPECT_EQ(link->statusReads, 2);
  // The codes arrive in script order. The text beside each is the ip argument of updateStatus, "0"
  // for these USB reads.
  EXPECT_EQ(link->statusReports, (QList<QPair<int, QString>>{{0, "0"}, {7, "0"}}));
  EXPECT_EQ(globals::polledUsbPort, 3);
}

TEST_F(StatusPoll, AnOlderPrinterGetsNoPoll) {
  globals::isOldPrinter = true;
  holder->getStatus(4);
  EXPECT_FALSE(holder->isPolling());
  clock().advance(5000);
  EXPECT_EQ(link->statusReads, 0);
}

TEST_F(StatusPoll, TicksYieldToForegroundWork) {
  holder->getStatus();
  // Each flag is up for one whole tick, so three ticks pass without a read while the poll itself
  // stays alive. The fourth tick, with all flags down, reads.
  for (bool *flag : {&globals::isConnecting, &globals::statusPollPaused, &holder->pollSuspended}) {
    *flag = true;
    clock().advance(1000);
    *flag = false;
  }
  EXPECT_EQ(link->statusReads, 0);
  EXPECT_TRUE(holder->isPolling());
  clock().advance(1000);
  EXPECT_EQ(link->statusReads, 1);
}

TEST_F(StatusPoll, AReadStartedBeforeARestartIsDropped) {
  link->holdStatus = true;
  link->statusCodes = {1};
  holder->getStatus();
  clock().advance(1000);
  ASSERT_TRUE(holder->pollInFlight());
  const int before = holder->pollGeneration();
  holder->getStatus(5);
  EXPECT_GT(holder->pollGeneration(), before);
  // Resuming the held read pops code 1, so the empty report list means the answer was dropped, not
  // that none came.
  link->release();
  EXPECT_TRUE(link->statusReports.isEmpty());
  EXPECT_FALSE(holder->pollInFlight());

  link->holdStatus = false;
  link->statusCodes = {2};
  clock().advance(1000);
  EXPECT_EQ(link->calls.last(), "status:5");
  EXPECT_EQ(link->statusReports, (QList<QPair<int, QString>>{{2, "0"}}));
  EXPECT_EQ(globals::polledUsbPort, 5);
}

TEST_F(StatusPoll, CloseDropsAReadInFlightAndStopsThePoll) {
  link->holdStatus = true;
  holder->getStatus();
  clock().advance(1000);
  holder->onClose();
  link->release();
  EXPECT_TRUE(link->statusReports.isEmpty());
  EXPECT_FALSE(holder->isPolling());
  clock().advance(3000);
  EXPECT_EQ(link->statusReads, 1);
}

TEST_F(StatusPoll, LostConnectionEndsThePollUntilTheNextStart) {
  // 3003 ends the poll after one read. The 0 behind it stays queued and answers the restarted
  // poll.
  link->statusCodes = {3003, 0};
  holder->getStatus();
  clock().advance(1000);
  EXPECT_FALSE(holder->isPolling());
  clock().advance(3000);
  EXPECT_EQ(link->statusReads, 1);
  holder->getStatus();
  clock().advance(1000);
  EXPECT_EQ(link->statusReads, 2);
}

TEST_F(StatusPoll, SwitchingToANetworkPrinterStopsThePollAtItsNextTick) {
  holder->getStatus();
  globals::connectType = 1;
  clock().advance(1000);
  EXPECT_FALSE(holder->isPolling());
  EXPECT_EQ(link->statusReads, 0);
}

TEST_F(StatusPoll, DrainWaitsForTheReadButAtMostThreeSeconds) {
  link->holdStatus = true;
  holder->getStatus();
  clock().advance(1000);
  bool drained = false;
  // The pointers are parameters because the coroutine frame keeps those; captures would die with
  // the temporary lambda while the drain is still suspended.
  auto drain = [](ConnectionStatusHolder *h, bool *done) -> QCoro::Task<> {
    co_await h->drainInFlightStatusPoll();
    *done = true;
  }(holder, &drained);
  // 2980 ms is just short of the limit, and the 20 ms below complete the 3000.
  clock().advance(2980);
  EXPECT_FALSE(drained);
  clock().advance(20);
  EXPECT_TRUE(drained);
  link->release();

  bool quick = false;
  auto idle = [](ConnectionStatusHolder *h, bool *done) -> QCoro::Task<> {
    co_await h->drainInFlightStatusPoll();
    *done = true;
  }(holder, &quick);
  EXPECT_TRUE(quick);
}

}  // namespace
