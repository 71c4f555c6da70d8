// Activation of a printer for a phone action: make it the active target with a usable
// link, switching over from another printer (and back when the new one cannot be
// reached) as needed.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/mobile_log_text.h"

#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_printer_records.h"
#include "maintenance/maintenance_controller.h"
#include "mobile/pdf_print_controller.h"
#include "mobile/phone_notices.h"
#include "mobile/phone_settings_port.h"
#include "mobile/printer_connection_state.h"

#include <exception>
#include <memory>

namespace {

constexpr qint64 kProgressDelayMs = 350;
// How long the key of the printer switched away from is kept after a switch ends.
constexpr qint64 kSwitchWindowMs = 2000;

QString activationTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// A wait made visible only when it lasts: the progress toast shows after 350 ms and is
// dismissed at the end only when it was shown.
class DelayedActivationProgress {
 public:
  // When not enabled, no timer is set and the flag stays false, so end() has nothing to undo.
  explicit DelayedActivationProgress(bool enabled) {
    if (!enabled) {
      return;
    }
    std::shared_ptr<bool> shown = _shown;
    _timer = core::clock().callAfter(kProgressDelayMs, nullptr, [shown] {
      *shown = true;
      phoneNotices().showProgress(activationTr("connectingPrinter"));
    });
  }
  ~DelayedActivationProgress() { end(); }
  DelayedActivationProgress(const DelayedActivationProgress &) = delete;
  DelayedActivationProgress &operator=(const DelayedActivationProgress &) = delete;

  // Clears both the timer and the flag, so a second call, from the destructor after an explicit
  // end(), does not dismiss a toast shown in between.
  void end() {
    if (_timer) {
      core::clock().cancel(_timer);
      _timer = 0;
    }
    if (*_shown) {
      *_shown = false;
      phoneNotices().dismiss();
    }
  }

 private:
  core::TimerId _timer = 0;
  std::shared_ptr<bool> _shown = std::make_shared<bool>(false);
};

}  // namespace

// Passes no choice for error toasts, so they follow showProgressToast. Maintenance needs more than
// a link: a successful activation still gives false when the data prefetch fails.
QCoro::Task<bool> MobileDashboardController::activatePrinterForAction(Entry entry, MobilePrinterAction action,
                                                                      bool showProgressToast) {
  const bool activated =
      co_await _activatePrinterForActionInternal(entry, action, std::nullopt, showProgressToast);
  if (!activated) {
    co_return false;
  }
  if (action == MobilePrinterAction::maintenance) {
    co_return co_await _prefetchMaintenanceData(showProgressToast);
  }
  co_return true;
}

MobileDashboardController::Entry MobileDashboardController::_resolvedConnectedPrinter(
    const Entry &entry) const {
  const int index = indexOfConnectedPrinter(entry);
  return index >= 0 ? connectedList[index] : entry;
}

// Rejects while another connect, switch or restore is going on, or while the read after a connect
// belongs to another printer. With that read registered for A, an action on A proceeds and one on
// B is rejected.
PostConnectionActionDecision MobileDashboardController::_decidePostConnectionAction(
    const QString &key) const {
  const bool busy = isConnectionOperationInProgress() || isSwitchingTarget || isRestoringDefaultPrinter;
  if (busy || (postConnectionInit && postConnectionInitKey != key)) {
    return PostConnectionActionDecision::reject;
  }
  return PostConnectionActionDecision::proceed;
}

// Ends a switch and hands the result back, so a caller can do both in one return. The old timer is
// cancelled first: with one switch ending at 0 and another at 1500, the key is cleared at 3500,
// not at 2000.
bool MobileDashboardController::_finishActivation(bool result) {
  isSwitchingTarget = false;
  core::clock().cancel(switchWindowTimer);
  // The disconnect the switch caused is still recognised as the user's for a moment.
  switchWindowTimer = core::clock().callAfter(kSwitchWindowMs, this, [this] {
    switchWindowTimer = 0;
    switchingAwayFromKey.clear();
  });
  update();
  return result;
}

