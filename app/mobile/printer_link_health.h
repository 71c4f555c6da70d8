#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// How healthy the link to the current network printer is, and why.
enum class PrinterLinkHealth { untracked, reconnecting, down, unverified, ready };

enum class PrinterLinkHealthReason {
  notTracked,
  userDisconnecting,
  reconnectInFlight,
  connectingAfterDown,
  connectionBusy,
  transportDown,
  commandChannelBusy,
  dataSessionMissing,
  statusPortRecovering,
  dataPortUnverified,
  statusPortStale,
  verified,
};

QString printerLinkHealthName(PrinterLinkHealth health);
QString printerLinkHealthReasonName(PrinterLinkHealthReason reason);

struct PrinterLinkAssessment {
  PrinterLinkHealth health = PrinterLinkHealth::untracked;
  PrinterLinkHealthReason reason = PrinterLinkHealthReason::notTracked;

  bool operator==(const PrinterLinkAssessment &) const = default;
  // "<health>(<reason>)", e.g. "ready(verified)".
  QString text() const;
  static constexpr PrinterLinkAssessment notTracked() { return {}; }
};

// Everything the verdict is decided on, read in one synchronous step.
struct PrinterLinkHealthInput {
  qint64 nowMs = 0;
  bool userDisconnecting = false;
  bool reconnectInFlight = false;
  bool connectionBusy = false;
  bool awaitingReconnect = false;
  bool transportConnected = false;
  bool dataSessionActive = false;
  bool commandChannelBusy = false;
  bool statusPortExpected = false;  // the link runs the encrypted channel: the status port must be up
  bool statusPortConnected = false;
  std::optional<qint64> statusLastSeenAtMs;
  std::optional<qint64> livenessVerifiedAtMs;
};

// The pure decision rule: the first matching row of the table wins. No I/O, no allocation.
namespace PrinterLinkHealthPolicy {

inline constexpr qint64 kStatusFreshMs = 15000;
inline constexpr qint64 kVerifiedFreshMs = 180000;

PrinterLinkAssessment assess(const PrinterLinkHealthInput &input);
// Something was seen on the status port less than 15 s ago (a time in the future is not fresh).
bool isStatusFresh(const PrinterLinkHealthInput &input);

}  // namespace PrinterLinkHealthPolicy
