#include "link/mobile_printer_takeover.h"

#include <QVariant>

#include <algorithm>

namespace {

const char *const kSessionIdProperty = "mobileTakeoverSessionId";
std::uint64_t g_lastSessionId = 0;

}  // namespace

std::uint64_t MobilePrinterTakeover::sessionIdOf(const QObject *session) {
  if (!session) {
    return 0;
  }
  const QVariant known = session->property(kSessionIdProperty);
  if (known.isValid()) {
    return known.toULongLong();
  }
  const std::uint64_t id = ++g_lastSessionId;
  // The id is bookkeeping of this class only; the object itself is not changed.
  const_cast<QObject *>(session)->setProperty(kSessionIdProperty, QVariant::fromValue<qulonglong>(id));
  return id;
}

QObject *MobilePrinterTakeover::sessionStarted(const QString &ip, QObject *socket) {
  _sessionOwners[ip] = Session{sessionIdOf(socket), socket};
  return socket;
}

bool MobilePrinterTakeover::ownsSession(const QString &ip, const QObject *socket) const {
  auto it = _sessionOwners.find(ip);
  return socket && it != _sessionOwners.end() && it->second.id == sessionIdOf(socket);
}

bool MobilePrinterTakeover::ownsSessionOf(const MobileTakeoverEventPtr &event) const {
  if (!event || event->sourceSessionId == 0) {
    return false;
  }
  auto it = _sessionOwners.find(event->target);
  return it != _sessionOwners.end() && it->second.id == event->sourceSessionId;
}

QObject *MobilePrinterTakeover::sessionOwner(const QString &ip) const {
  auto it = _sessionOwners.find(ip);
  return it == _sessionOwners.end() ? nullptr : it->second.object.data();
}

void MobilePrinterTakeover::advance(const QString &target) {
  _epochs[target] = epoch(target) + 1;
}

bool MobilePrinterTakeover::wasReported(std::uint64_t sessionId) const {
  return sessionId != 0 &&
         std::find(_reportedSessions.begin(), _reportedSessions.end(), sessionId) != _reportedSessions.end();
}

void MobilePrinterTakeover::store(const MobileTakeoverEventPtr &event) {
  if (_events.count(event->target) == 0) {
    _eventOrder.push_back(event->target);
  }
  _events[event->target] = event;
}

MobileTakeoverEventPtr MobilePrinterTakeover::accept(const QString &uid, const QString &ip, QObject *socket,
                                                     const QString &hostname) {
  if (uid.isEmpty() || !socket || !ownsSession(ip, socket) || wasReported(sessionIdOf(socket))) {
    return nullptr;
  }
  auto event = std::make_shared<MobileTakeoverEvent>();
  event->uid = uid.toUpper();
  event->target = ip;
  event->sourceSession = socket;
  event->sourceSessionId = sessionIdOf(socket);
  event->hostname = hostname;
  event->known = true;
  event->awaitingDecision = true;
  event->serial = ++_nextSerial;
  _reportedSessions.push_back(event->sourceSessionId);
  while (_reportedSessions.size() > MaxReportedSessions) {
    _reportedSessions.pop_front();
  }
  advance(ip);
  _resumeHolds.erase(ip);
  _manualReconnects.erase(ip);
  store(event);
  return event;
}

bool MobilePrinterTakeover::suppress(const QString &ip, const QObject *socket) const {
  if (!socket) {
    return false;
  }
  const std::uint64_t id = sessionIdOf(socket);
  if (wasReported(id)) {
    return true;
  }
  auto it = _sessionOwners.find(ip);
  return it != _sessionOwners.end() && it->second.object && it->second.id != id;  // a dead owner owns nothing
}

MobileTakeoverEventPtr MobilePrinterTakeover::eventFor(const QString &ip) const {
  auto it = _events.find(ip);
  return it == _events.end() ? nullptr : it->second;
}

bool MobilePrinterTakeover::hasDecision(const QString &target) const {
  return _events.count(target) > 0;
}

bool MobilePrinterTakeover::isCurrent(const MobileTakeoverEventPtr &event) const {
  return event && eventFor(event->target) == event;
}

QList<MobileTakeoverEventPtr> MobilePrinterTakeover::pending() const {
  QList<MobileTakeoverEventPtr> out;
  for (const auto &target : _eventOrder) {
    auto event = eventFor(target);
    if (event && event->awaitingDecision) {
      out.append(event);
    }
  }
  return out;
}

bool MobilePrinterTakeover::canCancel(const MobileTakeoverEventPtr &event) const {
  if (!isCurrent(event) || _manualReconnects.count(event->target) > 0) {
    return false;
  }
  auto owner = _sessionOwners.find(event->target);
  if (owner == _sessionOwners.end()) {
    return true;
  }
  return owner->second.id == event->sourceSessionId;
}

void MobilePrinterTakeover::forget(const QString &uid, const QString &ip, bool invalidateOutstanding) {
  const QString upper = uid.toUpper();
  if (invalidateOutstanding) {
    advance(ip);
  }
  if (auto hold = _resumeHolds.find(ip); hold != _resumeHolds.end() && hold->second == upper) {
    _resumeHolds.erase(hold);
  }
  if (auto it = _events.find(ip); it != _events.end() && it->second->uid == upper) {
    if (!invalidateOutstanding) {
      advance(ip);
    }
    _events.erase(it);
    _eventOrder.erase(std::remove(_eventOrder.begin(), _eventOrder.end(), ip), _eventOrder.end());
    _manualReconnects.erase(ip);
  }
}

