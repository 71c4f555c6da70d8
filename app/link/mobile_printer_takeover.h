#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

// One takeover decision: another client took the printer at `target` over (or a
// resume needs the user to decide), and the user has not answered yet.
struct MobileTakeoverEvent {
  QString uid;                      // upper case
  QString target;                   // printer address
  QPointer<QObject> sourceSession;  // the status socket that received the report
  QString hostname;                 // the other client
  bool takeover = true;             // false: a resume decision without a report
  bool awaitingDecision = true;
};

using MobileTakeoverEventPtr = std::shared_ptr<MobileTakeoverEvent>;

// Phone takeover bookkeeping: who owns each printer's session, the current takeover
// event per printer, the reported sockets, permits, resume holds and epochs. The send
// path and the Ethernet transports consult it before every dial and write; on the
// desktop it holds no entries and lets everything through. Main thread only.
class MobilePrinterTakeover {
 public:
  // A permit lets the one reconnect that owns it talk to a printer that a takeover
  // decision otherwise blocks. It travels with the running work as a scoped value.
  using PermitId = std::uint64_t;

  // Records socket as the owner of the target's session.
  void sessionStarted(const QString &ip, QObject *socket);
  bool ownsSession(const QString &ip, const QObject *socket) const;
  // The recorded owner of ip's session, or null.
  QObject *sessionOwner(const QString &ip) const;

  // A takeover report on socket: a new event, or null when uid is empty, socket is
  // null, does not own the target's session or has been reported before.
  MobileTakeoverEventPtr accept(const QString &uid, const QString &ip, QObject *socket,
                                const QString &hostname);
  // A decision a resume needs without any takeover report (empty hostname).
  MobileTakeoverEventPtr requireResumeDecision(const QString &uid, const QString &ip);
  // True when socket was already reported or another socket owns ip's session.
  bool suppress(const QString &ip, const QObject *socket) const;

  MobileTakeoverEventPtr eventFor(const QString &ip) const;
  bool hasDecision(const QString &target) const;
  bool isCurrent(const MobileTakeoverEventPtr &event) const;
  // The events still awaiting a decision, in storage order.
  QList<MobileTakeoverEventPtr> pending() const;
  // Drops ip's resume hold and current event when they belong to uid.
  void forget(const QString &uid, const QString &ip, bool invalidateOutstanding = true);

  // Grants the permit for the target's current decision; 0 when there is none.
  PermitId grantPermit(const QString &target);
  void releasePermit(const QString &target);
  bool hasPermit(const QString &target) const;
  bool canCancel(const MobileTakeoverEventPtr &event) const;

  void addResumeHold(const QString &ip, const QString &uid = {});
  void dropResumeHold(const QString &ip);
  bool hasResumeHold(const QString &ip) const;

  // 0 when nothing is recorded; advances whenever the target's outstanding work is
  // invalidated, so a caller that kept it across an await can tell its work is stale.
  int epoch(const QString &target) const;
  void invalidate(const QString &target);

  // While true, a command for that target ends with false.
  bool blocksTransport(const QString &target) const;
  bool blocksDial(const QString &target) const;
  bool blocksRecovery(const QString &ip) const;

  // Everything back to empty (tests, a new session of the program).
  void clear();

  static constexpr int MaxReportedSockets = 64;

 private:
  struct Permit {
    PermitId id = 0;
    MobileTakeoverEventPtr event;
  };

  bool wasReported(const QObject *socket) const;

  std::map<QString, QPointer<QObject>> _owners;
  std::map<QString, MobileTakeoverEventPtr> _events;
  std::deque<const QObject *> _reported;  // identities only, never dereferenced
  std::map<QString, Permit> _permits;
  std::map<QString, QString> _resumeHolds;  // ip -> uid (may be empty)
  std::map<QString, int> _epochs;
  QList<MobileTakeoverEventPtr> _order;  // storage order of the current events
  PermitId _nextPermit = 0;
};

// The shared instance.
MobilePrinterTakeover &mobilePrinterTakeover();

// Carries a permit for the work that runs while it lives (the takeover reconnect);
// blocksTransport lets that permit's own decision through.
class MobileTakeoverPermitScope {
 public:
  explicit MobileTakeoverPermitScope(MobilePrinterTakeover::PermitId permit);
  ~MobileTakeoverPermitScope();
  MobileTakeoverPermitScope(const MobileTakeoverPermitScope &) = delete;
  MobileTakeoverPermitScope &operator=(const MobileTakeoverPermitScope &) = delete;

  // The permit of the running work, 0 when none.
  static MobilePrinterTakeover::PermitId current();

 private:
  MobilePrinterTakeover::PermitId _previous;
};
