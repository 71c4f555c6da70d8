/*
 * Judges from passed-in times whether an Ethernet link still counts as alive, whether an earlier
 * verification is still fresh and whether a return from the background calls for a check. The
 * functions keep no state, and a missing time means no proof of life, or no background stay to
 * check.
 */
#include "mobile/connection_liveness_policy.h"

QString ethLinkLivenessText(EthLinkLiveness verdict) {
  switch (verdict) {
    case EthLinkLiveness::alive:
      return QStringLiteral("EthLinkLiveness.alive");
    case EthLinkLiveness::heartbeatExpired:
      return QStringLiteral("EthLinkLiveness.heartbeatExpired");
    case EthLinkLiveness::noDataSession:
      return QStringLiteral("EthLinkLiveness.noDataSession");
    case EthLinkLiveness::staleAcrossResume:
      return QStringLiteral("EthLinkLiveness.staleAcrossResume");
  }
  return {};
}

namespace ConnectionLivenessPolicy {

EthLinkLiveness evaluateEthLink(bool hasDataSession, std::optional<qint64> lastSeenMs, qint64 nowMs,
                                std::optional<qint64> resumedAtMs) {
  // The first rule that applies wins: a missing session outranks the times, and silence since the
  // resume is reported as stale even when the window has also expired.
  if (!hasDataSession) {
    return EthLinkLiveness::noDataSession;
  }
  if (!lastSeenMs) {
    return EthLinkLiveness::heartbeatExpired;
  }
  if (resumedAtMs && *lastSeenMs < *resumedAtMs) {
    return EthLinkLiveness::staleAcrossResume;  // nothing heard since the resume
  }
  const qint64 age = nowMs - *lastSeenMs;
  // With nowMs 100000, a last sign at 85001 has age 14999 and is alive; one at 85000 has reached
  // the window and is not.
  if (age < 0 || age >= kHeartbeatWindowMs) {
    return EthLinkLiveness::heartbeatExpired;  // a clock that went back proves nothing
  }
  return EthLinkLiveness::alive;
}

bool isCompatEthTarget(const QString &compatAddress, const QString &target, bool compatFlag) {
  if (compatFlag) {
    return true;
  }
  return !compatAddress.isEmpty() && !target.isEmpty() && compatAddress == target;
}

bool isVerifiedLivenessFresh(qint64 nowMs, std::optional<qint64> verifiedAtMs) {
  if (!verifiedAtMs) {
    return false;
  }
  const qint64 age = nowMs - *verifiedAtMs;
  return age >= 0 && age < kVerifiedFreshMs;
}

bool shouldForceResumeCheckAfterBackground(std::optional<qint64> backgroundSinceMs, qint64 nowMs) {
  if (!backgroundSinceMs) {
    return false;
  }
  const qint64 away = nowMs - *backgroundSinceMs;
  // A negative span forces the check, since the time away is then unknown.
  return away < 0 || away >= kForceResumeCheckMs;
}

}  // namespace ConnectionLivenessPolicy