MobileTakeoverEventPtr MobilePrinterTakeover::_unknownDecision(const QString &uid, const QString &target) {
  auto event = std::make_shared<MobileTakeoverEvent>();
  if (auto owner = _sessionOwners.find(target); owner != _sessionOwners.end()) {
    event->sourceSession = owner->second.object;
    event->sourceSessionId = owner->second.id;
  } else {
    event->sessionToken = std::make_shared<QObject>();
    event->sourceSession = event->sessionToken.get();
    event->sourceSessionId = sessionIdOf(event->sessionToken.get());
  }
  event->uid = uid;
  event->target = target;
  event->known = false;
  event->awaitingDecision = true;
  event->serial = ++_nextSerial;
  advance(target);
  _reportedSessions.push_back(event->sourceSessionId);
  store(event);
  return event;
}

MobileTakeoverEventPtr MobilePrinterTakeover::requireResumeDecision(const QString &target) {
  auto hold = _resumeHolds.find(target);
  if (hold == _resumeHolds.end()) {
    return nullptr;
  }
  const QString uid = hold->second;
  _resumeHolds.erase(hold);
  if (hasDecision(target)) {
    return nullptr;
  }
  return _unknownDecision(uid, target);
}

MobileTakeoverEventPtr MobilePrinterTakeover::requireReconnectDecision(const QString &uid,
                                                                       const QString &target) {
  if (uid.isEmpty() || target.isEmpty() || hasDecision(target)) {
    return nullptr;
  }
  _resumeHolds.erase(target);
  return _unknownDecision(uid.toUpper(), target);
}

MobileTakeoverEventPtr MobilePrinterTakeover::beginManual(const QString &uid, const QString &target) {
  auto event = eventFor(target);
  if (!event || event->uid != uid.toUpper() || _manualReconnects.count(target) > 0) {
    return nullptr;
  }
  advance(target);
  event->awaitingDecision = false;
  _manualReconnects[target] = event;
  return event;
}

void MobilePrinterTakeover::finishManual(const MobileTakeoverEventPtr &event, bool succeeded) {
  if (!event) {
    return;
  }
  auto it = _manualReconnects.find(event->target);
  if (it == _manualReconnects.end() || it->second != event) {
    return;
  }
  advance(event->target);
  _manualReconnects.erase(it);
  if (succeeded && isCurrent(event)) {
    _events.erase(event->target);
    _eventOrder.erase(std::remove(_eventOrder.begin(), _eventOrder.end(), event->target), _eventOrder.end());
  }
}

void MobilePrinterTakeover::holdForResume(const QString &uid, const QString &target) {
  if (uid.isEmpty() || target.isEmpty() || hasDecision(target) || _resumeHolds.count(target) > 0) {
    return;
  }
  _resumeHolds[target] = uid.toUpper();
  advance(target);
}

bool MobilePrinterTakeover::hasResumeHold(const QString &ip) const {
  return _resumeHolds.count(ip) > 0;
}

QString MobilePrinterTakeover::verifiedResume(const QString &target) {
  auto hold = _resumeHolds.find(target);
  if (hold == _resumeHolds.end()) {
    return {};
  }
  const QString uid = hold->second;
  _resumeHolds.erase(hold);
  return uid;
}

QString MobilePrinterTakeover::releaseResumeHoldForReconnect(const QString &target) {
  if (hasDecision(target)) {
    return {};
  }
  auto hold = _resumeHolds.find(target);
  if (hold == _resumeHolds.end()) {
    return {};
  }
  const QString uid = hold->second;
  _resumeHolds.erase(hold);
  advance(target);
  return uid;
}

int MobilePrinterTakeover::epoch(const QString &target) const {
  auto it = _epochs.find(target);
  return it == _epochs.end() ? 0 : it->second;
}

bool MobilePrinterTakeover::blocksTransport(const QString &target, PermitId permit) const {
  auto event = eventFor(target);
  if (!event) {
    return false;
  }
  auto manual = _manualReconnects.find(target);
  const bool ownPermitCarried = manual != _manualReconnects.end() && manual->second == event &&
                                permit != NoPermit && permit == event->serial;
  return !ownPermitCarried;
}

bool MobilePrinterTakeover::blocksDial(const QString &target, PermitId permit) const {
  return blocksTransport(target, permit) || hasResumeHold(target);
}

bool MobilePrinterTakeover::blocksRecovery(const QString &ip) const {
  // Asked on every link health read; mostly nothing is held at all.
  if (_events.empty() && _resumeHolds.empty()) {
    return false;
  }
  return hasDecision(ip) || hasResumeHold(ip);
}

void MobilePrinterTakeover::clear() {
  _sessionOwners.clear();
  _resumeHolds.clear();
  _epochs.clear();
  _events.clear();
  _eventOrder.clear();
  _manualReconnects.clear();
  _reportedSessions.clear();
}

MobilePrinterTakeover &mobilePrinterTakeover() {
  static MobilePrinterTakeover instance;
  return instance;
}
