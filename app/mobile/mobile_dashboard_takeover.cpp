// The dashboard's side of a takeover: the card of a printer another host took is
// marked, and the user either reconnects it under the event's permit or releases it
// to the available list.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/printer_connection_state.h"
#include "transport/eth_sessions.h"
#include "transport/report_listener.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

// An event belongs to a card only if uid and address both match. The uid of the card is compared
// in upper case, so the event's uid has to be in upper case too.
bool matchesEvent(const nlohmann::ordered_json &entry, const MobileTakeoverEvent &event) {
  return mobile_log_text::upperUidOf(entry) == event.uid &&
         PrinterConnectionState::getPrinterIP(entry) == event.target;
}

// The entry the user released: by uid and address, or by its identity key without a uid.
bool matchesRelease(const nlohmann::ordered_json &entry, const QString &uid, const QString &address,
                    const QString &releasedKey) {
  if (uid.isEmpty()) {
    return MobileDashboardController::_printerConnectionKey(entry) == releasedKey;
  }
  return mobile_log_text::upperUidOf(entry) == uid && PrinterConnectionState::getPrinterIP(entry) == address;
}

// The marks markMobilePrinterTakenOver left on a card: the lost text and the report of
// the loss. A printer that is back carries none of them.
void clearTakeoverMarks(nlohmann::ordered_json &entry) {
  // Erasing a key that is not there does nothing, so an entry with some or none of the marks can
  // be passed. The connectionState is left as it is.
  for (const char *key : {"currentStatus", "lastStatus", "reportedStatusCode"}) {
    entry.erase(key);
  }
}

}  // namespace

// Ends the resume round in progress. Raising the generation lets work that compares it see that it
// is out of date, and the timer ids go back to 0 once cancelled.
void MobileDashboardController::_stopResumeWork() {
  ++resumeGeneration;
  core::clock().cancel(resumeCheckTimer);
  resumeCheckTimer = 0;
  core::clock().cancel(resumeRecheckTimer);
  resumeRecheckTimer = 0;
  resumeReconnectRequested = false;
  // Completed before it is discarded, otherwise a caller waiting for the revalidation would never
  // be woken.
  if (resumeRevalidationCompleter) {
    resumeRevalidationCompleter->complete();
    resumeRevalidationCompleter.reset();
  }
}

// Marks the card as lost and, if it is also the current printer, takes the connection state down
// with it. An event without a matching card in the connected list changes nothing.
void MobileDashboardController::markMobilePrinterTakenOver(const MobileTakeoverEventPtr &event) {
  if (!event) {
    return;
  }
  EntryList &cards = connectedList.edit();
  auto card =
      std::find_if(cards.begin(), cards.end(), [&](const Entry &e) { return matchesEvent(e, *event); });
  if (card == cards.end()) {
    return;
  }
  const std::string lost = i18n::tr(QStringLiteral("connectionLost")).toStdString();
  (*card)["reportedStatusCode"] = 3003;
  (*card)["currentStatus"] = lost;
  (*card)["lastStatus"] = lost;
  (*card)["connectionState"] = "needs_reconnect";
  // A copy is taken so that the current printer gets the same marks as the card without relying on
  // the list iterator any further.
  const Entry marked = *card;
  const auto &current = globals::currentMobilePrinter;
  // A loss on a printer that is not the current one must not disturb the live link, so only its
  // card is marked.
  if (mobile_log_text::upperUidOf(current) == event->uid && _ethTargetIdOf(current) == event->target) {
    _stopResumeWork();
    globals::isConnected = false;
    globals::setCurrentMobilePrinter(marked);
    primaryPrinter = Entry::object();
    _clearActiveConnection();  // the address stays: the reconnect dials it again
  }
  _publishConnectedDirectory();
  update();
}

