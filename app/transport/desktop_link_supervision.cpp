// ReportListener on the desktop: takeover by another client, a lost active link, the
// wake re-check, the disconnect dialog and its two answers, the automatic reconnect.
#include "core/clock.h"
#include "core/json_redact.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "platform/power/power_events.h"
#include "transport/link_notice_hooks.h"
#include "transport/link_reconnect.h"
#include "transport/printer_status_texts.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

#include <QTcpSocket>

#include <exception>
#include <nlohmann/json.hpp>

namespace {

// Time a lost link gets to come back on its own: _recoverDesktopLink runs only after it, and
// leaves the UI alone if the link is up again by then.
constexpr qint64 kLinkLostDebounceMs = 400;
// Longest wait for a busy command channel in _recoverDesktopLink. When it runs out, the recovery
// ends without marking the printer as lost.
constexpr qint64 kIdleWaitMs = 20000;

// Refreshes the connection holder without waiting for it. Each caller follows a lost
// or restored link, and a loss never changes the page the user is on.
void refreshConnectInfo(UpdateConnectInfo::Options options) {
  // Overrides what the caller passed, so even a call with default options, as in cancelReconnect,
  // keeps the user's page.
  options.resetMenu = false;
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    // A QCoro coroutine starts at the call and runs on after its Task is dropped. Callers go on
    // without knowing whether the refresh has finished, and do not learn of its failure.
    auto task = info->updateConnectInfo(options);
    Q_UNUSED(task);
  }
}

}  // namespace

// Makes the takeover object on first use and ties it to this listener: it gets the connected
// printer, the prompt, the list changes and the session teardown through these callbacks. They
// hold a plain this, because the object is a member and does not outlive the listener.
DesktopPrinterTakeover &ReportListener::desktopTakeover() {
  if (!_desktopTakeover) {
    DesktopPrinterTakeover::Callbacks cb;
    cb.currentTarget = [this] { return _currentDesktopTakeoverTarget(); };
    cb.markTakenOver = [this](const DesktopTakeoverTarget &t) { _markDesktopTakenOver(t); };
    cb.showPrompt = [this](const DesktopTakeoverTarget &t, const QString &peer, std::function<void()> ok,
                           std::function<void()> no) {
      _showDesktopTakeoverPrompt(t, peer, std::move(ok), std::move(no));
    };
    cb.cancel = [this](const DesktopTakeoverTarget &t) { _cancelDesktopTakenOver(t); };
    cb.reconnect = [this](const DesktopTakeoverTarget &t) {
      auto task = _reconnectDesktopTakenOver(t);
      Q_UNUSED(task);
    };
    cb.release = [this](const DesktopTakeoverTarget &t) {
      // The _transport entries are optional functions. One that is not set is skipped here, as
      // calling an empty std::function throws.
      if (_transport.teardownEthSession) {
        auto task = _transport.teardownEthSession(t.ip);
        Q_UNUSED(task);
      }
    };
    cb.reset = [] { linkNotices().hideTakeoverPrompt(); };
    cb.stillEligible = [this](const DesktopTakeoverTarget &t) { return _desktopTakeoverStillEligible(t); };
    _desktopTakeover = std::make_unique<DesktopPrinterTakeover>(std::move(cb));
  }
  return *_desktopTakeover;
}

