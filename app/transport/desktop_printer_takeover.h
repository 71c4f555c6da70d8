#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace desktop_printer_takeover {
// True on Windows, macOS and Linux, where the desktop takeover rules apply.
bool isDesktopTakeoverPlatform();
}  // namespace desktop_printer_takeover

// The printer this application uses, as the takeover rules see it.
struct DesktopTakeoverTarget {
  QString uid;  // upper case
  QString ip;
  QPointer<QObject> socket;  // its status-session socket
};

// Desktop takeover bookkeeping: which status socket is the live session of which
// printer, which sockets were already handled as taken over, an attempt counter that
// outdates old prompts, and the address taken over last (not recovered on its own).
// Every effect runs through the callbacks. Main thread only.
class DesktopPrinterTakeover {
 public:
  struct Callbacks {
    std::function<std::optional<DesktopTakeoverTarget>()> currentTarget;
    std::function<void(const DesktopTakeoverTarget &)> markTakenOver;
    std::function<void(const DesktopTakeoverTarget &, const QString &peer, std::function<void()> onConfirm,
                       std::function<void()> onCancel)>
        showPrompt;
    std::function<void(const DesktopTakeoverTarget &)> cancel;
    std::function<void(const DesktopTakeoverTarget &)> reconnect;
    std::function<void(const DesktopTakeoverTarget &)> release;
    std::function<void()> reset;
    std::function<bool(const DesktopTakeoverTarget &)> stillEligible;
  };

  static constexpr int MaxHandledSockets = 64;

  explicit DesktopPrinterTakeover(Callbacks callbacks);

  void sessionStarted(const QString &ip, QObject *socket, bool newAttempt);
  void connectionAttemptStarted(const QString &ip);
  // True when the report was taken as a takeover of the current printer.
  bool handle(const QString &ip, const QString &peer, QObject *socket);
  bool suppressDisconnect(const QObject *socket) const;
  bool isStale(const QString &ip, const QObject *socket) const;
  bool blocksRecovery(const QString &ip) const;

  int attemptCounter() const { return _attempt; }

 private:
  bool answerApplies(int attempt, const DesktopTakeoverTarget &target) const;

  Callbacks _callbacks;
  std::map<QString, QPointer<QObject>> _sessions;
  std::deque<QPointer<QObject>> _handled;  // oldest first; a destroyed socket no longer matches
  int _attempt = 0;
  std::optional<QString> _lastTakenOverIp;
};
