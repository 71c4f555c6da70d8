#include "send/send_fixture.h"

#include "printer_sim/fault_settings.h"

namespace {

using printer_sim::Faults;

class SendAndAwait : public SendFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void connectPrinter() {
    startPrinter(GetParam());
    ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  }
};

// Connect, identity check, one command and its reply, close.
TEST_P(SendAndAwait, ConnectCommandAndClose) {
  startPrinter(GetParam());
  const qint64 seqBefore = sdk_func::qvscriptSeq;
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_TRUE(globals::SDKmsg.isConnect);
  EXPECT_EQ(sdk_func::qvscriptSeq, seqBefore + 1);
  EXPECT_FALSE(sdk_func::isSdkConnecting);
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_EQ(sdk_func::isAesChannel, GetParam());
  EXPECT_EQ(printerCommandCount(QStringLiteral("#QVScript;check")), 1);
  EXPECT_EQ(sdk_func::expectedReplyKind, 0);

  const SdkReplyValue info = finishTask(command(QStringLiteral("getAllInfo")));
  // The device information lands in the global state; the command yields true.
  globals::allInfo = nlohmann::ordered_json::object();
  const SdkReplyValue again = finishTask(command(QStringLiteral("getAllInfo")));
  ASSERT_TRUE(again.isTrue()) << again.describe().toStdString();
  EXPECT_FALSE(globals::allInfo.empty());
  EXPECT_TRUE(info.isTrue());
  EXPECT_EQ(printerCommandCount(QStringLiteral("getAllInfo")), 2);
  EXPECT_EQ(sdk_func::expectedReplyKind, 1);
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  EXPECT_TRUE(sdk_func::currentSdkCommand.isEmpty());

  ASSERT_TRUE(finishTask(sdk_func::closeSdkPack()));
  EXPECT_FALSE(globals::connectedTCPSockets.contains(globals::currentIp));
}

// The printer asks for the frame again (0x28) or says the identifiers are out of
// step (0x20): either way at most three resends follow the first send.
struct ResendCase {
  const char *name;
  std::function<void(Faults &)> fault;
  bool succeeds;
};

TEST_P(SendAndAwait, AtMostThreeResendsForEitherAskingCode) {
  connectPrinter();
  const ResendCase cases[] = {
      {"resend x3", [](Faults &f) { f.resendRequests = 3; }, true},
      {"resend x4", [](Faults &f) { f.resendRequests = 4; }, false},
      {"out of step x3", [](Faults &f) { f.outOfStep = 3; }, true},
      {"out of step x4", [](Faults &f) { f.outOfStep = 4; }, false},
  };
  int carriedOut = 0;
  for (const ResendCase &c : cases) {
    SCOPED_TRACE(c.name);
    sim->faults().update(c.fault);
    const SdkReplyValue info = finishTask(command(QStringLiteral("getAllInfo")));
    if (c.succeeds) {
      EXPECT_TRUE(info.isTrue()) << info.describe().toStdString();
      ++carriedOut;
    } else {
      EXPECT_TRUE(info.isFalse()) << info.describe().toStdString();
    }
    // Every asking answer was used up: the fourth one ended the command.
    EXPECT_EQ(sim->faults().get().resendRequests, 0);
    EXPECT_EQ(sim->faults().get().outOfStep, 0);
    EXPECT_EQ(printerCommandCount(QStringLiteral("getAllInfo")), carriedOut);
    EXPECT_EQ(sdk_func::resendCount, 0);
    EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  }
}

// No reply in time: the session is made afresh and the command is reported
// unconfirmed (the printer did carry it out).
TEST_P(SendAndAwait, NoReplyReestablishesTheSession) {
  connectPrinter();
  const int checksBefore = printerCommandCount(QStringLiteral("#QVScript;check"));
  sim->faults().update([](Faults &f) { f.noReply = 1; });
  Running<SdkReplyValue> sending(command(QStringLiteral("getAllInfo")));
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("getAllInfo")) == 1; }));
  runFor(3);
  EXPECT_FALSE(sending.done());
  clock.advance(5000);
  const SdkReplyValue result = finishTask(sending);
  EXPECT_TRUE(result.isFalse());
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[未收到回复] getAllInfo: 打印机未响应或超时")),
            1);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"),
                     QStringLiteral(
                         "[命令未确认] getAllInfo: 已发送但未收到应答，SDK已重连——打印机可能已执行该命令")),
            1);
  EXPECT_EQ(printerCommandCount(QStringLiteral("#QVScript;check")), checksBefore + 1);
  EXPECT_TRUE(transport_func::isDataSocketConnected);
  // The new session carries commands.
  EXPECT_TRUE(finishTask(command(QStringLiteral("getAllInfo"))).isTrue());
}

// A reply that stops after its first bytes: 15 s of silence end the wait long
// before its time-out.
TEST_P(SendAndAwait, StallAfterTheFirstBytesEndsTheWait) {
  connectPrinter();
  sim->faults().update([](Faults &f) { f.stallAfterBytes = 40; });
  sdk_func::SendOptions options;
  options.timeout = 120000;
  Running<SdkReplyValue> sending(command(QStringLiteral("getAllInfo"), options));
  ASSERT_TRUE(runUntil([] { return transport_func::replyFirstByteAt.has_value(); }));
  clock.advance(14000);
  runFor(3);
  EXPECT_FALSE(sending.done());
  clock.advance(1100);
  const SdkReplyValue result = finishTask(sending);
  EXPECT_TRUE(result.isFalse());
  EXPECT_EQ(logCount(QStringLiteral("ERROR"),
                     QStringLiteral("[接收静默] 首字节后 15000ms 无后续数据，判定连接中途已死")),
            1);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[接收超时] ")), 0);
}

