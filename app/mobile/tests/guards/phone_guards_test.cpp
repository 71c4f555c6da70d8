// The phone's guards: the permission flow over a scripted platform and dialog, and the
// keep-alive's holders.
#include "mobile/foreground_keep_alive.h"
#include "mobile/mobile_permission_manager.h"

#include "core/service_locator.h"
#include "i18n/app_localization.h"
#include "mobile/phone_notices.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"
#include "transport/report_listener.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace {

// Drives the camera permission flow and the foreground keep-alive against scripted platforms and
// dialogs registered in the service locator. The flow reads the status, explains itself in a
// dialog, asks the system and, when blocked, leads to the settings page, where it waits for the
// app to resume; calls made meanwhile share the running flow. The keep-alive counts its holders
// and stops the platform service when the last one leaves. Both keep static state, which the
// fixture resets after each test, and their waits run on the test clock. Expected texts go through
// the same translation lookup as the code, so they hold in whatever language is active.
QString guardTr(const char *key) {
  return i18n::tr(QString::fromLatin1(key));
}

// A platform whose answers the test scripts; it counts what it was asked.
class ScriptedPermissions final : public PermissionPlatform {
 public:
  QCoro::Task<PlatformPermissionStatus> status(QString) override {
    ++statusReads;
    co_return current;
  }
  QCoro::Task<PlatformPermissionStatus> request(QString) override {
    ++requests;
    // The answer also becomes the current status, so a later status() agrees with what the request
    // returned.
    current = requestAnswer;
    co_return requestAnswer;
  }
  QCoro::Task<bool> openAppSettings() override {
    ++settingsOpened;
    // Whether the user grants in the settings and whether the page opens at all are set
    // separately, so a page that fails to open can be played too.
    if (settingsGrant) {
      current = PlatformPermissionStatus::granted;
    }
    co_return settingsOpens;
  }
  PlatformPermissionStatus current = PlatformPermissionStatus::denied;
  PlatformPermissionStatus requestAnswer = PlatformPermissionStatus::granted;
  bool settingsOpens = true;
  bool settingsGrant = false;
  int statusReads = 0;
  int requests = 0;
  int settingsOpened = 0;
};

// Dialogs answered from a script (a held dialog waits for the test); toasts recorded.
class ScriptedNotices final : public PhoneNotices {
 public:
  void showInfo(const QString &text, int) override { shown << QStringLiteral("info:") + text; }
  void showError(const QString &text, int) override { shown << QStringLiteral("error:") + text; }
  void showSuccess(const QString &text, int) override { shown << QStringLiteral("success:") + text; }
  void showProgress(const QString &text) override { shown << QStringLiteral("progress:") + text; }
  void dismiss() override { shown << QStringLiteral("dismiss"); }
  QCoro::Task<MobileDialogResult> confirm(ConfirmRequest request) override {
    // Recorded as title|confirm|cancel, with "-" for a dialog without a cancel text, so one
    // comparison covers which dialog appeared and which buttons it offered.
    dialogs << request.title.value_or(QString()) + QStringLiteral("|") +
                   request.confirmText.value_or(QString()) + QStringLiteral("|") +
                   request.cancelText.value_or(QStringLiteral("-"));
    if (hold) {
      // Waits on a copy of the completion, which shares its state: calling complete() on hold
      // releases it.
      const core::Completion gate = *hold;
      co_await gate;
    }
    // An exhausted script answers abandoned, as if the dialog had not been shown. It is read after
    // the gate, so answers may be set up to the moment of release.
    const MobileDialogResult answer = answers.empty() ? MobileDialogResult::abandoned : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    co_return answer;
  }
  QCoro::Task<MobileDialogResult> showWarningDialog(QString, QString, Action, Action, ShouldShow) override {
    co_return MobileDialogResult::abandoned;
  }
  std::deque<MobileDialogResult> answers;
  std::optional<core::Completion> hold;
  QStringList dialogs;
  QStringList shown;
};

