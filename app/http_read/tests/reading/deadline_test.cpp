// A peer that takes the request and then sends nothing, or a byte a second, holds no
// reader past its deadline: the test clock moves a second at a time (the peer's bytes
// go out on it too), and the reader ends at its deadline, or at the first window below
// its least rate, and says the deadline ended it.
#include "http_read/bounded_reply.h"

#include "core/clock.h"
#include "core/manual_clock.h"
#include "testing/drip_peer.h"
#include "testing/event_pump.h"
#include "testing/flooded_reader.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace {

using testing_support::DripPeer;

struct DeadlineCase {
  const char *name;
  DripPeer::Answer answer;
  http_read::Deadline deadline;
  qint64 endsAtMs;  // when the reader must have ended, from the request on
};

TEST(BoundedReplyDeadline, APeerThatDripsOrIsSilentHoldsNoReaderPastItsDeadline) {
  using Answer = DripPeer::Answer;
  using http_read::Deadline;
  const DeadlineCase cases[] = {
      {"a peer that never answers", Answer::nothing, Deadline::within(20000), 20000},
      {"a head that never ends", Answer::dripWithoutHead, Deadline::within(20000), 20000},
      {"a body of a byte a second", Answer::headThenDrip, Deadline::within(45000), 45000},
      // Far before its total (the cap at the least rate), the first window below the rate
      // ends it.
      {"a body below the least rate", Answer::headThenDrip, Deadline::forTransfer(10000, 1 << 30, 1024),
       10000 + Deadline::kRateWindowMs},
      {"a deadline of none asked for", Answer::nothing, Deadline::within(0), 1000},
  };
  for (const DeadlineCase &c : cases) {
    SCOPED_TRACE(c.name);
    core::ManualClock clock;
    core::ScopedClock scoped(clock);
    const QHostAddress address = testing_support::ownFloodAddress();
    DripPeer peer(address, c.answer);
    ASSERT_NE(peer.port(), 0);
    QNetworkAccessManager client;
    const QUrl url(QStringLiteral("http://%1:%2/notes").arg(address.toString()).arg(peer.port()));
    std::unique_ptr<http_read::BoundedReply> reply =
        http_read::get(client, QNetworkRequest(url), 1 << 30, c.deadline);
    RunningTask<http_read::WholeBody> task(http_read::readWhole(*reply));
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return peer.requests() == 1; }, 10000));
    const qint64 start = clock.nowMs();
    while (!task.done() && clock.nowMs() - start < c.endsAtMs + 5000) {
      testing_support::processEventsFor(5);
      if (!task.done()) {
        clock.advance(1000);
      }
    }
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 5000))
        << "still reading " << clock.nowMs() - start << " ms after the request";
    EXPECT_LE(clock.nowMs() - start, c.endsAtMs);
    EXPECT_GT(clock.nowMs() - start, c.endsAtMs - 2000);
    const http_read::WholeBody whole = task.take();
    EXPECT_TRUE(whole.timedOut);
    EXPECT_TRUE(reply->timedOut());
    EXPECT_FALSE(reply->timedOutText().isEmpty());
    EXPECT_EQ(reply->reply()->error(), QNetworkReply::OperationCanceledError);
  }
}

// An answer that keeps its least rate is not cut by it: only its own end ends it.
TEST(BoundedReplyDeadline, AnAnswerThatKeepsTheRateArrivesWhole) {
  core::ManualClock clock;
  core::ScopedClock scoped(clock);
  const QHostAddress address = testing_support::ownFloodAddress();
  testing_support::HttpFloodPeer peer(address,
                                      {testing_support::HttpFloodPeer::Framing::ContentLength, 4 << 20});
  ASSERT_NE(peer.port(), 0);
  QNetworkAccessManager client;
  const QUrl url(QStringLiteral("http://%1:%2/").arg(address.toString()).arg(peer.port()));
  std::unique_ptr<http_read::BoundedReply> reply = http_read::get(
      client, QNetworkRequest(url), 8 << 20, http_read::Deadline::forTransfer(10000, 8 << 20, 1024));
  RunningTask<http_read::WholeBody> task(http_read::readWhole(*reply));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return task.done(); }, 20000));
  const http_read::WholeBody whole = task.take();
  EXPECT_FALSE(whole.timedOut);
  EXPECT_EQ(whole.body.size(), 4 << 20);
}

}  // namespace
