#include "link/mobile_printer_takeover.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

namespace {

struct PhoneTakeover : ::testing::Test {
  MobilePrinterTakeover takeover;
  QObject owner;
  QObject other;
  void SetUp() override { takeover.sessionStarted("10.0.0.5", &owner); }
};

TEST_F(PhoneTakeover, AcceptOnlyFromTheSessionOwnerOnceWithAUid) {
  EXPECT_FALSE(takeover.accept("", "10.0.0.5", &owner, "H"));
  EXPECT_FALSE(takeover.accept("abc", "10.0.0.5", nullptr, "H"));
  EXPECT_FALSE(takeover.accept("abc", "10.0.0.5", &other, "H"));
  EXPECT_EQ(takeover.epoch("10.0.0.5"), 0);

  auto event = takeover.accept("abc", "10.0.0.5", &owner, "HOST-B");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->uid, "ABC");
  EXPECT_EQ(event->hostname, "HOST-B");
  EXPECT_TRUE(event->takeover);
  EXPECT_TRUE(event->awaitingDecision);
  EXPECT_EQ(takeover.epoch("10.0.0.5"), 1);
  EXPECT_TRUE(takeover.isCurrent(event));
  EXPECT_EQ(takeover.pending().size(), 1);

  EXPECT_FALSE(takeover.accept("abc", "10.0.0.5", &owner, "HOST-B"));  // reported before
  EXPECT_TRUE(takeover.suppress("10.0.0.5", &owner));
  EXPECT_TRUE(takeover.suppress("10.0.0.5", &other));  // not the owner
  EXPECT_FALSE(takeover.suppress("10.0.0.5", nullptr));
}

TEST_F(PhoneTakeover, ADecisionBlocksTheTransportExceptForItsOwnPermit) {
  EXPECT_FALSE(takeover.blocksTransport("10.0.0.5"));
  auto event = takeover.accept("abc", "10.0.0.5", &owner, "H");
  EXPECT_TRUE(takeover.blocksTransport("10.0.0.5"));
  EXPECT_TRUE(takeover.blocksDial("10.0.0.5"));
  EXPECT_TRUE(takeover.blocksRecovery("10.0.0.5"));
  EXPECT_TRUE(takeover.canCancel(event));

  const auto permit = takeover.grantPermit("10.0.0.5");
  ASSERT_NE(permit, 0u);
  EXPECT_FALSE(takeover.canCancel(event));            // a reconnect holds the permit
  EXPECT_TRUE(takeover.blocksTransport("10.0.0.5"));  // not carried by this work
  {
    MobileTakeoverPermitScope scope(permit);
    EXPECT_FALSE(takeover.blocksTransport("10.0.0.5"));
    MobileTakeoverPermitScope wrong(permit + 99);
    EXPECT_TRUE(takeover.blocksTransport("10.0.0.5"));
  }
  EXPECT_TRUE(takeover.blocksTransport("10.0.0.5"));

  // A new takeover drops the permit: the old reconnect may no longer talk.
  QObject next;
  takeover.sessionStarted("10.0.0.5", &next);
  ASSERT_TRUE(takeover.accept("abc", "10.0.0.5", &next, "H2"));
  MobileTakeoverPermitScope stale(permit);
  EXPECT_TRUE(takeover.blocksTransport("10.0.0.5"));
  EXPECT_FALSE(takeover.isCurrent(event));
}

TEST_F(PhoneTakeover, ForgetEndsTheDecisionForItsOwnerOnly) {
  auto event = takeover.accept("abc", "10.0.0.5", &owner, "H");
  takeover.addResumeHold("10.0.0.5", "ABC");
  takeover.forget("other", "10.0.0.5");
  EXPECT_TRUE(takeover.hasDecision("10.0.0.5"));
  const int before = takeover.epoch("10.0.0.5");
  takeover.forget("abc", "10.0.0.5");
  EXPECT_FALSE(takeover.hasDecision("10.0.0.5"));
  EXPECT_FALSE(takeover.hasResumeHold("10.0.0.5"));
  EXPECT_FALSE(takeover.blocksTransport("10.0.0.5"));
  EXPECT_GT(takeover.epoch("10.0.0.5"), before);
  EXPECT_TRUE(takeover.pending().isEmpty());
}

TEST_F(PhoneTakeover, ResumeHoldBlocksDialButNotTheTransport) {
  takeover.addResumeHold("10.0.0.5");
  EXPECT_FALSE(takeover.blocksTransport("10.0.0.5"));
  EXPECT_TRUE(takeover.blocksDial("10.0.0.5"));
  EXPECT_TRUE(takeover.blocksRecovery("10.0.0.5"));
  ASSERT_TRUE(takeover.accept("abc", "10.0.0.5", &owner, "H"));
  EXPECT_FALSE(takeover.hasResumeHold("10.0.0.5"));  // the takeover replaces the hold
}

TEST_F(PhoneTakeover, ReportedSocketsKeepTheNewest64) {
  std::vector<std::unique_ptr<QObject>> sockets;
  for (int i = 0; i < 65; ++i) {
    sockets.push_back(std::make_unique<QObject>());
    takeover.sessionStarted("10.0.0.5", sockets.back().get());
    ASSERT_TRUE(takeover.accept("abc", "10.0.0.5", sockets.back().get(), "H"));
  }
  takeover.sessionStarted("10.0.0.5", sockets.front().get());
  EXPECT_TRUE(takeover.accept("abc", "10.0.0.5", sockets.front().get(), "H"));  // forgotten
}

TEST_F(PhoneTakeover, ResumeDecisionWithoutReportAndCancelAfterTheSessionMoved) {
  auto resume = takeover.requireResumeDecision("abc", "10.0.0.7");
  ASSERT_TRUE(resume);
  EXPECT_FALSE(resume->takeover);
  EXPECT_TRUE(resume->hostname.isEmpty());
  EXPECT_TRUE(takeover.canCancel(resume));  // no owner recorded there

  auto event = takeover.accept("abc", "10.0.0.5", &owner, "H");
  takeover.sessionStarted("10.0.0.5", &other);
  EXPECT_FALSE(takeover.canCancel(event));
}

}  // namespace
