#include "mobile/permission_platform.h"

#include "core/service_locator.h"

namespace {

// A desktop has no run-time permissions: the user who runs the app may use its devices.
class DesktopPermissionPlatform final : public PermissionPlatform {
 public:
  QCoro::Task<PlatformPermissionStatus> status(QString) override {
    co_return PlatformPermissionStatus::granted;
  }
  QCoro::Task<PlatformPermissionStatus> request(QString) override {
    co_return PlatformPermissionStatus::granted;
  }
  QCoro::Task<bool> openAppSettings() override { co_return false; }
};

}  // namespace

PermissionPlatform &permissionPlatform() {
  if (auto *registered = core::ServiceLocator::instance().tryFind<PermissionPlatform>()) {
    return *registered;
  }
  static DesktopPermissionPlatform desktop;
  return desktop;
}
