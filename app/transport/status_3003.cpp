// ReportListener: what a status 3003 (the link to a printer is gone) leads to.
#include <nlohmann/json.hpp>
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "link/utility_controller_interface.h"
#include "transport/link_notice_hooks.h"
#include "transport/link_reconnect.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

QCoro::Task<QString> ReportListener::_handleStatus3003(QString ip, QObject *sourceSession) {
  auto alive = _alive;
  auto &takeover = mobilePrinterTakeover();
  // The session the loss belongs to, and whether the loss still applies later.
  QPointer<QObject> session = sourceSession ? sourceSession : takeover.sessionOwner(ip);
  const bool hadSession = !session.isNull();
  const int epoch = takeover.epoch(ip);
  std::function<bool()> stillApplies = [&takeover, ip, epoch, session, hadSession] {
    if (takeover.epoch(ip) != epoch) {
      return false;
    }
    if (hadSession) {
      return !takeover.suppress(ip, session.data());
    }
    return takeover.sessionOwner(ip) == nullptr;
  };
  const auto captured = _captureMobilePrinter(ip);
  sdk_func::info(ip + QStringLiteral(" 打印机上报3003:---------------------------连接已断开"));

  auto *dash = dashboard();
  if (!reconnectInFlightFor(ip) && !(dash && dash->isIntentionalDisconnectForIp(ip)) &&
      _transport.invalidateEthSocket) {
    _transport.invalidateEthSocket(ip);
  }
  // In the background: remember the loss for the resume.
  if (_inBackground || _longInBackground || (dash && dash->isResumeReconnectPending())) {
    if (_inBackground) {
      _linkLostInBackground = true;
    }
    co_return tr_(QStringLiteral("connectionLost"));
  }
  // A reconnect already runs for this address.
  if (reconnectInFlightFor(ip)) {
    sdk_func::info(QStringLiteral("duplicate 3003 for ") + ip +
                   QStringLiteral(", reconnect in flight — skip"));
    co_return tr_(QStringLiteral("connectionLost"));
  }
  // The user just sent new network settings from the desktop settings page.
  if (isDesktop() && entryText(currentPrinterMap(), "IP") == ip && globals::connectType == 1) {
    auto *utility = core::ServiceLocator::instance().tryFind<UtilityFunctionController>();
    if (utility && utility->hasUnsentEthernetEdits()) {
      QCoro::Task<bool> changing = _desktopAddressChange(ip);
      const bool done = co_await changing;
      Q_UNUSED(done);
      co_return *alive ? statusText : QString();
    }
  }
  // The phone settings changed the printer's address.
  if (isMobile()) {
    QCoro::Task<bool> changing = _phoneAddressChange(ip);
    const bool handled = co_await changing;
    if (!*alive) {
      co_return QString();
    }
    if (handled) {
      co_return statusText;
    }
  }
  // The dialog names the other client when the last report was a takeover of this
  // same link; one of a link since made anew is the printer telling of this program.
  const std::optional<QString> otherClient = _keptTakeover.otherClientFor(ip, sourceSession);
  const bool takeoverReport = otherClient.has_value();
  QString tips = tr_(QStringLiteral("reconnectTips"));
  if (otherClient) {
    tips = *otherClient + tr_(QStringLiteral("anotherUserConnected"));
  }
  // A loss is judged by the address it names. Another printer than the current one
  // leaves the list quietly, also while the current one has no link (a takeover prompt
  // waits for the user, or nothing is current): its loss never reconnects the current one.
  if (isDesktop() && ip != QLatin1String("0")) {
    QString currentIp = entryText(currentPrinterMap(), "IP");
    if (currentIp.isEmpty() && globals::connectType == 1) {
      currentIp = globals::currentIp;
    }
    if (currentIp != ip) {
      if (auto *list = printers()) {
        auto entries = list->entries();
        const auto before = entries.size();
        entries.removeIf([&ip](const nlohmann::ordered_json &e) {
          return entryText(e, "IP") == ip || entryText(e, "name") == ip;
        });
        if (entries.size() != before) {
          list->setEntries(entries);
          list->update();
        }
      }
      globals::takeIntentionalDisconnect(ip);
      co_return statusText;
    }
  }
  // A USB printer whose device could not be opened for its poll: on the desktop the
  // link is made anew once the device is back (a printer plugged out and in again
  // forgets the session), or the user is asked.
  if (globals::connectType == 0) {
    if (isDesktop()) {
      handleDesktopUsbLinkLost(globals::polledUsbPort != 0 ? globals::polledUsbPort : globals::currentUsbPort,
                               QStringLiteral("the status poll found no device"));
    }
    co_return QString();
  }
  // A loss the user caused (a disconnect or its clean-up) is not repaired.
  const bool intentional =
      isDesktop() && (globals::userDisconnectCleanupRunning || globals::takeIntentionalDisconnect(ip));
  // The desktop reconnects on its own unless another client took the printer.
  if (isDesktop() && !takeoverReport && !intentional) {
    std::function<QCoro::Task<bool>()> action = [this] { return autoReconnect(); };
    QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, action);
    const bool ok = co_await reconnecting;
    if (!*alive) {
      co_return QString();
    }
    if (ok) {
      co_return statusText;
    }
  }
  // The printer's notifications go with its link.
  {
    QCoro::Task<> removing = linkNotices().removeNotificationsByIP(ip);
    co_await removing;
  }
  if (!*alive) {
    co_return QString();
  }
  // A phone loss that a takeover or a newer session outdated ends here.
  if (isMobile() && !stillApplies()) {
    co_return tr_(QStringLiteral("connectionLost"));
  }
  if (isDesktop()) {
    // Desktop: end the user's clean-up, or mark the link down and ask.
    if (intentional) {
      globals::userDisconnectCleanupRunning = false;
    } else {
      _markDesktopLinkDown(ip, false);
      _showDesktopDisconnectDialog(ip, tips);
    }
  } else {
    // Phones: hand the printer to the dashboard and prompt after a short pause.
    if (globals::userDisconnectCleanupRunning || (dash && dash->isIntentionalDisconnectWindow())) {
      globals::userDisconnectCleanupRunning = false;
    } else {
      if (captured && dash) {
        dash->handleDisconnectedPrinter(*captured);
      }
      _showMobileDisconnectPrompt(ip, tips, captured, session.data(), epoch, stillApplies);
    }
  }
  co_return tr_(QStringLiteral("connectionLost"));
}

