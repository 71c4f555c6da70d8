/*
 * Takes a permission from its first status check to a plain yes or no. ensurePermission() starts
 * one detached flow per permission or joins the one under way; the flow hands
 * PermissionFlowRunner::ensure its steps as callbacks over the platform, the dialogs and the log.
 * ensure alone decides their order. The trip to the system settings is awaited through
 * _resumeWaiters, which didChangeAppLifecycleState() completes when the app comes back.
 */
#include "mobile/mobile_permission_manager.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "transport/report_listener.h"

#include <exception>

// Keyed by permission. An entry lives from ensurePermission() until its flow has written the
// result, and is what later callers join.
QMap<QString, MobilePermissionManager::Flow> MobilePermissionManager::_inFlight;
QList<core::Completion> MobilePermissionManager::_resumeWaiters;

namespace {

QString permissionTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// The two statuses for which ensure() skips the request and goes to the settings step.
bool blocked(AppPermissionStatus status) {
  return status == AppPermissionStatus::permanentlyDenied || status == AppPermissionStatus::restricted;
}

// The order at the end matters: the result is written first, then the entry leaves the map, then
// the waiters wake. They so find the final value, and a call made from a woken waiter starts a new
// flow instead of joining a finished one.
QCoro::Task<> runPermissionFlow(QString permission, QString denied, QString rationale, QString settings,
                                MobilePermissionManager::Flow flow) {
  bool allowed = false;
  try {
    allowed =
        co_await MobilePermissionManager::_ensurePermissionInternal(permission, denied, rationale, settings);
  } catch (...) {
    allowed = false;  // the flow itself turns every failure into false
  }
  *flow.result = allowed;
  auto &inFlight = MobilePermissionManager::_inFlight;
  const auto it = inFlight.constFind(permission);
  // Removes the entry only while it is this flow's own, so a newer flow under the same key would
  // stay.
  if (it != inFlight.constEnd() && it->done.sameAs(flow.done)) {
    inFlight.remove(permission);
  }
  flow.done.complete();
}

}  // namespace

QString appPermissionStatusText(AppPermissionStatus status) {
  switch (status) {
    case AppPermissionStatus::granted:
      return QStringLiteral("AppPermissionStatus.granted");
    case AppPermissionStatus::limited:
      return QStringLiteral("AppPermissionStatus.limited");
    case AppPermissionStatus::denied:
      return QStringLiteral("AppPermissionStatus.denied");
    case AppPermissionStatus::permanentlyDenied:
      return QStringLiteral("AppPermissionStatus.permanentlyDenied");
    case AppPermissionStatus::restricted:
      return QStringLiteral("AppPermissionStatus.restricted");
  }
  return {};
}

bool isAllowed(AppPermissionStatus status) {
  return status == AppPermissionStatus::granted || status == AppPermissionStatus::limited;
}

namespace PermissionFlowRunner {

// Asks at most once and visits the settings at most once. A permission denied but not blocked goes
// through rationale and request; one already blocked goes straight to settings. The callbacks are
// kept in this coroutine's own parameters, so their captures last while a step is awaited.
QCoro::Task<bool> ensure(ReadStatus readStatus, ReadStatus request, OnDenied onDenied, Step rationale,
                         Step settings) {
  const AppPermissionStatus status = co_await readStatus();
  if (isAllowed(status)) {
    co_return true;
  }
  if (!blocked(status)) {
    const bool explained = co_await rationale();
    if (!explained) {
      onDenied();
      co_return false;
    }
    const AppPermissionStatus answered = co_await request();
    if (isAllowed(answered)) {
      co_return true;
    }
    // An ordinary refusal ends here. If the answer is a block, the same call goes on to the
    // settings step, as when permanentlyDenied comes back from the request.
    if (!blocked(answered)) {
      onDenied();
      co_return false;
    }
  }
  // Blocked: only the system settings can change it.
  const bool returned = co_await settings();
  if (returned) {
    // Coming back from the settings proves nothing, so the status is read afresh.
    const AppPermissionStatus again = co_await readStatus();
    if (isAllowed(again)) {
      co_return true;
    }
  }
  onDenied();
  co_return false;
}

}  // namespace PermissionFlowRunner

