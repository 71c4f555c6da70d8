#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The verdict of the Ethernet liveness rules.
enum class EthLinkLiveness { alive, heartbeatExpired, noDataSession, staleAcrossResume };

// "EthLinkLiveness.<name>", as the logs write it.
QString ethLinkLivenessText(EthLinkLiveness verdict);

// The phone's Ethernet liveness rules; every input is passed in (times are wall-clock
// milliseconds).
namespace ConnectionLivenessPolicy {

inline constexpr qint64 kHeartbeatWindowMs = 15000;
inline constexpr qint64 kVerifiedFreshMs = 180000;
inline constexpr qint64 kForceResumeCheckMs = 20000;

EthLinkLiveness evaluateEthLink(bool hasDataSession, std::optional<qint64> lastSeenMs, qint64 nowMs,
                                std::optional<qint64> resumedAtMs);
// Compatibility targets speak the raw print port and have no data session.
bool isCompatEthTarget(const QString &compatAddress, const QString &target, bool compatFlag);
bool isVerifiedLivenessFresh(qint64 nowMs, std::optional<qint64> verifiedAtMs);
bool shouldForceResumeCheckAfterBackground(std::optional<qint64> backgroundSinceMs, qint64 nowMs);

}  // namespace ConnectionLivenessPolicy