class PhoneGuards : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    auto &locator = core::ServiceLocator::instance();
    // Registered under the interface type, which is what the code under test looks up; the cast
    // only gives the test its script fields back. The locator owns both objects, so the pointers
    // end with clear() or with the service's removal.
    platform = static_cast<ScriptedPermissions *>(
        &locator.put<PermissionPlatform>(std::unique_ptr<PermissionPlatform>(new ScriptedPermissions)));
    notices = static_cast<ScriptedNotices *>(
        &locator.put<PhoneNotices>(std::unique_ptr<PhoneNotices>(new ScriptedNotices)));
  }
  void TearDown() override {
    // Statics outlive the fixture. After a failed test, a flow left here would be joined by the
    // next one, and a leftover holder would keep the service from being stopped.
    MobilePermissionManager::_inFlight.clear();
    MobilePermissionManager::_resumeWaiters.clear();
    ForegroundKeepAlive::_gate.holders = 0;
    core::ServiceLocator::instance().clear();
  }
  // For flows that end without clock time or a resume; any other would run into the limit.
  bool camera() {
    RunningTask<bool> flow(MobilePermissionManager::ensureCameraPermission());
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return flow.done(); }, 5000));
    return flow.take();
  }
  // Counts in the whole log so far, so a test with several phases sees earlier lines too.
  int logged(const QString &text) const { return int(log.text().count(text)); }
  QString deniedLine(const QString &reason) const {
    return QStringLiteral("[Permission] camera 未授权 → ") + reason;
  }
  // Must match the form that confirm() records.
  QString rationaleDialog() const {
    return guardTr("permissionRequiredTitle") + QStringLiteral("|") + guardTr("allow") + QStringLiteral("|") +
           guardTr("deny");
  }
  QString settingsDialog() const {
    return guardTr("permissionDenied") + QStringLiteral("|") + guardTr("mobileScanOpenSettings") +
           QStringLiteral("|-");
  }
  QString deniedToast() const { return QStringLiteral("error:") + guardTr("mobileScanCameraDenied"); }

  LogCapture log;
  ScriptedPermissions *platform = nullptr;
  ScriptedNotices *notices = nullptr;
};

TEST_F(PhoneGuards, APermissionFlowEndsInOneDenialOrAGrantWithoutToast) {
  // Logged last when a flow ends without permission, after the line that gives the specific
  // reason.
  const QString finalDenial = QStringLiteral("最终未获授权，功能中止: ") + guardTr("mobileScanCameraDenied");
  struct Case {
    const char *name;
    PlatformPermissionStatus status;
    PlatformPermissionStatus requestAnswer;
    std::vector<MobileDialogResult> answers;
    // Whether the visit to the settings page turns the status to granted.
    bool settingsGrant;
    bool allowed;
    QStringList dialogs;
    QStringList reasons;  // the denial lines, in order
    int requests;
  };
  using R = MobileDialogResult;
  using S = PlatformPermissionStatus;
  // A declined and an abandoned rationale both deny without asking the system, and differ only in
  // the reason logged. In the case granted through the settings two reasons are logged on the way,
  // but the final denial and the toast must be missing, because the flow ends allowed.
  const std::vector<Case> cases = {
      {"granted already", S::granted, S::granted, {}, false, true, {}, {}, 0},
      {"blocked, settings cancelled",
       S::permanentlyDenied,
       S::granted,
       {R::cancel},
       false,
       false,
       {settingsDialog()},
       {QStringLiteral("永久拒绝，用户未去系统设置"), finalDenial},
       0},
      {"denied, explained, granted",
       S::denied,
       S::granted,
       {R::confirm},
       false,
       true,
       {rationaleDialog()},
       {},
       1},
      {"denied, explained, denied again",
       S::denied,
       S::denied,
       {R::confirm},
       false,
       false,
       {rationaleDialog()},
       {QStringLiteral("系统授权弹窗结果=AppPermissionStatus.denied"), finalDenial},
       1},
      {"denied, explained, blocked, granted in the settings",
       S::denied,
       S::permanentlyDenied,
       {R::confirm, R::confirm},
       true,
       true,
       {rationaleDialog(), settingsDialog()},
       {QStringLiteral("系统授权弹窗结果=AppPermissionStatus.permanentlyDenied"),
        QStringLiteral("永久拒绝，已引导去系统设置并返回")},
       1},
      {"rationale declined",
       S::denied,
       S::granted,
       {R::cancel},
       false,
       false,
       {rationaleDialog()},
       {QStringLiteral("用户在说明弹窗选择了拒绝"), finalDenial},
       0},
      {"rationale not shown",
       S::denied,
       S::granted,
       {R::abandoned},
       false,
       false,
       {rationaleDialog()},
       {QStringLiteral("说明弹窗未能展示（被顶掉或无 Overlay）"), finalDenial},
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    *platform = ScriptedPermissions();
    // The platform was just reset by assignment, so the locator still holds the same object and
    // its counters are back at 0.
    platform->current = c.status;
    platform->requestAnswer = c.requestAnswer;
    platform->settingsGrant = c.settingsGrant;
    notices->answers.assign(c.answers.begin(), c.answers.end());
    notices->dialogs.clear();
    notices->shown.clear();
    // The log keeps growing over the cases; the length of this copy marks where the lines of the
    // present case begin.
    const QString before = log.text();
    RunningTask<bool> flow(MobilePermissionManager::ensureCameraPermission());
    // A flow that opens the settings page stops there until the app resumes, so waiting for done()
    // alone would run into the limit.
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] { return flow.done() || platform->settingsOpened > 0; }, 5000));
    // Sent in each case, but it matters only for the one that opened the settings; the other flows
    // have already ended.
    MobilePermissionManager::didChangeAppLifecycleState(
        AppLifecycleState::resumed);  // back from the settings
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return flow.done(); }, 5000));
    EXPECT_EQ(flow.take(), c.allowed);
    EXPECT_EQ(notices->dialogs, c.dialogs);
    EXPECT_EQ(notices->shown, c.allowed ? QStringList() : QStringList{deniedToast()});
    EXPECT_EQ(platform->requests, c.requests);
    QStringList reasons;
    for (const QString &line : log.text().mid(before.size()).split(QStringLiteral("\r\n"))) {
      const int at = line.indexOf(QStringLiteral("[Permission] camera 未授权 → "));
      // Keeps what follows the arrow, so only the reason is compared and not the log prefix.
      if (at >= 0) {
        reasons << line.mid(at + QStringLiteral("[Permission] camera 未授权 → ").size()).trimmed();
      }
    }
    EXPECT_EQ(reasons, c.reasons);
    // A finished flow must take itself out; otherwise the next request would get its old result.
    EXPECT_TRUE(MobilePermissionManager::_inFlight.isEmpty());
  }
}

