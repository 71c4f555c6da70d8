// The phone connect transaction: admission, one bounded attempt, its failure path and
// the clean-ups before and after.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "command/connect_handshake.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/ble_link.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/mobile_connection_deadline.h"
#include "mobile/pdf_print_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_connection_state.h"
#include "transport/eth_sessions.h"
#include "transport/link_failure_words.h"

#include <exception>
#include <stdexcept>

namespace {

using Entry = MobileDashboardController::Entry;

// Pause in milliseconds after a transport was really closed, before the next one is opened.
constexpr qint64 kTransportReleaseDelayMs = 500;
// Limit for one bounded clean-up. The text of CleanupTimeoutException states the same three
// seconds, so a change here has to be made there too.
constexpr qint64 kCleanupLimitMs = 3000;

// Absent and null fields, and entries that are not objects, read as an empty string. Other values
// come back as JSON text, so a numeric 7 is returned as "7".
QString textOf(const Entry &entry, const char *key) {
  if (!entry.is_object()) {
    return {};
  }
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) {
    return {};
  }
  if (it->is_string()) {
    return QString::fromStdString(it->get<std::string>());
  }
  return QString::fromStdString(it->dump());
}

// A clean-up that ran out of its time.
class CleanupTimeoutException : public std::runtime_error {
 public:
  // A type of its own lets _cleanupConnectionsWithTimeout tell its limit from an error thrown by
  // the clean-up itself.
  CleanupTimeoutException()
      : std::runtime_error("TimeoutException after 0:00:03.000000: Future not completed") {}
};

// What the failure's text says went wrong: the kind for the log and, where known, the
// message for the user.
struct FailureKind {
  QString kind;
  // Empty when the cause is unknown; the caller then keeps its general connection-failed text.
  std::optional<QString> message;
};

// The order matters: the three specific socket causes come before the catch-all for sockets, and
// the socket tests come before the rest. A text with both "SocketException" and "Connection timed
// out" is reported as a connection timeout, whereas "TimeoutException" alone is reported as an
// operation timeout.
FailureKind classifyConnectFailure(const QString &text) {
  const bool socket = text.contains(QLatin1String("SocketException"));
  if (socket && text.contains(QLatin1String("Connection reset by peer"))) {
    return {QStringLiteral("连接被重置"), QStringLiteral("打印机连接被重置，请检查网络或重启打印机")};
  }
  if (socket && text.contains(QLatin1String("Socket has been closed"))) {
    return {QStringLiteral("Socket已关闭"), QStringLiteral("网络连接已断开，请重新连接")};
  }
  if (socket && text.contains(QLatin1String("Connection timed out"))) {
    return {QStringLiteral("连接超时"), QStringLiteral("连接超时，请检查网络连接")};
  }
  if (socket) {
    return {QStringLiteral("网络连接错误"), QStringLiteral("网络连接失败，请检查网络设置")};
  }
  if (text.contains(QLatin1String("30002"))) {
    return {QStringLiteral("打印头错误"), QStringLiteral("打印头未正确打开，请检查打印机状态")};
  }
  if (text.contains(QLatin1String("TimeoutException"))) {
    return {QStringLiteral("操作超时"), QStringLiteral("操作超时，请重试")};
  }
  return {QStringLiteral("未知错误"), std::nullopt};
}

}  // namespace

// --- admission ----------------------------------------------------------------

