// A printer that stops reading while a large command is on its way: the send waits
// for the bytes to leave within its flush time, then gives up and drops the link.
#include "send_fixture.h"

#include "printer_sim/fault_settings.h"

namespace {

class FlushTimeoutTest : public SendFixture {};

TEST_F(FlushTimeoutTest, APrinterThatStopsReadingEndsTheSendAndTheLink) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  // One byte per 100 ms: the system's buffers fill and stay full.
  sim->faults().update([](printer_sim::Faults &f) { f.slowReaderBytes = 1; });

  const QByteArray body(16 * 1024 * 1024, 'u');
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("bigCommand");
  Running<SdkReplyValue> running(sdk_func::sendSdkDataPack(body, options));
  // The frame is written and part of it cannot leave.
  ASSERT_TRUE(runUntil([] {
    return transport_func::activeDataSocket && transport_func::activeDataSocket->bytesToWrite() > 0;
  }));
  runFor(20);
  ASSERT_FALSE(running.done());

  // 16 MiB of frame give 256 + 10 s; a second less is not yet a time-out.
  const qint64 frameBytes = body.size() + 52;
  const qint64 limitSeconds = frameBytes / 65536 + 10;
  ASSERT_EQ(limitSeconds, 266);
  clock.advance(limitSeconds * 1000 - 1000);
  runFor(20);
  EXPECT_FALSE(running.done());
  clock.advance(1000);
  const SdkReplyValue result = finishTask(running);

  EXPECT_TRUE(result.isFalse());
  const QString ip = globals::currentIp;
  EXPECT_EQ(logCount(QStringLiteral("ERROR"), QStringLiteral("[发送失败] ") + ip +
                                                  QStringLiteral(": flush 超时(266s)，打印机停止读取")),
            1);
  EXPECT_EQ(
      logCount(QStringLiteral("ERROR"), QStringLiteral("[发送失败] bigCommand: Socket未建立或网络中断")), 1);
  EXPECT_FALSE(transport_func::isDataSocketConnected);
  EXPECT_FALSE(globals::connectedTCPSockets.contains(ip));
  EXPECT_FALSE(sdk_func::isSdkCommandRunning);  // the lock is free for the next command
}

}  // namespace