TEST_F(PhoneGuards, TheSettingsPageIsAwaitedUntilTheAppResumesOrFiveMinutesPass) {
  platform->current = PlatformPermissionStatus::permanentlyDenied;
  notices->answers = {MobileDialogResult::confirm};
  RunningTask<bool> flow(MobilePermissionManager::ensureCameraPermission());
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return platform->settingsOpened == 1; }, 5000));
  // Five minutes are 300000 ms; this stops 1 ms short, and the single step below completes them.
  log.clock().advance(299999);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(flow.done());
  const int readsBefore = platform->statusReads;
  log.clock().advance(1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return flow.done(); }, 5000));
  EXPECT_FALSE(flow.take());
  EXPECT_EQ(
      logged(QStringLiteral(
          "[ERROR] [MobilePermissionManager/_showSettingsDialog] waiting for settings return timed out")),
      1);
  EXPECT_EQ(platform->statusReads, readsBefore + 1);  // read again all the same

  // Back from the settings page with the permission given.
  notices->answers = {MobileDialogResult::confirm};
  platform->settingsGrant = true;
  // Set back before the second flow; opening the page then turns it to granted through
  // settingsGrant.
  platform->current = PlatformPermissionStatus::permanentlyDenied;
  RunningTask<bool> again(MobilePermissionManager::ensureCameraPermission());
  // The counter runs on from the first flow, hence 2.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return platform->settingsOpened == 2; }, 5000));
  // Only resumed ends the wait; other lifecycle changes must not.
  MobilePermissionManager::didChangeAppLifecycleState(AppLifecycleState::paused);
  testing_support::processEventsFor(3);
  EXPECT_FALSE(again.done());
  MobilePermissionManager::didChangeAppLifecycleState(AppLifecycleState::resumed);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return again.done(); }, 5000));
  EXPECT_TRUE(again.take());

  // A settings page that cannot be opened says so, then the denial follows.
  notices->answers = {MobileDialogResult::confirm};
  notices->shown.clear();
  platform->settingsOpens = false;
  platform->settingsGrant = false;
  // A restricted status goes the way of a permanent denial: straight to the settings dialog.
  platform->current = PlatformPermissionStatus::restricted;
  EXPECT_FALSE(camera());
  // The same text twice: once because the page could not be opened, once for the denial that ends
  // the flow. No clock step was needed, since there is no page to wait for.
  EXPECT_EQ(notices->shown, (QStringList{deniedToast(), deniedToast()}));
}

TEST_F(PhoneGuards, TwoCameraRequestsShareOneDialogAndOneResult) {
  // Holds the first dialog open, so the second request arrives while the flow is still running.
  notices->hold = core::Completion();
  notices->answers = {MobileDialogResult::confirm};
  RunningTask<bool> first(MobilePermissionManager::ensureCameraPermission());
  RunningTask<bool> second(MobilePermissionManager::ensureCameraPermission());
  // Gives the second call time to open a dialog of its own, should it not join the first flow.
  testing_support::processEventsFor(3);
  EXPECT_EQ(notices->dialogs.size(), 1);
  EXPECT_TRUE(MobilePermissionManager::_inFlight.contains(QStringLiteral("camera")));
  notices->hold->complete();
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return first.done() && second.done(); }, 5000));
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(second.take());
  // Counted again after the release, since a second dialog could also have followed the first.
  EXPECT_EQ(notices->dialogs.size(), 1);
  EXPECT_EQ(platform->requests, 1);
  EXPECT_TRUE(MobilePermissionManager::_inFlight.isEmpty());

  // Without a platform of its own the desktop grants, and the picker needs nothing.
  core::ServiceLocator::instance().remove<PermissionPlatform>();
  EXPECT_TRUE(camera());
  RunningTask<bool> picker(MobilePermissionManager::ensureMediaPickerPermission());
  // Taken without pumping events: the picker flow finishes at once.
  EXPECT_TRUE(picker.take());
}