QCoro::Task<bool> MobileDashboardController::connectPrinter(Entry entry, MobileConnectOptions options) {
  // Anything that is not an object becomes an empty one, so the lookups below can treat the target
  // as a record.
  const Entry target = entry.is_object() ? entry : Entry::object();
  const QString key = _printerConnectionKey(target);
  const QString address = PrinterConnectionState::getPrinterIP(target);

  auto &takeover = mobilePrinterTakeover();
  const MobileTakeoverEventPtr event = address.isEmpty() ? nullptr : takeover.eventFor(address);
  if (event && takeover.blocksTransport(address, options.takeoverPermit)) {
    // Taken over by another host: only the takeover reconnect may dial it, and that
    // reconnect is not offered from a tap yet.
    co_return false;
  }

  const bool showToast = options.showToast;
  // Requests with allowOrchestratedConnection set go past this redirect and dial directly, even
  // while another printer is connected. Without that flag, only a known active key that differs
  // from the target leads to a switch.
  if (!options.allowOrchestratedConnection && globals::isConnected) {
    const QString active = _effectiveActiveConnectionKey();
    if (!active.isEmpty() && active != key) {
      // A change of printer is a switch: the old link is drained first and comes back
      // when the new printer cannot be reached.
      co_return co_await activatePrinterForAction(target, MobilePrinterAction::view, showToast);
    }
  }
  if (!postConnectionInit) {
    // With A in flight, a second request for A goes on to the coordinator, while a request for B
    // fails this test and ends with the connecting notice and false. When nothing is in flight, a
    // plain request is still turned away during a target switch or the restoring of the default
    // printer.
    const bool idleOrSame =
        !connectionCoordinator.hasTransactionInFlight() || connectionCoordinator.inFlightKey == key;
    const bool joining = connectionCoordinator.hasTransactionInFlight();
    if (idleOrSame && (options.allowOrchestratedConnection || joining ||
                       (!isSwitchingTarget && !isRestoringDefaultPrinter))) {
      // The callbacks below may run after the dashboard is gone, so they hold a guarded pointer
      // and test it before use.
      QPointer<MobileDashboardController> self(this);
      const bool isSave = options.isSave;
      const bool skip = options.skipInitialCleanup;
      const std::uint64_t permit = options.takeoverPermit;
      auto onError = [self, showToast](const QString &error, const QString &stack) {
        sdk_func::error(QStringLiteral("连接事务异常: ") + error + QLatin1Char('\n') + stack);
        // The flag is global and has to fall even when the dashboard no longer exists; only the
        // repaint depends on it.
        globals::isConnecting = false;
        if (showToast) {
          phoneNotices().showError(i18n::tr(QStringLiteral("connectFail1")));
        }
        if (self && !self->isClosed()) {
          self->update();
        }
      };
      auto onRefreshError = [](const QString &error, const QString &stack) {
        sdk_func::error(QStringLiteral("连接成功后的后台列表刷新失败: ") + error + QLatin1Char('\n') + stack);
      };
      auto onBusy = [key, showToast](const QString &keyInFlight) {
        sdk_func::info(QStringLiteral("连接事务被拒：正在连接 ") + keyInFlight + QStringLiteral("，忽略对 ") +
                       key + QStringLiteral(" 的请求"));
        if (showToast) {
          phoneNotices().showInfo(i18n::tr(QStringLiteral("connectionBusyWait")));
        }
      };
      // Stays an empty function when the caller did not ask for a refresh.
      ConnectionOperationCoordinator::Refresh refresh;
      if (options.refreshList) {
        refresh = [self]() -> QCoro::Task<> {
          if (self) {
            co_await self->_refreshListAfterPostConnectionInitialization();
          }
        };
      }
      // A lambda coroutine reads its captures from the lambda object, not from its own frame, so
      // this object must outlive the task it returns. It is therefore moved into the coordinator
      // instead of being called here.
      auto operation = [self, target, isSave, showToast, skip, permit]() -> QCoro::Task<bool> {
        if (!self) {
          co_return false;
        }
        co_return co_await self->_connectPrinterAttempt(target, isSave, showToast, skip, permit);
      };
      co_return co_await connectionCoordinator.run(std::move(operation), key, std::move(onError),
                                                   std::move(onRefreshError), std::move(onBusy),
                                                   std::move(refresh));
    }
    if (showToast) {
      phoneNotices().showInfo(i18n::tr(QStringLiteral("connecting")));
    }
    co_return false;
  }
  // The link to this printer already stands and only its initialization is still running, so the
  // request is already met.
  if (postConnectionInitKey == key && globals::isConnected) {
    co_return true;
  }
  if (_isLeftoverPostConnectionInitialization()) {
    // The initialization of an earlier link still holds the channel: it is pre-empted
    // and waited for, then this connect starts afresh unless the target changed meanwhile.
    const QString ethId = _ethTargetIdOf(target);
    // The takeover epoch and the attempt generation are noted before the wait. If either has moved
    // afterwards, the target was released or taken over, or another attempt began, and dialling
    // again would undo that.
    const int epoch = takeover.epoch(ethId);
    const int attempt = connectAttemptGeneration;
    QPointer<MobileDashboardController> self(this);
    const bool superseded = co_await _supersedeLeftoverPostConnectionInitialization(key, showToast);
    // Has to come first after the wait, since the next test reads a member.
    if (!self || self->isClosed()) {
      co_return false;
    }
    if (mobilePrinterTakeover().epoch(ethId) != epoch || connectAttemptGeneration != attempt) {
      sdk_func::info(
          QStringLiteral(
              "[Dashboard.connect] 取代遗留初始化期间目标被断开 / 释放 / 接管状态已变，不再重走连接: ") +
          key);
      co_return false;
    }
    if (superseded) {
      // Starts again from the top with the same options, so the takeover, switch and admission
      // tests are all repeated against the state after the wait.
      co_return co_await connectPrinter(target, options);
    }
  }
  if (showToast) {
    phoneNotices().showInfo(i18n::tr(QStringLiteral("connecting")));
  }
  co_return false;
}

