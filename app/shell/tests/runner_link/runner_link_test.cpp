#include "core/app_config.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "shell/app_process.h"
#include "shell/desktop_runner_link.h"
#include "shell/dialog_tips.h"
#include "shell/show_dialog_tips.h"
#include "shell/widgets/button_custom.h"
#include "support/fake_documents.h"
#include "support/shell_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// The runner's side as it behaves: the flag from "setHasUnsavedDocuments" and the
// can-shutdown question of the update library, asked from its own thread.
class RunnerStandIn {
 public:
  explicit RunnerStandIn(app_entry::UtilityChannel &channel) : _channel(channel) {
    channel.setRunnerHandler([this](const QString &method, const QVariant &argument) {
      if (method != QLatin1String("setHasUnsavedDocuments"))
        return app_entry::MethodResult::notImplemented();
      // QVariant::toBool also converts other types, a number 1 to true for instance, so the type
      // is checked first and a wrong one is answered with an error.
      if (!app_entry::isBoolArgument(argument)) {
        return app_entry::MethodResult::error(app_entry::kInvalidArgument, app_entry::kExpectedBool);
      }
      unsaved = argument.toBool();
      return app_entry::MethodResult::success();
    });
  }
  // Called on another thread; a refusal posts the notice to the main thread.
  int canShutdownForUpdate() {
    if (!unsaved)
      return 1;
    // The functor is queued on the application object's thread, and the answer is returned without
    // waiting for it. The channel must still exist when the event loop runs the call.
    QMetaObject::invokeMethod(
        qApp, [this] { _channel.invokeOnApp(QStringLiteral("onUpdateBlockedByUnsavedDocuments")); },
        Qt::QueuedConnection);
    return 0;
  }
  // Written by the channel handler on the main thread and read by the asking thread, hence atomic.
  std::atomic<bool> unsaved{false};

 private:
  app_entry::UtilityChannel &_channel;
};

class RunnerLink : public ShellFixture {
 protected:
  RunnerLink() {
    QDir::setCurrent(cwd.path());
    globals::workingDirectory = cwd.path();
    sdk_func::setErrorLogPath(cwd.path() + "/Error.log");
    sdk_func::setConsoleSink(nullptr);
    desktop_runner_link::resetState();
    app_process::setMainWindow(window.get());
    // Takes the place of leaving the process, so a test can go on and look at the codes.
    app_process::setExitHook([this](int code) { exitCodes << code; });
    // The cast holds because the object was made in this very statement. The locator owns it; the
    // fixture keeps a plain pointer to steer it.
    documents = &static_cast<FakeDocuments &>(
        core::ServiceLocator::instance().put<LabelEditorDocuments>(std::make_unique<FakeDocuments>()));
  }
  // The body runs before the members are destroyed, so the hook that writes to exitCodes and the
  // log path inside cwd are dropped while both still exist.
  ~RunnerLink() override {
    desktop_runner_link::resetState();
    app_process::setExitHook({});
    app_process::setMainWindow(nullptr);
    sdk_func::setConsoleSink(stderr);
    sdk_func::setErrorLogPath({});
  }
  // A missing file gives an empty list, just as an empty file does. The newline at the end does
  // not count as a line.
  QStringList errorLines() {
    QFile f(cwd.path() + "/Error.log");
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  shell::OverlayControllers &tipSlot() { return shell::ShowDialogTips::overlayControllers(); }
  // The join makes the answer readable without a lock. It also blocks the main thread, so a notice
  // posted by a refusal waits until events are flushed.
  int askFromAnotherThread(RunnerStandIn &runner) {
    int answer = -1;
    std::thread asker([&] { answer = runner.canShutdownForUpdate(); });
    asker.join();
    return answer;
  }

  QTemporaryDir cwd;
  FakeDocuments *documents = nullptr;
  QList<int> exitCodes;
};

TEST_F(RunnerLink, CanShutdownAskedFromAnotherThreadFollowsTheUnsavedDocuments) {
  app_entry::UtilityChannel channel;
  RunnerStandIn runner(channel);
  desktop_runner_link::installChannelHandler(channel);
  desktop_runner_link::startUnsavedDocumentsBridge(&channel);
  advance(0);
  EXPECT_FALSE(runner.unsaved);
  EXPECT_EQ(askFromAnotherThread(runner), 1);  // nothing unsaved: yes, and no notice
  flushEvents();
  EXPECT_FALSE(tipSlot().shown());

  documents->setUnsaved(true);  // the editor notifies: the bridge pushes true
  advance(0);
  EXPECT_TRUE(runner.unsaved);
  // Two refusals in a row leave two notices queued before the main thread handles either of them.
  EXPECT_EQ(askFromAnotherThread(runner), 0);
  EXPECT_EQ(askFromAnotherThread(runner), 0);
  flushEvents();
  // exactly one notice; the second refusal becomes one error-log line
  EXPECT_EQ(visibleCount<shell::DialogTips>(), 1);
  auto *tip = qobject_cast<shell::DialogTips *>(tipSlot().entry());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->showMessage(),
            "Installation was blocked: the label editor still has unsaved changes. Save them, then check for "
            "updates again.");
  const QStringList lines = errorLines();
  EXPECT_EQ(lines.filter("[autoUpdater] install blocked by unsaved tabs (notice already shown)").size(), 1);
}

