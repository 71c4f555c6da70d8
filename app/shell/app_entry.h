#pragma once

// What the desktop runner calls to start the application, and what the application
// calls back on the runner. Plain C++/Qt so that the runner needs nothing else of app.
//
// Runner side, in order:
//   QApplication qtApp(argc, argv);
//   QMainWindow window;                       // hidden, 1280 x 720 at (10, 10)
//   app_entry::UtilityChannel channel;        // "ZANTOR/Utility"
//   channel.setRunnerHandler(...);            // answers "setHasUnsavedDocuments"
//   app_entry::AppStart start{.arguments = ..., .mainWindow = &window, .channel = &channel, ...};
//   app_entry::startApplication(start);       // queues the start-up, returns at once
//   return qtApp.exec();                      // the start-up ends it with 0 or 78
//
// All calls on the channel run on the main (GUI) thread. A runner whose update library calls
// back on another thread posts to the main thread before touching the channel.

#include <QMainWindow>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace app_entry {

inline constexpr const char *kUtilityChannelName = "ZANTOR/Utility";
inline constexpr const char *kInvalidArgument = "INVALID_ARGUMENT";
inline constexpr const char *kExpectedBool = "expected a bool argument";

// The answer to one method call, as the standard method codec knows them.
struct MethodResult {
  enum class Kind { Success, Error, NotImplemented };
  Kind kind = Kind::Success;
  QVariant value;         // Success: the value (invalid = none)
  QString errorCode;      // Error: e.g. "INVALID_ARGUMENT"
  QString errorMessage;   // Error: e.g. "expected a bool argument"
  QVariant errorDetails;  // Error: invalid = none

  static MethodResult success(QVariant v = {}) { return {Kind::Success, std::move(v), {}, {}, {}}; }
  static MethodResult error(QString code, QString message, QVariant details = {}) {
    return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
  }
  static MethodResult notImplemented() { return {Kind::NotImplemented, {}, {}, {}, {}}; }
  bool isSuccess() const { return kind == Kind::Success; }
};

// A call's argument: an invalid QVariant means "no argument". A bool argument is a QVariant
// holding a bool (QMetaType::Bool), nothing else (the int 1 is not a bool).
inline bool isBoolArgument(const QVariant &argument) {
  return argument.isValid() && argument.metaType().id() == QMetaType::Bool;
}

using MethodHandler = std::function<MethodResult(const QString &method, const QVariant &argument)>;

// The in-process method channel "ZANTOR/Utility" between the runner and the application.
// Each side installs the handler of the calls it receives; a call to a side that has no
// handler answers not implemented (a runner without the channel).
class UtilityChannel {
 public:
  // Calls from the application to the runner ("setHasUnsavedDocuments").
  void setRunnerHandler(MethodHandler handler) { runnerHandler_ = std::move(handler); }
  // Calls from the runner to the application ("openFile", "onSystemWake",
  // "onSystemWillSleep", "onUpdateBlockedByUnsavedDocuments"). Installed by the start-up.
  void setAppHandler(MethodHandler handler) { appHandler_ = std::move(handler); }

  MethodResult invokeOnRunner(const QString &method, const QVariant &argument = {}) const {
    return runnerHandler_ ? runnerHandler_(method, argument) : MethodResult::notImplemented();
  }
  MethodResult invokeOnApp(const QString &method, const QVariant &argument = {}) const {
    return appHandler_ ? appHandler_(method, argument) : MethodResult::notImplemented();
  }
  bool hasAppHandler() const { return static_cast<bool>(appHandler_); }

 private:
  MethodHandler runnerHandler_;
  MethodHandler appHandler_;
};

// Events of the platform's application update check that the application listens to.
class UpdaterListener {
 public:
  virtual ~UpdaterListener() = default;
  virtual void onUpdaterUpdateAvailable() = 0;
  // The installer is about to close the program.
  virtual void onUpdaterBeforeQuitForUpdate() = 0;
};

// The update-check plug-in, driven by the application. Every call throws std::runtime_error
// when the update library cannot do it (on Linux there is no such library).
class DesktopUpdater {
 public:
  virtual ~DesktopUpdater() = default;
  virtual void addListener(UpdaterListener *listener) = 0;  // not owned; lives for the run
  virtual void setScheduledCheckInterval(int seconds) = 0;
  virtual void setFeedURL(const QString &url) = 0;
  virtual void checkForUpdatesInBackground() = 0;  // no dialog when nothing is found
  // A check the user asked for: the library shows its own dialogs, also when nothing is
  // found. Plug-ins without one fail.
  virtual void checkForUpdates() { throw std::runtime_error("no foreground update check"); }
  // Why this build has no update check at all (the Linux build: the package brings new
  // versions), or none. Such a build is not failing: the start-up says so once, at the
  // info level, and sets nothing up.
  virtual std::optional<QString> notInThisBuild() const { return std::nullopt; }
};

// Second start: the arguments of the other start, delivered on the main thread.
using SecondStartHandler = std::function<void(const QStringList &arguments)>;

// The single-instance plug-in. Returns true when this process is the only instance (it then
// serves pipeName and calls onSecondStart for every later start); false when another instance
// runs and has received these arguments (the application then ends this process with code 0).
using SingleInstanceCheck = std::function<bool(const QStringList &arguments, const QString &pipeName,
                                               SecondStartHandler onSecondStart)>;

struct AppStart {
  QStringList arguments;               // command-line arguments without the program name
  QMainWindow *mainWindow = nullptr;   // made by the runner, hidden; the app fills and shows it
  UtilityChannel *channel = nullptr;   // owned by the runner, lives for the run
  DesktopUpdater *updater = nullptr;   // null: the update check fails and is logged
  SingleInstanceCheck singleInstance;  // null: no check, this process runs
  // Re-applies the window's title-bar style; returns an empty text on success, else the error.
  // Null: reported as a failure ("title bar style not available").
  std::function<QString()> applyTitleBarStyle;
  // Ends the process with a code. Null: QCoreApplication::exit(code).
  std::function<void(int code)> exitProcess;
};

// Installs the modules above the shell (app_modules::install, app/app_modules.cpp, where
// this is defined) and queues the application's start-up on the event loop, returning at
// once (the start-up's exits, 0 for a second instance and 78 for an unusable cloud base
// address, need the loop). Returns false, and starts nothing, when mainWindow or channel
// is null.
Q_DECL_EXPORT bool startApplication(AppStart start);

// Where the runner's application object hands what an event handler threw (the error and
// its description): the application's framework error hook, which logs it once the
// start-up has installed the global error logging.
Q_DECL_EXPORT void reportEventError(const std::exception_ptr &error, const QString &text);

}  // namespace app_entry
