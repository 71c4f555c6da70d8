// A bounded reply against a peer that sends without pause: however the body is framed
// and whether or not it ends, the transfer stops within buffers of the cap, also while
// the interface thread does not run; an answer of exactly the cap arrives whole.
#include "http_read/bounded_reply.h"

#include "core/manual_clock.h"
#include "testing/flooded_reader.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace {

using testing_support::HttpFloodPeer;
using Framing = HttpFloodPeer::Framing;

// How far past its cap a bounded reader lets the peer get.
const qint64 kMargin = testing_support::floodMargin();
constexpr qint64 kCap = 16 * 1024 * 1024;
// A deadline the standing test clock never reaches.
const http_read::Deadline kStill = http_read::Deadline::within(60000);

struct FloodCase {
  const char *name;
  HttpFloodPeer::Answer answer;
};

void PrintTo(const FloodCase &c, std::ostream *os) {
  *os << c.name;
}

class BoundedReplyAgainstAFlood : public ::testing::TestWithParam<FloodCase> {
 protected:
  core::ManualClock clock;  // stands still: only the cap can end these reads
  core::ScopedClock scoped{clock};
  const QHostAddress address = testing_support::ownFloodAddress();
  QNetworkAccessManager client;
};

TEST_P(BoundedReplyAgainstAFlood, StopsTheTransferWithinBuffersOfTheCap) {
  HttpFloodPeer peer(address, GetParam().answer);
  ASSERT_NE(peer.port(), 0);
  const QUrl url(QStringLiteral("http://%1:%2/flood").arg(address.toString()).arg(peer.port()));
  std::unique_ptr<http_read::BoundedReply> reply = http_read::get(client, QNetworkRequest(url), kCap, kStill);
  RunningTask<http_read::WholeBody> task(http_read::readWhole(*reply));
  const auto run = testing_support::runAgainstFlood(
      peer, [&] { return task.done(); }, kCap + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled
                                     << " bytes while the interface thread slept";
  ASSERT_TRUE(run.done) << "the peer sent " << peer.bodyBytesSent() << " bytes and the read goes on";
  const http_read::WholeBody whole = task.take();
  EXPECT_TRUE(whole.tooLarge);
  EXPECT_FALSE(whole.timedOut);
  EXPECT_TRUE(whole.body.isEmpty());
  EXPECT_EQ(reply->taken(), kCap + 1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return peer.connectionsEnded() == 1; }, 5000));
  EXPECT_LT(peer.bodyBytesSent(), kCap + kMargin);
}

INSTANTIATE_TEST_SUITE_P(
    Floods, BoundedReplyAgainstAFlood,
    ::testing::Values(FloodCase{"EndlessChunks", {Framing::Chunked, std::nullopt}},
                      FloodCase{"EndlessUntilClose", {Framing::UntilClose, std::nullopt}},
                      FloodCase{"ChunksFarPastTheCap", {Framing::Chunked, 64 * kCap}},
                      FloodCase{"AnnouncedLengthFarPastTheCap", {Framing::ContentLength, 64 * kCap}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BoundedReply, AnAnswerOfExactlyTheCapArrivesWholeAndOneByteMoreIsRefused) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  const QHostAddress address = testing_support::ownFloodAddress();
  constexpr qint64 cap = 1024 * 1024;
  for (const Framing framing : {Framing::Chunked, Framing::UntilClose, Framing::ContentLength}) {
    for (const qint64 size : {cap, cap + 1}) {
      HttpFloodPeer peer(address, {framing, size});
      ASSERT_NE(peer.port(), 0);
      QNetworkAccessManager client;
      const QUrl url(QStringLiteral("http://%1:%2/").arg(address.toString()).arg(peer.port()));
      std::unique_ptr<http_read::BoundedReply> reply =
          http_read::get(client, QNetworkRequest(url), cap, kStill);
      RunningTask<http_read::WholeBody> task(http_read::readWhole(*reply));
      ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 20000));
      const http_read::WholeBody whole = task.take();
      EXPECT_EQ(whole.tooLarge, size > cap) << int(framing) << " " << size;
      EXPECT_EQ(whole.body.size(), size > cap ? 0 : cap) << int(framing);
    }
  }
}

// Pieces taken one by one (as the streaming readers do) stop at the cap as well: every
// byte up to it is handed out, whether or not the pieces end on it (also from a piece
// that reaches past it), and the byte past it gives nothing and stops the transfer.
TEST(BoundedReply, PiecesTakenOneByOneStopAtTheCap) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  const QHostAddress address = testing_support::ownFloodAddress();
  struct Case {
    const char *name;
    qint64 cap;
  };
  const Case cases[] = {
      {"pieces that end on the cap", 300 * 1024},
      {"a piece that reaches past the cap", 1000},
      {"a cap inside a later piece", 300 * 1024 + 7},
  };
  for (const Case &c : cases) {
    for (const qint64 pieceBytes : {qint64(4096), qint64(4999)}) {
      SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << pieceBytes);
      HttpFloodPeer peer(address, {Framing::Chunked, std::nullopt});
      ASSERT_NE(peer.port(), 0);
      QNetworkAccessManager client;
      const QUrl url(QStringLiteral("http://%1:%2/").arg(address.toString()).arg(peer.port()));
      std::unique_ptr<http_read::BoundedReply> reply =
          http_read::get(client, QNetworkRequest(url), c.cap, kStill);
      qint64 handedOut = 0;
      ASSERT_TRUE(testing_support::processEventsUntil(
          [&] {
            handedOut += reply->take(pieceBytes).size();
            return reply->tooLarge();
          },
          20000));
      EXPECT_EQ(handedOut, c.cap);
      EXPECT_EQ(reply->taken(), c.cap + 1);
      EXPECT_TRUE(reply->take().isEmpty());
      ASSERT_TRUE(testing_support::processEventsUntil([&] { return reply->reply()->isFinished(); }, 5000));
      EXPECT_EQ(reply->reply()->error(), QNetworkReply::OperationCanceledError);
    }
  }
}

}  // namespace