// Null on anything but a desktop, so each caller has to check the result. On a desktop the
// supervisor is made once and kept.
DesktopWakeSupervisor *ReportListener::wakeSupervisor() {
  if (!isDesktop()) {
    return nullptr;
  }
  if (!_desktopWakeSupervisor) {
    DesktopWakeSupervisor::Config config;
    config.activeTarget = [this] { return desktopActiveEthIp(); };
    config.verify = [this](QString ip, int attempt) { return _verifyDesktopLinkAfterWake(ip, attempt); };
    // The wake path shows no "reconnecting" message: the supervisor's attempts are over when this
    // runs, so the user is asked at once.
    config.onLost = [this](const QString &ip) {
      _markDesktopLinkDown(ip, false);
      _showDesktopDisconnectDialog(ip);
    };
    config.onRecovered = [](const QString &ip, int attempt) {
      sdk_func::info(QStringLiteral("[Desktop.wake] ") + ip + QStringLiteral(" 复验恢复（第 ") +
                     QString::number(attempt) + QStringLiteral(" 次），UI 未动"));
    };
    // A re-check drops the printer's sockets and dials again, so it has to stand back while an
    // upgrade holds its lock or another connect is under way. Without a sources object only the
    // second condition counts.
    config.shouldYield = [this] {
      auto *src = sources();
      return (src && src->upgradeLockHeld()) || globals::isConnecting;
    };
    config.log = [](const QString &line) { sdk_func::info(line); };
    config.nowMs = [] { return core::clock().nowMs(); };
    _desktopWakeSupervisor = std::make_unique<DesktopWakeSupervisor>(std::move(config));
  }
  return _desktopWakeSupervisor.get();
}

// The source is taken by value: the coroutine may be suspended, and a reference to the signal's
// argument could be dangling by then.
QCoro::Task<> ReportListener::onSystemWake(QString source) {
  auto *supervisor = wakeSupervisor();
  if (!supervisor) {
    co_return;
  }
  const QString from = source.isEmpty() ? QStringLiteral("native") : source;
  QCoro::Task<> rechecking = supervisor->onSystemWake(from);
  co_await rechecking;
}

void ReportListener::onSystemWillSleep() {
  if (auto *supervisor = wakeSupervisor()) {
    supervisor->noteSystemWillSleep();
  }
}

// With this as the context object, Qt ends both connections when the listener is destroyed, so the
// lambdas need no alive flag.
void ReportListener::followPowerEvents(platform::PowerEvents &events) {
  connect(&events, &platform::PowerEvents::systemWillSleep, this, [this] { onSystemWillSleep(); });
  connect(&events, &platform::PowerEvents::systemWoke, this, [this](const QString &source) {
    auto task = onSystemWake(source);
    Q_UNUSED(task);
  });
}

// Hands the transport the two loss handlers and starts the watchdog. The transport keeps the hooks
// and may call them after the listener is gone, so each holds its own copy of the alive flag and
// checks it before it touches this.
void ReportListener::_installDesktopLinkHooks() {
  if (_transport.setActiveLinkLostHook) {
    auto alive = _alive;
    _transport.setActiveLinkLostHook([this, alive](const QString &ip, const QString &reason) {
      if (*alive) {
        handleDesktopActiveLinkLost(ip, reason);
      }
    });
  }
  if (_transport.setUsbLinkLostHook) {
    auto alive = _alive;
    _transport.setUsbLinkLostHook([this, alive](int port, const QString &reason) {
      if (*alive) {
        handleDesktopUsbLinkLost(port, reason);
      }
    });
  }
  if (auto *supervisor = wakeSupervisor()) {
    supervisor->startWatchdog();
  }
}

// Address of the connected network printer (connectType 1), or nothing for a USB printer or no
// link. The current printer's own entry comes first. If its IP is missing or only blanks,
// globals::currentIp is used, and if that is blank too there is no target.
std::optional<QString> ReportListener::desktopActiveEthIp() const {
  if (!globals::isConnected || globals::connectType != 1) {
    return std::nullopt;
  }
  QString ip = entryText(currentPrinterMap(), "IP").trimmed();
  if (ip.isEmpty()) {
    ip = globals::currentIp.trimmed();
  }
  if (ip.isEmpty()) {
    return std::nullopt;
  }
  return ip;
}

void ReportListener::desktopStatusSessionStarted(const QString &ip, QTcpSocket *socket) {
  // The cast selects the QObject overload. Without it the call would pick this same overload again
  // and recurse without end.
  desktopStatusSessionStarted(ip, static_cast<QObject *>(socket));
}