TEST_F(RunnerLink, BridgePushesOnlyChangesAndStopsAfterThreeMissingHandlers) {
  app_entry::UtilityChannel channel;  // no runner handler: not implemented
  int pushes = 0;
  bool failTransient = false;
  // The push fails in two ways. A missing handler counts towards the limit of three, while other
  // errors are logged as transient and leave the count alone.
  UnsavedDocumentsBridge bridge({.probe = [this] { return documents->hasAnyUnsavedChanges(); },
                                 .push = [&](bool) -> QCoro::Task<> {
                                   ++pushes;
                                   if (failTransient)
                                     throw std::runtime_error("channel busy");
                                   throw MissingPluginError("no handler");
                                   // Never reached, but it makes the lambda a coroutine, so the
                                   // exceptions above travel in the task and appear when it is
                                   // awaited.
                                   co_return;
                                 },
                                 .log = [](const QString &l) { globals::errorLogs(l); }});
  // The first push, a missing handler: count 1. The probe keeps answering false from here on, yet
  // later syncs push again, because a failed push does not count as delivered.
  bridge.start();
  failTransient = true;
  bridge.sync();  // transient: neither counted nor resetting the count
  failTransient = false;
  bridge.sync();
  bridge.sync();
  bridge.sync();  // stopped: no push
  EXPECT_TRUE(bridge.stopped());
  // One from start, one transient and two more missing handlers: 1 + 1 + 2. The last sync adds
  // none.
  EXPECT_EQ(pushes, 4);
  const QStringList lines = errorLines();
  EXPECT_EQ(lines.filter("[unsavedDocumentsBridge] push failed (1): no handler").size(), 1);
  EXPECT_EQ(
      lines.filter("[unsavedDocumentsBridge] push failed (transient, keep retrying): channel busy").size(),
      1);
  EXPECT_EQ(lines.filter("[unsavedDocumentsBridge] push failed (3): no handler").size(), 1);
  EXPECT_EQ(lines.filter("[unsavedDocumentsBridge] stopped after 3 consecutive failures").size(), 1);
}

TEST_F(RunnerLink, BridgeStartPushesFalseOnceThenOnlyChanges) {
  QList<bool> pushed;
  UnsavedDocumentsBridge bridge({.probe = [this] { return documents->hasAnyUnsavedChanges(); },
                                 .push = [&](bool v) -> QCoro::Task<> {
                                   pushed << v;
                                   co_return;
                                 },
                                 .log = {}});
  bridge.start();
  bridge.sync();
  bridge.sync();
  // Setting the field directly does not stand for an editor notification, so the test calls sync
  // itself.
  documents->unsaved = true;
  bridge.sync();
  documents->unsaved = false;
  bridge.sync();
  // Five calls give three pushes: the two syncs straight after start find the same value and push
  // nothing.
  EXPECT_EQ(pushed, (QList<bool>{false, true, false}));
}

TEST_F(RunnerLink, BridgeWithoutTheEditorWritesOneLineAndMakesNone) {
  // Without this service there is nothing to probe, so no bridge is made and the reason goes to
  // the error log.
  core::ServiceLocator::instance().remove<LabelEditorDocuments>();
  app_entry::UtilityChannel channel;
  desktop_runner_link::startUnsavedDocumentsBridge(&channel);
  EXPECT_EQ(desktop_runner_link::state().unsavedDocumentsBridge, nullptr);
  EXPECT_EQ(errorLines().filter("[unsavedDocumentsBridge] controller missing: ").size(), 1);
}

