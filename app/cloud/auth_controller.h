#pragma once

#include "cloud/app_user.h"

#include <QObject>
#include <QString>

#include <optional>

// The cloud account controller: whether someone is signed in to the cloud account and
// who. Registered once at start; pages look it up and treat a missing one as nobody
// signed in.
class AuthController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isLoggedIn() const { return _isLoggedIn; }
  const std::optional<AppUser> &currentUser() const { return _currentUser; }

  // Signs the account in (with its record) or out; watchers hear of every change.
  void setSignedIn(AppUser user);
  void signOut();
  // Refreshes the logged-in flag from the stored session; no session is kept yet, so
  // this leaves the account signed out unless it was signed in during this run.
  void checkLoginStatus();

  // The registered controller, or none.
  static AuthController *registered();
  // Registers a signed-out controller when none is registered.
  static void registerOnce();

 signals:
  void loginStatusChanged(bool loggedIn);
  void currentUserChanged();

 private:
  bool _isLoggedIn = false;
  std::optional<AppUser> _currentUser;
};