// Called when a status session to a printer begins. It drops what was remembered about the
// previous link, then takes the mobile or the desktop path; the desktop steps below are not
// reached on a phone.
void ReportListener::desktopStatusSessionStarted(const QString &ip, QObject *socket) {
  _toldErrors.remove(ip);  // a new link to the printer: its errors are told afresh
  _keptTakeover.linkMadeAnew(ip);
  if (isMobile()) {
    mobilePrinterTakeover().sessionStarted(ip, socket);
    // A new session settles the question the open takeover dialog was asking, so the dialog and
    // its state go together.
    if (_shownMobileTakeover) {
      _shownMobileTakeover->awaitingDecision = false;
      ++_mobilePromptGeneration;
      _shownMobileTakeover.reset();
      _disconnectPromptShown = false;
      linkNotices().dismissMobileDialog();
    }
    return;
  }
  desktopTakeover().sessionStarted(ip, socket, true);
  // Loss handling ignores an address marked as disconnected on purpose. If the mark stayed after a
  // new session, a later real loss of this printer would start no recovery.
  globals::clearIntentionalDisconnect(ip);
}

void ReportListener::desktopConnectionAttemptStarted(const QString &ip) {
  _keptTakeover.linkMadeAnew(ip);
  if (isDesktop()) {
    desktopTakeover().connectionAttemptStarted(ip);
  }
}

bool ReportListener::desktopTakeoverBlocksRecovery(const QString &ip) {
  // The platform check comes first, so the takeover object is not created off the desktop and the
  // answer there is false.
  return isDesktop() && desktopTakeover().blocksRecovery(ip);
}

// Snapshot of the printer that could be taken over: a network printer, fully connected, with uid,
// IP and an open status socket. If one of these is missing there is no target.
std::optional<DesktopTakeoverTarget> ReportListener::_currentDesktopTakeoverTarget() const {
  if (!globals::isConnected || globals::isConnecting || globals::connectType != 1) {
    return std::nullopt;
  }
  const auto current = currentPrinterMap();
  DesktopTakeoverTarget target;
  // Upper case here and in each comparison with the list's uid below, so entries that differ only
  // in letter case still match.
  target.uid = entryText(current, "uid").toUpper();
  target.ip = entryText(current, "IP");
  if (target.uid.isEmpty() || target.ip.isEmpty()) {
    return std::nullopt;
  }
  QObject *socket = _transport.firstStatusSocketOf ? _transport.firstStatusSocketOf(target.ip) : nullptr;
  if (!socket) {
    return std::nullopt;
  }
  target.socket = socket;
  return target;
}

// Shows the printer as lost and waits for the user. Unlike _markDesktopLinkDown it also empties
// the current printer. The list entry stays, because the reconnect and cancel answers look the
// printer up there by uid.
void ReportListener::_markDesktopTakenOver(const DesktopTakeoverTarget &target) {
  sdk_func::info(QStringLiteral("[Desktop.takeover] uid=") + target.uid + QStringLiteral(" ip=") + target.ip +
                 QStringLiteral(": 离线，等待用户决定"));
  statusCode = 3003;
  statusText = tr_(QStringLiteral("connectionLost"));
  _updatePrintersStatus(3003, statusText, target.ip);
  globals::isConnected = false;
  globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
  refreshConnectInfo({.resetMenu = false, .resetUtility = false});
  update();
}

void ReportListener::_showDesktopTakeoverPrompt(const DesktopTakeoverTarget &target, const QString &peer,
                                                std::function<void()> onConfirm,
                                                std::function<void()> onCancel) {
  auto &notices = linkNotices();
  // Only one takeover prompt is up at a time; the newer one replaces the older.
  if (notices.isTakeoverPromptShown()) {
    notices.hideTakeoverPrompt();
  }
  sdk_func::info(QStringLiteral("[Desktop.takeover] 提示 uid=") + target.uid + QStringLiteral(" ip=") +
                 target.ip + QStringLiteral(" peer=") + peer);
  notices.showTakeoverPrompt(peer + tr_(QStringLiteral("anotherUserConnected")), QStringLiteral("3003"),
                             std::move(onConfirm), std::move(onCancel));
}

