/*
 * Puts a ReportListener among recording fakes on a manual clock and gives tests the means to steer
 * it. The listener reaches the fakes through the service locator or the transport callbacks; they
 * log what they were asked in one shared CallLog, or count it, and return a prepared answer. Tests
 * change those answers through the fixture's pointers and flags, and run stored callbacks to play
 * the user. build() fills the locator before it creates the listener and resets the process-wide
 * globals after that, so a test's own globals must be set after build().
 */
#pragma once

#include "core/manual_clock.h"
#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/update_connect_info.h"
#include "link/utility_controller_interface.h"
#include "testing/log_capture.h"
#include "transport/heartbeat_pause.h"
#include "transport/link_notice_hooks.h"
#include "transport/link_reconnect.h"
#include "transport/report_listener.h"
#include "transport/report_listener_links.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <memory>

// Test doubles of the subsystems around the status state. Each records what it was
// asked in one list of lines, so a test can check order across them.
struct CallLog {
  QStringList lines;
  void add(const QString &line) { lines << line; }
  // Matches by prefix, so "connect:" counts connects to any address, while a full line such as
  // "errorToast:connectFail1" also counts longer lines that start with it.
  int count(const QString &prefix) const {
    int n = 0;
    for (const auto &l : lines) {
      n += l.startsWith(prefix) ? 1 : 0;
    }
    return n;
  }
};

// Shows nothing: it logs the request, keeps the record and stores the callbacks, which a test then
// calls in place of a user's press. The log is held by reference and must outlive this object.
class FakeNotices : public LinkNoticeHooks {
 public:
  explicit FakeNotices(CallLog &log) : _log(log) {}
  void showNotificationOverlay(const nlohmann::ordered_json &record, Action onPressed) override {
    // A record without a title is logged with an empty one instead of throwing.
    _log.add("notification:" + QString::fromStdString(record.value("title", std::string())));
    overlays.push_back(record);
    // Pushed together with the record, so overlayActions[i] belongs to overlays[i].
    overlayActions.push_back(std::move(onPressed));
  }
  // Logged under the printer's address rather than a title; the time and the action are dropped.
  void insertNewNotification(const nlohmann::ordered_json &record, const QDateTime &, Action) override {
    _log.add("insertNotification:" + QString::fromStdString(record.value("printerIP", std::string())));
    inserted.push_back(record);
  }
  QCoro::Task<> removeNotificationsByIP(QString ip) override {
    _log.add("removeNotifications:" + ip);
    co_return;
  }
  void showErrorToast(const QString &text) override { _log.add("errorToast:" + text); }
  void showSuccessToast(const QString &text) override { _log.add("successToast:" + text); }
  void dismissToast() override {}
  void showTip(const QString &code, const QString &key) override { _log.add("tip:" + code + ":" + key); }
  // Showing the dialog also sets tipShown, which the listener reads back through
  // isTipDialogShown(). The callbacks stay callable after the dialog is hidden.
  void showReconnectDialog(const QString &code, const QString &text, Action ok, Action no) override {
    _log.add("reconnectDialog:" + code + ":" + text);
    tipShown = true;
    dialogConfirm = std::move(ok);
    dialogCancel = std::move(no);
  }
  // A hide is logged only when something was shown, so a precautionary hide does not disturb
  // checks on the order of calls. The takeover prompt follows the same rule.
  void hideReconnectDialog() override {
    if (tipShown) {
      _log.add("hideReconnectDialog");
    }
    tipShown = false;
  }
  bool isTipDialogShown() const override { return tipShown; }
  void showTakeoverPrompt(const QString &message, const QString &code, Action ok, Action no) override {
    _log.add("takeoverPrompt:" + code + ":" + message);
    promptShown = true;
    promptConfirm = std::move(ok);
    promptCancel = std::move(no);
  }
  void hideTakeoverPrompt() override {
    if (promptShown) {
      _log.add("hideTakeoverPrompt");
    }
    promptShown = false;
  }
  bool isTakeoverPromptShown() const override { return promptShown; }
  // One fixed handle serves for every loading box, and the handle passed back is ignored: hiding
  // any of them hides the one state kept here.
  int showLoading(const QString &text, bool) override {
    _log.add("loading:" + text);
    loadingShown = true;
    return 7;
  }
  void hideLoading(int) override { loadingShown = false; }
  bool isLoadingShown(int) const override { return loadingShown; }
  void showLowerNotice(const QString &text, bool success) override {
    _log.add(QStringLiteral("lowerNotice:") + text + (success ? ":ok" : ":fail"));
  }
  void showMobileWarningDialog(const QString &, const QString &message, Action ok, Action no,
                               Action closed) override {
    _log.add("mobileDialog:" + message);
    mobileConfirm = std::move(ok);
    mobileCancel = std::move(no);
    mobileClosed = std::move(closed);
  }
  void dismissMobileDialog() override { _log.add("dismissMobileDialog"); }
  void showPrinterDetails(const nlohmann::ordered_json &) override { _log.add("printerDetails"); }
  void showFirmwareUpdateWindow() override { _log.add("firmwareWindow"); }

