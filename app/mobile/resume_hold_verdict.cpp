/*
 * Chooses what follows a resume check by testing the facts in a fixed order, and formats the
 * result as text. Reasons to do nothing come first, then reasons to ask, so the silent reconnect
 * is what remains when no objection holds.
 */
#include "mobile/resume_hold_verdict.h"

QString resumeHoldFailureActionName(ResumeHoldFailureAction action) {
  switch (action) {
    case ResumeHoldFailureAction::silentReconnect:
      return QStringLiteral("silentReconnect");
    case ResumeHoldFailureAction::askUser:
      return QStringLiteral("askUser");
    case ResumeHoldFailureAction::none:
      break;
  }
  return QStringLiteral("none");
}

QString ResumeHoldFailureVerdict::text() const {
  return resumeHoldFailureActionName(action) + QLatin1Char('(') + reason + QLatin1Char(')');
}

ResumeHoldFailureVerdict resumeHoldFailureVerdict(const ResumeHoldFailureFacts &facts) {
  using A = ResumeHoldFailureAction;
  // An empty optional does not equal true, so both a dead link and a missing answer go on to the
  // checks below.
  if (facts.roundTrip == true) {
    return {A::none, QStringLiteral("verified")};
  }
  if (facts.inBackground) {
    return {A::none, QStringLiteral("app-in-background")};
  }
  if (facts.userDisconnecting) {
    return {A::none, QStringLiteral("user-disconnecting")};
  }
  if (facts.takeoverEvent) {
    return {A::askUser, QStringLiteral("takeover-evidence")};
  }
  if (!facts.roundTrip.has_value()) {
    return {A::askUser, QStringLiteral("inconclusive")};
  }
  if (!facts.realBackground) {
    return {A::askUser, QStringLiteral("not-real-background")};
  }
  if (!facts.isCurrentTarget) {
    return {A::askUser, QStringLiteral("not-current-target")};
  }
  if (facts.transactionInFlight) {
    return {A::askUser, QStringLiteral("transaction-in-flight")};
  }
  // Left for one combination: round trip false, real background, current target, no takeover and
  // no transaction.
  return {A::silentReconnect, QStringLiteral("local-socket-lost")};
}