// Tells whether the prompt still makes sense: nothing is connected or connecting, the current
// address is still the target's, and the printer is still listed. If the user has moved to another
// printer or removed this one, the answer is false.
bool ReportListener::_desktopTakeoverStillEligible(const DesktopTakeoverTarget &target) const {
  if (globals::isConnected || globals::isConnecting || globals::currentIp != target.ip) {
    return false;
  }
  auto *list = printers();
  if (!list) {
    return false;
  }
  for (const auto &e : list->entries()) {
    if (entryText(e, "uid").toUpper() == target.uid) {
      return true;
    }
  }
  return false;
}

// The user chose to take the printer back. The row is looked up by uid now, not remembered from
// the time of the prompt, because the list may have changed while the prompt was open. A printer
// no longer listed ends the call quietly.
QCoro::Task<> ReportListener::_reconnectDesktopTakenOver(DesktopTakeoverTarget target) {
  auto alive = _alive;
  auto *list = printers();
  if (!list) {
    co_return;
  }
  const auto entries = list->entries();
  int index = -1;
  for (int i = 0; i < entries.size() && index < 0; ++i) {
    if (entryText(entries[i], "uid").toUpper() == target.uid) {
      index = i;
    }
  }
  if (index < 0) {
    co_return;
  }
  notifyManualPrinterConnect();
  const int cover = linkNotices().showLoading(tr_(QStringLiteral("connecting")), false);
  // Held for the whole switch: meanwhile the wake supervisor yields and
  // _currentDesktopTakeoverTarget reports no target. The catch below turns an exception into a
  // failed result, so the reset after it is reached on that path too.
  globals::isConnecting = true;
  bool ok = false;
  try {
    QCoro::Task<bool> switching = list->setPrimary(index, false);
    ok = co_await switching;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[Desktop.takeover] 重连失败 uid=") + target.uid + QStringLiteral(": ") +
                    QString::fromUtf8(e.what()));
    ok = false;
  }
  // These two steps use no member of the listener, so they come before the alive check: the flag
  // and the loading cover are cleared even if the listener went away during the wait.
  globals::isConnecting = false;
  linkNotices().hideLoading(cover);
  if (!ok && *alive) {
    linkNotices().showTip(QStringLiteral("0x001"), QStringLiteral("reconnectFail"));
  }
}

// The user gave the printer up: its row is removed and the first remaining one becomes primary.
// With rows A, B, C and B taken over, A and C stay and A is made primary. With no row left,
// nothing is selected.
void ReportListener::_cancelDesktopTakenOver(const DesktopTakeoverTarget &target) {
  auto *list = printers();
  if (!list) {
    return;
  }
  auto entries = list->entries();
  entries.removeIf(
      [&target](const nlohmann::ordered_json &e) { return entryText(e, "uid").toUpper() == target.uid; });
  list->setEntries(entries);
  // The old index counted rows of the list before the removal, so it is reset before the list is
  // redrawn.
  list->resetPrimaryIndex();
  list->update();
  refreshConnectInfo({.resetMenu = false});
  if (!entries.isEmpty()) {
    auto task = list->setPrimary(0, false);
    Q_UNUSED(task);
  }
}

// One attempt of the wake re-check. It goes through runExclusiveReconnect like the other
// reconnects here, so the sockets are dropped inside the exclusive action and not before it.
QCoro::Task<bool> ReportListener::_verifyDesktopLinkAfterWake(QString ip, int attempt) {
  auto action = [this, ip, attempt]() -> QCoro::Task<bool> {
    // Checked when the action runs, not when it is queued: if the user has switched printers by
    // then, the new printer's link must not be touched.
    if (globals::currentIp != ip) {
      co_return false;
    }
    sdk_func::info(QStringLiteral("[Desktop.wake] 复验 #") + QString::number(attempt) +
                   QStringLiteral(" ip=") + ip + QStringLiteral("：失效旧 9001、静默拆旧 9000，重新握手"));
    // Both old connections are dropped before the handshake, so that it does not build on sockets
    // from before the sleep.
    if (_transport.invalidateEthSocket) {
      _transport.invalidateEthSocket(ip);
    }
    if (_transport.reapStatusPortQuietly) {
      _transport.reapStatusPortQuietly(ip);
    }
    QCoro::Task<bool> connecting = link_reconnect::connectPrinterSdkPack();
    const bool ok = co_await connecting;
    co_return ok;
  };
  // A coroutine lambda reads its captures from the closure object. This local stays in the frame
  // across the co_await and keeps a closure alive for it.
  std::function<QCoro::Task<bool>()> verifying = action;
  QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, verifying);
  const bool ok = co_await reconnecting;
  co_return ok;
}