TEST_F(RunnerLink, UpdateAvailableShowsTheNoticeOnlyWithUnsavedTabs) {
  auto &listener = desktop_runner_link::desktopUpdaterListener();
  listener.onUpdaterUpdateAvailable();
  EXPECT_FALSE(desktop_runner_link::state().unsavedUpdateNoticeShown);
  EXPECT_FALSE(tipSlot().shown());
  documents->unsaved = true;
  listener.onUpdaterUpdateAvailable();
  EXPECT_TRUE(desktop_runner_link::state().unsavedUpdateNoticeShown);
  EXPECT_TRUE(tipSlot().shown());
}

TEST_F(RunnerLink, BeforeQuitAsksAboutUnsavedTabsAndQuitsAsChosen) {
  auto &listener = desktop_runner_link::desktopUpdaterListener();
  listener.onUpdaterBeforeQuitForUpdate();  // nothing unsaved: quits at once
  EXPECT_EQ(exitCodes, QList<int>{0});
  // Cleared so that the checks below see just the exits that follow.
  exitCodes.clear();

  documents->unsaved = true;
  documents->saveResult = false;  // the user cancels a Save As
  listener.onUpdaterBeforeQuitForUpdate();
  auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(tipSlot().entry());
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->thirdButton(), nullptr);
  EXPECT_EQ(dialog->thirdButton()->params().label, "No");
  advance(0);
  saveScreen("update_unsaved_on_quit");
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  advance(0);
  // The save was tried once and reported false, so no exit code may follow; quitting here would
  // lose the edits.
  EXPECT_EQ(documents->saves, 1);
  EXPECT_TRUE(exitCodes.isEmpty());  // stays open

  listener.onUpdaterBeforeQuitForUpdate();
  // The question is a new dialog, so the pointer from the first round must not be used again.
  dialog = qobject_cast<shell::DialogTipsWithCancel *>(tipSlot().entry());
  QTest::mouseClick(dialog->thirdButton(), Qt::LeftButton);
  EXPECT_EQ(exitCodes, QList<int>{0});  // discard and install

  exitCodes.clear();
  // The documents are still marked unsaved, but the probe throws before it can say so. The update
  // goes ahead without a question and the error is logged.
  documents->probeThrows = true;
  listener.onUpdaterBeforeQuitForUpdate();  // a failing probe lets the update proceed
  EXPECT_EQ(exitCodes, QList<int>{0});
  EXPECT_EQ(errorLines().filter("[autoUpdater] unsaved-check failed: probe broke").size(), 1);
}

// An update library that records the set-up and can fail at one step.
class RecordingUpdater final : public app_entry::DesktopUpdater {
 public:
  // Kept in call order, since the order of the steps is part of what is checked.
  QStringList calls;
  bool failFeed = false;
  void addListener(app_entry::UpdaterListener *) override { calls << "addListener"; }
  void setScheduledCheckInterval(int s) override { calls << QString("interval %1").arg(s); }
  void setFeedURL(const QString &url) override {
    // Throws before recording, so a refused feed leaves no entry in the list.
    if (failFeed)
      throw std::runtime_error("feed refused");
    calls << "feed " + url;
  }
  void checkForUpdatesInBackground() override { calls << "check"; }
};

TEST_F(RunnerLink, UpdaterIsSetUpOnceAndAFailureIsLoggedNotRetried) {
  qputenv("ZANTOR_UPDATE_FEED_URL", "https://updates.example.com/appcast.xml");
  // With no current configuration, the feed address comes from the environment variable set above.
  core::AppConfig::setCurrent(nullptr);
  RecordingUpdater updater;
  auto first = desktop_runner_link::initializeDesktopUpdater(&updater);
  auto second = desktop_runner_link::initializeDesktopUpdater(&updater);  // while the first runs: nothing
  // The set-up steps come at once and the background check later: it is absent at 1990 and present
  // at 2010 on the fixture's clock.
  advance(1990);
  EXPECT_EQ(updater.calls,
            (QStringList{"addListener", "interval 3600", "feed https://updates.example.com/appcast.xml"}));
  advance(20);
  EXPECT_EQ(updater.calls.last(), "check");
  EXPECT_TRUE(desktop_runner_link::state().desktopUpdaterInitialized);
  auto third = desktop_runner_link::initializeDesktopUpdater(&updater);  // after success: nothing
  // Three set-up steps and one check; the second and third calls added nothing.
  EXPECT_EQ(updater.calls.size(), 4);

  // Clears the mark of the successful set-up. Without this the failing updater would be passed
  // over like the third call.
  desktop_runner_link::resetState();
  RecordingUpdater failing;
  failing.failFeed = true;
  auto broken = desktop_runner_link::initializeDesktopUpdater(&failing);
  advance(0);
  EXPECT_FALSE(desktop_runner_link::state().desktopUpdaterInitialized);
  // Both flags are down after a failure: the set-up is neither done nor still running.
  EXPECT_FALSE(desktop_runner_link::state().desktopUpdaterInitializing);
  EXPECT_EQ(errorLines().filter("[autoUpdater init] feed refused").size(), 1);
  qunsetenv("ZANTOR_UPDATE_FEED_URL");
}