QCoro::Task<bool> MobilePermissionManager::ensurePermission(QString permission, QString deniedMessage,
                                                            QString rationaleMessage,
                                                            QString settingsMessage) {
  const auto running = _inFlight.constFind(permission);
  if (running != _inFlight.constEnd()) {
    // Copied, because the flow removes its map entry before it wakes this caller, and the iterator
    // would then point at nothing.
    const Flow joined = *running;
    co_await joined.done;
    co_return *joined.result;
  }
  Flow flow{core::Completion(), std::make_shared<bool>(false)};
  // Inserted before the flow starts: the flow runs at once up to its first real wait and may even
  // finish there. Inserting afterwards would leave a finished entry in the map.
  _inFlight.insert(permission, flow);
  runPermissionFlow(permission, deniedMessage, rationaleMessage, settingsMessage, flow);  // runs on its own
  co_await flow.done;
  co_return *flow.result;
}

QCoro::Task<bool> MobilePermissionManager::ensureCameraPermission() {
  const QString denied = permissionTr("mobileScanCameraDenied");
  const QString purpose = permissionTr("cameraPermissionPurpose");
  // The denial text serves as the message of the settings dialog too.
  const bool allowed = co_await ensurePermission(QStringLiteral("camera"), denied, purpose, denied);
  co_return allowed;
}

QCoro::Task<bool> MobilePermissionManager::ensureMediaPickerPermission() {
  co_return true;  // the system picker hands over only what the user picks
}

void MobilePermissionManager::didChangeAppLifecycleState(AppLifecycleState state) {
  if (state != AppLifecycleState::resumed) {
    return;
  }
  // Works on a copy and empties the list first, as a woken wait takes itself out of _resumeWaiters
  // and would otherwise change the list during the loop.
  const QList<core::Completion> waiters = _resumeWaiters;
  _resumeWaiters.clear();
  for (core::Completion waiter : waiters) {
    waiter.complete();
  }
}