// Waits for the initialization of the new link to end before searching, so the two do not compete
// for the printer. A failed initialization is logged and the list is refreshed all the same.
QCoro::Task<> MobileDashboardController::_refreshListAfterPostConnectionInitialization() {
  if (postConnectionInit) {
    try {
      // Copied because the member may be reset or replaced while this coroutine is suspended.
      const core::Completion running = *postConnectionInit;
      co_await running;
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("[Dashboard.postConnect] 初始化异常后继续刷新列表: ") +
                      QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
  }
  if (!_closed) {
    co_await updateList();
  }
}

// --- the attempt --------------------------------------------------------------

QCoro::Task<bool> MobileDashboardController::_connectPrinterAttempt(Entry target, bool isSave, bool showToast,
                                                                    bool skipInitialCleanup,
                                                                    std::uint64_t takeoverPermit) {
  // Leaves compatibility mode: the new target speaks the printer protocol.
  _clearCompatibilityStateForModernTarget();

  const QString key = _printerConnectionKey(target);
  const QString ethTarget = _ethTargetIdOf(target);
  const int epoch = mobilePrinterTakeover().epoch(ethTarget);
  const int generation = connectAttemptGeneration;
  QPointer<MobileDashboardController> self(this);
  // Tells whether this attempt has been overtaken: the dashboard is gone or closed, the target's
  // takeover epoch moved, or a newer attempt generation exists. The pointer is tested first
  // because the later terms use it. It is asked again after waits, as each of them can change the
  // answer.
  auto invalidated = [self, ethTarget, epoch, generation] {
    return !self || self->isClosed() || mobilePrinterTakeover().epoch(ethTarget) != epoch ||
           self->connectAttemptGeneration != generation;
  };

  if (mobileUtilityController) {
    mobileUtilityController->prepareForConnectionTarget(target);
  }

  // One deadline covers the clean-up, the pause, the transport and the handshake, so a slow early
  // stage leaves less for the later ones. The stage names passed to it end up in the timeout log.
  const MobileConnectionDeadline deadline;
  // Taken before the clean-up and the removal of duplicates can edit the lists; the failure path
  // puts these copies back.
  const EntryList connectedSnapshot = _copyPrinterList(connectedList);
  const EntryList availableSnapshot = _copyPrinterList(availableList);
  QString failureMessage = i18n::tr(QStringLiteral("connectFail1"));

  globals::isConnecting = true;
  update();
  if (showToast) {
    phoneNotices().showProgress(i18n::tr(QStringLiteral("connecting")));
  }

  std::exception_ptr failure;
  try {
    // Has to run before connectType, currentIp and currentBleId are overwritten below, because
    // _cleanupAllConnections uses those globals to find the old link. The pause is spent only if
    // something was closed.
    if (!skipInitialCleanup) {
      const bool closed =
          co_await deadline.waitFor(_cleanupAllConnections(), QStringLiteral("cleanup-before-connect"));
      if (closed) {
        co_await deadline.delay(kTransportReleaseDelayMs, QStringLiteral("transport-release-delay"));
      }
    }

    // Handles a printer now dialled over another transport while still listed over Bluetooth. A
    // network target with uid "S1" matches a Bluetooth entry whose deviceSN is "S1"; that link is
    // closed first, then the entry is dropped from the list.
    const QString uid = textOf(target, "uid");
    if (!uid.isEmpty() && PrinterConnectionState::connectTypeOf(target) != 2) {
      EntryList sameOverBle;
      for (const Entry &e : connectedList) {
        if (textOf(e, "deviceSN") == uid && PrinterConnectionState::connectTypeOf(e) == 2) {
          sameOverBle.append(e);
        }
      }
      for (qsizetype i = 0; i < sameOverBle.size(); ++i) {
        co_await deadline.waitFor(_disconnectBluetoothTransports(),
                                  QStringLiteral("disconnect-previous-bluetooth"));
      }
      if (!sameOverBle.isEmpty()) {
        // Filtering goes by serial, not by transport, so each entry with a matching deviceSN is
        // removed. Entries without a serial are kept, because the matched serials equal a
        // non-empty uid.
        EntryList kept;
        for (const Entry &e : connectedList) {
          const QString serial = textOf(e, "deviceSN");
          const bool drop = std::any_of(sameOverBle.begin(), sameOverBle.end(),
                                        [&](const Entry &b) { return textOf(b, "deviceSN") == serial; });
          if (!drop) {
            kept.append(e);
          }
        }
        _replaceConnectedDirectory(kept);
      }
    }

    // These globals are the input of _openTransportAndCommit, which reads the transport type and
    // address from them. The id of the transport not in use is cleared so that no old address
    // remains.
    const int type = PrinterConnectionState::connectTypeOf(target);
    globals::connectType = type;
    if (type == 2) {
      globals::currentBleId = globals::mobilePrinterTargetId(target);
      globals::currentIp.clear();
    } else {
      QString ip = textOf(target, "IP");
      // wifiIP serves as fallback for records that carry no IP.
      if (ip.isEmpty()) {
        ip = textOf(target, "wifiIP");
      }
      globals::currentIp = ip;
      globals::currentBleId.clear();
    }
    sdk_func::info(QStringLiteral("[Dashboard.connect] target=") + globals::mobilePrinterTargetId(target) +
                   QStringLiteral(", type=") + QString::number(type));

    // Awaited inside the try so that errors from the transport and the handshake reach the failure
    // path below. The deadline goes by reference, which works because this frame stays suspended
    // until the call ends.
    co_return co_await _openTransportAndCommit(target, deadline, isSave, showToast, invalidated,
                                               takeoverPermit);
  } catch (...) {
    // Only stored here, since co_await is not allowed inside a catch handler and the clean-up
    // below has to wait.
    failure = std::current_exception();
  }

  // --- the failure path ---
  bool toastShown = false;
  const QString failureText = mobile_log_text::errorText(failure);
  bool isTimeout = false;
  try {
    // Thrown again only to sort it by type. A deadline hit is reported to the user at once, before
    // a clean-up that may take up to three more seconds; toastShown then keeps restore from
    // showing a second notice.
    std::rethrow_exception(failure);
  } catch (const MobileConnectionTimeoutException &e) {
    isTimeout = true;
    failureMessage = i18n::tr(QStringLiteral("mobilePrinterConnectionTimedOut"));
    sdk_func::error(QStringLiteral("移动端连接达到硬截止时间，阶段=") + e.stage + QStringLiteral(": ") +
                    e.text() + QLatin1Char('\n'));
    globals::isConnecting = false;
    if (showToast) {
      phoneNotices().showError(failureMessage);
      toastShown = true;
    }
    if (!_closed) {
      update();
    }
  } catch (...) {
  }
  // Other failures are told apart by their text. The message chosen here is shown later, by
  // restore.
  if (!isTimeout) {
    const FailureKind kind = classifyConnectFailure(failureText);
    if (kind.message) {
      failureMessage = *kind.message;
    }
    sdk_func::error(QStringLiteral("连接打印机过程中发生") + kind.kind + QStringLiteral(": ") + failureText +
                    QLatin1Char('\n'));
  }

  // Common end of a failed attempt: drops the connecting flag, repaints an open dashboard and
  // yields false.
  auto shortExit = [&] {
    globals::isConnecting = false;
    if (!_closed) {
      update();
    }
    return false;
  };
  // An overtaken attempt neither closes transports nor restores lists, because both may already
  // belong to whoever overtook it.
  if (invalidated()) {
    co_return shortExit();
  }
  // Puts the two lists back as they were before the attempt, but not the old link: the globals say
  // disconnected, and the failed target becomes the current record with needs_reconnect.
  auto restore = [&] {
    _replaceConnectedDirectory(connectedSnapshot);
    availableList = _copyPrinterList(availableSnapshot);
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::currentBleId.clear();
    Entry current = target;
    current["connectionState"] = "needs_reconnect";
    globals::setCurrentMobilePrinter(current);
    primaryPrinter = Entry::object();
    globals::allInfo = nlohmann::ordered_json::object();
    _clearActiveConnection();
    if (showToast && !toastShown) {
      phoneNotices().showError(failureMessage);
      toastShown = true;
    }
  };
  std::exception_ptr commitFailure;
  try {
    const bool closed = co_await _cleanupConnectionsWithTimeout(QStringLiteral("connect-attempt-failed"));
    // Asked again because a newer attempt may have begun during the clean-up, and restoring the
    // old lists would overwrite its state.
    if (invalidated()) {
      co_return shortExit();
    }
    if (closed) {
      sdk_func::info(QStringLiteral("连接失败后的活动传输已清理"));
    }
    restore();
    const QString name = textOf(target, "name");
    sdk_func::info(QStringLiteral("连接打印机 ") + (name.isEmpty() ? QStringLiteral("未知设备") : name) +
                   QStringLiteral(" 失败"));
    co_return shortExit();
  } catch (...) {
    // Stored for the same reason as above: the second clean-up has to be awaited outside the
    // handler.
    commitFailure = std::current_exception();
  }
  sdk_func::error(QStringLiteral("提交连接结果时发生异常: ") + mobile_log_text::errorText(commitFailure) +
                  QLatin1Char('\n'));
  std::exception_ptr repeatFailure;
  // Second and last try at cleaning up and restoring. An error from it is kept until the
  // connecting flag has been dropped, then passed on to the caller.
  try {
    if (!invalidated()) {
      co_await _cleanupConnectionsWithTimeout(QStringLiteral("connect-result-commit-failed"));
      if (!invalidated()) {
        restore();
      }
    }
  } catch (...) {
    repeatFailure = std::current_exception();
  }
  shortExit();
  if (repeatFailure) {
    std::rethrow_exception(repeatFailure);
  }
  co_return false;
}

// --- the transport step -------------------------------------------------------

QCoro::Task<bool> MobileDashboardController::_openTransportAndCommit(Entry target,
                                                                     const MobileConnectionDeadline &deadline,
                                                                     bool isSave, bool showToast,
                                                                     std::function<bool()> invalidated,
                                                                     std::uint64_t takeoverPermit) {
  // Announces the target as not yet connected; the same call with true follows after the commit.
  PdfPrintController::tellTarget(target, false);
  const int type = globals::connectType;
  if (type == 2) {
    // Without a Bluetooth handle there is nothing to dial, so the attempt fails as a socket error
    // that carries no code.
    if (!globals::bleHandle) {
      throw SocketException::fromSocketError(std::nullopt, QString());
    }
    const bool linked = co_await deadline.waitFor(globals::bleHandle->connectDevice(globals::currentBleId),
                                                  QStringLiteral("ble-connect"));
    if (!linked) {
      throw std::runtime_error("Bluetooth LE connect failed: " + globals::currentBleId.toStdString());
    }
  }
  // Copied because the global may change during the handshake, and the failure lookup below must
  // use the address that was dialled.
  const QString ip = globals::currentIp;
  if (type == 1) {
    // Only this attempt's link failure may explain its handshake.
    transport_func::lastDataLinkFailure.remove(ip);
  }
  const bool handshake = co_await deadline.waitFor(sdk_func::connectPrinterSdkPack(takeoverPermit),
                                                   QStringLiteral("sdk-handshake"));
  // A false handshake says nothing about its cause. On a network link, the failure recorded since
  // the entry was removed above is thrown with its code and text, so the user can get a more exact
  // message than the general one.
  if (!handshake) {
    if (type == 1) {
      const auto failed = transport_func::lastDataLinkFailure.constFind(ip);
      if (failed != transport_func::lastDataLinkFailure.constEnd()) {
        throw SocketException::fromSocketError(failed->code, failed->text);
      }
    }
    throw std::runtime_error("printer handshake failed: " +
                             globals::mobilePrinterTargetId(target).toStdString());
  }
  // Last test before shared state changes. The exception leads to the failure path, which asks the
  // same question and leaves without restoring anything.
  if (invalidated()) {
    throw std::runtime_error("connect attempt overtaken");
  }

  // The commit the rest of the phone layout relies on.
  Entry connected = target;
  // The state is set only on a copy, so the caller's target keeps its earlier connectionState and
  // a later restore does not start from a record marked connected.
  connected["connectionState"] = "connected";
  globals::isConnected = true;
  activeConnectionKey = _printerConnectionKey(connected);
  addToConnected(connected, isSave);
  const int index = indexOfConnectedPrinter(connected);
  // A negative index means the printer is not in the list, and no primary printer is set then.
  if (index >= 0) {
    co_await setPrimary(index, false);
  }
  // From here on the global current record is used instead of the local copy, so the marking, the
  // initialization and the announcement all refer to one record.
  _markActiveConnection(globals::currentMobilePrinter, true);
  // Scheduled but not awaited: the connect reports success while the initialization still runs.
  // Until it ends, connectPrinter goes by postConnectionInit when it judges new requests.
  _schedulePostConnectionInitialization(globals::currentMobilePrinter, deadline, showToast);
  globals::isConnecting = false;
  PdfPrintController::tellTarget(globals::currentMobilePrinter, true);
  if (showToast) {
    phoneNotices().dismiss();
    phoneNotices().showSuccess(i18n::tr(QStringLiteral("connectSuccess")));
  }
  update();
  co_return true;
}

// --- clean-ups ----------------------------------------------------------------

QCoro::Task<bool> MobileDashboardController::_cleanupAllConnections() {
  if (mobileUtilityController) {
    mobileUtilityController->clearAdminCredentials();
  }
  bool closed = false;
  // Network links are judged by the session for currentIp, other types by the SDK's own flag. Both
  // must still describe the old link when this runs.
  const bool active = globals::connectType == 1 ? transport_func::hasActiveEthSession(globals::currentIp)
                                                : globals::SDKmsg.isConnect;
  if (active) {
    try {
      co_await sdk_func::closeSdkPack();
    } catch (const std::exception &e) {
      sdk_func::error(QStringLiteral("优雅关闭 SDK 连接失败: ") + QString::fromUtf8(e.what()));
    }
    // Set even if the graceful close threw, since a session was active and its sockets are dropped
    // by force next.
    closed = true;
  } else {
    sdk_func::info(QStringLiteral("未发现活动 SDK/ETH 会话，跳过 FIN"));
  }
  _forceCleanupAllSockets();
  if (co_await _disconnectBluetoothTransports()) {
    closed = true;
  }
  _clearActiveConnection();
  sdk_func::info(QStringLiteral("所有连接已清理完成"));
  co_return closed;
}

// Runs without suspending, and std::exception is logged here instead of reaching the caller. That
// lets the timeout and recovery paths use it as their last step.
void MobileDashboardController::_forceCleanupAllSockets() {
  try {
    // The keys are copied first, so the loop does not depend on the map staying unchanged while
    // sockets are invalidated. The inner try lets one failing address be logged without keeping
    // the others from being dropped.
    const QStringList addresses = globals::connectedTCPSockets.keys();
    for (const QString &address : addresses) {
      try {
        transport_func::invalidateEthSocket(address);
        sdk_func::info(QStringLiteral("强制销毁Socket: ") + address);
      } catch (const std::exception &e) {
        sdk_func::error(QStringLiteral("销毁Socket ") + address + QStringLiteral(" 时出错: ") +
                        QString::fromUtf8(e.what()));
      }
    }
    globals::connectedTCPSockets.clear();
    sdk_func::info(QStringLiteral("所有Socket连接已强制清理"));
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("强制清理Socket时出错: ") + QString::fromUtf8(e.what()));
  }
}