QCoro::Task<bool> ReportListener::_desktopAddressChange(QString ip) {
  auto alive = _alive;
  auto *utility = core::ServiceLocator::instance().tryFind<UtilityFunctionController>();
  const QString newIp = utility ? utility->ethernetEdited().ipv4Address : QString();
  globals::currentIp = newIp;
  auto &notices = linkNotices();
  if (_reconnectOverlay < 0 || !notices.isLoadingShown(_reconnectOverlay)) {
    _reconnectOverlay = notices.showLoading(tr_(QStringLiteral("connecting")), false);
  }
  // The old address names the reconnect; the connect dials the new currentIp. A
  // printer takes a moment to listen at its new address after it dropped the old
  // one, so a refused first dial is tried again, as after a restart.
  std::function<QCoro::Task<bool>()> action = [this, newIp] { return _connectInAttempts(newIp, {}); };
  QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, action);
  const bool ok = co_await reconnecting;
  if (!*alive) {
    co_return false;
  }
  globals::isConnected = ok;
  if (_reconnectOverlay >= 0) {
    notices.hideLoading(_reconnectOverlay);
    _reconnectOverlay = -1;
  }
  if (!ok) {
    cancelReconnect();
    notices.showTip(QStringLiteral("0x001"), QStringLiteral("reconnectFail"));
    co_return true;
  }
  {
    const int status = globals::label.status.value_or(statusCode);
    QCoro::Task<QString> updating = updateStatus(status);
    QString shown = co_await updating;
    Q_UNUSED(shown);
  }
  if (!*alive) {
    co_return false;
  }
  auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>();
  const nlohmann::ordered_json newAddress = {{"IP", newIp.toStdString()}};
  if (auto *list = printers()) {
    auto entries = list->entries();
    bool rewritten = false;
    for (auto &e : entries) {
      if (entryText(e, "IP") == ip) {
        e["IP"] = newIp.toStdString();
        e["message"] = (QStringLiteral("IP : ") + newIp).toStdString();
        rewritten = true;
        break;
      }
    }
    if (rewritten) {
      list->setEntries(entries);
    } else {
      sdk_func::info(QStringLiteral("IP-change reconnect ok but ") + ip +
                     QStringLiteral(" missing from connectedPrinterList — re-adding"));
      if (info) {
        info->setCurrentPrinter(newAddress);
      }
      auto current = currentPrinterMap();
      current["IP"] = newIp.toStdString();
      list->addConnectedPrinterList(current);
    }
  }
  // The current printer is now the one at the new address: a later loss report from
  // there is matched to it, and the status line names the new host.
  if (info) {
    info->setCurrentPrinter(newAddress);
  }
  if (auto *list = printers()) {
    list->update();
  }
  if (info) {
    // The same printer at its new address: the user stays on the page they were on.
    QCoro::Task<> refreshing = info->updateConnectInfo({.resetMenu = false});
    co_await refreshing;
  }
  if (*alive && utility) {
    QCoro::Task<bool> reading = utility->retrieveFromPrinter();
    co_await reading;
  }
  co_return true;
}

