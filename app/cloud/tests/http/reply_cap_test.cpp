// The cap on a reply holds while the bytes arrive: a peer that sends without pause,
// however the body is framed and whether or not it ends, gets no further than the cap
// and a few buffers before the exchange stops it, also while the interface thread
// does not run.
#include "cloud/api_exception.h"
#include "cloud/http_exchange.h"
#include "cloud/zantor_auth_api.h"
#include "cloud/zantor_http_client.h"
#include "cloud/zantor_models.h"
#include "testing/event_pump.h"
#include "testing/flooded_reader.h"
#include "testing/http_flood_peer.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QNetworkRequest>
#include <QUrl>

namespace {

using testing_support::HttpFloodPeer;
using Framing = HttpFloodPeer::Framing;

// How far past its cap a bounded reader lets the peer get.
const qint64 kMargin = testing_support::floodMargin();
constexpr qint64 kCap = 1024 * 1024;

QHostAddress ownLoopbackAddress() {
  return testing_support::ownFloodAddress();
}

struct FloodCase {
  const char *name;
  HttpFloodPeer::Answer answer;
  qint64 cap = kCap;
};

void PrintTo(const FloodCase &c, std::ostream *os) {
  *os << c.name;
}

class ReplyCapAgainstAFlood : public ::testing::TestWithParam<FloodCase> {
 protected:
  LogCapture log;  // stops the clock: only the cap can end these exchanges
  const QHostAddress address = ownLoopbackAddress();
};

TEST_P(ReplyCapAgainstAFlood, StopsTheTransferWithinBuffersOfTheCap) {
  HttpFloodPeer peer(address, GetParam().answer);
  ASSERT_NE(peer.port(), 0);
  const QUrl url(QStringLiteral("http://%1:%2/flood").arg(address.toString()).arg(peer.port()));
  RunningTask<cloud::HttpOutcome> task(
      cloud::exchange("GET", QNetworkRequest(url), {}, nullptr, 15000, GetParam().cap));
  const auto run = testing_support::runAgainstFlood(
      peer, [&] { return task.done(); }, GetParam().cap + kMargin);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled
                                     << " bytes while the interface thread slept";
  ASSERT_TRUE(run.done) << "the peer sent " << peer.bodyBytesSent() << " bytes and the exchange goes on";
  const cloud::HttpOutcome outcome = task.take();
  EXPECT_EQ(outcome.failure, cloud::HttpOutcome::Failure::ReplyTooLarge);
  EXPECT_TRUE(outcome.body.isEmpty());
  // The connection is closed, so the peer stops sending.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return peer.connectionsEnded() == 1; }, 5000));
  EXPECT_LT(peer.bodyBytesSent(), GetParam().cap + kMargin);
}

// A cap below one piece of the flood is reached by the first bytes taken: the stall
// then comes of the read buffer alone.
INSTANTIATE_TEST_SUITE_P(
    Cloud, ReplyCapAgainstAFlood,
    ::testing::Values(
        FloodCase{"EndlessChunks", {Framing::Chunked, std::nullopt}},
        FloodCase{"EndlessUntilClose", {Framing::UntilClose, std::nullopt}},
        FloodCase{"ChunksFarPastTheCap", {Framing::Chunked, 64 * kCap}},
        FloodCase{"AnnouncedLengthFarPastTheCap", {Framing::ContentLength, 64 * kCap}},
        FloodCase{"EndlessUntilCloseWithACapBelowOnePiece", {Framing::UntilClose, std::nullopt}, 16 * 1024}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReplyCap, AReplyOfExactlyTheCapArrivesWhole) {
  LogCapture log;
  const QHostAddress address = ownLoopbackAddress();
  for (const Framing framing : {Framing::Chunked, Framing::UntilClose, Framing::ContentLength}) {
    HttpFloodPeer peer(address, {framing, kCap});
    ASSERT_NE(peer.port(), 0);
    const QUrl url(QStringLiteral("http://%1:%2/").arg(address.toString()).arg(peer.port()));
    RunningTask<cloud::HttpOutcome> task(
        cloud::exchange("GET", QNetworkRequest(url), {}, nullptr, 15000, kCap));
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 20000));
    const cloud::HttpOutcome outcome = task.take();
    EXPECT_EQ(outcome.failure, cloud::HttpOutcome::Failure::None) << int(framing);
    EXPECT_EQ(outcome.body.size(), kCap) << int(framing);
  }
}

// The login route with the client's own cap: the answer is refused as too large and
// the user stays signed out, long before the peer has sent much more than the cap.
TEST(ReplyCap, AFloodedLoginIsABadResponseAtTheClientsCap) {
  LogCapture log;
  const QHostAddress address = ownLoopbackAddress();
  HttpFloodPeer peer(address, {Framing::Chunked, std::nullopt});
  ASSERT_NE(peer.port(), 0);
  ZantorHttpClient::setBase(QStringLiteral("http://%1:%2").arg(address.toString()).arg(peer.port()));
  RunningTask<AuthTokens> task(ZantorAuthApi::login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
  const auto run = testing_support::runAgainstFlood(
      peer, [&] { return task.done(); }, cloud::kMaxReplyBytes + kMargin);
  ZantorHttpClient::setBase(std::nullopt);
  EXPECT_TRUE(run.stalledUnderLimit) << "the peer sent " << run.sentWhenStalled << " bytes";
  ASSERT_TRUE(run.done) << "the peer sent " << peer.bodyBytesSent() << " bytes";
  try {
    task.take();
    FAIL() << "no exception";
  } catch (const ApiException &e) {
    EXPECT_EQ(e.toString(), "ApiException(bad_response, HTTP 200: response too large)");
    EXPECT_TRUE(e.isReplyTooLarge());
  }
  EXPECT_LT(peer.bodyBytesSent(), cloud::kMaxReplyBytes + kMargin);
}

}  // namespace