QCoro::Task<int> valueAfter(qint64 ms, int value) {
  co_await core::clock().delay(ms);
  co_return value;
}

QCoro::Task<int> failingAfter(qint64 ms) {
  // The exception is thrown only after the wait, so the keep-alive is already held when the task
  // fails.
  co_await core::clock().delay(ms);
  throw std::runtime_error("download failed");
}

// A keep-alive that runs until stopped; its stop can be made to hang.
class ScriptedKeepAlive final : public KeepAlivePlatform {
 public:
  QCoro::Task<bool> start(QString, QString) override {
    ++starts;
    co_return true;
  }
  QCoro::Task<> stop() override {
    ++stops;
    if (hangOnStop) {
      // Nobody can complete this temporary, so stop() never returns.
      co_await core::Completion();
    }
  }
  int starts = 0;
  int stops = 0;
  bool hangOnStop = false;
};

TEST_F(PhoneGuards, TheKeepAliveStopsWhenItsLastTaskEnds) {
  KeepAliveGate gate;
  // Releasing with no holder reports false and leaves the count at 0; a negative count would spoil
  // the next hold.
  EXPECT_FALSE(gate.release());
  EXPECT_EQ(gate.holders, 0);
  gate.hold();
  gate.hold();
  // With two holders the first release returns false and the second true, which marks the last one
  // leaving.
  EXPECT_FALSE(gate.release());
  EXPECT_TRUE(gate.release());

  auto *keepAlive = static_cast<ScriptedKeepAlive *>(&core::ServiceLocator::instance().put<KeepAlivePlatform>(
      std::unique_ptr<KeepAlivePlatform>(new ScriptedKeepAlive)));
  const QString title = guardTr("downloadingFirmware");
  const QString text = guardTr("keepAliveNotificationText");
  // Two tasks overlap: one fails at 1000 ms, the other returns 7 at 2000 ms. The holders go from 2
  // to 1 to 0, and the service stops once, at the end.
  RunningTask<int> longer(ForegroundKeepAlive::run(valueAfter(2000, 7), title, text));
  RunningTask<int> failing(ForegroundKeepAlive::run(failingAfter(1000), title, text));
  EXPECT_TRUE(ForegroundKeepAlive::isHeld());
  EXPECT_EQ(ForegroundKeepAlive::_gate.holders, 2);
  log.clock().advance(1000);
  // The task's exception passes through the keep-alive, and its hold is given up all the same.
  EXPECT_THROW(failing.take(), std::runtime_error);
  EXPECT_EQ(keepAlive->stops, 0);  // the other task still holds it
  log.clock().advance(1000);
  EXPECT_EQ(longer.take(), 7);
  EXPECT_EQ(keepAlive->stops, 1);
  EXPECT_FALSE(ForegroundKeepAlive::isHeld());
  EXPECT_EQ(logged(QStringLiteral("[INFO] [ForegroundKeepAlive] 前台服务已停止")), 1);

  keepAlive->hangOnStop = true;
  RunningTask<int> last(ForegroundKeepAlive::run(valueAfter(10, 1), title, text));
  log.clock().advance(10);
  // The task itself ended at 10 ms, but its result is held back while the service is being
  // stopped.
  EXPECT_FALSE(last.done());
  // The wait for a stop that hangs is limited to 3000 ms; then the result is delivered and an
  // error logged.
  log.clock().advance(3000);
  EXPECT_EQ(last.take(), 1);
  EXPECT_EQ(logged(QStringLiteral("[ERROR] [ForegroundKeepAlive] 停止前台服务超时(3s)")), 1);

  // Nothing to keep alive with: the task runs, nothing is held or stopped.
  core::ServiceLocator::instance().remove<KeepAlivePlatform>();
  RunningTask<int> plain(ForegroundKeepAlive::run(valueAfter(5, 3), title, text));
  // Checked while the task is still running, since afterwards nothing would be held in any case.
  EXPECT_FALSE(ForegroundKeepAlive::isHeld());
  log.clock().advance(5);
  EXPECT_EQ(plain.take(), 3);
}

}  // namespace