// Reconnects under a permit tied to the event. The checks come first and leave nothing to undo;
// after beginManual has granted the permit, the failed connect, the exception and the success each
// hand it back through finishManual.
QCoro::Task<bool> MobileDashboardController::reconnectTakenOverPrinter(MobileTakeoverEventPtr event) {
  if (!event) {
    co_return false;
  }
  const QString target = event->target;
  sdk_func::info(QStringLiteral("[Dashboard.takeover] 「重新连接」开始: ip=") + target +
                 QStringLiteral(" uid=") + event->uid + QStringLiteral(" known=") +
                 (event->known ? QStringLiteral("true") : QStringLiteral("false")));
  // Logs the outcome and passes the result through. It does not close the permit, which is done
  // separately.
  auto finish = [target](bool result, const char *reason) {
    sdk_func::info(QStringLiteral("[Dashboard.takeover] 「重新连接」结束: ip=") + target +
                   QStringLiteral(" result=") + (result ? QStringLiteral("true") : QStringLiteral("false")) +
                   QStringLiteral(" (") + QLatin1String(reason) + QLatin1Char(')'));
    return result;
  };
  auto &takeover = mobilePrinterTakeover();
  // The event may have been replaced or settled while the prompt was open, and a stale one must
  // not start a connect.
  if (!takeover.isCurrent(event)) {
    co_return finish(false, "event-not-current");
  }
  auto card = std::find_if(connectedList.begin(), connectedList.end(),
                           [&](const Entry &e) { return matchesEvent(e, *event); });
  if (card == connectedList.end()) {
    co_return finish(false, "card-not-in-connected-list");
  }
  // The connect merges the entry into the card: the loss it reported goes no further.
  Entry entry = *card;
  // Cleaned on the copy; the card in the list keeps its marks until the connect has succeeded.
  clearTakeoverMarks(entry);
  auto permit = takeover.beginManual(event->uid, target);
  if (!permit) {
    co_return finish(false, "manual-permit-refused");
  }
  ReportListener::notifyManualPrinterConnect();
  bool connected = false;
  try {
    MobileConnectOptions options;
    options.allowOrchestratedConnection = true;
    // Handed down the connect road: only this connect's own work may talk to the
    // target while the event exists, whatever else runs while it waits.
    options.takeoverPermit = MobilePrinterTakeover::permitOf(permit);
    QCoro::Task<bool> connecting = connectPrinter(entry, options);
    connected = co_await connecting;
  } catch (...) {
    // The permit is closed as failed before the exception moves on, so that it does not stay open
    // after the attempt.
    mobilePrinterTakeover().finishManual(permit, false);
    finish(false, "connect-failed");
    throw;
  }
  bool result = false;
  const char *reason = "connect-failed";
  if (connected) {
    // The connect can succeed and still be out of date. If the event is no longer current, or the
    // live link has another address or uid by now, the result is false with the reason
    // "connected-but-superseded".
    result = mobilePrinterTakeover().isCurrent(event) && globals::isConnected &&
             globals::currentIp == target &&
             mobile_log_text::upperUidOf(globals::currentMobilePrinter) == event->uid;
    reason = result ? "connected" : "connected-but-superseded";
  }
  if (result) {
    // Done before the permit is closed, so the marks are gone by the time the takeover side hears
    // of the success.
    _clearTakeoverMarksOf(*event);
  }
  mobilePrinterTakeover().finishManual(permit, result);
  co_return finish(result, reason);
}

// Removes the marks from the matching cards and from the current printer, which is a separate
// entry. The directory is published only if something was removed.
void MobileDashboardController::_clearTakeoverMarksOf(const MobileTakeoverEvent &event) {
  bool cleared = false;
  for (Entry &card : connectedList.edit()) {
    // reportedStatusCode serves as the sign that a card is marked; a card without it is left
    // untouched.
    if (matchesEvent(card, event) && card.contains("reportedStatusCode")) {
      clearTakeoverMarks(card);
      cleared = true;
    }
  }
  if (matchesEvent(globals::currentMobilePrinter, event) &&
      globals::currentMobilePrinter.contains("reportedStatusCode")) {
    // Edited on a copy and handed back through the setter, so the change goes in as a whole entry.
    Entry current = globals::currentMobilePrinter;
    clearTakeoverMarks(current);
    globals::setCurrentMobilePrinter(current);
    cleared = true;
  }
  if (cleared) {
    _publishConnectedDirectory();
    update();
  }
}

