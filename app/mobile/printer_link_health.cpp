/*
 * Turns one snapshot of link facts into a health with its reason, and gives both enums their text
 * names. The verdict comes from an ordered run of early returns: deliberate or running work first,
 * then the transport and its session, then the age of the last proof. A later check may therefore
 * rely on what the earlier ones ruled out, and moving one changes the verdict. Nothing is kept
 * between calls, since the current time comes in with the input.
 */
#include "mobile/printer_link_health.h"

QString printerLinkHealthName(PrinterLinkHealth health) {
  switch (health) {
    case PrinterLinkHealth::untracked:
      return QStringLiteral("untracked");
    case PrinterLinkHealth::reconnecting:
      return QStringLiteral("reconnecting");
    case PrinterLinkHealth::down:
      return QStringLiteral("down");
    case PrinterLinkHealth::unverified:
      return QStringLiteral("unverified");
    // No default label, so a compiler that checks enum switches can point at an enumerator without
    // a name. The last one leaves the switch and gets its text from the final return.
    case PrinterLinkHealth::ready:
      break;
  }
  return QStringLiteral("ready");
}

QString printerLinkHealthReasonName(PrinterLinkHealthReason reason) {
  using R = PrinterLinkHealthReason;
  switch (reason) {
    case R::notTracked:
      return QStringLiteral("notTracked");
    case R::userDisconnecting:
      return QStringLiteral("userDisconnecting");
    case R::reconnectInFlight:
      return QStringLiteral("reconnectInFlight");
    case R::connectingAfterDown:
      return QStringLiteral("connectingAfterDown");
    case R::connectionBusy:
      return QStringLiteral("connectionBusy");
    case R::transportDown:
      return QStringLiteral("transportDown");
    case R::commandChannelBusy:
      return QStringLiteral("commandChannelBusy");
    case R::dataSessionMissing:
      return QStringLiteral("dataSessionMissing");
    case R::statusPortRecovering:
      return QStringLiteral("statusPortRecovering");
    case R::dataPortUnverified:
      return QStringLiteral("dataPortUnverified");
    case R::statusPortStale:
      return QStringLiteral("statusPortStale");
    case R::verified:
      break;
  }
  return QStringLiteral("verified");
}

QString PrinterLinkAssessment::text() const {
  return printerLinkHealthName(health) + QLatin1Char('(') + printerLinkHealthReasonName(reason) +
         QLatin1Char(')');
}

namespace PrinterLinkHealthPolicy {

namespace {

// The limit itself is already too old: with 15000 an age of 14999 passes and 15000 fails. A
// missing time and one later than nowMs both count as not fresh.
bool freshWithin(std::optional<qint64> at, qint64 nowMs, qint64 limitMs) {
  if (!at) {
    return false;
  }
  const qint64 age = nowMs - *at;
  return age >= 0 && age < limitMs;
}

}  // namespace

bool isStatusFresh(const PrinterLinkHealthInput &input) {
  return freshWithin(input.statusLastSeenAtMs, input.nowMs, kStatusFreshMs);
}

PrinterLinkAssessment assess(const PrinterLinkHealthInput &in) {
  using H = PrinterLinkHealth;
  using R = PrinterLinkHealthReason;
  if (in.userDisconnecting) {
    return {H::untracked, R::userDisconnecting};
  }
  if (in.reconnectInFlight) {
    return {H::reconnecting, R::reconnectInFlight};
  }
  // Has to stand before the plain busy check, which would otherwise report this link as
  // untracked(connectionBusy).
  if (in.connectionBusy && !in.transportConnected && in.awaitingReconnect) {
    return {H::reconnecting, R::connectingAfterDown};
  }
  if (in.connectionBusy) {
    return {H::untracked, R::connectionBusy};
  }
  if (!in.transportConnected) {
    return {H::down, R::transportDown};
  }
  if (!in.dataSessionActive) {
    // The transport is up here. With the command channel busy a missing session proves nothing
    // yet, so the link is unverified; with an idle channel it is down.
    return in.commandChannelBusy ? PrinterLinkAssessment{H::unverified, R::commandChannelBusy}
                                 : PrinterLinkAssessment{H::down, R::dataSessionMissing};
  }
  if (in.statusPortExpected && !in.statusPortConnected) {
    return {H::unverified, R::statusPortRecovering};
  }
  if (!freshWithin(in.livenessVerifiedAtMs, in.nowMs, kVerifiedFreshMs)) {
    return {H::unverified, R::dataPortUnverified};
  }
  // Reached with the status port connected, so this catches an open but silent one. With nowMs
  // 200000, liveness verified at 100000 and status seen at 185000, the status age is 15000:
  // statusPortStale.
  if (in.statusPortExpected && !isStatusFresh(in)) {
    return {H::unverified, R::statusPortStale};
  }
  return {H::ready, R::verified};
}

}  // namespace PrinterLinkHealthPolicy
