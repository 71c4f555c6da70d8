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
  QString hostname;                 // the other client; "" without a report
  bool known = true;                // false: the phone only knows it lost the link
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

  // Records socket as the owner of the target's session; returns it.
  QObject *sessionStarted(const QString &ip, QObject *socket);
  bool ownsSession(const QString &ip, const QObject *socket) const;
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

  // While true, a command for that target ends with false.
  bool blocksTransport(const QString &target) const;
  bool blocksDial(const QString &target) const;
  bool blocksRecovery(const QString &ip) const;

  // Everything back to empty (tests, a new session of the program).
  void clear();

  static constexpr int MaxReportedSessions = 64;

 private:
  void advance(const QString &target);
  bool wasReported(const QObject *session) const;
  void store(const MobileTakeoverEventPtr &event);
  MobileTakeoverEventPtr _unknownDecision(const QString &uid, const QString &target);

  std::map<QString, QPointer<QObject>> _sessionOwners;
  std::map<QString, QString> _resumeHolds;  // target -> upper-case uid
  std::map<QString, int> _epochs;
  std::map<QString, MobileTakeoverEventPtr> _events;
  std::vector<QString> _eventOrder;  // targets in the order they first got an event
  std::map<QString, MobileTakeoverEventPtr> _manualReconnects;
  // Guarded pointers: a deleted socket reads as null and can never match a new
  // socket that happens to be allocated at the same address.
  std::deque<QPointer<QObject>> _reportedSessions;
  std::uint64_t _nextSerial = 0;
};

// The shared instance.
MobilePrinterTakeover &mobilePrinterTakeover();

// Carries a permit for the work that runs while it lives (the manual reconnect);
// blocksTransport lets that permit's own event through.
class MobileTakeoverPermitScope {
 public:
  explicit MobileTakeoverPermitScope(MobilePrinterTakeover::PermitId permit);
  explicit MobileTakeoverPermitScope(const MobileTakeoverEventPtr &permit);
  ~MobileTakeoverPermitScope();
  MobileTakeoverPermitScope(const MobileTakeoverPermitScope &) = delete;
  MobileTakeoverPermitScope &operator=(const MobileTakeoverPermitScope &) = delete;

  // The permit of the running work, 0 when none.
  static MobilePrinterTakeover::PermitId current();

 private:
  MobilePrinterTakeover::PermitId _previous;
};
