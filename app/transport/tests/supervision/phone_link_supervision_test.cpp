/*
 * Runs ReportListener on the mobile platform with a fake dashboard that logs its requests beside
 * the dialogs and toasts. Takeover reports, link losses and app lifecycle changes go in at the
 * listener, and the tests count the lines that come out. Prompt answers are fired through notices,
 * after which the manual clock is run so that the work they start can finish. Further cases cover
 * the hand-over to the phone shell, the wording of a failed reconnect, a changed phone address,
 * and the order in which an entry's address fields are read. Connection state lives in globals, so
 * its values carry over unless something sets them back.
 */
#include "link/current_mobile_printer.h"
#include "report/listener_fixture.h"
#include "transport/phone_shell_handover.h"

namespace {

// Methods the tests care about log a short line, with the address where it matters; the rest do
// nothing or give a fixed answer. reconnectResult and activateResult decide how the two reconnect
// paths end. The log is held by reference and must outlive this object.
class FakeDashboard : public PhoneDashboard {
 public:
  explicit FakeDashboard(CallLog &log) : _log(log) {}
  QList<nlohmann::ordered_json> connectedPrinters() const override { return list; }
  void setConnectedPrinters(const QList<nlohmann::ordered_json> &e) override { list = e; }
  void update() override {}
  void setPrimary(int) override {}
  void markMobilePrinterTakenOver(const MobileTakeoverEventPtr &e) override {
    _log.add("markTakenOver:" + e->target);
  }
  QCoro::Task<bool> reconnectTakenOverPrinter(MobileTakeoverEventPtr e) override {
    _log.add("reconnectTakenOver:" + e->target);
    co_return reconnectResult;
  }
  bool cancelMobileRecoveryDecision(const MobileTakeoverEventPtr &e) override {
    _log.add("cancelDecision:" + e->target);
    // The decision is really dropped from the shared takeover state and not just logged, so the
    // listener sees it gone after a cancel.
    mobilePrinterTakeover().forget(e->uid, e->target);
    return true;
  }
  bool releaseMobileRecoveryPrinter(const nlohmann::ordered_json &) override {
    _log.add("release");
    return true;
  }
  void refreshListInBackground(const QString &reason) override { _log.add("refresh:" + reason); }
  QCoro::Task<bool> activatePrinterForView(nlohmann::ordered_json e) override {
    // An entry without "IP" logs an empty address instead of throwing.
    _log.add("activate:" + QString::fromStdString(e.value("IP", std::string())));
    co_return activateResult;
  }
  QCoro::Task<bool> connectPrinter(nlohmann::ordered_json) override { co_return true; }
  void handleDisconnectedPrinter(const nlohmann::ordered_json &) override { _log.add("handleDisconnected"); }
  void holdMobileNetworkForResume() override { _log.add("holdForResume"); }
  bool isIntentionalDisconnectForIp(const QString &) const override { return false; }
  bool isIntentionalDisconnectWindow() const override { return false; }
  bool isResumeReconnectPending() const override { return false; }
  void requestResumeReconnect(const QString &ip) override { _log.add("resumeReconnect:" + ip); }
  void checkAndReconnectHonoringUserDisconnect() override { _log.add("checkAndReconnect"); }

  QList<nlohmann::ordered_json> list;
  bool reconnectResult = true;
  bool activateResult = true;

