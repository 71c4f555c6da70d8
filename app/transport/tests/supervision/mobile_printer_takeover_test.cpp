/*
 * Checks the state that MobilePrinterTakeover keeps for each target address: the socket owning the
 * session, a takeover event with its decision, a hold set for resume, and an epoch counter.
 * sessionStarted records the owner, whose report accept then turns into an event. The event stands
 * until it is forgotten, replaced by a later report, or ended by a manual reconnect that succeeds.
 * beginManual hands the event out as a permit and finishManual takes it back. Several tests
 * compare epochs around a call to pin exactly how often that call counts as a change.
 */
#include "link/mobile_printer_takeover.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

namespace {

const QString kIp = QStringLiteral("10.0.0.5");

struct PhoneTakeover : ::testing::Test {
  MobilePrinterTakeover takeover;
  QObject owner;
  QObject other;
  // Each test on this fixture starts with owner recorded at kIp and no event there.
  void SetUp() override { takeover.sessionStarted(kIp, &owner); }
};

TEST_F(PhoneTakeover, AcceptOnlyFromTheSessionOwnerOnceWithAUid) {
  // An empty uid, a null socket and a socket that is not the owner are each refused, and the epoch
  // stays at 0.
  EXPECT_FALSE(takeover.accept("", kIp, &owner, "H"));
  EXPECT_FALSE(takeover.accept("abc", kIp, nullptr, "H"));
  EXPECT_FALSE(takeover.accept("abc", kIp, &other, "H"));
  EXPECT_TRUE(takeover.suppress(kIp, &other));  // another socket owns the target
  EXPECT_EQ(takeover.epoch(kIp), 0);

  auto event = takeover.accept("abc", kIp, &owner, "HOST-B");
  ASSERT_TRUE(event);
  // The uid is stored in upper case, yet later calls that pass "abc" still match it.
  EXPECT_EQ(event->uid, "ABC");
  EXPECT_EQ(event->hostname, "HOST-B");
  EXPECT_TRUE(event->known);
  EXPECT_TRUE(event->awaitingDecision);
  EXPECT_EQ(takeover.epoch(kIp), 1);
  EXPECT_TRUE(takeover.isCurrent(event));
  EXPECT_EQ(takeover.pending().size(), 1);

  EXPECT_FALSE(takeover.accept("abc", kIp, &owner, "HOST-B"));  // reported before
  EXPECT_EQ(takeover.epoch(kIp), 1);
  EXPECT_TRUE(takeover.suppress(kIp, &owner));
  // A null socket is not suppressed, even while an event stands at the address.
  EXPECT_FALSE(takeover.suppress(kIp, nullptr));
}

TEST(PhoneTakeoverForeign, ASocketWithoutASessionIsNotSuppressedWhileNoOwnerIsRecorded) {
  MobilePrinterTakeover takeover;
  QObject stranger;
  // With no owner recorded there is nobody to compare the socket with: the report is refused, but
  // the socket's other traffic is let through. In the fixture, where an owner exists, a foreign
  // socket is suppressed.
  EXPECT_FALSE(takeover.accept("abc", kIp, &stranger, "H"));
  EXPECT_FALSE(takeover.suppress(kIp, &stranger));
}

// A socket deleted after its report must not make a new socket that the allocator
// places at the same address look already reported.
TEST(PhoneTakeoverSessions, ANewSocketAtADeletedSocketsAddressIsANewSession) {
  MobilePrinterTakeover takeover;
  auto *first = new QObject;
  takeover.sessionStarted(kIp, first);
  ASSERT_TRUE(takeover.accept("abc", kIp, first, "H"));
  // Kept for comparing addresses and not dereferenced after the delete.
  const void *oldAddress = first;
  delete first;
  std::vector<std::unique_ptr<QObject>> keep;
  QObject *reused = nullptr;
  // The objects stay alive in keep, so every round has to get a different block. Freeing them at
  // once could offer the same wrong address 256 times.
  for (int i = 0; i < 256 && !reused; ++i) {
    keep.push_back(std::make_unique<QObject>());
    if (keep.back().get() == oldAddress) {
      reused = keep.back().get();
    }
  }
  if (!reused) {
    GTEST_SKIP() << "the allocator gave no object the old address";
  }
  takeover.sessionStarted(kIp, reused);
  EXPECT_FALSE(takeover.suppress(kIp, reused));
  EXPECT_TRUE(takeover.accept("abc", kIp, reused, "H2"));
}

// A takeover report is followed at once by the close of its status socket: the event
// still belongs to the session that owned the target, until a new session starts.
TEST(PhoneTakeoverSessions, TheEventKeepsItsSessionAfterTheSocketIsGone) {
  MobilePrinterTakeover takeover;
  auto *socket = new QObject;
  takeover.sessionStarted(kIp, socket);
  auto event = takeover.accept("abc", kIp, socket, "H");
  ASSERT_TRUE(event);
  delete socket;
  // The event's pointer to the socket reads as null after the delete, yet the event still owns its
  // session. Ownership therefore cannot be judged by that pointer alone.
  EXPECT_FALSE(event->sourceSession);
  EXPECT_TRUE(takeover.ownsSessionOf(event));
  EXPECT_TRUE(takeover.canCancel(event));

  QObject next;
  takeover.sessionStarted(kIp, &next);
  EXPECT_FALSE(takeover.ownsSessionOf(event));
  EXPECT_FALSE(takeover.canCancel(event));
}

TEST_F(PhoneTakeover, TheOldestOf65AcceptedSessionsIsNoLongerSuppressed) {
  std::vector<std::unique_ptr<QObject>> sockets;
  // One more than the 64 that are remembered, so the report from sockets[0] is the one forgotten.
  for (int i = 0; i < 65; ++i) {
    sockets.push_back(std::make_unique<QObject>());
    takeover.sessionStarted(kIp, sockets.back().get());
    ASSERT_TRUE(takeover.accept("abc", kIp, sockets.back().get(), "H"));
  }
  // The oldest socket must own the session again first; otherwise it would be suppressed for not
  // being the owner, whatever is remembered about it.
  takeover.sessionStarted(kIp, sockets.front().get());
  EXPECT_FALSE(takeover.suppress(kIp, sockets.front().get()));
  EXPECT_TRUE(takeover.suppress(kIp, sockets[1].get()));
  EXPECT_TRUE(takeover.accept("abc", kIp, sockets.front().get(), "H"));
}

TEST_F(PhoneTakeover, TheManualPermitLetsOnlyItsOwnWorkThroughAndALaterReportEndsIt) {
  EXPECT_FALSE(takeover.blocksTransport(kIp));
  auto event = takeover.accept("abc", kIp, &owner, "H");
  EXPECT_TRUE(takeover.blocksTransport(kIp));
  EXPECT_TRUE(takeover.blocksDial(kIp));
  EXPECT_TRUE(takeover.blocksRecovery(kIp));
  EXPECT_TRUE(takeover.canCancel(event));

  // The uid has to match the event, so work for another printer at this address gets no permit.
  EXPECT_FALSE(takeover.beginManual("other", kIp));
  auto permit = takeover.beginManual("abc", kIp);
  ASSERT_EQ(permit, event);
  // Accepting the report made the epoch 1 and handing out the permit makes it 2, so work begun
  // under the earlier value can tell that things moved.
  EXPECT_EQ(takeover.epoch(kIp), 2);
  EXPECT_FALSE(event->awaitingDecision);
  EXPECT_TRUE(takeover.pending().isEmpty());
  EXPECT_FALSE(takeover.beginManual("abc", kIp));  // one at a time
  EXPECT_FALSE(takeover.canCancel(event));         // the user's reconnect runs
  EXPECT_TRUE(takeover.blocksTransport(kIp));      // not carried by this work
  const auto own = MobilePrinterTakeover::permitOf(permit);
  // The permit opens transport and dialling for the work that carries it. Recovery takes no permit
  // and stays blocked throughout.
  EXPECT_FALSE(takeover.blocksTransport(kIp, own));
  EXPECT_FALSE(takeover.blocksDial(kIp, own));
  EXPECT_TRUE(takeover.blocksRecovery(kIp));
  EXPECT_TRUE(takeover.blocksTransport(kIp, own + 1));  // another event's permit
  EXPECT_TRUE(takeover.blocksTransport(kIp));

  QObject next;
  takeover.sessionStarted(kIp, &next);
  // The new report replaces the event, so the permit taken from the old one opens nothing any
  // more.
  ASSERT_TRUE(takeover.accept("abc", kIp, &next, "H2"));
  EXPECT_TRUE(takeover.blocksTransport(kIp, own));
  EXPECT_FALSE(takeover.isCurrent(event));
}

TEST_F(PhoneTakeover, FinishManualStaleSuccessAndFailure) {
  struct Case {
    const char *name;
    bool newerReport;
    bool succeeded;
    bool eventLeft;
    int epochMoves;  // by finishManual
  };
  // The stale row ends work whose event was replaced meanwhile: even a success must leave the
  // newer event and the epoch alone. Without a newer report, success removes the event and failure
  // keeps it, and either moves the epoch by one.
  const Case cases[] = {
      {"stale", true, true, true, 0},
      {"success", false, true, false, 1},
      {"failure", false, false, true, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    MobilePrinterTakeover t;
    QObject a;
    QObject b;
    t.sessionStarted(kIp, &a);
    auto event = t.accept("abc", kIp, &a, "H");
    auto permit = t.beginManual("abc", kIp);
    ASSERT_TRUE(permit);
    if (c.newerReport) {
      t.sessionStarted(kIp, &b);
      ASSERT_TRUE(t.accept("abc", kIp, &b, "H"));
    }
    // Read after beginManual and the possible second report, so the difference holds
    // finishManual's own moves and nothing else.
    const int before = t.epoch(kIp);
    t.finishManual(permit, c.succeeded);
    EXPECT_EQ(t.epoch(kIp) - before, c.epochMoves);
    EXPECT_EQ(t.hasDecision(kIp), c.eventLeft);
    EXPECT_EQ(t.blocksTransport(kIp), c.eventLeft);
    if (!c.newerReport && !c.succeeded) {
      EXPECT_TRUE(t.isCurrent(event));
      EXPECT_TRUE(t.pending().isEmpty());  // blocked, not awaiting
      // After a failure the user can try again, so the earlier permit must have been given back.
      EXPECT_TRUE(t.beginManual("abc", kIp));
    }
  }
}

TEST_F(PhoneTakeover, ResumeHoldsAndTheirEpochs) {
  takeover.holdForResume("abc", kIp);
  takeover.holdForResume("other", kIp);
  EXPECT_EQ(takeover.epoch(kIp), 1);  // the first hold stays
  // A hold is weaker than an event: it stops dialling and recovery but leaves transport open.
  EXPECT_FALSE(takeover.blocksTransport(kIp));
  EXPECT_TRUE(takeover.blocksDial(kIp));
  EXPECT_TRUE(takeover.blocksRecovery(kIp));
  // Returns the held uid and lifts the hold without moving the epoch.
  EXPECT_EQ(takeover.verifiedResume(kIp), "ABC");
  EXPECT_EQ(takeover.epoch(kIp), 1);
  EXPECT_FALSE(takeover.blocksDial(kIp));

  takeover.holdForResume("abc", kIp);
  EXPECT_EQ(takeover.releaseResumeHoldForReconnect(kIp), "ABC");
  // The new hold moved the epoch from 1 to 2 and its release to 3. Releasing again finds no hold,
  // returns an empty string and moves nothing.
  EXPECT_EQ(takeover.epoch(kIp), 3);
  EXPECT_EQ(takeover.releaseResumeHoldForReconnect(kIp), "");
  EXPECT_EQ(takeover.epoch(kIp), 3);

  takeover.holdForResume("abc", kIp);
  ASSERT_TRUE(takeover.accept("abc", kIp, &owner, "H"));
  EXPECT_FALSE(takeover.hasResumeHold(kIp));  // the takeover replaces the hold
  const int withEvent = takeover.epoch(kIp);
  // While an event stands, a new hold is not recorded, so the release below has nothing to return.
  takeover.holdForResume("abc", kIp);
  EXPECT_FALSE(takeover.hasResumeHold(kIp));
  EXPECT_EQ(takeover.releaseResumeHoldForReconnect(kIp), "");
  EXPECT_EQ(takeover.epoch(kIp), withEvent);
}

TEST_F(PhoneTakeover, ResumeAndReconnectDecisions) {
  EXPECT_FALSE(takeover.requireResumeDecision(kIp));  // no hold
  takeover.holdForResume("abc", kIp);
  auto resume = takeover.requireResumeDecision(kIp);
  ASSERT_TRUE(resume);
  // This event comes from a hold and not from a report, so it is not known and has no host name.
  // Its session is the owner recorded at the address.
  EXPECT_FALSE(resume->known);
  EXPECT_EQ(resume->uid, "ABC");
  EXPECT_TRUE(resume->hostname.isEmpty());
  EXPECT_EQ(resume->sourceSession.data(), &owner);
  EXPECT_FALSE(takeover.hasResumeHold(kIp));
  EXPECT_TRUE(takeover.canCancel(resume));
  EXPECT_FALSE(takeover.requireReconnectDecision("abc", kIp));  // an event exists

  // With an event, the hold is removed and no second decision made.
  const QString ip2 = QStringLiteral("10.0.0.7");
  ASSERT_TRUE(takeover.requireReconnectDecision("xyz", ip2));
  const int epoch = takeover.epoch(ip2);
  // Clears the decision just made, so that the hold can be set and the next call has one to
  // replace.
  takeover.forget("xyz", ip2);
  takeover.holdForResume("xyz", ip2);
  takeover.requireReconnectDecision("xyz", ip2);
  EXPECT_FALSE(takeover.requireResumeDecision(ip2));
  EXPECT_GT(takeover.epoch(ip2), epoch);

  // Without a recorded owner the decision carries a token of its own.
  const QString ip3 = QStringLiteral("10.0.0.9");
  auto tokened = takeover.requireReconnectDecision("q", ip3);
  ASSERT_TRUE(tokened);
  EXPECT_TRUE(tokened->sourceSession);
  EXPECT_TRUE(takeover.canCancel(tokened));

  // The session moved on: the old event can no longer be cancelled.
  takeover.sessionStarted(kIp, &other);
  EXPECT_FALSE(takeover.canCancel(resume));
}

TEST_F(PhoneTakeover, ForgetEndsTheDecisionForItsOwnerOnly) {
  auto event = takeover.accept("abc", kIp, &owner, "H");
  takeover.forget("other", kIp);
  EXPECT_TRUE(takeover.hasDecision(kIp));
  EXPECT_EQ(takeover.epoch(kIp), 1);
  // With the third argument true the epoch moves from 1 to 2 although the uid does not match; the
  // decision itself stays. When the uid does match, the call below still counts once, from 2 to 3.
  takeover.forget("other", kIp, true);
  EXPECT_TRUE(takeover.hasDecision(kIp));
  EXPECT_EQ(takeover.epoch(kIp), 2);
  takeover.forget("abc", kIp, true);  // moved once
  EXPECT_EQ(takeover.epoch(kIp), 3);
  EXPECT_FALSE(takeover.hasDecision(kIp));
  EXPECT_FALSE(takeover.blocksTransport(kIp));
  EXPECT_TRUE(takeover.pending().isEmpty());
  EXPECT_EQ(takeover.sessionOwner(kIp), &owner);  // the owner stays recorded
}

TEST_F(PhoneTakeover, PendingKeepsTheOrderTargetsFirstGotAnEvent) {
  QObject b;
  QObject again;
  const QString ipB = QStringLiteral("10.0.0.6");
  takeover.sessionStarted(ipB, &b);
  ASSERT_TRUE(takeover.accept("a", kIp, &owner, "H"));
  ASSERT_TRUE(takeover.accept("b", ipB, &b, "H"));
  takeover.sessionStarted(kIp, &again);
  // The replaced event carries the new host name, but kIp stays ahead of ipB in the list.
  ASSERT_TRUE(takeover.accept("a", kIp, &again, "H2"));  // replaces, keeps its place
  const auto pending = takeover.pending();
  ASSERT_EQ(pending.size(), 2);
  EXPECT_EQ(pending[0]->target, kIp);
  EXPECT_EQ(pending[0]->hostname, "H2");
  EXPECT_EQ(pending[1]->target, ipB);
}

}  // namespace
