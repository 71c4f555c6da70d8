#include "fake_qvmessage.h"
#include "testing/task_wait.h"

#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/usb_send_data.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until cond holds (worker answers arrive as queued events).
template <class Cond>
void spinUntil(Cond cond) {
  while (!cond()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
}

QByteArray frame57() {
  QByteArray frame(57, 'f');
  frame.replace(0, 4, "#UT>");
  frame[28] = frame[29] = frame[30] = frame[31] = 0;
  return frame;
}

class UsbIsolateWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setConsoleSink(nullptr);
    globals::messageDllPath = QStringLiteral("lib");
    globals::currentUsbPort = 1;
  }
  void TearDown() override {
    lib.release();
    sdk_func::setConsoleSink(stderr);
  }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  FakeLibraryScope scope;
  FakeQvMessage &lib = *scope.fake;
  UsbIsolateWorker front;
};

TEST_F(UsbIsolateWorkerTest, RequestsStartTheWorkerAndRunInOrder) {
  lib.queue(frame57());
  auto send = front.sendData(QByteArray("req"), 5);
  auto receive = front.receiveData(1000, 5000, 5);
  EXPECT_TRUE(finish(std::move(send)));
  EXPECT_EQ(finish(std::move(receive)), frame57());
  EXPECT_TRUE(front.isStarted());
  EXPECT_EQ(lib.calls(), (QStringList{"open 5", "send 3", "read 1024 5000", "close"}));
}

TEST_F(UsbIsolateWorkerTest, ReceiveSetsTheChannelFlagFromEveryWholeReply) {
  sdk_func::isAesChannel = true;
  lib.queue("0123");  // ten bytes or fewer: an empty reply on the plain channel
  EXPECT_TRUE(finish(front.receiveData(1000, 100)).isEmpty());
  EXPECT_FALSE(sdk_func::isAesChannel);
}

TEST_F(UsbIsolateWorkerTest, NonBytePayloadsMapToFalse) {
  EXPECT_EQ(finish(front.debugSendPayload(QVariant(QStringLiteral("exit")))),
            QVariant(QStringLiteral("shutdown")));
  EXPECT_EQ(finish(front.debugSendPayload(QVariant(12))), QVariant(false));
}

TEST_F(UsbIsolateWorkerTest, OverrunRespawnsTheWorkerAndAnswersQueuedRequestsWithTheirFallback) {
  lib.holdReads();
  bool aDone = false, bDone = false;
  QByteArray aResult, bResult;
  // The lambdas outlive their coroutines (the frames refer to their captures).
  auto runA = [&]() -> QCoro::Task<> {
    auto receiving = front.receiveData(1000, 1000, 1);
    aResult = co_await receiving;
    aDone = true;
  };
  auto runB = [&]() -> QCoro::Task<> {
    auto reading = front.readUsbData(1);
    bResult = co_await reading;
    bDone = true;
  };
  auto a = runA();
  auto b = runB();
  spinUntil([&] { return lib.isHeld() && clock.pendingCount() > 0; });  // A is inside the library
  // B has not been taken up: its budget has not started, so only A's timer waits.
  EXPECT_EQ(clock.pendingCount(), 1);
  clock.advance(UsbIsolateWorker::receiveBudgetFor(1000).count() - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(aDone);
  clock.advance(1);
  spinUntil([&] { return aDone && bDone; });
  EXPECT_EQ(aResult, QByteArray("nothing"));
  EXPECT_TRUE(bResult.isEmpty());
  EXPECT_EQ(front.generation(), 1u);

  // The fresh worker serves the next request while the old one is still stuck.
  spinUntil([&] { return front.isStarted(); });
  lib.release();
  EXPECT_TRUE(finish(front.sendData(QByteArray("after"), 1)));
}

TEST_F(UsbIsolateWorkerTest, BudgetsFollowTheRequestTimeOut) {
  EXPECT_EQ(UsbIsolateWorker::receiveBudgetFor(5000).count(), 35000);
  EXPECT_EQ(UsbIsolateWorker::receiveBudgetFor(0).count(), 30000);
  EXPECT_EQ(UsbIsolateWorker::sendBudget.count(), 25000);
}

}  // namespace