// Entry point for a lost data or status link. It filters out losses that need no recovery (another
// printer, a takeover awaiting its answer, a disconnect the user asked for) and leaves the rest to
// the debounce timer. Nothing in the UI changes yet.
void ReportListener::handleDesktopActiveLinkLost(const QString &ip, const QString &reason) {
  if (!isDesktop() || !globals::isConnected || globals::connectType != 1 || globals::currentIp != ip) {
    return;
  }
  if (desktopTakeover().blocksRecovery(ip)) {
    return;
  }
  if (globals::userDisconnectCleanupRunning || globals::hasIntentionalDisconnect(ip)) {
    sdk_func::info(QStringLiteral("[Desktop.link] ") + ip +
                   QStringLiteral(" 链路回收是用户主动断开的结果（") + reason + QStringLiteral("），不处理"));
    return;
  }
  sdk_func::info(QStringLiteral("[Desktop.link] 活动目标链路丢失 ip=") + ip + QStringLiteral(" reason=") +
                 reason + QStringLiteral("，") + QString::number(kLinkLostDebounceMs) +
                 QStringLiteral("ms 后复核"));
  if (!_linkLostDebounce) {
    _linkLostDebounce = std::make_unique<core::Timer>();
    _linkLostDebounce->setSingleShot(true);
    connect(_linkLostDebounce.get(), &core::Timer::timeout, this, [this] {
      const QString lostIp = _linkLostIp;
      auto task = _recoverDesktopLink(lostIp);
      Q_UNUSED(task);
    });
  }
  // The timer handler reads the address from this member, so if several losses are reported before
  // it fires, the last one counts.
  _linkLostIp = ip;
  _linkLostDebounce->start(kLinkLostDebounceMs);
}

// The data session is needed in every case; the status port counts only on the encrypted channel.
// So a live data session alone is enough on a plain channel, but not on an encrypted one. A hook
// that is not set counts as no link.
bool ReportListener::_desktopLinkIsBack(const QString &ip) const {
  const bool data = _transport.hasActiveEthSession && _transport.hasActiveEthSession(ip);
  if (!data) {
    return false;
  }
  return !sdk_func::isAesChannel || (_transport.hasStatusPort && _transport.hasStatusPort(ip));
}