// Works in stages, each of which may settle the answer: wait for or recover the command channel,
// reject when another operation is going on, reuse a usable link, and only then tear down and
// connect to the target. After a failed connect, or an exception during the switch, it tries to
// put the previous lists and printer back and gives false, unless the restore itself throws.
QCoro::Task<bool> MobileDashboardController::_activatePrinterForActionInternal(
    Entry entry, MobilePrinterAction action, std::optional<bool> showErrorToastOption, bool showProgressToast,
    bool forceReconnect) {
  const bool showErrorToast = showErrorToastOption.value_or(showProgressToast);
  const Entry target = _resolvedConnectedPrinter(entry);
  if (!_hasTargetId(target)) {
    if (showErrorToast) {
      phoneNotices().showError(activationTr("NoPrinterConnected"));
    }
    co_return false;
  }
  const QString key = _printerConnectionKey(target);
  // An empty key never counts as active, even when no printer is active and both keys are empty.
  const bool isActive = !key.isEmpty() && key == _effectiveActiveConnectionKey();

  if (action == MobilePrinterAction::labelEditor && isActive) {
    commandActivity.prioritizeForeground();
  }

  if (mobilePrinterActionDrains(action) && isActive && postConnectionInit && postConnectionInitRunning &&
      postConnectionInitKey == key) {
    // The read that follows every connect runs on this very link and has a deadline of
    // its own. A printer slow to answer it is no stuck channel: the action waits for the
    // read instead of counting it against the drain budget, which would tear down a
    // link that works.
    sdk_func::info(QStringLiteral("[Dashboard.activatePrinterForAction] 等待本机连接后信息查询结束: ") + key);
    DelayedActivationProgress progress(showProgressToast);
    // A copy, because the member can be reset while this waits.
    const core::Completion running = *postConnectionInit;
    try {
      co_await running;
    } catch (...) {
      // Its failure is its own to handle; the drain below tells whether the link is usable.
    }
    progress.end();
  }

  if (mobilePrinterActionDrains(action) && isActive) {
    DelayedActivationProgress progress(showProgressToast && commandActivity.hasActivity());
    bool ok = co_await prepareForPrinterCommand(mobilePrinterActionName(action),
                                                mobilePrinterActionDrainBudgetMs(action));
    bool reset = false;
    if (!ok) {
      // A channel that does not drain within the budget gets one recovery attempt. When it
      // succeeds, the active-link check below is skipped and the later stages decide whether to
      // reconnect.
      reset = co_await _recoverStuckMobileCommandChannel(key);
      ok = reset;
    }
    progress.end();
    if (!ok) {
      if (showErrorToast) {
        phoneNotices().showError(activationTr("mobilePrinterConnectionTimedOut"));
      }
      co_return false;
    }
    if (!reset && !_isActiveConnectionTarget(key)) {
      // The link dropped or moved while the channel drained.
      if (showErrorToast) {
        phoneNotices().showError(_connectFailureMessageFor(target));
      }
      co_return false;
    }
  }

  if (postConnectionInit && postConnectionInitKey != key) {
    sdk_func::info(QStringLiteral("[Dashboard.activatePrinterForAction] 抢占上一目标的连接后信息查询: ") +
                   postConnectionInitKey + QStringLiteral(" -> ") + key);
    commandActivity.prioritizeForeground();
    // Asked again because dropping pending work completes its waiters, and code resumed that way
    // may have cleared the read.
    if (postConnectionInit) {
      DelayedActivationProgress progress(showProgressToast);
      const core::Completion running = *postConnectionInit;
      std::exception_ptr failure;
      try {
        // The read is waited out rather than abandoned, so it has ended before the switch touches
        // the link; its failure concerns the old target and is only logged.
        co_await running;
      } catch (...) {
        failure = std::current_exception();
      }
      progress.end();
      if (failure) {
        sdk_func::info(
            QStringLiteral(
                "[Dashboard.activatePrinterForAction] 被抢占的初始化以异常结束（不影响本次切换）: ") +
            mobile_log_text::errorText(failure));
      }
    }
  }

  // Must come after the waits above, during which another action may have started. No suspension
  // lies between this check and setting isSwitchingTarget, so two actions cannot both get past it.
  if (_decidePostConnectionAction(key) == PostConnectionActionDecision::reject) {
    if (showProgressToast) {
      phoneNotices().showInfo(activationTr("connecting"));
    }
    co_return false;
  }

  // Printing on the active connected printer, with no resume round trip due, returns true here
  // without a probe; viewing it goes on to _isPrintTargetReady, unless its post-connection read is
  // still registered. isSwitchingTarget is not set yet, so this exit needs no _finishActivation.
  const bool skipsReadiness = postConnectionInit.has_value() || action == MobilePrinterAction::labelEditor ||
                              action == MobilePrinterAction::print;
  if (!forceReconnect && skipsReadiness && !_needsResumeRoundTrip() && globals::isConnected &&
      _effectiveActiveConnectionKey() == key) {
    co_return true;
  }

  // Everything a failed switch puts back.
  const EntryList availableSnapshot = _copyPrinterList(availableList);
  // Taken before the lists or the target change; the restore would otherwise be given the state of
  // the failed switch.
  const EntryList connectedSnapshot = _copyPrinterList(connectedList);
  const Entry currentSnapshot = globals::currentMobilePrinter;
  const Entry primarySnapshot = primaryPrinter;
  isSwitchingTarget = true;
  update();

  const QString previous = _effectiveActiveConnectionKey();
  bool ready = false;
  // Only a link that already goes to this printer is probed; otherwise ready stays false and the
  // full switch runs.
  if (!forceReconnect && globals::isConnected && previous == key) {
    DelayedActivationProgress progress(showProgressToast);
    ready = co_await _isPrintTargetReady(target);
    progress.end();
  }
  if (ready) {
    const int index = indexOfConnectedPrinter(target);
    if (index < 0) {
      _activatePrintTarget(target, globals::isConnected);
    } else {
      co_await setPrimary(index);
    }
    _markActiveConnection(globals::currentMobilePrinter);
    co_return _finishActivation(true);
  }

  std::exception_ptr failure;
  try {
    sdk_func::info(QStringLiteral("Switching active printer for ") + mobilePrinterActionText(action) +
                   QStringLiteral(": ") + QString::fromStdString(target.value("name", std::string())));
    if (showProgressToast) {
      phoneNotices().showProgress(activationTr("connectingPrinter"));
    }
    // A timer left from an earlier switch would clear the key stored just below: one set 1500 ms
    // ago would do so in 500 ms.
    core::clock().cancel(switchWindowTimer);
    switchWindowTimer = 0;
    switchingAwayFromKey = previous;
    const bool cleaned = co_await _cleanupConnectionsForTargetSwitch();
    if (!cleaned) {
      if (showProgressToast) {
        phoneNotices().dismiss();
      }
      if (showErrorToast) {
        phoneNotices().showError(activationTr("mobilePrinterConnectionTimedOut"));
      }
      co_return _finishActivation(false);
    }

    // Names the target as current but not connected, so state read during the connect does not
    // claim a link.
    _activatePrintTarget(target, false);
    const bool connected = co_await _connectPrintTarget(target, true);
    if (showProgressToast) {
      phoneNotices().dismiss();
    }
    if (connected) {
      if (showProgressToast && action == MobilePrinterAction::view) {
        phoneNotices().showSuccess(activationTr("connectSuccess"));
      }
      const Entry &current = globals::currentMobilePrinter;
      const Entry linked =
          current.is_object() && !current.empty() ? _resolvedConnectedPrinter(current) : target;
      if (isCompatPrinter(linked)) {
        // A compatibility printer is reached per print job; it is no connected entry.
        const QString linkedKey = _printerConnectionKey(linked);
        connectedList.edit().removeIf([&](const Entry &e) { return _printerConnectionKey(e) == linkedKey; });
        _publishConnectedDirectory();
        _activatePrintTarget(linked, true);
      } else {
        int index = indexOfConnectedPrinter(linked);
        // The index is looked up again after adding, since setPrimary takes a position in the
        // list; a printer still not found is not made primary.
        if (index < 0) {
          addToConnected(linked);
          index = indexOfConnectedPrinter(linked);
        }
        if (index >= 0) {
          co_await setPrimary(index);
        }
      }
      _markActiveConnection(globals::currentMobilePrinter, true);
      co_return _finishActivation(true);
    }

    const bool restored = co_await _restorePreviousTargetAfterFailedSwitch(
        availableSnapshot, connectedSnapshot, primarySnapshot, currentSnapshot, !forceReconnect);
    if (showErrorToast) {
      phoneNotices().showError(_switchFailureMessage(target, restored));
    }
    co_return _finishActivation(false);
  } catch (...) {
    // C++ does not allow co_await in a catch handler, so the exception is kept and the restore
    // runs after the block.
    failure = std::current_exception();
  }

  sdk_func::info(QStringLiteral("切换目标打印机失败: ") + mobile_log_text::errorText(failure));
  bool restored = false;
  std::exception_ptr restoreFailure;
  try {
    restored = co_await _restorePreviousTargetAfterFailedSwitch(availableSnapshot, connectedSnapshot,
                                                                primarySnapshot, currentSnapshot, true);
  } catch (...) {
    restoreFailure = std::current_exception();
  }
  // The switch is closed before the error goes on; otherwise isSwitchingTarget would stay set and
  // later actions would be rejected.
  if (restoreFailure) {
    _finishActivation(false);
    std::rethrow_exception(restoreFailure);
  }
  if (showProgressToast) {
    phoneNotices().dismiss();
  }
  if (showErrorToast) {
    phoneNotices().showError(_switchFailureMessage(target, restored));
  }
  co_return _finishActivation(false);
}

