// The status stream cut by the network at any point: a printer of our own on the
// status port writes reports split over writes and joined in one write.
#include "status_test_support.h"

#include "link/aes.h"
#include "link/globals.h"
#include "transport/eth_sessions.h"
#include "transport/status_port.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using namespace transport_func;
using status_test::pumpUntil;
using status_test::runTask;

// Holds the server end of the status connection in peer. Members are destroyed in reverse order of
// declaration, so installed takes the listener out before listener itself goes, and scoped ends
// before the clock it refers to.
class StatusStream : public ::testing::Test {
 protected:
  void SetUp() override {
    const QHostAddress address = printer_sim::pickLoopbackAddress();
    ASSERT_TRUE(server.listen(address, kStatusPort)) << server.errorString().toStdString();
    // peer stays null until the event loop delivers newConnection, so a test must pump until it is
    // set before calling write(), which dereferences it.
    QObject::connect(&server, &QTcpServer::newConnection, [this] { peer = server.nextPendingConnection(); });
    ip = address.toString();
    globals::connectType = 1;
    globals::currentIp = ip;
  }
  void TearDown() override {
    resetStatusPortForTest();
    resetEthSessionsForTest();
    pump([] { return false; }, 3);
    globals::currentIp.clear();
  }

  // A condition that is never true makes this run its full number of rounds, which gives pending
  // socket events time to arrive. The 0 is the clock step per round, so pumping alone makes no
  // leftover bytes stale.
  bool pump(const std::function<bool()> &done, int rounds = 200) {
    return pumpUntil(clock, nullptr, done, 0, rounds);
  }
  void write(const QByteArray &bytes) {
    peer->write(bytes);
    peer->flush();
  }

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  status_test::ChannelKey key;
  status_test::LogFolder log;
  status_test::RecordingListener listener;
  status_test::ScopedListener installed{listener};
  QTcpServer server;
  QPointer<QTcpSocket> peer;
  QString ip;
};

TEST_F(StatusStream, SplitAndJoinedReportsAreReassembled) {
  ASSERT_TRUE(runTask(clock, nullptr, connectStatusPort()).value_or(false));
  ASSERT_TRUE(pump([&] { return peer != nullptr; }));
  // Connecting may already have reached the listener. The whole list is compared at the end, so it
  // has to start empty here.
  listener.calls.clear();

  // The values after the type are code, head state, error code, host and message:
  // 2,1,1001,printer-7 becomes statusEx 2 with headOpen=1, errorCode=1001 and host=printer-7.
  const QByteArray first = aes::encryptAes("req;error;2,1,1001,printer-7,Paper jam near the cutter");
  const QByteArray second = aes::encryptAes("req;status;3");
  const QByteArray third = aes::encryptAes("req;frameImage;9");
  // The first report cut inside a block; its tail arrives joined with two more.
  write(first.left(37));
  pump([] { return false; }, 10);
  EXPECT_TRUE(listener.calls.isEmpty());
  write(first.mid(37) + second + third.left(5));
  ASSERT_TRUE(pump([&] { return listener.calls.size() >= 2; }));
  write(third.mid(5));
  ASSERT_TRUE(pump([&] { return listener.calls.size() >= 3; }));
  EXPECT_EQ(listener.calls,
            (QStringList{"statusEx 2 ip=" + ip +
                             " headOpen=1 errorCode=1001 host=printer-7 msg=Paper jam near the cutter",
                         "statusEx 3 ip=" + ip + " headOpen=0 errorCode=0 host= msg=", "frames 9"}));
}

TEST_F(StatusStream, GarbageBeforeAReportIsDroppedOnceStale) {
  ASSERT_TRUE(runTask(clock, nullptr, connectStatusPort()).value_or(false));
  ASSERT_TRUE(pump([&] { return peer != nullptr; }));
  write(QByteArray(20, '\x33'));
  pump([] { return false; }, 10);
  // Moves the manual clock past the stale limit without waiting, so the 20 leftover bytes are
  // dropped instead of being read as the start of the next report.
  clock.advance(3001);
  write(aes::encryptAes("req;status;1"));
  ASSERT_TRUE(pump([&] { return listener.countStartingWith("statusEx 1") == 1; }));
  EXPECT_EQ(log.count(QStringLiteral("[status端口] 残留20B超时未成帧，复位")), 1);
}

TEST_F(StatusStream, ChunksOfAConnectionNoLongerListedAreIgnored) {
  ASSERT_TRUE(runTask(clock, nullptr, connectStatusPort()).value_or(false));
  ASSERT_TRUE(pump([&] { return peer != nullptr; }));
  // Listed under another address, the session is not this connection's any more.
  ConnectedPrinterList[0].ip = QStringLiteral("10.9.9.9");
  write(aes::encryptAes("req;status;6"));
  pump([] { return false; }, 20);
  // The zero count has meaning because the 20 rounds before it gave the bytes time to arrive.
  EXPECT_EQ(listener.countStartingWith("statusEx"), 0);
}

}  // namespace