// True only if a live link was really disconnected. No handle, no connection and a failed
// disconnect all give false, so callers cannot tell a failure from having had nothing to do.
QCoro::Task<bool> MobileDashboardController::_disconnectBluetoothTransports() {
  BleLink *ble = globals::bleHandle;
  if (!ble) {
    co_return false;
  }
  try {
    if (!co_await ble->isConnected()) {
      co_return false;
    }
    co_await ble->disConnectDevice();
    co_return true;
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("断开普通蓝牙连接失败: ") + QString::fromUtf8(e.what()));
  }
  co_return false;
}

// Clean-up for paths that must not hang or fail: it is raced against the three-second limit, and
// on timeout or error the sockets are dropped by force instead. Normally the result is that of
// _cleanupAllConnections.
QCoro::Task<bool> MobileDashboardController::_cleanupConnectionsWithTimeout(QString stage) {
  const QString tag = QStringLiteral("[Dashboard.cleanup/") + stage + QStringLiteral("] ");
  std::optional<QString> timedOut;
  std::optional<QString> failed;
  try {
    co_return co_await raceWithLimit(_cleanupAllConnections(), kCleanupLimitMs,
                                     std::make_exception_ptr(CleanupTimeoutException()));
  } catch (const CleanupTimeoutException &e) {
    // This handler has to stand before the general one, which would also catch the timeout because
    // it derives from std::exception.
    timedOut = QString::fromUtf8(e.what());
  } catch (const std::exception &e) {
    failed = QString::fromUtf8(e.what());
  }
  if (timedOut) {
    sdk_func::error(tag + QStringLiteral("清理超时，转为强制失效 Socket"), *timedOut);
  } else {
    sdk_func::error(tag + QStringLiteral("清理异常，转为强制失效 Socket"), failed);
  }
  // Repeated here because the clean-up may have stopped before it reached its own forced socket
  // step.
  _forceCleanupAllSockets();
  _clearActiveConnection();
  // After the forced path the result is true for a timeout and false for any other error.
  co_return timedOut.has_value();
}

QString MobileDashboardController::_connectFailureMessageFor(const Entry &entry) {
  // The wording depends on the entry: link_failure_words picks the text key, and only the
  // translation happens here.
  return i18n::tr(link_failure_words::reconnectFailedKey(entry));
}
