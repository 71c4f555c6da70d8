// The health of the link to the current network printer, from one synchronous snapshot
// of what the dashboard and the transports know; only reads, never waits. The details
// page reads it on every dashboard update, so what it derives from the current entry
// and the connected list is kept until either changes.
#include "mobile/mobile_dashboard_controller.h"

#include "core/clock.h"
#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/mobile_printer_takeover.h"
#include "link/session_reply_record.h"
#include "mobile/foreground_keep_alive.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"

namespace {

bool isNeedsReconnect(const nlohmann::ordered_json &entry) {
  const auto it = entry.find("connectionState");
  return it != entry.end() && it->is_string() && it->get_ref<const std::string &>() == "needs_reconnect";
}

// Printable ASCII is never blank: only other characters are asked for.
bool isBlank(QChar c) {
  const char16_t u = c.unicode();
  return (u <= 0x20 || u >= 0x7f) && c.isSpace();
}

bool hasSurroundingBlanks(const QString &text) {
  return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

// Texts copied from one another share their characters: the usual case is one pointer
// comparison, and the characters are compared only when that fails.
bool sameText(QStringView a, QStringView b) {
  return a.size() == b.size() && (a.data() == b.data() || QtPrivate::equalStrings(a, b));
}

// The current address: the link's, or the printer's that waits for a reconnect.
QString linkHealthCurrentAddress(const MobileDashboardController &dashboard) {
  const QString ip = globals::currentIp.trimmed();
  return ip.isEmpty() ? dashboard._pendingReconnectIpCandidate() : ip;
}

}  // namespace

const MobileDashboardController::CurrentPrinterFacts &MobileDashboardController::_currentPrinterFacts()
    const {
  const quint64 printerRevision = globals::currentMobilePrinterRevision();
  const quint64 listRevision = connectedList.revision();
  if (_currentPrinterFactsCache && _currentPrinterFactsCache->printerRevision == printerRevision &&
      _currentPrinterFactsCache->listRevision == listRevision) {
    return *_currentPrinterFactsCache;
  }
  const Entry &current = globals::currentMobilePrinter;
  CurrentPrinterFacts facts;
  facts.printerRevision = printerRevision;
  facts.listRevision = listRevision;
  facts.hasTargetId = _hasTargetId(current);
  facts.listedIndex = indexOfConnectedPrinter(current);
  facts.awaitingReconnect = isNeedsReconnect(current) ||
                            (facts.listedIndex >= 0 && isNeedsReconnect(connectedList[facts.listedIndex]));
  if (current.is_object() && !current.empty()) {
    facts.connectionKey = _printerConnectionKey(current);
  }
  if (isNeedsReconnect(current)) {
    facts.reconnectCandidateIp = _ethTargetIdOf(current);
  }
  _currentPrinterFactsCache = std::move(facts);
  return *_currentPrinterFactsCache;
}

bool MobileDashboardController::isLinkCheckRunning() const {
  return ethProbe || resumeConnectionCheck || resumeRevalidation || resumeSilentReconnect;
}

PrinterLinkAssessment MobileDashboardController::linkAssessmentOf(const QString &addressRef) const {
  const QStringView address =
      hasSurroundingBlanks(addressRef) ? QStringView(addressRef).trimmed() : QStringView(addressRef);
  if (address.isEmpty() || globals::connectType != 1) {
    return PrinterLinkAssessment::notTracked();
  }
  // The current address itself when it needs no trimming: this runs on every dashboard
  // update, and a copy of the text costs more than the rest of the reads.
  const bool plainCurrentIp = !globals::currentIp.isEmpty() && !hasSurroundingBlanks(globals::currentIp);
  const QString otherCurrent = plainCurrentIp ? QString() : linkHealthCurrentAddress(*this);
  const QString &current = plainCurrentIp ? globals::currentIp : otherCurrent;
  if (current.isEmpty() || !sameText(current, address) || !_isLinkHealthTarget(current)) {
    return PrinterLinkAssessment::notTracked();
  }
  return PrinterLinkHealthPolicy::assess(_linkHealthInputFor(current));
}

QString MobileDashboardController::_linkHealthTargetIp() const {
  if (globals::connectType != 1) {
    return QString();
  }
  const QString address = linkHealthCurrentAddress(*this);
  return !address.isEmpty() && _isLinkHealthTarget(address) ? address : QString();
}

bool MobileDashboardController::_isLinkHealthTarget(const QString &address) const {
  if (mobilePrinterTakeover().blocksRecovery(address)) {
    return false;
  }
  if (globals::isOldPrinter || globals::compatibilityMode ||
      (!globals::compatPrinterIp.isEmpty() && globals::compatPrinterIp == address)) {
    return false;
  }
  const CurrentPrinterFacts &facts = _currentPrinterFacts();
  return facts.hasTargetId && facts.listedIndex >= 0;
}

PrinterLinkHealthInput MobileDashboardController::_linkHealthInputFor(const QString &address) const {
  // Read in the order PrinterLinkHealthPolicy::assess decides: once a row has decided, the
  // reads only later rows look at are left at their defaults (the details page assesses on
  // every dashboard update, and each of them is a live lookup).
  PrinterLinkHealthInput in;
  in.userDisconnecting = globals::userDisconnectCleanupRunning;
  if (in.userDisconnecting) {
    return in;
  }
  in.reconnectInFlight = _isLinkReconnectInFlight(address);
  if (in.reconnectInFlight) {
    return in;
  }
  in.connectionBusy = isConnectionBusy();
  const CurrentPrinterFacts &facts = _currentPrinterFacts();
  in.awaitingReconnect = facts.awaitingReconnect;  // as _isAwaitingReconnect, one lookup of the facts
  in.transportConnected = globals::isConnected;
  if (in.connectionBusy || !in.transportConnected) {
    return in;
  }
  in.dataSessionActive = transport_func::hasActiveEthSession(address);
  if (!in.dataSessionActive) {
    in.commandChannelBusy = _isLinkCommandChannelBusy();
    return in;
  }
  in.statusPortExpected = sdk_func::isAesChannel;
  if (in.statusPortExpected) {
    in.statusPortConnected = transport_func::hasStatusPort(address);
    if (!in.statusPortConnected) {
      return in;
    }
  }
  // The effective active key (see _effectiveActiveConnectionKey), read without a copy.
  const QString &activeKey = activeConnectionKey.isEmpty() ? facts.connectionKey : activeConnectionKey;
  if (verifiedKey && !verifiedKey->isEmpty() && sameText(*verifiedKey, activeKey)) {
    in.livenessVerifiedAtMs = verifiedAtMs;
  }
  // A reply in step with the session since the last resume proves the data port as a
  // probe would: the printer answered on it.
  if (const auto &reply = sdk_func::lastSessionReply;
      reply && reply->connectType == 1 && reply->target == address &&
      (!lastResumeAtMs || reply->atMs >= *lastResumeAtMs) &&
      (!in.livenessVerifiedAtMs || reply->atMs > *in.livenessVerifiedAtMs)) {
    in.livenessVerifiedAtMs = reply->atMs;
  }
  if (!in.livenessVerifiedAtMs) {
    return in;
  }
  in.nowMs = _linkHealthNowMs();
  // Only the encrypted channel's status port is asked how fresh it is.
  if (in.statusPortExpected) {
    const auto seen = globals::printerLastSeenAtMs.constFind(address);
    if (seen != globals::printerLastSeenAtMs.constEnd()) {
      in.statusLastSeenAtMs = *seen;
    }
  }
  return in;
}

qint64 MobileDashboardController::_linkHealthNowMs() {
  return core::clock().nowMs();
}

bool MobileDashboardController::_isLinkReconnectInFlight(const QString &address) const {
  if (!reconnectingIp.isEmpty() && reconnectingIp == address) {
    return true;
  }
  // Most reads find no reconnect running anywhere and skip the lookup.
  if (!ReportListener::anyReconnectInFlight()) {
    return false;
  }
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    return listener->reconnectInFlightFor(address);
  }
  return false;
}

bool MobileDashboardController::_isAwaitingReconnect(const QString &) const {
  return _currentPrinterFacts().awaitingReconnect;
}

bool MobileDashboardController::_isLinkCommandChannelBusy() const {
  return _isPrinterCommandChannelBusy() || sdk_func::isSdkCommandRunning || ForegroundKeepAlive::isHeld();
}