// Runs after the debounce: waits for the command channel, checks whether the link has healed,
// marks the printer as lost, tries one automatic reconnect, then restores the UI or asks the user.
// The listener and the current printer can change at each co_await, so both are checked again
// afterwards.
QCoro::Task<> ReportListener::_recoverDesktopLink(QString ip) {
  auto alive = _alive;
  auto blocked = [this, &ip] {
    return desktopTakeover().blocksRecovery(ip) || globals::userDisconnectCleanupRunning ||
           globals::hasIntentionalDisconnect(ip);
  };
  // The state is tested again because the debounce time has passed since the loss was reported.
  // The flag keeps a second recovery from starting beside a running one.
  if (_recoveringDesktopLink || !globals::isConnected || globals::connectType != 1 ||
      globals::currentIp != ip || blocked()) {
    co_return;
  }
  // Another flow is already reconnecting this printer and will settle the outcome; a second one
  // would only compete with it.
  if (reconnectInFlightFor(ip)) {
    sdk_func::info(QStringLiteral("[Desktop.link] ") + ip + QStringLiteral(" 重连已在途，交由在途流程收口"));
    co_return;
  }
  // From here each exit with the listener still alive has to clear the flag, or later losses would
  // no longer be recovered.
  _recoveringDesktopLink = true;
  bool markedDown = false;
  try {
    if (link_reconnect::isSdkCommandOrConnectionBusy()) {
      QCoro::Task<bool> waiting =
          link_reconnect::waitForSdkCommandOrConnectionIdle(QStringLiteral("desktop link lost"), kIdleWaitMs);
      const bool idle = co_await waiting;
      if (!*alive) {
        co_return;
      }
      if (!idle) {
        sdk_func::info(QStringLiteral("[Desktop.link] ") + ip +
                       QStringLiteral(" 命令通道持续忙（长命令 / 上传），本次不下结论"));
        _recoveringDesktopLink = false;
        co_return;
      }
      // Up to 20 seconds may have gone by: the user can have disconnected, changed printers or
      // started a reconnect in that time.
      if (!globals::isConnected || globals::currentIp != ip || reconnectInFlightFor(ip)) {
        _recoveringDesktopLink = false;
        co_return;
      }
    }
    if (_desktopLinkIsBack(ip)) {
      sdk_func::info(QStringLiteral("[Desktop.link] ") + ip +
                     QStringLiteral(" 去抖期内链路已自愈（隐式重拨），UI 不动"));
      _recoveringDesktopLink = false;
      co_return;
    }
    // This clears globals::isConnected, so further loss reports for the same printer are turned
    // away in handleDesktopActiveLinkLost while the reconnect runs.
    _markDesktopLinkDown(ip, true);
    markedDown = true;
    std::function<QCoro::Task<bool>()> action = [this] { return autoReconnect(); };
    QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, action);
    const bool ok = co_await reconnecting;
    if (!*alive) {
      co_return;
    }
    // If the user switched to another printer during the reconnect, neither the restore nor the
    // dialog applies any more.
    if (globals::currentIp == ip && globals::connectType == 1) {
      if (ok) {
        QCoro::Task<> restoring = _restoreDesktopLinkUp(ip);
        co_await restoring;
      } else {
        _showDesktopDisconnectDialog(ip);
      }
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[Desktop.link] ") + ip + QStringLiteral(" 链路恢复流程异常: ") +
                    QString::fromUtf8(e.what()));
    // Asks only if the printer had already been shown as lost. An exception before that point
    // leaves the UI as it was.
    if (*alive && markedDown && !globals::isConnected && globals::currentIp == ip) {
      _showDesktopDisconnectDialog(ip);
    }
  }
  if (*alive) {
    _recoveringDesktopLink = false;
  }
}

// Shows status 3003 but keeps the printer's identity, unlike a takeover: reconnectPrinter and
// cancelReconnect later read its IP and name from the current printer.
void ReportListener::_markDesktopLinkDown(const QString &ip, bool showReconnecting) {
  statusCode = 3003;
  statusText = tr_(QStringLiteral("connectionLost"));
  _updatePrintersStatus(3003, statusText, ip);
  globals::isConnected = false;
  refreshConnectInfo({.keepIdentity = true, .resetMenu = false, .resetUtility = false});
  if (showReconnecting) {
    if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
      info->updateMsg(tr_(QStringLiteral("reconnectInProgress")));
    }
  }
  update();
}

QCoro::Task<> ReportListener::_restoreDesktopLinkUp(QString ip) {
  auto alive = _alive;
  globals::isConnected = true;
  // 3003 is the loss itself, and showing it again would undo the restore. Another known status is
  // put back; with none known the step is skipped.
  if (globals::label.status && *globals::label.status != 3003) {
    try {
      const int status = *globals::label.status;
      QCoro::Task<QString> updating = updateStatus(status);
      QString restored = co_await updating;
      Q_UNUSED(restored);
    } catch (const std::exception &e) {
      // A failed status update is only logged. The link is up, so the connection info still has to
      // be refreshed.
      sdk_func::info(QStringLiteral("[Desktop.link] 恢复状态失败: ") + QString::fromUtf8(e.what()));
    }
  }
  if (!*alive) {
    co_return;
  }
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    QCoro::Task<> refreshing = info->updateConnectInfo({.resetMenu = false, .resetUtility = false});
    co_await refreshing;
  }
  sdk_func::info(QStringLiteral("[Desktop.link] ") + ip + QStringLiteral(" 重连成功，UI 已恢复"));
  if (*alive) {
    update();
  }
}