// A build without an update check (the Linux one) is not failing: one info line, no
// error-log entry at any start, and none of the setup steps is tried.
class NoCheckInThisBuild : public app_entry::DesktopUpdater {
 public:
  void addListener(app_entry::UpdaterListener *) override { calls << "addListener"; }
  void setScheduledCheckInterval(int) override { calls << "interval"; }
  void setFeedURL(const QString &) override { calls << "feed"; }
  void checkForUpdatesInBackground() override { calls << "check"; }
  // A value here means there is no update check, and its text ends the info line. RecordingUpdater
  // leaves this method alone and goes through the set-up.
  std::optional<QString> notInThisBuild() const override { return QStringLiteral("packages bring updates"); }
  QStringList calls;
};

TEST_F(RunnerLink, ABuildWithoutAnUpdateCheckSaysSoOnceAtInfoLevel) {
  QTemporaryDir logs;
  sdk_func::setLogDirectory(logs.path());
  NoCheckInThisBuild updater;
  auto first = desktop_runner_link::initializeDesktopUpdater(&updater);
  auto again = desktop_runner_link::initializeDesktopUpdater(&updater);
  // Well past the point where the check would have run, so an empty call list is not just a matter
  // of time.
  advance(3000);
  QFile log(sdk_func::getLogFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The log directory is set back before the temporary folder is removed at the end of the test.
  sdk_func::setLogDirectory({});
  EXPECT_EQ(text.count(
                QStringLiteral("[INFO] [autoUpdater] no update check in this build: packages bring updates")),
            1)
      << text.toStdString();
  EXPECT_TRUE(updater.calls.isEmpty()) << updater.calls.join(',').toStdString();
  EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
  // Checked apart from the lines, because errorLines() is also empty for a file that exists
  // without content.
  EXPECT_FALSE(QFile::exists(cwd.path() + "/Error.log"));
}

TEST_F(RunnerLink, WakeMethodsLogAndReachTheSupervisorOtherNamesAreIgnored) {
  QStringList wakes;
  int sleeps = 0;
  desktop_runner_link::setWakeHooks(
      {.onSystemWake = [&](const QString &s) { wakes << s; }, .noteSystemWillSleep = [&] { ++sleeps; }});
  app_entry::UtilityChannel channel;
  desktop_runner_link::installChannelHandler(channel);
  // A wake without an argument is passed on with the source "native"; the next call passes its own
  // name through.
  EXPECT_TRUE(channel.invokeOnApp("onSystemWake").isSuccess());
  EXPECT_TRUE(channel.invokeOnApp("onSystemWake", QStringLiteral("logind")).isSuccess());
  EXPECT_TRUE(channel.invokeOnApp("onSystemWillSleep").isSuccess());
  // An unknown name still gets a success answer, so the caller cannot tell from the result that
  // nothing was done.
  EXPECT_TRUE(channel.invokeOnApp("somethingElse", 3).isSuccess());
  EXPECT_TRUE(channel.invokeOnApp("openFile", QStringLiteral("/x.znte")).isSuccess());
  EXPECT_EQ(wakes, (QStringList{"native", "logind"}));
  EXPECT_EQ(sleeps, 1);
  const QStringList lines = errorLines();
  EXPECT_EQ(lines.filter("[Desktop.wake] 收到系统唤醒通知 source=native").size(), 1);
  EXPECT_EQ(lines.filter("[Desktop.wake] 收到系统即将休眠通知").size(), 1);
  // Two wakes and one sleep; the other two calls leave no line in the error log.
  EXPECT_EQ(lines.size(), 3);
  EXPECT_FALSE(tipSlot().shown());
}

}  // namespace
