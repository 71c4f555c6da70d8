#include "link/mobile_printer_takeover.h"

#include <algorithm>

namespace {

thread_local MobilePrinterTakeover::PermitId t_currentPermit = 0;

}  // namespace

void MobilePrinterTakeover::sessionStarted(const QString &ip, QObject *socket) {
  _owners[ip] = socket;
}

bool MobilePrinterTakeover::ownsSession(const QString &ip, const QObject *socket) const {
  auto it = _owners.find(ip);
  return socket && it != _owners.end() && it->second.data() == socket;
}

QObject *MobilePrinterTakeover::sessionOwner(const QString &ip) const {
  auto it = _owners.find(ip);
  return it == _owners.end() ? nullptr : it->second.data();
}

bool MobilePrinterTakeover::wasReported(const QObject *socket) const {
  return std::find(_reported.begin(), _reported.end(), socket) != _reported.end();
}

MobileTakeoverEventPtr MobilePrinterTakeover::accept(const QString &uid, const QString &ip, QObject *socket,
                                                     const QString &hostname) {
  if (uid.isEmpty() || !socket || !ownsSession(ip, socket) || wasReported(socket)) {
    return nullptr;
  }
  _reported.push_back(socket);
  while (_reported.size() > MaxReportedSockets) {
    _reported.pop_front();
  }
  invalidate(ip);
  _resumeHolds.erase(ip);
  _permits.erase(ip);
  auto event = std::make_shared<MobileTakeoverEvent>();
  event->uid = uid.toUpper();
  event->target = ip;
  event->sourceSession = socket;
  event->hostname = hostname;
  event->takeover = true;
  event->awaitingDecision = true;
  if (auto old = _events.find(ip); old != _events.end()) {
    _order.removeAll(old->second);
  }
  _events[ip] = event;
  _order.append(event);
  return event;
}

MobileTakeoverEventPtr MobilePrinterTakeover::requireResumeDecision(const QString &uid, const QString &ip) {
  if (uid.isEmpty() || ip.trimmed().isEmpty()) {
    return nullptr;
  }
  if (auto old = _events.find(ip); old != _events.end()) {
    return old->second;  // a decision is already waiting for this printer
  }
  invalidate(ip);
  auto event = std::make_shared<MobileTakeoverEvent>();
  event->uid = uid.toUpper();
  event->target = ip;
  event->takeover = false;
  event->awaitingDecision = true;
  _events[ip] = event;
  _order.append(event);
  return event;
}

bool MobilePrinterTakeover::suppress(const QString &ip, const QObject *socket) const {
  if (!socket) {
    return false;
  }
  if (wasReported(socket)) {
    return true;
  }
  auto it = _owners.find(ip);
  return it != _owners.end() && it->second && it->second.data() != socket;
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
  for (const auto &event : _order) {
    if (event->awaitingDecision) {
      out.append(event);
    }
  }
  return out;
}

void MobilePrinterTakeover::forget(const QString &uid, const QString &ip, bool invalidateOutstanding) {
  const QString upper = uid.toUpper();
  bool dropped = false;
  if (auto hold = _resumeHolds.find(ip);
      hold != _resumeHolds.end() && (hold->second.isEmpty() || hold->second.toUpper() == upper)) {
    _resumeHolds.erase(hold);
    dropped = true;
  }
  if (auto it = _events.find(ip); it != _events.end() && it->second->uid == upper) {
    it->second->awaitingDecision = false;
    _order.removeAll(it->second);
    _events.erase(it);
    _permits.erase(ip);
    dropped = true;
  }
  if (dropped && invalidateOutstanding) {
    invalidate(ip);
  }
}

MobilePrinterTakeover::PermitId MobilePrinterTakeover::grantPermit(const QString &target) {
  auto event = eventFor(target);
  if (!event) {
    return 0;
  }
  const PermitId id = ++_nextPermit;
  _permits[target] = Permit{id, event};
  return id;
}

void MobilePrinterTakeover::releasePermit(const QString &target) {
  _permits.erase(target);
}

bool MobilePrinterTakeover::hasPermit(const QString &target) const {
  return _permits.count(target) > 0;
}

bool MobilePrinterTakeover::canCancel(const MobileTakeoverEventPtr &event) const {
  if (!isCurrent(event) || hasPermit(event->target)) {
    return false;
  }
  auto owner = _owners.find(event->target);
  if (owner == _owners.end() || !owner->second) {
    return true;
  }
  return owner->second.data() == event->sourceSession.data();
}

void MobilePrinterTakeover::addResumeHold(const QString &ip, const QString &uid) {
  if (!ip.trimmed().isEmpty()) {
    _resumeHolds[ip] = uid;
  }
}

void MobilePrinterTakeover::dropResumeHold(const QString &ip) {
  _resumeHolds.erase(ip);
}

bool MobilePrinterTakeover::hasResumeHold(const QString &ip) const {
  return _resumeHolds.count(ip) > 0;
}

int MobilePrinterTakeover::epoch(const QString &target) const {
  auto it = _epochs.find(target);
  return it == _epochs.end() ? 0 : it->second;
}

void MobilePrinterTakeover::invalidate(const QString &target) {
  ++_epochs[target];
}

bool MobilePrinterTakeover::blocksTransport(const QString &target) const {
  auto event = eventFor(target);
  if (!event) {
    return false;
  }
  auto permit = _permits.find(target);
  const bool ownPermitCarried = permit != _permits.end() && permit->second.event == event &&
                                permit->second.id != 0 &&
                                MobileTakeoverPermitScope::current() == permit->second.id;
  return !ownPermitCarried;
}

bool MobilePrinterTakeover::blocksDial(const QString &target) const {
  return blocksTransport(target) || hasResumeHold(target);
}

bool MobilePrinterTakeover::blocksRecovery(const QString &ip) const {
  return hasDecision(ip) || hasResumeHold(ip);
}

void MobilePrinterTakeover::clear() {
  _owners.clear();
  _events.clear();
  _reported.clear();
  _permits.clear();
  _resumeHolds.clear();
  _epochs.clear();
  _order.clear();
}

MobilePrinterTakeover &mobilePrinterTakeover() {
  static MobilePrinterTakeover instance;
  return instance;
}

MobileTakeoverPermitScope::MobileTakeoverPermitScope(MobilePrinterTakeover::PermitId permit)
    : _previous(t_currentPermit) {
  t_currentPermit = permit;
}

MobileTakeoverPermitScope::~MobileTakeoverPermitScope() {
  t_currentPermit = _previous;
}

MobilePrinterTakeover::PermitId MobileTakeoverPermitScope::current() {
  return t_currentPermit;
}