// Makes the globals describe this target. Only one of the two addresses is filled: connect type 2
// stores the id in currentBleId and clears currentIp, other types do the reverse. An entry without
// a usable name leaves the label's name as it was.
void MobileDashboardController::_activatePrintTarget(const Entry &entry, bool connected) {
  if (isCompatPrinter(entry)) {
    _applyCompatibilityStateForTarget(entry);
  } else {
    _clearCompatibilityStateForModernTarget();
  }
  Entry current = entry;
  current["connectionState"] = connected ? "connected" : "last_used";
  globals::setCurrentMobilePrinter(current);
  const int type = PrinterConnectionState::connectTypeOf(entry);
  globals::connectType = type;
  globals::isConnected = connected;
  const QString id = globals::mobilePrinterTargetId(entry);
  if (type == 2) {
    globals::currentBleId = id;
    globals::currentIp.clear();
  } else {
    globals::currentIp = id;
    globals::currentBleId.clear();
  }
  const auto name = entry.find("name");
  if (name != entry.end() && name->is_string() && !name->get<std::string>().empty()) {
    globals::label.name = QString::fromStdString(name->get<std::string>());
  }
  // Comes last, so the print controller is told once the globals agree.
  PdfPrintController::tellTarget(globals::currentMobilePrinter, connected);
}