 private:
  CallLog &_log;
};

struct PhoneFlow : ListenerFixture {
  FakeDashboard *dash = nullptr;
  void SetUp() override {
    build(ReportListener::Platform::mobile);
    // The locator owns the fake. dash is a borrowed pointer, cast back to the fake's type so that
    // tests can reach its list and results.
    dash = static_cast<FakeDashboard *>(
        &core::ServiceLocator::instance().put<PhoneDashboard>(std::make_unique<FakeDashboard>(calls)));
    dash->list = {nlohmann::ordered_json{{"IP", "10.0.0.5"},
                                         {"connection", "IP : 10.0.0.5"},
                                         {"uid", "abc123"},
                                         {"name", "ZT-410"},
                                         {"isPrimary", "true"}}};
    // Records statusSocket as the session's owner; without an owner a takeover report would be
    // refused.
    listener->desktopStatusSessionStarted("10.0.0.5", &statusSocket);
  }
  // Sends the takeover report from the recorded owner's socket and returns the status text that
  // results.
  QString report() {
    return listener->updateStatusEx(4, 4, "another utility connect", false, "HOST-B", "10.0.0.5",
                                    &statusSocket);
  }
};

TEST_F(PhoneFlow, TwoReportsFromOneSocketMakeOneEventAndOnePrompt) {
  EXPECT_EQ(report(), "connectionLost");
  EXPECT_EQ(report(), listener->statusText);  // suppressed: nothing changes
  // A partial line is enough for count, so this finds a dialog whatever its text. The next line
  // then checks the full wording.
  EXPECT_EQ(calls.count("mobileDialog:"), 1);
  EXPECT_TRUE(calls.lines.contains("mobileDialog:HOST-BanotherUserConnected"));
  EXPECT_EQ(calls.count("markTakenOver:10.0.0.5"), 1);
  EXPECT_EQ(calls.count("teardown:10.0.0.5"), 1);
  EXPECT_EQ(listener->statusCode, 3003);

  notices->mobileConfirm();
  // Lets the reconnect started by the confirm run before it is counted.
  clock.runDue();
  EXPECT_EQ(calls.count("reconnectTakenOver:10.0.0.5"), 1);
}

TEST_F(PhoneFlow, AReportInTheBackgroundPromptsOnlyAfterResume) {
  globals::isConnected = true;
  listener->didChangeAppLifecycleState(AppLifecycleState::paused);
  // The report takes effect in the background as well: the status changes at once and just the
  // dialog waits for the resume.
  EXPECT_EQ(report(), "connectionLost");
  EXPECT_EQ(calls.count("mobileDialog:"), 0);
  listener->didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(calls.count("mobileDialog:"), 1);
}

TEST_F(PhoneFlow, ConfirmOfASupersededPromptDoesNothing) {
  report();
  // Copied before the new session starts, so the answer can still be fired after its dialog has
  // been dismissed.
  auto oldConfirm = notices->mobileConfirm;
  QObject next;
  listener->desktopStatusSessionStarted("10.0.0.5", &next);  // a new session dismisses the dialog
  EXPECT_EQ(calls.count("dismissMobileDialog"), 1);
  oldConfirm();
  clock.runDue();
  EXPECT_EQ(calls.count("reconnectTakenOver:"), 0);
}

TEST_F(PhoneFlow, APendingEventWhosePrinterLeftTheListIsForgotten) {
  QObject socket;
  dash->list.append(nlohmann::ordered_json{{"IP", "10.0.0.6"}, {"uid", "GONE"}});
  mobilePrinterTakeover().sessionStarted("10.0.0.6", &socket);
  // Pausing holds the prompt back, which leaves the event pending while the printer is taken off
  // the list.
  listener->didChangeAppLifecycleState(AppLifecycleState::paused);
  listener->updateStatusEx(4, 4, "another utility connect", false, "H", "10.0.0.6", &socket);
  dash->list.removeLast();
  listener->didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_EQ(calls.count("mobileDialog:"), 0);
  EXPECT_FALSE(mobilePrinterTakeover().hasDecision("10.0.0.6"));
}

TEST_F(PhoneFlow, CancelOfTheCurrentPrinterFilesADisconnectNotification) {
  globals::setCurrentMobilePrinter(dash->list[0]);
  report();
  notices->mobileCancel();
  EXPECT_EQ(calls.count("cancelDecision:10.0.0.5"), 1);
  // An ASSERT, because the lines below index the first element and must not run on an empty list.
  ASSERT_EQ(notices->inserted.size(), 1u);
  EXPECT_EQ(notices->inserted[0]["titleKey"], "printerDisconnected");
  EXPECT_EQ(notices->inserted[0]["printerIP"], "10.0.0.5");
  EXPECT_EQ(notices->inserted[0]["descriptionParams"]["printer"], "ZT-410");
  // No phone shell is registered in this test, so the cancel ends in the list refresh, as in the
  // "NoneRegistered" case further down.
  EXPECT_EQ(calls.count("refresh:printer disconnected"), 1);
}

// The phone shell's side of the hand-over, as the phone layout registers it.
class RecordingHandover : public PhoneShellHandover {
 public:
  explicit RecordingHandover(CallLog &log, bool fails) : _log(log), _fails(fails) {}
  void takeDisconnectedPrinter(const nlohmann::ordered_json &entry) override {
    // Throws before logging, so a failed hand-over leaves no "handedOver" line to be counted.
    if (_fails) {
      throw std::runtime_error("shell gone");
    }
    _log.add("handedOver:" + QString::fromStdString(entry.value("uid", std::string())));
  }

