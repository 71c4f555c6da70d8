#pragma once

#include "cloud/app_user.h"
#include "cloud/auth_result.h"
#include "cloud/legacy_session_migrator.h"
#include "core/clock.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AuthServices;
struct UserProfile;

// What the login screen fills in.
struct LoginPrefill {
  std::optional<QString> email;
};

// The cloud account as the application sees it: whether someone is signed in and who,
// the restore of the stored session at start-up with its background retries, and the
// account operations of the screens. Registered once, permanently, at start-up; pages
// look it up and treat a missing one as nobody signed in.
class AuthController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isLoggedIn READ isLoggedIn NOTIFY loginStatusChanged)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
  Q_PROPERTY(QString message READ message NOTIFY messageChanged)

 public:
  // The start-up retries of a restore that failed for a passing reason.
  static constexpr qint64 kStartupRetryBackoffsMs[] = {5000, 15000, 60000};

  explicit AuthController(QObject *parent = nullptr);
  // Over other services and a migrator of its own (tests).
  AuthController(AuthServices &services, LegacySessionMigrator migrator, QObject *parent = nullptr);
  ~AuthController() override;

  bool isLoggedIn() const { return _isLoggedIn; }
  const std::optional<AppUser> &currentUser() const { return _currentUser; }
  bool isBusy() const { return _isBusy; }
  const QString &message() const { return _message; }
  const std::optional<LoginPrefill> &loginPrefill() const { return _loginPrefill; }
  bool startupRestoreDone() const { return _startupRestoreDone; }
  int startupRetryAttempts() const { return _startupRetryAttempts; }
  bool startupRetryArmed() const { return _startupRetryTimer != 0; }

  // Listens for the end of the session; onClose stops that and any retry.
  void onInit();
  void onClose();

  // The start-up: the one-time carry-over of an earlier version's session, then the
  // restore of the stored session (unless automatic login is off), with background
  // retries after passing failures.
  QCoro::Task<> checkLoginStatusAndStartListening();
  // Publishes the session's state.
  void checkLoginStatus();

  QCoro::Task<AuthResult> login(QString email, QString password);
  QCoro::Task<AuthResult> logout();
  QCoro::Task<> registerConnectedPrinter();
  QCoro::Task<std::optional<UserProfile>> getUserProfile();
  QCoro::Task<std::optional<qint64>> fetchOmiToken();
  QCoro::Task<AuthResult> updateUserMetadata(std::optional<QString> address, std::optional<QString> name,
                                             std::optional<QString> organization,
                                             std::optional<QString> phoneNumber,
                                             std::optional<QString> region);
  QCoro::Task<AuthResult> reauthenticate();
  QCoro::Task<AuthResult> deleteUser(QString code);

  // Run when a background retry restores the session; a listener is known by its
  // owner and name, so adding it twice keeps one.
  void addSessionRecoveredListener(const void *owner, const char *name, std::function<void()> listener);
  void removeSessionRecoveredListener(const void *owner, const char *name);
  std::optional<LegacyLoginNotice> takeLegacyNotice();
  std::optional<QString> takeLegacyPrefillPassword();

  // Publishes a signed-in user or nobody (the screens' own tests).
  void setSignedIn(AppUser user);
  void signOut();

  // The registered controller, or none.
  static AuthController *registered();
  // Registers a controller when none is registered.
  static void registerOnce();

 signals:
  void loginStatusChanged(bool loggedIn);
  void currentUserChanged();
  void busyChanged();
  void messageChanged();
  void loginPrefillChanged();

 private:
  struct RecoveredListener {
    const void *owner;
    const char *name;
    std::function<void()> call;
  };

  void publish(std::optional<AppUser> user, bool loggedIn);
  void setBusy(bool busy);
  void setMessage(const QString &text);
  bool sessionHasUser() const;
  void _publishPrefill(const LegacyMigrationResult &result);
  QCoro::Task<> _discardStoredSession();
  void _scheduleStartupRetry();
  QCoro::Task<> _runStartupRetry();
  void _cancelStartupRetry();
  void _onSessionRecovered();
  void _onSessionExpired();

  AuthServices &_services;
  LegacySessionMigrator _migrator;
  std::optional<AppUser> _currentUser;
  bool _isLoggedIn = false;
  bool _isBusy = false;
  QString _message;
  std::optional<LoginPrefill> _loginPrefill;
  std::optional<QString> _legacyPrefillPassword;
  std::optional<LegacyLoginNotice> _legacyNotice;
  bool _startupRestoreDone = false;
  core::TimerId _startupRetryTimer = 0;
  int _startupRetryAttempts = 0;
  bool _pendingLegacyExchange = false;
  std::vector<RecoveredListener> _sessionRecoveredListeners;
};