// The user gives the printer up instead of reconnecting. The event must be cancellable and its
// card still listed; a false result leaves the event waiting for a decision.
bool MobileDashboardController::cancelMobileRecoveryDecision(const MobileTakeoverEventPtr &event) {
  auto &takeover = mobilePrinterTakeover();
  if (!event || !takeover.canCancel(event)) {
    return false;
  }
  auto card = std::find_if(connectedList.begin(), connectedList.end(),
                           [&](const Entry &e) { return matchesEvent(e, *event); });
  if (card == connectedList.end()) {
    return false;
  }
  // Copied because the release erases this very card from the list.
  const Entry entry = *card;
  const bool released = releaseMobileRecoveryPrinter(entry);
  if (released) {
    // The event is settled only after the release went through, so a refused release can be tried
    // again.
    event->awaitingDecision = false;
    takeover.forget(event->uid, event->target);
  }
  return released;
}

// Moves the card from the connected list to the front of the available list. If it is the current
// printer, the connection state is reset too. Returns false when the controller is closed or the
// card is not in the connected list.
bool MobileDashboardController::releaseMobileRecoveryPrinter(const Entry &released) {
  if (_closed) {
    return false;
  }
  // Worked out before the lists are edited, since the argument is a reference and could point into
  // one of them.
  const QString uid = mobile_log_text::upperUidOf(released);
  const QString address = PrinterConnectionState::getPrinterIP(released);
  const QString releasedKey = PrinterConnectionState::_connectionKey(released);
  auto card = std::find_if(connectedList.begin(), connectedList.end(),
                           [&](const Entry &e) { return matchesRelease(e, uid, address, releasedKey); });
  if (card == connectedList.end()) {
    return false;
  }
  // Copied before the erase, which would make the card unreadable.
  Entry copy = *card;
  connectedList.edit().erase(card);
  copy["isPrimary"] = "false";
  copy["connectionState"] = "last_used";
  // Older entries of the same printer are removed first, so that it is not listed twice. With a
  // uid the address is ignored here, so an entry from a former address goes as well.
  availableList.erase(std::remove_if(availableList.begin(), availableList.end(),
                                     [&](const Entry &e) {
                                       return uid.isEmpty() ? matchesRelease(e, uid, address, releasedKey)
                                                            : mobile_log_text::upperUidOf(e) == uid;
                                     }),
                      availableList.end());
  availableList.insert(availableList.begin(), copy);
  mobilePrinterTakeover().forget(uid, address, true);
  if (matchesRelease(globals::currentMobilePrinter, uid, address, releasedKey)) {
    // A silent reconnect in flight compares this counter and will then follow the user's choice
    // instead of reporting a result.
    ++connectAttemptGeneration;
    // Remembered so that _settleUserDisconnectDuringReconnect can recognise this printer if a
    // reconnect writes it back.
    releasedRecoveryKey = PrinterConnectionState::_connectionKey(copy);
    _stopResumeWork();
    resumeCheckForced = false;
    globals::isConnected = false;
    // Both addresses are cleared here, unlike in markMobilePrinterTakenOver, where the address is
    // kept for the next dial.
    globals::currentIp.clear();
    globals::currentBleId.clear();
    primaryPrinter = Entry::object();
    globals::setCurrentMobilePrinter(copy);
    _clearActiveConnection();
  }
  _detachStatusPort(copy);
  _publishConnectedDirectory();
  // The connected list is one card shorter, so the page shown may no longer exist.
  _clampCurrentPageIndex();
  update();
  return true;
}

// The live address and the one stored in the current entry can differ, for example when currentIp
// has been cleared, so a block on either is enough.
bool MobileDashboardController::_mobileTakeoverBlocksCurrentRecovery() const {
  auto &takeover = mobilePrinterTakeover();
  return takeover.blocksRecovery(globals::currentIp.trimmed()) ||
         takeover.blocksRecovery(_ethTargetIdOf(globals::currentMobilePrinter));
}

