#pragma once

// The login state the whole application shares: whether the administrator login holds
// for the protected operation now asked for, the administrator password remembered
// after the last login in the dialog (forgotten by a 180 s timer), and the name and
// outcome of the last user login. Shows no screen itself: the login dialogs register
// the opener of the administrator dialog.

#include "core/timer.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>

#include <functional>

class UsersController;

class UserLoginController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loginStatus READ loginStatus WRITE setLoginStatus NOTIFY loginStatusChanged)
  Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(bool passStatus READ passStatus WRITE setPassStatus NOTIFY passStatusChanged)

 public:
  // Shows the administrator dialog in gate mode; completes once it has removed itself.
  using GateDialogOpener = std::function<QCoro::Task<>()>;

  // What a login in the administrator dialog came to.
  enum class AdminLoginOutcome {
    Refused,        // the printer refused the password or did not answer
    LoggedIn,       // gate mode: the login holds
    Switched,       // account-switch mode: the new setting was sent and read back
    SwitchNotSent,  // account-switch mode: logged in, but the settings send failed
  };

  static constexpr qint64 PasswordForgetMs = 180000;
  static constexpr qint64 DialogLockWaitMs = 5000;

  explicit UserLoginController(QObject *parent = nullptr);

  bool loginStatus() const { return _loginStatus; }
  QString userName() const { return _userName; }
  QString password() const { return _password; }
  bool passStatus() const { return _passStatus; }
  void setLoginStatus(bool value);
  void setPassword(const QString &text);
  void setUserName(const QString &text);
  void setPassStatus(bool value);
  void clearCredentials();
  // Restarts the timer that forgets the remembered password every 180 s.
  void clearPassword();
  bool passwordTimerActive() const { return _passwordTimer.isActive(); }

  void setGateDialogOpener(GateDialogOpener opener) { _openGateDialog = std::move(opener); }

  // Makes sure the administrator login holds before a protected operation; the caller
  // then reads loginStatus. lockWaitMs is the silent re-login's wait for the command lock.
  QCoro::Task<> showAdminLogin(int lockWaitMs = 5);

  // The administrator dialog's login with the typed password. In account-switch mode a
  // passed login also sends the inverse of the printer's "isEnableAccount".
  QCoro::Task<AdminLoginOutcome> adminDialogLogin(QString typedPassword, bool isSwitchAccount);
  // The account switch needs the printer's "isEnableAccount" as a bool to invert.
  static bool accountSwitchSupported();

  // The user login dialog's login: passStatus and userName, never loginStatus.
  QCoro::Task<bool> userDialogLogin(QString name, QString typedPassword);

 signals:
  void loginStatusChanged(bool value);
  void userNameChanged(const QString &value);
  void passwordChanged(const QString &value);
  void passStatusChanged(bool value);

 private:
  bool _loginStatus = false;
  QString _userName;
  QString _password;
  bool _passStatus = false;
  core::Timer _passwordTimer;
  GateDialogOpener _openGateDialog;
};
