/*
 * Pins the liveness decisions at the exact millisecond where each one changes. Every time is an
 * offset from one fixed instant passed in as "now", so no real clock takes part. The last test
 * covers the address match for compatibility printers, which uses no time at all.
 */
#include "mobile/connection_liveness_policy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ConnectionLivenessPolicy;
constexpr qint64 kNow = 1'000'000;

TEST(ConnectionLiveness, TheTableVerdictAtItsEdges) {
  struct Case {
    const char *name;
    bool session;
    std::optional<qint64> lastSeen;
    std::optional<qint64> resumedAt;
    EthLinkLiveness expected;
  };
  // An age of 14999 ms is alive and 15000 is not; a negative age also counts as expired. Heard
  // 1000 ms ago with a resume 500 ms ago is inside the window but predates the resume.
  const std::vector<Case> cases = {
      {"no data session", false, kNow, std::nullopt, EthLinkLiveness::noDataSession},
      {"never heard", true, std::nullopt, std::nullopt, EthLinkLiveness::heartbeatExpired},
      {"14999 ms ago", true, kNow - 14999, std::nullopt, EthLinkLiveness::alive},
      {"15000 ms ago", true, kNow - 15000, std::nullopt, EthLinkLiveness::heartbeatExpired},
      {"heard in the future", true, kNow + 1, std::nullopt, EthLinkLiveness::heartbeatExpired},
      {"heard before the resume, within 15 s", true, kNow - 1000, kNow - 500,
       EthLinkLiveness::staleAcrossResume},
      {"heard after the resume", true, kNow - 400, kNow - 500, EthLinkLiveness::alive},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(evaluateEthLink(c.session, c.lastSeen, kNow, c.resumedAt), c.expected) << c.name;
  }
  EXPECT_EQ(ethLinkLivenessText(EthLinkLiveness::staleAcrossResume), "EthLinkLiveness.staleAcrossResume");
}

TEST(ConnectionLiveness, FreshnessAndTheForcedResumeCheck) {
  struct Case {
    std::optional<qint64> at;
    bool fresh;
    bool force;
  };
  // The same instants read as "verified at" and as "in the background since".
  const std::vector<Case> cases = {
      {kNow - 179999, true, true}, {kNow - 180000, false, true}, {kNow + 1, false, true},
      {kNow - 19999, true, false}, {kNow - 20000, true, true},   {std::nullopt, false, false},
  };
  for (const Case &c : cases) {
    // Used in the failure message only; -1 stands for no instant as well as for the row 1 ms
    // ahead.
    const qint64 offset = c.at ? kNow - *c.at : -1;
    // Fresh ends at 180000 ms, while the forced check starts at 20000, so an age of 20000 gives
    // true for both.
    EXPECT_EQ(isVerifiedLivenessFresh(kNow, c.at), c.fresh) << "age " << offset;
    EXPECT_EQ(shouldForceResumeCheckAfterBackground(c.at, kNow), c.force) << "away " << offset;
  }
}

TEST(ConnectionLiveness, CompatibilityTargets) {
  // The flag is enough with an empty first address; without it the addresses must be equal, and
  // two empty ones do not match.
  EXPECT_TRUE(isCompatEthTarget(QString(), QStringLiteral("10.0.0.5"), true));
  EXPECT_TRUE(isCompatEthTarget(QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.5"), false));
  EXPECT_FALSE(isCompatEthTarget(QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.6"), false));
  EXPECT_FALSE(isCompatEthTarget(QString(), QString(), false));
}

}  // namespace