// A second command while the first waits for its reply fails after one lock round.
TEST_P(SendAndAwait, SecondConcurrentCommandTimesOutOnTheLock) {
  connectPrinter();
  sim->faults().update([](Faults &f) { f.delayMs = 1000; });
  Running<SdkReplyValue> first(command(QStringLiteral("getAllInfo")));
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("getAllInfo")) == 1; }));
  sim->sync();  // the printer has put its delayed answer on the clock
  Running<SdkReplyValue> second(command(QStringLiteral("getAllProperty")));
  // The clock moves only once the second command waits for the lock.
  ASSERT_TRUE(runUntil([] { return sdk_func::_cmdLockWaiterCount() == 1; }));
  EXPECT_FALSE(second.done());
  clock.advance(100);
  EXPECT_TRUE(finishTask(second).isFalse());
  EXPECT_EQ(
      logCount(QStringLiteral("ERROR"),
               QStringLiteral("[等待超时] getAllProperty: 5ms - 上一个命令未完成，当前命令: getAllInfo")),
      1);
  EXPECT_FALSE(first.done());
  clock.advance(900);
  EXPECT_TRUE(finishTask(first).isTrue());
  EXPECT_EQ(printerCommandCount(QStringLiteral("getAllProperty")), 0);
}

// A release by a holder whose lock generation is stale leaves the newer holder's lock.
TEST_P(SendAndAwait, StaleReleaseKeepsTheNewerHoldersLock) {
  connectPrinter();
  sim->faults().update([](Faults &f) { f.delayMs = 1000; });
  Running<SdkReplyValue> first(command(QStringLiteral("getAllInfo")));
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("getAllInfo")) == 1; }));
  sim->sync();  // the printer has put its delayed answer on the clock
  // Someone frees the lock under the waiting command and a newer holder takes it.
  sdk_func::_releaseSdkCommandLock();
  ASSERT_TRUE(finishTask(sdk_func::waitLastCmdFinish(5, QStringLiteral("newer"))));
  sdk_func::currentSdkCommand = QStringLiteral("newer");
  clock.advance(1000);
  EXPECT_TRUE(finishTask(first).isTrue());
  EXPECT_TRUE(sdk_func::isSdkCommandRunning);
  EXPECT_EQ(sdk_func::currentSdkCommand, QStringLiteral("newer"));
  sdk_func::_releaseSdkCommandLock();
}

INSTANTIATE_TEST_SUITE_P(Channels, SendAndAwait, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "aes" : "plain"; });

TEST(ReplyBudget, GrowsWithTheFrameUpToFifteenMinutes) {
  struct Case {
    qint64 frameLength;
    double timeout;
    qint64 budget;
  };
  for (const Case &c : {Case{6000, 5000, 5000}, Case{1200000, 5000, 100000}, Case{20000000, 5000, 900000},
                        Case{6000, 30000.5, 30000}, Case{0, 5000, 5000}}) {
    EXPECT_EQ(sdk_func::replyBudgetMs(c.frameLength, c.timeout), c.budget) << c.frameLength;
  }
}

// The word counts wherever it lies in the command's bytes: behind the body's zero byte,
// at the very end of a large upload, not when cut short or written otherwise.
TEST(HoldsDeviceName, FindsTheWordAnywhereInTheBytes) {
  const QByteArray large(3 * 1024 * 1024 + 7, 'd');
  struct Case {
    const char *what;
    QByteArray bytes;
    bool holds;
  };
  const Case cases[] = {
      {"empty", QByteArray(), false},
      {"the word alone", QByteArrayLiteral("deviceName"), true},
      {"in a body", QByteArrayLiteral("{\"deviceName\":\"x\"}"), true},
      {"behind a zero byte", QByteArrayLiteral("{}\0\0deviceName"), true},
      {"cut short at the end", QByteArrayLiteral("{}\0deviceNam"), false},
      {"another case", QByteArrayLiteral("devicename DEVICENAME"), false},
      {"last bytes of a large upload", large + QByteArrayLiteral("\0deviceName"), true},
      {"near misses all through", QByteArray("deviceNam\0").repeated(300000), false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sdk_func::holdsDeviceName(c.bytes), c.holds) << c.what;
  }
}

TEST(ExpectedVisualRetCmd, OnlyVisualCommandsMustBeNamed) {
  EXPECT_EQ(sdk_func::_expectedVisualRetCmd(QStringLiteral("getLabelPic")), QStringLiteral("getLabelPic"));
  EXPECT_EQ(sdk_func::_expectedVisualRetCmd(QStringLiteral("sendTargetInfo")),
            QStringLiteral("sendTargetInfo"));
  EXPECT_TRUE(sdk_func::_expectedVisualRetCmd(QStringLiteral("getAllInfo")).isEmpty());
}

class SendFailures : public SendFixture {};

// A transport that throws something other than a std::exception: the send reports
// false with a log line and leaves the lock free, the exception never reaches the caller.
TEST_F(SendFailures, AnyExceptionOfTheTransportIsFalseAndALogLine) {
  const auto previous = sdk_func::usbSendData;
  sdk_func::usbSendData = [](QByteArray) -> QCoro::Task<bool> {
    throw 42;
    co_return true;
  };
  globals::connectType = 0;
  SdkReplyValue result;
  EXPECT_NO_THROW(result = finishTask(command(QStringLiteral("getAllInfo"))));
  EXPECT_TRUE(result.isFalse());
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[发送异常] getAllInfo: unknown error")), 1)
      << logText().toStdString();
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  sdk_func::usbSendData = previous;
}

}  // namespace
