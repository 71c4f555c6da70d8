#include "send/send_fixture.h"

#include "printer_sim/fault_settings.h"
#include "printer_sim/frame.h"
#include "transport/eth_rx_worker.h"

#include "link/sdk_func.h"

#include <QCryptographicHash>

namespace {

using printer_sim::Faults;

class LinkReplies : public SendFixture {};

QByteArray bytesOf(const SdkReplyValue &value) {
  QByteArray out;
  if (const auto *list = value.get<nlohmann::ordered_json>()) {
    for (const auto &b : *list) {
      out.append(char(b.get<int>()));
    }
  }
  return out;
}

// A maintenance answer that arrives in several reads is delivered whole: the file
// answer's header line and every byte it announces.
TEST_F(LinkReplies, MaintenanceAnswerSplitAcrossReadsArrivesWhole) {
  startPrinter(true);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  sim->faults().update([](Faults &f) {
    f.splitAt = {6, 30, -3};
    f.splitPauseMs = 20;
  });
  ASSERT_TRUE(finishTask(sdk_func::waitLastCmdFinish(5, QStringLiteral("version"))));
  ASSERT_TRUE(finishTask(sdk_func::sendData(QByteArrayLiteral("#OM>UF5,\"printerIdentify.json\"\r\n"))));
  Running<QByteArray> receiving(sdk_func::receiveData(sdk_func::CMDMAXLENGTH, 30000, true));
  // The printer's pauses between the pieces run on the test clock: move it on in
  // their steps once the request is in, never near the wait's own limit.
  qint64 moved = 0;
  ASSERT_TRUE(runUntil([&] {
    if (printerCommandCount(QStringLiteral("#OM>UF")) == 1 && moved < 2000) {
      clock.advance(20);
      moved += 20;
    }
    return receiving.done();
  }));
  EXPECT_EQ(receiving.take(), QByteArrayLiteral("done"));
  sdk_func::_releaseSdkCommandLock(true);

  const QByteArray reply = bytesOf(sdk_func::ethRet);
  ASSERT_TRUE(reply.startsWith("#OM>UF:5,")) << reply.left(40).toStdString();
  const qsizetype lineEnd = reply.indexOf('\n');
  const QList<QByteArray> fields = reply.mid(7, lineEnd - 7).split(',');
  ASSERT_GE(fields.size(), 3);
  const QByteArray content = reply.mid(lineEnd + 1);
  EXPECT_EQ(content.size(), fields[1].toLongLong());
  EXPECT_EQ(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex(), fields[2].toLower());
}

// A command whose text holds "deviceName" waits 6666 ms before it waits for its reply.
TEST_F(LinkReplies, DeviceNameCommandWaitsBeforeItsReplyWait) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  const QByteArray body =
      json_func::generateJsonCmd(QStringLiteral("setProperty"), {{"deviceName", "label-1"}}).toUtf8();
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("setProperty");
  Running<SdkReplyValue> sending(sdk_func::sendSdkDataPack(body, options));
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("setProperty")) == 1; }));
  // The frame is out; the command's next step is the pause on the clock.
  ASSERT_TRUE(runUntil([&] { return clock.nextDueMs() == clock.nowMs() + 6666; }));
  clock.advance(6665);
  runFor(5);
  EXPECT_FALSE(sending.done());
  EXPECT_TRUE(sdk_func::isSdkCommandRunning);
  clock.advance(1);
  const SdkReplyValue result = finishTask(sending);
  EXPECT_FALSE(result.isFalse()) << result.describe().toStdString();
}

// A reply that comes after its wait gave up is dropped: the next exchange takes
// only its own reply.
TEST_F(LinkReplies, LateReplyOfAnAbandonedExchangeIsNotTaken) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  sim->faults().update([](Faults &f) { f.delayMs = 4000; });
  ASSERT_TRUE(finishTask(sdk_func::waitLastCmdFinish(5, QStringLiteral("probe"))));
  ASSERT_TRUE(finishTask(sdk_func::sendData(sdk_func::qvscriptCheckCommand())));
  sdk_func::isQvscriptCommand = 1;
  Running<QByteArray> first(sdk_func::receiveData(sdk_func::CMDMAXLENGTH, 3000));
  ASSERT_TRUE(runUntil([&] { return printerCommandCount(QStringLiteral("#QVScript;check")) == 2; }));
  clock.advance(3000);
  EXPECT_EQ(finishTask(first), QByteArrayLiteral("nothing"));
  sdk_func::isQvscriptCommand = 0;
  sdk_func::_releaseSdkCommandLock(true);
  // The wait tore the socket down; the late answer has no session to land in.
  clock.advance(1000);
  runFor(10);
  EXPECT_FALSE(sdk_func::ethLock);
}

// A result the receive worker made for an exchange that has ended (an older epoch)
// is dropped even when its session is the live one: it changes neither the frame
// record nor the reply result. The same result of the current exchange does.
TEST_F(LinkReplies, StaleWorkerResultOnTheLiveSessionChangesNothing) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  int liveSession = -1;
  for (const auto &[id, entry] : transport_func::_ethSessions) {
    if (entry.socket == transport_func::activeDataSocket) {
      liveSession = id;
    }
  }
  ASSERT_GE(liveSession, 0);
  printer_sim::ReplyFrame frame;
  frame.header.pid = QByteArrayLiteral("QV4200001");
  frame.header.sid = QByteArray(3, '\x07');
  frame.header.seq = 0x01020304;
  frame.header.ack = 0x0A0B0C0D;
  frame.header.control = printer_sim::control::kConnectReply;
  EthRxResult result;
  result.sessionId = liveSession;
  result.bytes = printer_sim::encodeReply(frame);
  result.length = result.bytes.size();
  sdk_func::expectedReplyKind = 0;
  result.parse = sdk_func::parseSdkReplyPure(result.bytes, QString(), 0, 0);
  const int current = EthRxWorker::instance().epoch();

  const SdkDataPack recordBefore = globals::SDKmsg;
  sdk_func::ethRet = SdkReplyValue(qint64(4242));
  sdk_func::ethLock = false;
  result.epoch = current - 1;
  finishTask(transport_func::handleEthRxWorkerResult(result));
  EXPECT_TRUE(globals::SDKmsg == recordBefore);
  EXPECT_EQ(sdk_func::ethRet.describe(), SdkReplyValue(qint64(4242)).describe());
  EXPECT_FALSE(sdk_func::ethLock);

  result.epoch = current;
  finishTask(transport_func::handleEthRxWorkerResult(result));
  EXPECT_FALSE(globals::SDKmsg == recordBefore);
  EXPECT_NE(sdk_func::ethRet.describe(), SdkReplyValue(qint64(4242)).describe());
  EXPECT_TRUE(sdk_func::ethLock);
}

}  // namespace
