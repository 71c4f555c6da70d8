// The account windows' openers: the login screen opens in an overlay instance of its
// own, kept until both of its slots are empty (a registration may still fade out above
// a login screen already gone).
#include "cloud/auth_controller.h"
#include "cloud_pages/account_info.h"
#include "cloud_pages/account_login.h"
#include "cloud_pages/account_windows.h"
#include "shell/overlay_controllers.h"
#include "shell/printer_overlay_frame.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace cloud_pages {

namespace {

void releaseWhenEmpty(shell::OverlayControllers *owned) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [owned] {
        if (QWidget *second = owned->entry1()) {
          QObject::connect(second, &QObject::destroyed, QCoreApplication::instance(),
                           [owned] { releaseWhenEmpty(owned); });
        } else if (!owned->shown()) {
          delete owned;
        }
      },
      Qt::QueuedConnection);
}

}  // namespace

shell::Completion showAccountLogin(std::function<void()> onClosed) {
  AuthController::registerOnce();
  auto *controllers = new shell::OverlayControllers();
  shell::Completion shown = controllers->showOverlay(
      std::make_unique<AccountLogin>(*controllers, *AuthController::registered(), std::move(onClosed)));
  [](shell::OverlayControllers *owned, shell::Completion done) -> QCoro::Task<> {
    try {
      co_await done;
    } catch (...) {
    }
    releaseWhenEmpty(owned);
  }(controllers, shown);
  return shown;
}

shell::Completion showAccountInfo() {
  AuthController::registerOnce();
  return shell::showInOwnSlot([](shell::OverlayControllers &controllers) {
    return std::make_unique<AccountInfo>(controllers, *AuthController::registered());
  });
}

}  // namespace cloud_pages
