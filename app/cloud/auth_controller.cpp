#include "cloud/auth_controller.h"

#include "core/service_locator.h"

void AuthController::setSignedIn(AppUser user) {
  _currentUser = std::move(user);
  emit currentUserChanged();
  if (!_isLoggedIn) {
    _isLoggedIn = true;
    emit loginStatusChanged(true);
  }
}

void AuthController::signOut() {
  const bool had = _currentUser.has_value();
  _currentUser.reset();
  if (had) {
    emit currentUserChanged();
  }
  if (_isLoggedIn) {
    _isLoggedIn = false;
    emit loginStatusChanged(false);
  }
}

void AuthController::checkLoginStatus() {
  const bool signedIn = _currentUser.has_value();
  if (signedIn != _isLoggedIn) {
    _isLoggedIn = signedIn;
    emit loginStatusChanged(signedIn);
  }
}

AuthController *AuthController::registered() {
  return core::ServiceLocator::instance().tryFind<AuthController>();
}

void AuthController::registerOnce() {
  auto &locator = core::ServiceLocator::instance();
  if (!locator.isRegistered<AuthController>()) {
    locator.put<AuthController>(std::make_unique<AuthController>(), QString(), true);
  }
}
