#pragma once

#include "core/completion.h"
#include "mobile/permission_platform.h"

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

enum class AppLifecycleState;

// The app's own view of a permission.
enum class AppPermissionStatus { granted, limited, denied, permanentlyDenied, restricted };

// "AppPermissionStatus.<name>", as the logs write it.
QString appPermissionStatusText(AppPermissionStatus status);
// Granted or limited.
bool isAllowed(AppPermissionStatus status);

// The order of a permission request: status, rationale, request, settings. The denial
// handler runs exactly once on every way that ends in false.
namespace PermissionFlowRunner {

using ReadStatus = std::function<QCoro::Task<AppPermissionStatus>()>;
using Step = std::function<QCoro::Task<bool>()>;
using OnDenied = std::function<void()>;

QCoro::Task<bool> ensure(ReadStatus readStatus, ReadStatus request, OnDenied onDenied, Step rationale,
                         Step settings);

}  // namespace PermissionFlowRunner

// Makes sure a run-time permission is granted before a feature uses it: explains the
// need, sends the user to the system settings when it is blocked and says so when it
// stays denied. Process-wide, main thread only.
class MobilePermissionManager {
 public:
  static constexpr qint64 kSettingsReturnWaitMs = 300000;

  // True when the permission is allowed. A second caller for the same permission
  // joins the running flow (its own messages are not shown).
  static QCoro::Task<bool> ensurePermission(QString permission, QString deniedMessage,
                                            QString rationaleMessage, QString settingsMessage);
  static QCoro::Task<bool> ensureCameraPermission();
  static QCoro::Task<bool> ensureMediaPickerPermission();
  // The app's lifecycle as the shell reports it: "resumed" ends the wait for a return
  // from the settings page.
  static void didChangeAppLifecycleState(AppLifecycleState state);

  static QCoro::Task<bool> _ensurePermissionInternal(QString permission, QString deniedMessage,
                                                     QString rationaleMessage, QString settingsMessage);
  static QCoro::Task<AppPermissionStatus> _readAppStatus(QString permission);
  static AppPermissionStatus _toAppStatus(PlatformPermissionStatus status);
  static QCoro::Task<std::optional<bool>> _showRationaleDialog(QString message);
  static QCoro::Task<std::optional<bool>> _showSettingsDialog(QString message);
  static void _showDeniedToast(const QString &message);
  static void _logDenied(const QString &permission, const QString &reason);
  static QString _openSettingsText();
  static QString _permissionDeniedTitle();

  struct Flow {
    core::Completion done;
    std::shared_ptr<bool> result;
  };
  static QMap<QString, Flow> _inFlight;
  // The waits for a return from the settings page.
  static QList<core::Completion> _resumeWaiters;
};
