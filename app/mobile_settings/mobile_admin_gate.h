#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class UserLoginController;

enum class AdminLoginGateAction { allow = 0, verifyCached = 1, prompt = 2 };

// Whether a privileged write may go ahead at once, after a silent re-check of the
// remembered password, or only after the administrator dialog.
class AdminLoginGatePolicy {
 public:
  // A verification less than this long ago lets writes through without a command.
  static constexpr qint64 kGraceMs = 30000;
  static AdminLoginGateAction decide(bool accountEnabled, bool hasCachedPassword,
                                     std::optional<qint64> verifiedAtMs, qint64 nowMs);
};

// The administrator login a privileged write on the printer waits for. Class-level
// state only: one verification time and one check in progress for the application.
// The dialog lives in a Widgets module, which registers it through setDialogHooks.
class MobileAdminGate {
 public:
  // The screen the phone's navigation shows now, or null when none is on screen.
  using ScreenLookup = std::function<QObject *()>;
  // Shows the administrator dialog over the screen; the password the printer
  // accepted, or none when the user cancelled.
  using LoginDialog = std::function<QCoro::Task<std::optional<QString>>(QObject *screen)>;

  static constexpr qint64 kLoginLockWaitMs = 5000;
  // The read of the printer's settings before deciding, when none was read yet.
  static constexpr qint64 kSettingsReadLimitMs = 10000;

  // True: the write may go ahead. Callers arriving while a check runs share it.
  static QCoro::Task<bool> ensure(QString operation);
  static void clearCredentials();

  static void setDialogHooks(ScreenLookup screen, LoginDialog dialog);

  // The last successful verification, in ms since the epoch on the application clock.
  static std::optional<qint64> _verifiedAtMs;

  static QCoro::Task<bool> _ensure(QString operation);
  static QCoro::Task<bool> _prompt(QString operation, UserLoginController *login);
  static void _markVerified(UserLoginController *login, const QString &password);
  static void _forget(UserLoginController *login);
  static UserLoginController *_login();
  static bool _accountEnabled();
  // Tests: back to start-up state (hooks kept).
  static void resetForTest();

 private:
  struct Pending;
  static std::shared_ptr<Pending> _pendingCheck;
  struct DialogHooks {
    ScreenLookup screen;
    LoginDialog dialog;
  };
  // Made on first use: the dialog's module sets the hooks while the application
  // library's statics are still being initialised, in an order across files that no
  // one controls.
  static DialogHooks &_hooks();
};
