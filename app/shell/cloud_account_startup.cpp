/*
 * Fills the AuthController row of the start-up table, and later has the registered controller
 * check its login from the event loop, once the current call chain has returned.
 */
#include "shell/cloud_account_startup.h"

#include "cloud/auth_controller.h"
#include "shell/controller_registration.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace cloud_account_startup {

void provideController() {
  controller_registration::provide(QStringLiteral("AuthController"), [] { AuthController::registerOnce(); });
}

void startAfterControllers() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        // Looked up when the queued call runs; a row that was never provided simply ends here.
        if (AuthController *auth = AuthController::registered()) {
          QCoro::Task<> restoring = auth->checkLoginStatusAndStartListening();
          Q_UNUSED(restoring);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace cloud_account_startup