// True means the maintenance page may open: either no maintenance controller is registered, or
// both its data and the basic properties are there. Failed fetches and exceptions thrown by them
// become false, so the caller handles one kind of failure.
QCoro::Task<bool> MobileDashboardController::_prefetchMaintenanceData(bool showToast) {
  MaintenanceController *maintenance = MaintenanceController::registered();
  if (!maintenance) {
    co_return true;
  }
  const QString tag = QStringLiteral("[Dashboard.activatePrinterForAction] ");
  std::exception_ptr failure;
  try {
    if (showToast) {
      phoneNotices().showProgress(activationTr("gettingPrinterData"));
    }
    const bool updated = co_await maintenance->updateMaintenanceData();
    if (!updated) {
      sdk_func::info(tag + QStringLiteral("保养数据预取失败，不进入保养页"));
      if (showToast) {
        phoneNotices().showError(activationTr("RetrieveFailTips"));
      }
      co_return false;
    }
    auto propertiesMissing = [] { return !globals::allProperty.is_object() || globals::allProperty.empty(); };
    if (propertiesMissing()) {
      bool fetched = false;
      if (mobileUtilityController) {
        fetched = co_await mobileUtilityController->ensureCurrentPrinterData();
      }
      // A reported success is not enough; the properties are looked at again, since it is the
      // global that must be filled.
      if (!fetched || propertiesMissing()) {
        sdk_func::info(tag + QStringLiteral("基础属性缺失且补取失败，不进入保养页"));
        if (showToast) {
          phoneNotices().showError(activationTr("RetrieveFailTips"));
        }
        co_return false;
      }
    }
    maintenance->markDataLoadedFor(_printerConnectionKey(globals::currentMobilePrinter));
    if (showToast) {
      phoneNotices().dismiss();
    }
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  sdk_func::error(tag + QStringLiteral("保养数据预取异常: ") + mobile_log_text::errorText(failure));
  if (showToast) {
    phoneNotices().showError(activationTr("RetrieveFailTips"));
  }
  co_return false;
}
