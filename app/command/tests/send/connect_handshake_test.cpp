#include "send/send_fixture.h"

#include "link/current_mobile_printer.h"
#include "link/sdk_func.h"
#include "printer_sim/fault_settings.h"
#include "transport/eth_rx_worker.h"

namespace {

using printer_sim::Faults;

class ConnectHandshake : public SendFixture {};

TEST_F(ConnectHandshake, TwoCallersForOnePrinterShareOneAttempt) {
  startPrinter(false);
  Running<bool> first(sdk_func::connectPrinterSdkPack());
  Running<bool> second(sdk_func::connectPrinterSdkPack());
  EXPECT_TRUE(finishTask(first));
  EXPECT_TRUE(finishTask(second));
  EXPECT_EQ(printerCommandCount(QStringLiteral("#QVScript;check")), 1);
  EXPECT_EQ(logCount(QStringLiteral("INFO"),
                     QStringLiteral("[connect] 加入进行中的握手 ") + sdk_func::_connectTargetKey()),
            1);
}

TEST_F(ConnectHandshake, UnansweredCheckFailsBeforeAnyRequestFrame) {
  startPrinter(false);
  sim->faults().update([](Faults &f) { f.noReply = 1; });
  const QByteArray firstCheck = sdk_func::qvscriptCheckCommand();
  Running<bool> connecting(sdk_func::connectPrinterSdkPack());
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("#QVScript;check")) == 1; }));
  runFor(3);
  clock.advance(3000);
  EXPECT_FALSE(finishTask(connecting));
  EXPECT_EQ(
      logCount(QStringLiteral("ERROR"), QStringLiteral("[QvscriptCheck失败] 接收响应: 未收到数据或超时")), 1);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[连接失败] QvscriptCheck: 打印机未响应")), 1);
  EXPECT_FALSE(globals::SDKmsg.isConnect);
  EXPECT_FALSE(sdk_func::isSdkConnecting);
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);
  EXPECT_FALSE(globals::isConnecting);
  // The sequence number grows only on success: the next check carries the same one.
  EXPECT_EQ(sdk_func::qvscriptCheckCommand(), firstCheck);
  EXPECT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_NE(sdk_func::qvscriptCheckCommand(), firstCheck);
}

// The network link: the receive path checks the answer and leaves "done"; a refused
// answer fails the check and the sequence number stays for the next one.
TEST_F(ConnectHandshake, ARejectedCheckAnswerKeepsTheSequenceNumber) {
  startPrinter(false);
  sim->faults().update([](Faults &f) { f.badCheckReplies = 1; });
  const qint64 before = sdk_func::qvscriptSeq;
  EXPECT_FALSE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_EQ(sdk_func::qvscriptSeq, before);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"),
                     QStringLiteral("[QvscriptCheck失败] 验证消息: 数据格式错误或校验失败")),
            1);
  EXPECT_FALSE(globals::SDKmsg.isConnect);
  EXPECT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_EQ(sdk_func::qvscriptSeq, before + 1);
}

// A close answer that does not match the session: the receive path refuses it, and
// the close reports false with the warning that names what came back.
TEST_F(ConnectHandshake, ARefusedCloseAnswerFailsTheCloseWithItsWarning) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  // The printer answers with its own sequence number, which no longer matches ours.
  globals::SDKmsg.ackNum = sdk_func::intToList(12345);
  EXPECT_FALSE(finishTask(sdk_func::closeSdkPack()));
  EXPECT_EQ(logCount(QStringLiteral("WARNING"), QStringLiteral("SDK关闭回复类型或结果无效")), 1)
      << logText().toStdString();
  EXPECT_FALSE(globals::connectedTCPSockets.contains(globals::currentIp));
}

// A command that holds the lock beyond 15 s: the connect gives up, and reports
// success only when the printer it already holds is the one asked for.
TEST_F(ConnectHandshake, BusyLockEndsTheWaitForTheSlot) {
  startPrinter(false);
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "printer held" : "other printer");
    globals::isConnected = held;
    globals::setCurrentMobilePrinter(held ? nlohmann::ordered_json{{"IP", globals::currentIp.toStdString()}}
                                          : nlohmann::ordered_json::object());
    ASSERT_TRUE(finishTask(sdk_func::waitLastCmdFinish(5, QStringLiteral("holder"))));
    sdk_func::currentSdkCommand = QStringLiteral("holder");
    Running<bool> connecting(sdk_func::connectPrinterSdkPack());
    clock.advance(14900);
    runFor(2);
    EXPECT_FALSE(connecting.done());
    clock.advance(200);
    EXPECT_EQ(finishTask(connecting), held);
    sdk_func::_releaseSdkCommandLock();
  }
  EXPECT_EQ(
      logCount(QStringLiteral("ERROR"),
               QStringLiteral("[连接等待超时] connectPrinterSdkPack: timeout=15000ms，当前命令: holder")),
      2);
  EXPECT_EQ(logCount(QStringLiteral("INFO"), QStringLiteral("[连接等待超时] 目标打印机未完成连接")), 1);
  EXPECT_EQ(logCount(QStringLiteral("INFO"), QStringLiteral("[连接等待超时] 保留当前打印机连接状态")), 1);
  EXPECT_EQ(printerCommandCount(QStringLiteral("#QVScript;check")), 0);
}