QCoro::Task<bool> ReportListener::_phoneAddressChange(QString ip) {
  auto alive = _alive;
  auto *src = sources();
  auto *dash = dashboard();
  // Only an address the user changed in the phone settings moves the printer: a static
  // address the printer merely reports (while it may well be on DHCP) is no such change.
  const QString newIp = src ? src->phoneSettingsChangedIpv4() : QString();
  if (!dash) {
    co_return false;
  }
  auto entries = dash->connectedPrinters();
  int index = -1;
  for (int i = 0; i < entries.size() && index < 0; ++i) {
    if (entryText(entries[i], "IP") == ip) {
      index = i;
    }
  }
  if (index < 0 || entryText(entries[index], "isPrimary") != QLatin1String("true") || newIp.isEmpty() ||
      newIp == ip) {
    co_return false;
  }
  sdk_func::info(QStringLiteral("检测到用户修改了IP: 原IP=") + ip + QStringLiteral(", 新IP=") + newIp);
  globals::currentIp = newIp;
  std::function<QCoro::Task<bool>()> action = [] { return link_reconnect::connectPrinterSdkPack(); };
  QCoro::Task<bool> reconnecting = runExclusiveReconnect(newIp, action);
  const bool ok = co_await reconnecting;
  if (!*alive) {
    co_return true;
  }
  if (!ok) {
    // Nothing answers at the new address: the printer is still the one at the old
    // address, and its loss is handled as any other.
    if (globals::currentIp == newIp) {
      globals::currentIp = ip;
    }
    sdk_func::info(QStringLiteral("[ReportListener] no printer answers at ") + newIp +
                   QStringLiteral("; the printer stays at ") + ip);
    co_return false;
  }
  entries = dash->connectedPrinters();
  for (auto &e : entries) {
    if (entryText(e, "IP") == ip) {
      e["IP"] = newIp.toStdString();
      e["connection"] = (QStringLiteral("IP : ") + newIp).toStdString();
      if (entryText(e, "isPrimary") == QLatin1String("true")) {
        globals::setCurrentMobilePrinter(e);
      }
      break;
    }
  }
  dash->setConnectedPrinters(entries);
  dash->update();
  if (src) {
    QCoro::Task<bool> reading = src->retrievePhoneSettings();
    const bool read = co_await reading;
    Q_UNUSED(read);
  }
  if (*alive && globals::allInfo.is_object() && globals::allInfo.contains("printerStatus") &&
      !globals::allInfo["printerStatus"].is_null() && globals::allInfo["printerStatus"].is_number_integer()) {
    updateStatusEx(globals::allInfo["printerStatus"].get<int>());
  }
  co_return true;
}
