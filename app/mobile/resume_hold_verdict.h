#pragma once

#include <QString>

#include <optional>

// What the resume check does when the round trip of a held printer did not prove the
// link: reconnect without asking, ask the user, or leave the hold for the next check.
enum class ResumeHoldFailureAction { silentReconnect, askUser, none };

QString resumeHoldFailureActionName(ResumeHoldFailureAction action);

struct ResumeHoldFailureVerdict {
  ResumeHoldFailureAction action = ResumeHoldFailureAction::none;
  QString reason;

  bool operator==(const ResumeHoldFailureVerdict &) const = default;
  // "<action>(<reason>)", e.g. "silentReconnect(local-socket-lost)".
  QString text() const;
};

// The facts the verdict is decided on, taken in one synchronous snapshot.
struct ResumeHoldFailureFacts {
  std::optional<bool> roundTrip;  // true alive, false dead, none no verdict
  bool inBackground = false;
  bool userDisconnecting = false;
  bool takeoverEvent = false;        // an event exists for the target
  bool realBackground = false;       // the pause was long enough to be a real stay away
  bool isCurrentTarget = false;      // Ethernet, the current printer's target, not compat, listed
  bool transactionInFlight = false;  // a connect transaction runs
};

// The first matching row of the table wins.
ResumeHoldFailureVerdict resumeHoldFailureVerdict(const ResumeHoldFailureFacts &facts);