// Opens a decision for a link that the resume check could not confirm. If no event comes back,
// there is nothing to show.
void MobileDashboardController::_requireResumeDecisionAndPrompt(const QString &target) {
  if (auto event = mobilePrinterTakeover().requireResumeDecision(target)) {
    _landRecoveryDecision(event);
  }
}

// Common landing for the resume check and the failed silent reconnect: mark the card, begin
// tearing down the session, then have the listener show the prompt. The card is marked first, so
// the prompt appears over a dashboard that already shows the loss.
void MobileDashboardController::_landRecoveryDecision(const MobileTakeoverEventPtr &event) {
  if (!event) {
    return;
  }
  markMobilePrinterTakenOver(event);
  auto teardown = transport_func::teardownEthSession(event->target);
  Q_UNUSED(teardown);  // runs on its own; the event already blocks the target
  if (auto *listener = core::ServiceLocator::instance().tryFind<ReportListener>()) {
    listener->showPendingMobileTakeover();
  }
}

// Repeats the user's release when a reconnect that was still running wrote the printer back.
// Without a stored key, or if neither the current printer nor the connected list shows it again,
// it ends without changes.
QCoro::Task<> MobileDashboardController::_settleUserDisconnectDuringReconnect() {
  const QString key = releasedRecoveryKey;
  if (key.isEmpty()) {
    co_return;
  }
  const auto &current = globals::currentMobilePrinter;
  // The current printer counts as written back if the key matches and any sign of a link is left:
  // the connected flag, an address, a BLE id or a state other than "last_used". An entry without a
  // state also counts, because the default is empty text.
  const bool revived = PrinterConnectionState::_connectionKey(current) == key &&
                       (globals::isConnected || !globals::currentIp.trimmed().isEmpty() ||
                        !globals::currentBleId.trimmed().isEmpty() ||
                        current.value("connectionState", std::string()) != "last_used");
  // Searches anew on each call, since the list can change during the cleanup wait and an older
  // iterator would then be invalid.
  auto listed = [this, &key] {
    return std::find_if(connectedList.begin(), connectedList.end(),
                        [&key](const Entry &e) { return PrinterConnectionState::_connectionKey(e) == key; });
  };
  if (!revived && listed() == connectedList.end()) {
    co_return;
  }
  sdk_func::info(QStringLiteral("[Dashboard] 用户断开落在在途重连里、被重连收尾写回，按用户意图再收一次: ") +
                 key);
  QPointer<MobileDashboardController> self(this);
  if (revived) {
    if (globals::isConnected) {
      // The flag is lowered again only if it was down on entry, so a user disconnect already in
      // progress keeps it. Both the normal and the throwing path follow this.
      const bool wasRunning = globals::userDisconnectCleanupRunning;
      globals::userDisconnectCleanupRunning = true;
      try {
        co_await _cleanupConnectionsWithTimeout(QStringLiteral("user-disconnect-during-reconnect"));
      } catch (...) {
        if (!wasRunning) {
          globals::userDisconnectCleanupRunning = false;
        }
        throw;
      }
      if (!wasRunning) {
        globals::userDisconnectCleanupRunning = false;
      }
      // The controller may have been destroyed during the cleanup, so this is checked before any
      // member is used.
      if (!self) {
        co_return;
      }
    }
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::currentBleId.clear();
    primaryPrinter = Entry::object();
    _clearActiveConnection();
    Entry released = globals::currentMobilePrinter;
    released["isPrimary"] = "false";
    released["connectionState"] = "last_used";
    globals::setCurrentMobilePrinter(released);
  }
  // Handled apart from the current printer, as the reconnect may have put back the card, the
  // current entry or both.
  if (auto card = listed(); card != connectedList.end()) {
    const Entry copy = *card;
    // The status port is detached only if the card was really moved.
    if (PrinterConnectionState::releaseToAvailable(availableList, connectedList.edit(), copy)) {
      _detachStatusPort(copy);
    }
  }
  _publishConnectedDirectory();
  _clampCurrentPageIndex();
  update();
}