  std::vector<nlohmann::ordered_json> overlays;
  std::vector<Action> overlayActions;
  std::vector<nlohmann::ordered_json> inserted;
  bool tipShown = false;
  bool promptShown = false;
  bool loadingShown = false;
  Action dialogConfirm, dialogCancel, promptConfirm, promptCancel, mobileConfirm, mobileCancel, mobileClosed;

 private:
  CallLog &_log;
};

class FakePrinterList : public DesktopPrinterList {
 public:
  explicit FakePrinterList(CallLog &log) : _log(log) {}
  // Returns a copy, so a change to an entry becomes visible in list only when it is written back
  // through setEntries().
  QList<nlohmann::ordered_json> entries() const override { return list; }
  void setEntries(const QList<nlohmann::ordered_json> &e) override { list = e; }
  void update() override {}
  void resetPrimaryIndex() override { _log.add("resetPrimaryIndex"); }
  // Only the call is recorded; list stays as it was, and a test that needs the entry there must
  // add it.
  void addConnectedPrinterList(const nlohmann::ordered_json &entry) override {
    _log.add("addConnected:" + QString::fromStdString(entry.value("IP", std::string())));
  }
  // The call is logged before anything is awaited, so it keeps its place in the order even when
  // the switch takes time. If onSetPrimary is set, its result counts and setPrimaryResult is not
  // looked at.
  QCoro::Task<bool> setPrimary(int index, bool switchDisplay) override {
    _log.add(QStringLiteral("setPrimary:%1:%2").arg(index).arg(switchDisplay));
    if (onSetPrimary) {
      QCoro::Task<bool> switching = onSetPrimary();
      const bool ok = co_await switching;
      co_return ok;
    }
    co_return setPrimaryResult;
  }
  QCoro::Task<int> switchCurrentMainPrinter(int index) override {
    _log.add(QStringLiteral("switchCurrentMainPrinter:%1").arg(index));
    co_return 0;
  }
  QList<nlohmann::ordered_json> list;
  bool setPrimaryResult = true;
  std::function<QCoro::Task<bool>()> onSetPrimary;  // the switch itself, when a test needs one

 private:
  CallLog &_log;
};

// The current printer is whatever setCurrent() wrote into the base class's map. A refresh is
// counted but changes nothing, so the listener keeps seeing the printer the test chose.
class FakeConnectInfo : public UpdateConnectInfo {
 public:
  void setCurrent(const nlohmann::ordered_json &map) { _currentPrinter = map; }
  QCoro::Task<> updateConnectInfo(Options) override {
    ++refreshes;
    co_return;
  }
  void driverInstallNotification(const nlohmann::ordered_json &) override {}
  int refreshes = 0;
};

class FakeUtility : public UtilityFunctionController {
 public:
  // Fills in the edited address directly, as though the user had typed it, with no read from a
  // printer.
  void edit(const QString &ipv4) { _ethernetEdited.ipv4Address = ipv4; }
  QCoro::Task<bool> retrieveFromPrinter() override {
    ++reads;
    co_return true;
  }
  int reads = 0;
};

