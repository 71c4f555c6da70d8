// A large frame leaves in pieces, its digest last, computed while the rest travels.
// A tail that cannot be made leaves the printer with half a frame: the send fails
// and the link goes, so that the next command starts on a fresh connection.
#include "send_fixture.h"

#include "link/sdk_data_pack.h"
#include "link/sdk_func.h"

#include <QPromise>

namespace {

struct BadTailCase {
  const char *name;
  QByteArray tail;
};

class FramePiecesTest : public SendFixture, public ::testing::WithParamInterface<BadTailCase> {};

QFuture<QByteArray> finishedWith(const QByteArray &bytes) {
  QPromise<QByteArray> promise;
  QFuture<QByteArray> future = promise.future();
  promise.start();
  promise.addResult(bytes);
  promise.finish();
  return future;
}

TEST_P(FramePiecesTest, ATailThatCannotBeMadeFailsTheSendAndDropsTheLink) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  const QString ip = globals::currentIp;
  ASSERT_TRUE(globals::connectedTCPSockets.contains(ip));

  SdkDataPack record;
  record.control = sdk_func::PSHACK;
  const QByteArray data(1024, 'd');
  record.dataLen = sdk_func::intToList(data.size());
  record.data = data;
  transport_func::EthFramePieces frame;
  frame.leading = {record.plainHead(), data};
  frame.tail = finishedWith(GetParam().tail);
  frame.tailSize = 16;

  EXPECT_FALSE(finishTask(transport_func::sendFramePiecesToEth(frame, ip)));
  EXPECT_EQ(logCount(QStringLiteral("ERROR"),
                     QStringLiteral("[发送失败] ") + ip + QStringLiteral(": 帧尾未能生成")),
            1);
  EXPECT_FALSE(transport_func::isDataSocketConnected);
  EXPECT_FALSE(globals::connectedTCPSockets.contains(ip));
}

class FramePiecesLink : public SendFixture {};

// The digest, a frame's short last piece, is not held back until the printer has
// acknowledged the rest (with its delayed acknowledgement, 40 ms a command).
TEST_F(FramePiecesLink, TheDataLinkSendsShortPiecesWithoutDelay) {
  startPrinter(false);
  ASSERT_TRUE(finishTask(sdk_func::connectPrinterSdkPack()));
  ASSERT_TRUE(transport_func::activeDataSocket);
  EXPECT_EQ(transport_func::activeDataSocket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Send, FramePiecesTest,
                         ::testing::Values(BadTailCase{"Empty", QByteArray()},
                                           BadTailCase{"ShorterThanTold", QByteArray(15, 'x')}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
