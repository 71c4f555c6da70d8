#include "send/send_fixture.h"

#include "printer_sim/fault_settings.h"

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

}  // namespace
