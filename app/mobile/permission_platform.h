#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

// A run-time permission's status as the platform reports it.
enum class PlatformPermissionStatus { granted, limited, denied, permanentlyDenied, restricted, provisional };

// The platform's run-time permissions: read a status, ask the user (the system
// dialog), open this app's settings page. Registered in core::ServiceLocator where a
// platform has such permissions; without one every permission counts as granted, as
// on a desktop.
class PermissionPlatform {
 public:
  virtual ~PermissionPlatform() = default;
  virtual QCoro::Task<PlatformPermissionStatus> status(QString permission) = 0;
  virtual QCoro::Task<PlatformPermissionStatus> request(QString permission) = 0;
  // True when the settings page was opened.
  virtual QCoro::Task<bool> openAppSettings() = 0;
};

// The registered platform, or the desktop one that grants everything.
PermissionPlatform &permissionPlatform();