// Reconnects without asking, but only if the printer's script version is known and recent enough.
// It takes no exclusive lock of its own; _recoverDesktopLink runs it inside runExclusiveReconnect.
QCoro::Task<bool> ReportListener::autoReconnect() {
  auto version = [] {
    const auto &info = globals::allInfo;
    return info.is_object() && info.contains("appQvVersion") && !info["appQvVersion"].is_null()
               ? entryText(info, "appQvVersion")
               : QString();
  };
  QString appVersion = version();
  // With no version at hand the printer is asked once, then the lookup is repeated. If there is
  // still none, the result is false and the user gets the dialog.
  if (appVersion.isEmpty()) {
    QCoro::Task<bool> reading = link_reconnect::getAllInfo();
    const bool read = co_await reading;
    if (!read) {
      co_return false;
    }
    appVersion = version();
    if (appVersion.isEmpty()) {
      co_return false;
    }
  }
  // Printers whose script version is below 1.7.2.2 are not reconnected on their own.
  const auto order = link_reconnect::compareVersions(QStringLiteral("1.7.2.2"), appVersion);
  if (!order || *order > 0) {
    co_return false;
  }
  QCoro::Task<bool> connecting = link_reconnect::connectPrinterSdkPack();
  const bool ok = co_await connecting;
  co_return ok;
}

void ReportListener::_showDesktopDisconnectDialog(const QString &ip, const QString &tips) {
  auto &notices = linkNotices();
  // Both have to hold: a flag left over from a dialog that has since closed must not suppress a
  // new one.
  if (_disconnectPromptShown && notices.isTipDialogShown()) {
    sdk_func::info(QStringLiteral("[Desktop.link] 断连框已在显示，跳过重复弹框 ip=") + ip);
    return;
  }
  _disconnectPromptShown = true;
  // Stored in the form reportAddress gives, because _closeLossPromptOfLiveLink compares it with an
  // address converted the same way.
  _disconnectPromptIp = reportAddress(ip);
  auto alive = _alive;
  notices.showReconnectDialog(
      QStringLiteral("3003"), tips.isEmpty() ? tr_(QStringLiteral("reconnectTips")) : tips,
      [this, alive] {
        if (!*alive) {
          return;
        }
        // Cleared before the answer is carried out, so a new loss during the reconnect can be
        // prompted again. The cancel answer does the same.
        _disconnectPromptShown = false;
        auto task = reconnectPrinter();
        Q_UNUSED(task);
      },
      [this, alive] {
        if (!*alive) {
          return;
        }
        _disconnectPromptShown = false;
        cancelReconnect();
      });
}

// Takes the loss dialog away when the printer it is about reports a status other than the loss
// while connected, since the question has then answered itself.
void ReportListener::_closeLossPromptOfLiveLink(int status, const QString &ip) {
  if (!isDesktop() || !_disconnectPromptShown || status == printer_status::kLinkLost ||
      !globals::isConnected) {
    return;
  }
  const QString address = reportAddress(ip);
  // Address "0" stands for the USB printer and is matched by connection type alone; a network
  // printer also has to be at the current address. A report from another listed printer therefore
  // leaves the dialog open.
  const bool current = address == QLatin1String("0")
                           ? globals::connectType == 0
                           : globals::connectType == 1 && globals::currentIp == address;
  if (address != _disconnectPromptIp || !current) {
    return;
  }
  sdk_func::info(QStringLiteral("[Desktop.link] the printer at ") + address +
                 QStringLiteral(" reports again: the loss prompt is closed"));
  _disconnectPromptShown = false;
  linkNotices().hideReconnectDialog();
}