// Only a printer on the AES channel gets a status port; a failing one is tried
// again once, 3 s later, and the connect still succeeds.
TEST_F(ConnectHandshake, StatusPortOnlyOnTheAesChannelWithOneRetry) {
  static int calls = 0;
  calls = 0;
  transport_func::connectStatusPortHook = [](QString, std::uint64_t) -> QCoro::Task<bool> {
    ++calls;
    co_return false;
  };
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  clock.advance(3000);
  runFor(3);
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(finishTask(sdk_func::closeSdkPack()));
  sim->stop();

  startPrinter(true);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_EQ(calls, 1);
  const QString firstLine = QStringLiteral("状态上报端口(9000)连接失败：状态/心跳不可用，3秒后重试一次");
  const QString retryLine = QStringLiteral("状态上报端口(9000)重试仍失败，需手动重连");
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), firstLine), 1);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), retryLine), 0);
  clock.advance(2999);
  runFor(3);
  EXPECT_EQ(calls, 1);
  clock.advance(1);
  ASSERT_TRUE(runUntil([] { return calls == 2; }));
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), retryLine), 1);
}

TEST_F(ConnectHandshake, CloseWithTheDataSocketGoneFailsAndLeavesNoPoolEntry) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  // The printer goes away: its socket is dropped and it cannot be dialled again.
  sim->stop();
  transport_func::invalidateEthSocket(globals::currentIp);
  runFor(3);
  EXPECT_FALSE(finishTask(sdk_func::closeSdkPack()));
  EXPECT_FALSE(globals::connectedTCPSockets.contains(globals::currentIp));
}

TEST_F(ConnectHandshake, IdleWaitReturnsAtOnceWhenNothingRuns) {
  Running<bool> idle(sdk_func::waitForSdkCommandOrConnectionIdle(QStringLiteral("test"), 1000));
  ASSERT_TRUE(idle.done());
  EXPECT_TRUE(idle.take());

  sdk_func::isSdkConnecting = true;
  Running<bool> busy(sdk_func::waitForSdkCommandOrConnectionIdle(QStringLiteral("test"), 1000));
  clock.advance(1000);
  ASSERT_TRUE(busy.done());
  EXPECT_FALSE(busy.take());
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[等待SDK空闲超时] test: timeout=1000ms")), 1);
}

// The receive worker dies while a command waits: the wait ends, the session is
// made afresh with a new worker, and commands go on.
TEST_F(ConnectHandshake, WorkerDeathEndsTheWaitAndANewWorkerTakesOver) {
  startPrinter(true);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  sim->faults().update([](Faults &f) { f.delayMs = 1000; });
  const QByteArray body = json_func::generateJsonCmd(QStringLiteral("getAllInfo")).toUtf8();
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("getAllInfo");
  Running<SdkReplyValue> sending(sdk_func::sendSdkDataPack(body, options));
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("getAllInfo")) == 1; }));
  const int generation = EthRxWorker::instance().generation();
  sim->faults().update([](Faults &f) { f.delayMs = 0; });
  EthRxWorker::instance().debugKillWorker();
  EXPECT_TRUE(finishTask(sending).isFalse());
  EXPECT_EQ(EthRxWorker::instance().generation(), generation + 1);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"),
                     QStringLiteral(
                         "EthRxWorker 死亡: isolate 已退出（onExit）（已标记，下次使用时尝试一次重生）")),
            1);
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[命令未确认] getAllInfo: ")), 1);
  EXPECT_TRUE(EthRxWorker::instance().started());
  EXPECT_TRUE(finishTask(command(QStringLiteral("getAllInfo"))).isTrue());
}

}  // namespace

namespace {

// A printer that takes each frame only in the form the host's channel flag gives it:
// the connect request after the plain check answer, the ack and the commands after
// an encrypted answer, the close, and a handshake again on the open link.
class StrictPrinter : public SendFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(StrictPrinter, EveryFrameOfTheLinkFollowsTheChannelFlag) {
  const bool aes = GetParam();
  printer_sim::Persona persona = printer_sim::Persona::current(aes);
  persona.strictRequestForm = true;
  startPrinter(aes, persona);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  EXPECT_FALSE(finishTask(command(QStringLiteral("getAllInfo"))).isFalse());
  EXPECT_EQ(sdk_func::isAesChannel, aes);
  // A handshake on the open link, with the flag as the last reply left it.
  ASSERT_TRUE(finishTask(sdk_func::waitLastCmdFinish(5, QStringLiteral("rehandshake"))));
  EXPECT_TRUE(finishTask(sdk_func::_desktopConnect()));
  sdk_func::_releaseSdkCommandLock();
  EXPECT_FALSE(finishTask(command(QStringLiteral("getAllInfo"))).isFalse());
  EXPECT_TRUE(finishTask(sdk_func::closeSdkPack()));
  EXPECT_FALSE(logText().contains(QStringLiteral("strict:"))) << logText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Channels, StrictPrinter, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "Encrypted" : "Plain"); });

}  // namespace
