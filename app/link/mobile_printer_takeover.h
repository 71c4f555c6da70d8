#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

// One takeover decision: another client took the printer at `target` over (or the
// phone lost the link and must ask the user), and the user has not answered yet.
struct MobileTakeoverEvent {
  QString uid;                      // upper case
  QString target;                   // printer address
  QPointer<QObject> sourceSession;  // the status socket that reported it, or a token
  // The session's identity: never reused, and still comparable after the socket is gone
  // (a takeover report is followed at once by the close of its status socket).
  std::uint64_t sourceSessionId = 0;
  QString hostname;   // the other client; "" without a report
  bool known = true;  // false: the phone only knows it lost the link
  bool awaitingDecision = true;
  // Keeps the token of a decision without a socket alive as long as the event.
  std::shared_ptr<QObject> sessionToken;
  // Never reused: the permit identity carried by the event's manual reconnect.
  std::uint64_t serial = 0;
};

using MobileTakeoverEventPtr = std::shared_ptr<MobileTakeoverEvent>;

// Phone takeover bookkeeping: who owns each printer's session, the current takeover
// event per printer, the reported sessions, the manual reconnects, resume holds and
// epochs. The send path and the Ethernet transports consult it before every dial and
// write; on the desktop it holds no entries and lets everything through. Main thread.
class MobilePrinterTakeover {
 public:
  // The serial of the event whose manual reconnect the running work belongs to.
  using PermitId = std::uint64_t;
  static constexpr PermitId NoPermit = 0;
  // The permit a manual reconnect hands down its connect road.
  static PermitId permitOf(const MobileTakeoverEventPtr &event) { return event ? event->serial : NoPermit; }

  // Records socket as the owner of the target's session; returns it.
  QObject *sessionStarted(const QString &ip, QObject *socket);
  bool ownsSession(const QString &ip, const QObject *socket) const;
  // Whether the event's source session is still the recorded owner of its target,
  // also after that socket was deleted.
  bool ownsSessionOf(const MobileTakeoverEventPtr &event) const;
  // The identity the bookkeeping gives a session object: assigned on first sight and
  // never reused, so an object allocated where a deleted one was is a new session.
  static std::uint64_t sessionIdOf(const QObject *session);
  // The recorded owner of ip's session, or null.
  QObject *sessionOwner(const QString &ip) const;

  // A takeover report on socket: a new event, or null when uid is empty, socket is
  // null, does not own the target's session or has been reported before.
  MobileTakeoverEventPtr accept(const QString &uid, const QString &ip, QObject *socket,
                                const QString &hostname);
  // True when socket was already reported or another socket owns ip's session.
  bool suppress(const QString &ip, const QObject *socket) const;

  MobileTakeoverEventPtr eventFor(const QString &ip) const;
  bool hasDecision(const QString &target) const;
  bool isCurrent(const MobileTakeoverEventPtr &event) const;
  // The events still awaiting a decision, in the order their targets first got one.
  QList<MobileTakeoverEventPtr> pending() const;
  bool canCancel(const MobileTakeoverEventPtr &event) const;
  // Drops ip's resume hold and current event when they belong to uid.
  void forget(const QString &uid, const QString &ip, bool invalidateOutstanding = false);

  // Turns the target's resume hold into a decision (none without a hold or with an event).
  MobileTakeoverEventPtr requireResumeDecision(const QString &target);
  // A decision without a takeover report; none when an event exists.
  MobileTakeoverEventPtr requireReconnectDecision(const QString &uid, const QString &target);

  // The permit for the user's reconnect of the target's current event, or null.
  MobileTakeoverEventPtr beginManual(const QString &uid, const QString &target);
  void finishManual(const MobileTakeoverEventPtr &event, bool succeeded);

  void holdForResume(const QString &uid, const QString &target);
  bool hasResumeHold(const QString &ip) const;
  // Both return the removed hold's uid, or "" when there was none.
  QString verifiedResume(const QString &target);
  QString releaseResumeHoldForReconnect(const QString &target);

  // 0 when nothing moved; advances whenever the target's outstanding work is
  // invalidated, so a caller that kept it across an await can tell its work is stale.
  int epoch(const QString &target) const;

  // While true, a command for that target ends with false. The permit is the one the
  // caller's own connect road carries (handed down explicitly, never ambient): only the
  // registered manual reconnect's permit lets its event's target through.
  bool blocksTransport(const QString &target, PermitId permit = NoPermit) const;
  bool blocksDial(const QString &target, PermitId permit = NoPermit) const;
  bool blocksRecovery(const QString &ip) const;

  // Everything back to empty (tests, a new session of the program).
  void clear();

  static constexpr int MaxReportedSessions = 64;

 private:
  void advance(const QString &target);
  bool wasReported(std::uint64_t sessionId) const;
  void store(const MobileTakeoverEventPtr &event);
  MobileTakeoverEventPtr _unknownDecision(const QString &uid, const QString &target);

  struct Session {
    std::uint64_t id = 0;
    QPointer<QObject> object;  // null once the socket is gone; the id stays
  };
  std::map<QString, Session> _sessionOwners;
  std::map<QString, QString> _resumeHolds;  // target -> upper-case uid
  std::map<QString, int> _epochs;
  std::map<QString, MobileTakeoverEventPtr> _events;
  std::vector<QString> _eventOrder;  // targets in the order they first got an event
  std::map<QString, MobileTakeoverEventPtr> _manualReconnects;
  // Session ids, not addresses: a new socket allocated where a deleted one was is
  // never taken for the reported one.
  std::deque<std::uint64_t> _reportedSessions;
  std::uint64_t _nextSerial = 0;
};

// The shared instance.
MobilePrinterTakeover &mobilePrinterTakeover();