// Builds the steps for ensure(). The lambdas capture their texts by value, since they are run
// across several waits. A dialog that was never answered and one that was refused both count as
// false here; they differ only in the log line.
QCoro::Task<bool> MobilePermissionManager::_ensurePermissionInternal(QString permission,
                                                                     QString deniedMessage,
                                                                     QString rationaleMessage,
                                                                     QString settingsMessage) {
  PermissionFlowRunner::ReadStatus readStatus = [permission]() { return _readAppStatus(permission); };
  PermissionFlowRunner::ReadStatus request = [permission]() -> QCoro::Task<AppPermissionStatus> {
    const PlatformPermissionStatus answered = co_await permissionPlatform().request(permission);
    const AppPermissionStatus status = _toAppStatus(answered);
    if (!isAllowed(status)) {
      _logDenied(permission, QStringLiteral("系统授权弹窗结果=") + appPermissionStatusText(status));
    }
    co_return status;
  };
  PermissionFlowRunner::OnDenied onDenied = [permission, deniedMessage]() {
    _logDenied(permission, QStringLiteral("最终未获授权，功能中止: ") + deniedMessage);
    _showDeniedToast(deniedMessage);
  };
  PermissionFlowRunner::Step rationale = [permission, rationaleMessage]() -> QCoro::Task<bool> {
    const std::optional<bool> accepted = co_await _showRationaleDialog(rationaleMessage);
    if (!accepted) {
      _logDenied(permission, QStringLiteral("说明弹窗未能展示（被顶掉或无 Overlay）"));
      co_return false;
    }
    if (!*accepted) {
      _logDenied(permission, QStringLiteral("用户在说明弹窗选择了拒绝"));
      co_return false;
    }
    co_return true;
  };
  PermissionFlowRunner::Step settings = [permission, settingsMessage]() -> QCoro::Task<bool> {
    const std::optional<bool> returned = co_await _showSettingsDialog(settingsMessage);
    if (!returned) {
      _logDenied(permission, QStringLiteral("去设置弹窗未能展示（被顶掉或无 Overlay）"));
      co_return false;
    }
    _logDenied(permission, *returned ? QStringLiteral("永久拒绝，已引导去系统设置并返回")
                                     : QStringLiteral("永久拒绝，用户未去系统设置"));
    co_return *returned;
  };
  std::optional<QString> failure;
  try {
    const bool allowed =
        co_await PermissionFlowRunner::ensure(readStatus, request, onDenied, rationale, settings);
    co_return allowed;
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  sdk_func::error(QStringLiteral("[MobilePermissionManager/ensurePermission] permission=") + permission +
                  QStringLiteral(" failed: ") + *failure + QLatin1Char('\n'));
  // An exception from a step leaves ensure() before it reaches onDenied(), so the toast is shown
  // here.
  _showDeniedToast(deniedMessage);
  co_return false;
}

QCoro::Task<AppPermissionStatus> MobilePermissionManager::_readAppStatus(QString permission) {
  const PlatformPermissionStatus status = co_await permissionPlatform().status(permission);
  co_return _toAppStatus(status);
}

// Provisional counts as denied, and so does a value outside the enumerators: what is not known to
// be allowed is not allowed.
AppPermissionStatus MobilePermissionManager::_toAppStatus(PlatformPermissionStatus status) {
  switch (status) {
    case PlatformPermissionStatus::granted:
      return AppPermissionStatus::granted;
    case PlatformPermissionStatus::limited:
      return AppPermissionStatus::limited;
    case PlatformPermissionStatus::permanentlyDenied:
      return AppPermissionStatus::permanentlyDenied;
    case PlatformPermissionStatus::restricted:
      return AppPermissionStatus::restricted;
    case PlatformPermissionStatus::denied:
    case PlatformPermissionStatus::provisional:
      return AppPermissionStatus::denied;
  }
  return AppPermissionStatus::denied;
}

// Empty when the dialog was abandoned, true for confirm, and false for cancel or the middle
// button.
QCoro::Task<std::optional<bool>> MobilePermissionManager::_showRationaleDialog(QString message) {
  PhoneNotices::ConfirmRequest request;
  request.message = message;
  request.title = permissionTr("permissionRequiredTitle");
  request.confirmText = permissionTr("allow");
  request.cancelText = permissionTr("deny");
  const MobileDialogResult result = co_await phoneNotices().confirm(request);
  if (result == MobileDialogResult::abandoned) {
    co_return std::nullopt;
  }
  co_return result == MobileDialogResult::confirm;
}

// True means the settings page was opened and the wait for the return is over, not that the
// permission was granted. Empty means the dialog was abandoned.
QCoro::Task<std::optional<bool>> MobilePermissionManager::_showSettingsDialog(QString message) {
  PhoneNotices::ConfirmRequest request;
  request.message = message;
  request.title = _permissionDeniedTitle();
  request.confirmText = _openSettingsText();
  const MobileDialogResult result = co_await phoneNotices().confirm(request);
  if (result == MobileDialogResult::abandoned) {
    co_return std::nullopt;
  }
  if (result != MobileDialogResult::confirm) {
    co_return false;
  }
  core::Completion back;
  // Registered before the settings open: the app may be resumed while openAppSettings() is still
  // awaited, and that return would be missed by a later registration.
  _resumeWaiters.append(back);
  auto removeWaiter = [back] {
    _resumeWaiters.removeIf([&back](const core::Completion &c) { return c.sameAs(back); });
  };
  const bool opened = co_await permissionPlatform().openAppSettings();
  if (!opened) {
    removeWaiter();
    phoneNotices().showError(message);
    co_return false;
  }
  // Shared with the timer's callback, so that after waking the code can tell a time-out from a
  // real return; both complete the same waiter.
  auto timedOut = std::make_shared<bool>(false);
  const core::TimerId timer =
      core::clock().callAfter(kSettingsReturnWaitMs, nullptr, [back, timedOut]() mutable {
        *timedOut = true;
        back.complete();
      });
  co_await back;
  core::clock().cancel(timer);
  if (*timedOut) {
    sdk_func::error(QStringLiteral(
        "[MobilePermissionManager/_showSettingsDialog] waiting for settings return timed out"));
  }
  // Needed after a time-out, when the waiter is still listed. After a real return the list was
  // already emptied and this finds nothing. Both ways give true, and ensure() then reads the
  // status again.
  removeWaiter();
  co_return true;
}

void MobilePermissionManager::_showDeniedToast(const QString &message) {
  phoneNotices().showError(message);
}

void MobilePermissionManager::_logDenied(const QString &permission, const QString &reason) {
  sdk_func::error(QStringLiteral("[Permission] ") + permission + QStringLiteral(" 未授权 → ") + reason);
}

QString MobilePermissionManager::_openSettingsText() {
  return permissionTr("mobileScanOpenSettings");
}

QString MobilePermissionManager::_permissionDeniedTitle() {
  return permissionTr("permissionDenied");
}