 private:
  CallLog &_log;
  bool _fails;
};

struct HandoverCase {
  const char *name;
  bool registered;
  bool fails;
  const char *failure;  // the error text logged, or null
};

// GoogleTest finds this overload through the argument's type and prints the case name; otherwise a
// failure would show the struct's raw bytes.
void PrintTo(const HandoverCase &c, std::ostream *os) {
  *os << c.name;
}

struct PhoneShellHandoverFlow : PhoneFlow, ::testing::WithParamInterface<HandoverCase> {};

TEST_P(PhoneShellHandoverFlow, TheShellTakesTheDisconnectedPrinterOrTheFailureIsLoggedAndTheListRefreshed) {
  const HandoverCase &c = GetParam();
  // The unregistered case depends on the locator holding no PhoneShellHandover from an earlier
  // test.
  if (c.registered) {
    core::ServiceLocator::instance().put<PhoneShellHandover>(
        std::make_unique<RecordingHandover>(calls, c.fails));
  }
  globals::setCurrentMobilePrinter(dash->list[0]);
  report();
  notices->mobileCancel();
  EXPECT_EQ(calls.count("handedOver:abc123"), c.registered && !c.fails ? 1 : 0);
  const bool failed = c.failure != nullptr;
  // The refresh is the fallback for a hand-over that did not happen. "Registered" gives one
  // hand-over and no refresh; the other two cases give no hand-over and one refresh.
  EXPECT_EQ(calls.count("refresh:printer disconnected"), failed ? 1 : 0);
  EXPECT_EQ(logCapture.contains(QStringLiteral("完成移动端断线状态处理失败")), failed);
  if (failed) {
    // The failure's own text must reach the log, so that a missing shell can be told from one that
    // threw.
    EXPECT_TRUE(logCapture.contains(QString::fromUtf8(c.failure))) << logCapture.text().toStdString();
  }
}

// The lambda turns the case names into test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Handover, PhoneShellHandoverFlow,
                         ::testing::Values(HandoverCase{"Registered", true, false, nullptr},
                                           HandoverCase{"NoneRegistered", false, false,
                                                        "MobileController is not registered"},
                                           HandoverCase{"Throws", true, true, "shell gone"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PhoneFlow, ThirtySecondsInTheBackgroundPauseTheHeartbeatsAndResumeAsksForAReconnect) {
  globals::isConnected = true;
  listener->didChangeAppLifecycleState(AppLifecycleState::paused);
  // The network is held as soon as the app pauses; just the heartbeats wait for the thirty
  // seconds.
  EXPECT_EQ(calls.count("holdForResume"), 1);
  // 29999 ms is one short of the limit and the next millisecond reaches it, so the check pins the
  // exact boundary.
  clock.advance(29999);
  EXPECT_FALSE(transport_func::heartBeatPausedAll);
  clock.advance(1);
  EXPECT_TRUE(transport_func::heartBeatPausedAll);
  EXPECT_TRUE(listener->longInBackground());

  sources->upgradeLock = true;  // a firmware upgrade keeps its pause
  listener->didChangeAppLifecycleState(AppLifecycleState::resumed);
  EXPECT_TRUE(transport_func::heartBeatPausedAll);
  // The reconnect is still asked for while the upgrade lock is on, and the background mark is
  // cleared. The lock affects just the heartbeat pause.
  EXPECT_EQ(calls.count("resumeReconnect:10.0.0.5"), 1);
  EXPECT_FALSE(listener->longInBackground());
}

TEST_F(PhoneFlow, DisconnectPromptComesAfter300msAndItsConfirmReconnects) {
  globals::isConnected = true;
  // The loss names the address and the socket whose session SetUp recorded.
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  // 299 ms shows no dialog and one more brings it, so the delay is exactly 300 ms.
  clock.advance(299);
  EXPECT_EQ(calls.count("mobileDialog:"), 0);
  clock.advance(1);
  EXPECT_EQ(calls.count("mobileDialog:reconnectTips"), 1);
  EXPECT_EQ(calls.count("handleDisconnected"), 1);
  notices->mobileConfirm();
  clock.runDue();
  // activateResult is true by default, so the reconnect succeeds and the success toast follows.
  EXPECT_EQ(calls.count("activate:10.0.0.5"), 1);
  EXPECT_EQ(calls.count("successToast:reconnectSuccess"), 1);
}

// A Reconnect from the loss prompt that fails names what the user can check for the
// printer's link: a Bluetooth printer has no IP address to look at.
struct FailedReconnectCase {
  const char *name;
  int connectType;
  const char *words;
};

void PrintTo(const FailedReconnectCase &c, std::ostream *os) {
  *os << c.name;
}

struct PhoneFailedReconnect : PhoneFlow, ::testing::WithParamInterface<FailedReconnectCase> {};

TEST_P(PhoneFailedReconnect, TheToastNamesWhatToCheckForTheLinksKind) {
  const FailedReconnectCase &c = GetParam();
  const QString bleId = QStringLiteral("AA:BB:2B:69:69:7C");
  // A destructor puts the globals back even when an ASSERT leaves the test early; a plain reset at
  // the end would be skipped and the Bluetooth link would leak into later tests.
  struct RestoreLink {
    ~RestoreLink() {
      globals::connectType = 1;
      globals::currentBleId.clear();
      globals::isConnected = false;
    }
  } restore;
  if (c.connectType == 2) {
    // A Bluetooth entry carries the device id in its "IP" field, and that is what activate logs.
    // The shared check further down therefore counts "activate:" without an address.
    dash->list = {nlohmann::ordered_json{{"IP", bleId.toStdString()},
                                         {"connection", "Bluetooth"},
                                         {"connectType", 2},
                                         {"uid", "abc123"},
                                         {"name", "QV420-BleOne"},
                                         {"isPrimary", "true"}}};
    globals::connectType = 2;
    globals::currentBleId = bleId;
  }
  globals::isConnected = true;
  // Makes the reconnect behind the confirm fail, which brings up the error toast.
  dash->activateResult = false;
  // The two links report a loss through different entry points, but both lead to the same prompt
  // after 300 ms.
  if (c.connectType == 2) {
    listener->handleMobileBleLinkLost(bleId);
    globals::isConnected = false;  // what the dashboard's loss handling does
    clock.advance(300);
  } else {
    auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
    clock.advance(300);
  }
  ASSERT_EQ(calls.count("mobileDialog:reconnectTips"), 1);
  notices->mobileConfirm();
  clock.runDue();
  EXPECT_EQ(calls.count("activate:"), 1);
  // Exactly one error toast in total, and the next line checks that it has the right words.
  // Together they rule out a second toast with the other link's text.
  EXPECT_EQ(calls.count("errorToast:"), 1) << calls.lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(calls.count(QStringLiteral("errorToast:") + QLatin1String(c.words)), 1);
}

INSTANTIATE_TEST_SUITE_P(LinkKinds, PhoneFailedReconnect,
                         ::testing::Values(FailedReconnectCase{"Network", 1, "reconnectFail"},
                                           FailedReconnectCase{"BluetoothLe", 2,
                                                               "compatBluetoothConnectFailed"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The phone's address-change step on a loss: only an address the user changed in the
// phone settings is dialled, and a reconnect that finds nothing there leaves the printer
// at its old address with the ordinary loss handling (card, prompt).
struct AddressChangeCase {
  const char *name;
  const char *changedIpv4;   // what the phone settings report as changed
  bool reconnects;           // the answer at the new address
  const char *dialled;       // the address the connect dialled, "" for none
  const char *addressAfter;  // currentIp and the card's "IP" afterwards
  bool lossHandled;          // the dashboard got the loss and the prompt came
};

void PrintTo(const AddressChangeCase &c, std::ostream *os) {
  *os << c.name;
}

struct PhoneAddressChangeFlow : PhoneFlow, ::testing::WithParamInterface<AddressChangeCase> {};

TEST_P(PhoneAddressChangeFlow, ALossMovesToTheSettingsAddressOnlyWhenTheUserChangedIt) {
  const AddressChangeCase &c = GetParam();
  // Set before the loss is reported, because the listener consults the phone's address and dials
  // while it handles that loss.
  sources->phoneIpv4 = QString::fromLatin1(c.changedIpv4);
  // The answer for the one connect that may follow. In the "Unchanged" case nothing is dialled and
  // it goes unused.
  connectAnswers = {c.reconnects};
  auto task = listener->updateStatus(3003, QStringLiteral("10.0.0.5"), &statusSocket);
  clock.advance(300);
  // *c.dialled is the string's first character, so an empty string means that no connect is
  // expected. The first check bounds the number of dials and the second their address.
  EXPECT_EQ(calls.count("connect:"), *c.dialled ? 1 : 0);
  EXPECT_EQ(calls.count(QStringLiteral("connect:") + QLatin1String(c.dialled)), *c.dialled ? 1 : 0);
  EXPECT_EQ(globals::currentIp, QLatin1String(c.addressAfter));
  // The card has to move in place: a second entry for the new address would fail here, before the
  // first one is read.
  ASSERT_EQ(dash->list.size(), 1);
  EXPECT_EQ(dash->list[0]["IP"], c.addressAfter);
  // The loss handling and the prompt go together: both happen when the printer stays at its old
  // address, and neither when it was found at the new one.
  EXPECT_EQ(calls.count("handleDisconnected"), c.lossHandled ? 1 : 0);
  EXPECT_EQ(calls.count("mobileDialog:reconnectTips"), c.lossHandled ? 1 : 0);
  ASSERT_TRUE(task.isReady());
}

INSTANTIATE_TEST_SUITE_P(AddressChange, PhoneAddressChangeFlow,
                         ::testing::Values(AddressChangeCase{"Unchanged", "", false, "", "10.0.0.5", true},
                                           AddressChangeCase{"ChangedNothingAnswers", "10.0.0.77", false,
                                                             "10.0.0.77", "10.0.0.5", true},
                                           AddressChangeCase{"ChangedPrinterAnswers", "10.0.0.77", true,
                                                             "10.0.0.77", "10.0.0.77", false}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(PhonePrinterAddress, EntryFieldsInOrder) {
  struct Case {
    nlohmann::ordered_json entry;
    const char *address;
  };
  // An address after "IP :" in "connection" wins over "IP". When nothing follows the colon,
  // "wifiIP" is taken, and without that "IP", trimmed of spaces. A Bluetooth entry gives a fixed
  // word instead of its id, and an empty object gives "Unknown".
  const std::vector<Case> cases = {
      {{{"connection", "IP : 10.0.0.5"}, {"IP", "10.0.0.9"}}, "10.0.0.5"},
      {{{"connection", "IP :"}, {"wifiIP", "10.0.0.7"}, {"IP", "10.0.0.9"}}, "10.0.0.7"},
      {{{"connection", "IP : "}, {"IP", " 10.0.0.9 "}}, "10.0.0.9"},
      {{{"connection", "AA:BB"}, {"connectType", 2}}, "Bluetooth"},
      {nlohmann::ordered_json::object(), "Unknown"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(phonePrinterAddress(c.entry), c.address) << c.entry.dump();
  }
}

}  // namespace