// The user's answer to reconnect. Unlike autoReconnect it has no version check. Success restores
// status, list and poll; failure shows a tip and removes the printer through cancelReconnect.
QCoro::Task<> ReportListener::reconnectPrinter() {
  auto alive = _alive;
  notifyManualPrinterConnect();
  const int cover = linkNotices().showLoading(tr_(QStringLiteral("connecting")), false);
  QString ip = entryText(currentPrinterMap(), "IP");
  if (ip.isEmpty()) {
    ip = globals::currentIp;
  }
  std::function<QCoro::Task<bool>()> action = [] { return link_reconnect::connectPrinterSdkPack(); };
  QCoro::Task<bool> reconnecting = runExclusiveReconnect(ip, action);
  const bool ok = co_await reconnecting;
  if (!*alive) {
    co_return;
  }
  // Written for both outcomes, and before the status update and refresh below, so they run with
  // the new connection state.
  globals::isConnected = ok;
  linkNotices().hideLoading(cover);
  if (ok) {
    linkNotices().showLowerNotice(tr_(QStringLiteral("reconnect")), true);
    // A network printer's row shows no status until its status port reports one, as
    // after its first connect: the check reply's status byte is no code of the table,
    // and a printer without a status port sends nothing later that would replace the
    // "Connection Lost" of the loss.
    const int status =
        globals::connectType == 1 ? printer_status::kNoStatus : globals::label.status.value_or(statusCode);
    QCoro::Task<QString> updating =
        globals::connectType == 1 ? updateStatus(status, ip) : updateStatus(status);
    QString shown = co_await updating;
    Q_UNUSED(shown);
    if (!*alive) {
      co_return;
    }
    if (auto *list = printers()) {
      list->addConnectedPrinterList(currentPrinterMap());
    }
    if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
      info->updateMsg(globals::msg());
      // A USB printer's poll ended with the loss; it runs again with the new link.
      if (globals::connectType == 0) {
        info->resumeStatusPoll();
      }
    }
  } else {
    QString listed;
    if (auto *list = printers()) {
      nlohmann::ordered_json all = nlohmann::ordered_json::array();
      for (const auto &e : list->entries()) {
        all.push_back(e);
      }
      listed = core::redactedJsonText(all);
    }
    sdk_func::info(QStringLiteral("ConnectedList:") + listed +
                   QStringLiteral("-----------------------------------------"));
    linkNotices().showTip(QStringLiteral("0x001"), QStringLiteral("reconnectFail"));
    cancelReconnect();
  }
  // The same printer again: the user stays on the page they were on.
  if (auto *info = core::ServiceLocator::instance().tryFind<UpdateConnectInfo>()) {
    QCoro::Task<> refreshing = info->updateConnectInfo({.resetMenu = false});
    co_await refreshing;
  }
  if (*alive) {
    refresh();
  }
}

// Gives up the current printer: removes it from the printer list and from the dashboard's copy, so
// the two stay in step, and makes the first remaining row primary in both.
void ReportListener::cancelReconnect() {
  globals::isConnected = false;
  auto *list = printers();
  auto *dash = dashboard();
  // Read before the lists change, because selecting another primary below can change the current
  // printer.
  const QString name = entryText(currentPrinterMap(), "name");
  if (list && !list->entries().isEmpty()) {
    auto entries = list->entries();
    entries.removeIf([&name](const nlohmann::ordered_json &e) { return entryText(e, "name") == name; });
    list->setEntries(entries);
    if (dash) {
      auto phone = dash->connectedPrinters();
      phone.removeIf([&name](const nlohmann::ordered_json &e) { return entryText(e, "name") == name; });
      dash->setConnectedPrinters(phone);
    }
    refreshConnectInfo({});
    if (!entries.isEmpty()) {
      auto task = list->setPrimary(0, false);
      Q_UNUSED(task);
      if (dash) {
        dash->setPrimary(0);
      }
    }
  } else {
    // Nothing is listed, so the dashboard's copy is emptied as well and no printer is selected.
    if (list) {
      list->setEntries({});
    }
    if (dash) {
      dash->setConnectedPrinters({});
    }
  }
  if (dash) {
    dash->update();
  }
}

void ReportListener::showReconnectDialog() {
  auto &notices = linkNotices();
  // A negative id means no overlay is up. An earlier one is hidden first; once its id is
  // overwritten it could no longer be closed.
  if (_reconnectOverlay >= 0) {
    notices.hideLoading(_reconnectOverlay);
  }
  _reconnectOverlay = notices.showLoading(tr_(QStringLiteral("netReconnecting")), true);
}