class FakeSources : public StatusStateSources {
 public:
  // The table is keyed by the code in decimal text, so code 513 is found under "513". An absent
  // code gives nullopt, which is how a test plays an unknown error.
  std::optional<nlohmann::ordered_json> findPrinterError(int code) override {
    if (errors.contains(std::to_string(code))) {
      return errors[std::to_string(code)];
    }
    return std::nullopt;
  }
  // Names the field from which the error text is taken; an entry without it lets a test reach the
  // fallback language.
  QString printerErrorNameKey() const override { return QStringLiteral("home_cn"); }
  QCoro::Task<bool> checkCurrentFirmwareVersion() override { co_return offerUpdate; }
  bool upgradeLockHeld() const override { return upgradeLock; }
  QString phoneSettingsChangedIpv4() override { return phoneIpv4; }
  QCoro::Task<bool> retrievePhoneSettings() override { co_return true; }

  nlohmann::ordered_json errors = nlohmann::ordered_json::object();
  bool offerUpdate = false;
  bool upgradeLock = false;
  QString phoneIpv4;
};

// A ReportListener on the manual clock with every neighbour faked. Connect answers
// come from `connectAnswers` (true/false), or wait on `connectGate` while it is set.
struct ListenerFixture : ::testing::Test {
  LogCapture logCapture;
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  CallLog calls;
  FakeNotices *notices = nullptr;
  FakePrinterList *list = nullptr;
  FakeConnectInfo *info = nullptr;
  FakeUtility *utility = nullptr;
  FakeSources *sources = nullptr;
  // Used from the front, one per connect attempt: {false, false, true} fails twice and then
  // succeeds. An empty queue answers false.
  std::deque<bool> connectAnswers;
  // While set, it takes precedence and no entry of connectAnswers is used up.
  std::shared_ptr<SharedPending<bool>> connectGate;
  int connects = 0;
  // Only its address matters: it serves as the identity of the status connection to 10.0.0.5.
  QObject statusSocket;
  std::unique_ptr<ReportListener> listener;

  void SetUp() override { build(ReportListener::Platform::desktop); }

  // A test may call this again after SetUp to switch the platform. The fakes are then new and the
  // pointers to them refreshed, but calls and connects keep what they held.
  void build(ReportListener::Platform platform) {
    auto &locator = core::ServiceLocator::instance();
    locator.clear();
    locator.put<LinkNoticeHooks>(std::make_unique<FakeNotices>(calls));
    // put() hands back the interface; the cast recovers the fake that was just stored. The locator
    // owns it, so the pointer ends with the next clear().
    list = static_cast<FakePrinterList *>(
        &locator.put<DesktopPrinterList>(std::make_unique<FakePrinterList>(calls)));
    info =
        static_cast<FakeConnectInfo *>(&locator.put<UpdateConnectInfo>(std::make_unique<FakeConnectInfo>()));
    utility =
        static_cast<FakeUtility *>(&locator.put<UtilityFunctionController>(std::make_unique<FakeUtility>()));
    sources = static_cast<FakeSources *>(&locator.put<StatusStateSources>(std::make_unique<FakeSources>()));
    notices = static_cast<FakeNotices *>(&locator.find<LinkNoticeHooks>());
    LinkReconnect hooks;
    // The attempt is counted and logged before any wait, so a test can see that a connect has
    // begun while its gate is still closed.
    hooks.connectPrinterSdkPack = [this]() -> QCoro::Task<bool> {
      ++connects;
      calls.add("connect:" + globals::currentIp);
      if (connectGate) {
        // A copy of its own keeps the pending result alive if the test replaces or clears
        // connectGate during the wait.
        std::shared_ptr<SharedPending<bool>> gate = connectGate;
        QCoro::Task<bool> waiting = awaitShared(gate);
        const bool gated = co_await waiting;
        co_return gated;
      }
      bool answer = false;
      if (!connectAnswers.empty()) {
        answer = connectAnswers.front();
        connectAnswers.pop_front();
      }
      co_return answer;
    };
    hooks.getAllInfo = [this]() -> QCoro::Task<bool> {
      calls.add("getAllInfo");
      co_return false;
    };
    // The link is never busy and a wait for idle ends at once, so delays seen in a test come from
    // the listener itself.
    hooks.isSdkCommandOrConnectionBusy = [] { return false; };
    hooks.waitForSdkCommandOrConnectionIdle = [](QString, qint64) -> QCoro::Task<bool> { co_return true; };
    hooks.compareVersions = [](const QString &a, const QString &b) {
      return a == b ? 0 : (a > b ? 1 : -1);  // enough for the versions used here
    };
    locator.put<LinkReconnect>(std::make_unique<LinkReconnect>(std::move(hooks)));

    ReportListenerTransport transport;
    transport.teardownEthSession = [this](QString ip) -> QCoro::Task<bool> {
      calls.add("teardown:" + ip);
      co_return true;
    };
    transport.invalidateEthSocket = [this](const QString &ip) { calls.add("invalidate:" + ip); };
    transport.reapStatusPortQuietly = [this](const QString &ip) { calls.add("reapStatus:" + ip); };
    // Read at the time of the call, so a test can end or revive the data session midway by
    // changing the flag.
    transport.hasActiveEthSession = [this](const QString &) { return dataSessionAlive; };
    transport.hasStatusPort = [](const QString &) { return true; };
    // Any other address has no status socket, which sets the fixture's printer apart from the
    // rest.
    transport.firstStatusSocketOf = [this](const QString &ip) -> QObject * {
      return ip == QLatin1String("10.0.0.5") ? &statusSocket : nullptr;
    };
    // The hook is kept instead of being installed in the transport, so a test can report a lost
    // link by calling it.
    transport.setActiveLinkLostHook = [this](std::function<void(const QString &, const QString &)> hook) {
      linkLostHook = std::move(hook);
    };
    transport.setUsbLinkLostHook = [this](transport_func::UsbLinkLostHook hook) {
      usbLinkLostHook = std::move(hook);
    };
    listener = std::make_unique<ReportListener>(std::move(transport), platform);

    globals::connectType = 1;
    globals::isConnected = true;
    globals::isConnecting = false;
    globals::currentIp = QStringLiteral("10.0.0.5");
    globals::userDisconnectCleanupRunning = false;
    globals::_intentionalDisconnectAtMs.clear();
    globals::allInfo = {{"appQvVersion", "1.7.3.0"}};
    globals::label = Label();
    globals::setCurrentMobilePrinter(nlohmann::ordered_json::object());
    transport_func::heartBeatPausedAll = false;
    sdk_func::isAesChannel = false;
    mobilePrinterTakeover().clear();
    // The same printer as in the list below, but with its uid in the other letter case; an exact
    // comparison of the uids would miss the match.
    info->setCurrent({{"IP", "10.0.0.5"}, {"uid", "abc123"}, {"name", "ZT-410"}});
    list->list = {nlohmann::ordered_json{{"IP", "10.0.0.5"}, {"uid", "ABC123"}, {"name", "ZT-410"}}};
  }

