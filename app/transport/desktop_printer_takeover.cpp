/*
 * Decides whether a takeover report concerns the current printer and, if so, marks it, releases it
 * and shows the prompt through the callbacks, in that order. sessionStarted must have recorded the
 * socket under its address first, because handle checks a report against that record as well as
 * against the current target. The attempt counter ties the answer to a prompt to the connection
 * attempt during which it was shown.
 */
#include "transport/desktop_printer_takeover.h"

#include <algorithm>

namespace desktop_printer_takeover {

bool isDesktopTakeoverPlatform() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_LINUX)
  return true;
#else
  return false;
#endif
}

}  // namespace desktop_printer_takeover

DesktopPrinterTakeover::DesktopPrinterTakeover(Callbacks callbacks) : _callbacks(std::move(callbacks)) {}

void DesktopPrinterTakeover::sessionStarted(const QString &ip, QObject *socket, bool newAttempt) {
  _sessions[ip] = socket;
  if (newAttempt) {
    ++_attempt;
    if (_callbacks.reset) {
      _callbacks.reset();
    }
  }
}

void DesktopPrinterTakeover::connectionAttemptStarted(const QString &ip) {
  // An attempt to another address leaves the recovery block of the last taken-over one in place.
  if (_lastTakenOverIp == ip) {
    _lastTakenOverIp.reset();
  }
  ++_attempt;
  if (_callbacks.reset) {
    _callbacks.reset();
  }
}

bool DesktopPrinterTakeover::suppressDisconnect(const QObject *socket) const {
  // Destroyed sockets leave null entries in _handled, which a null argument would match.
  if (!socket) {
    return false;
  }
  return std::any_of(_handled.begin(), _handled.end(),
                     [socket](const QPointer<QObject> &s) { return s.data() == socket; });
}

bool DesktopPrinterTakeover::isStale(const QString &ip, const QObject *socket) const {
  if (!socket) {
    return false;
  }
  auto it = _sessions.find(ip);
  // An unknown address, or one whose recorded socket is destroyed, gives false: there is no live
  // session to be older than.
  return it != _sessions.end() && it->second && it->second.data() != socket;
}

bool DesktopPrinterTakeover::blocksRecovery(const QString &ip) const {
  return _lastTakenOverIp == ip;
}

bool DesktopPrinterTakeover::answerApplies(int attempt, const DesktopTakeoverTarget &target) const {
  return attempt == _attempt && _callbacks.stillEligible && _callbacks.stillEligible(target);
}

bool DesktopPrinterTakeover::handle(const QString &ip, const QString &peer, QObject *socket) {
  if (!socket) {
    return false;
  }
  if (suppressDisconnect(socket)) {
    return true;  // one prompt per session
  }
  const auto target = _callbacks.currentTarget ? _callbacks.currentTarget() : std::nullopt;
  if (!target || target->uid.isEmpty()) {
    return false;
  }
  auto session = _sessions.find(ip);
  if (target->ip != ip || target->socket.data() != socket || session == _sessions.end() ||
      session->second.data() != socket) {
    return false;
  }
  _handled.emplace_back(socket);
  while (_handled.size() > MaxHandledSockets) {
    _handled.pop_front();
  }
  // Copied before the callbacks run. If the prompt is shown at attempt 3 and a new connection
  // makes it 4, both buttons do nothing.
  const int attempt = _attempt;
  _lastTakenOverIp = ip;
  if (_callbacks.markTakenOver) {
    _callbacks.markTakenOver(*target);
  }
  if (_callbacks.release) {
    _callbacks.release(*target);
  }
  if (_callbacks.showPrompt) {
    const DesktopTakeoverTarget shown = *target;
    _callbacks.showPrompt(
        shown, peer,
        [this, attempt, shown] {
          if (answerApplies(attempt, shown) && _callbacks.reconnect) {
            _callbacks.reconnect(shown);
          }
        },
        [this, attempt, shown] {
          if (answerApplies(attempt, shown) && _callbacks.cancel) {
            _callbacks.cancel(shown);
          }
        });
  }
  return true;
}