  // The listener goes first, while the fakes it may still call exist, and before the flags and
  // hooks declared after it are destroyed.
  void TearDown() override {
    listener.reset();
    core::ServiceLocator::instance().clear();
    mobilePrinterTakeover().clear();
    globals::isConnected = false;
    globals::connectType = 1;
  }

  // Entries of the application log that carry exactly this message.
  int logged(const QString &message) const {
    // The bracket before and the line end after the message frame it, so a longer message that
    // merely contains the text is not counted.
    return static_cast<int>(logCapture.text().count(QStringLiteral("] ") + message + QStringLiteral("\r\n")));
  }

  bool dataSessionAlive = false;
  std::function<void(const QString &, const QString &)> linkLostHook;
  transport_func::UsbLinkLostHook usbLinkLostHook;
};

// Runs a task to its end on the manual clock (advancing it in steps) and gives its value.
template <class T>
T settle(core::ManualClock &clock, QCoro::Task<T> &task, qint64 maxMs = 60000) {
  // A task that is already finished does not move the clock. Otherwise time advances by 100 ms up
  // to maxMs, 600 steps by default, so the clock may end a little past the moment the task needed.
  for (qint64 waited = 0; !task.isReady() && waited < maxMs; waited += 100) {
    clock.advance(100);
  }
  // A failed check is recorded but does not stop the function. For a task without a value this
  // check is all that happens.
  EXPECT_TRUE(task.isReady());
  if constexpr (!std::is_void_v<T>) {
    T value{};
    // Awaiting a finished task does not suspend, so the helper runs to its end within the call and
    // value is set before the return. T must be default-constructible.
    auto grab = [&value](QCoro::Task<T> &t) -> QCoro::Task<> { value = co_await t; };
    auto g = grab(task);
    return value;
  }
}
