// A printer another host took over: its card is marked, the user's reconnect is
// refused for stale events and missing cards, and the user's cancel releases it.
#include "mobile/mobile_dashboard_controller.h"

#include "core/service_locator.h"
#include "link/current_mobile_printer.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "mobile/printer_connection_state.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>
#include <QObject>

namespace {

using Entry = nlohmann::ordered_json;

class TakeoverHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ServiceLocator::instance().clear();
    // The takeover state is shared through a global accessor and outlives a dashboard, so
    // decisions and sessions of an earlier test have to go first.
    mobilePrinterTakeover().clear();
    dashboard = std::make_unique<MobileDashboardController>();
    // The uid is lower case here, while the active key and the entry in the available list spell
    // it SN-CUR. Matching must therefore ignore case throughout these tests.
    current = Entry{{"name", "Front"},
                    {"IP", "10.1.0.1"},
                    {"uid", "sn-cur"},
                    {"connectType", 1},
                    {"connectionState", "connected"},
                    {"isPrimary", "true"}};
    other = Entry{{"name", "Back"},
                  {"IP", "10.1.0.2"},
                  {"uid", "SN-OTHER"},
                  {"connectType", 1},
                  {"connectionState", "connected"}};
    dashboard->connectedList = {current, other};
    // The second entry is a twin of the current printer under another name. Releasing the current
    // printer has to remove it, so the list stays at two (2 - 1 + 1), while releasing the
    // bystander makes it three.
    dashboard->availableList = {Entry{{"name", "Far"}, {"IP", "10.1.0.9"}, {"uid", "SN-FAR"}},
                                Entry{{"name", "Front old"}, {"IP", "10.1.0.1"}, {"uid", "SN-CUR"}}};
    dashboard->activeConnectionKey = QStringLiteral("net_uid_SN-CUR");
    dashboard->primaryPrinter = current;
    globals::setCurrentMobilePrinter(current);
    globals::isConnected = true;
    globals::currentIp = QStringLiteral("10.1.0.1");
    // Each address gets a session with its own socket, the same socket the tests later hand in
    // with the takeover.
    takeover().sessionStarted(QStringLiteral("10.1.0.1"), &socketCur);
    takeover().sessionStarted(QStringLiteral("10.1.0.2"), &socketOther);
  }
  // Two tests call this and SetUp() between their cases, so it must leave nothing behind that a
  // second SetUp() would trip over. The log and the two sockets are members and live on through
  // all cases.
  void TearDown() override {
    dashboard.reset();
    mobilePrinterTakeover().clear();
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::currentBleId.clear();
    globals::setCurrentMobilePrinter(Entry::object());
    core::ServiceLocator::instance().clear();
  }
  static MobilePrinterTakeover &takeover() { return mobilePrinterTakeover(); }
  // Reports a takeover by the host OFFICE-PC. The pointer can be empty, so tests that rely on the
  // event assert it first.
  MobileTakeoverEventPtr takeOver(const char *ip, QObject &socket, const char *uid) {
    return takeover().accept(QString::fromLatin1(uid), QString::fromLatin1(ip), &socket,
                             QStringLiteral("OFFICE-PC"));
  }
  bool reconnect(const MobileTakeoverEventPtr &event) {
    // Blocks until the coroutine has finished, so its log lines can be counted right after the
    // call.
    return QCoro::waitFor(dashboard->reconnectTakenOverPrinter(event));
  }
  // A missing field gives an empty string. A field of another type would throw, which is why the
  // numeric status code is read with a default of 0 instead.
  std::string field(const Entry &e, const char *key) const { return e.value(key, std::string()); }

  LogCapture log;
  QObject socketCur;
  QObject socketOther;
  std::unique_ptr<MobileDashboardController> dashboard;
  Entry current;
  Entry other;
};

TEST_F(TakeoverHandling, MarkingTheCurrentPrinterDisconnectsItAndABystanderOnlyItsCard) {
  // The bystander is marked first, while the current link is up, so the checks can show that the
  // link and card 0 are left alone.
  auto bystander = takeOver("10.1.0.2", socketOther, "SN-OTHER");
  ASSERT_TRUE(bystander);
  dashboard->markMobilePrinterTakenOver(bystander);
  EXPECT_EQ(field(dashboard->connectedList[1], "connectionState"), "needs_reconnect");
  EXPECT_EQ(dashboard->connectedList[1].value("reportedStatusCode", 0), 3003);
  EXPECT_EQ(field(dashboard->connectedList[1], "currentStatus"), "Connection Lost");
  EXPECT_EQ(field(dashboard->connectedList[1], "lastStatus"), "Connection Lost");
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(field(dashboard->connectedList[0], "connectionState"), "connected");

  auto event = takeOver("10.1.0.1", socketCur, "sn-cur");
  ASSERT_TRUE(event);
  // Read after the bystander was marked, so the step of one below belongs to the current printer
  // alone.
  const int generation = dashboard->resumeGeneration;
  dashboard->markMobilePrinterTakenOver(event);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentIp, QStringLiteral("10.1.0.1"));  // kept for the reconnect
  // The entry of the current printer stays, marked for a reconnect, although the dashboard no
  // longer has a primary printer or an active key.
  EXPECT_EQ(field(globals::currentMobilePrinter, "connectionState"), "needs_reconnect");
  EXPECT_TRUE(dashboard->primaryPrinter.empty());
  EXPECT_TRUE(dashboard->activeConnectionKey.isEmpty());
  EXPECT_EQ(dashboard->resumeGeneration, generation + 1);
}

TEST_F(TakeoverHandling, AnEventWithoutItsCardChangesNothing) {
  QObject socket;
  // The session makes the takeover acceptable, yet no card has this address or uid, which is the
  // case under test.
  takeover().sessionStarted(QStringLiteral("10.1.0.7"), &socket);
  auto event = takeOver("10.1.0.7", socket, "SN-GONE");
  // A copy of the whole list, so a change to any field of any card would show.
  const auto before = dashboard->connectedList;
  dashboard->markMobilePrinterTakenOver(event);
  EXPECT_EQ(dashboard->connectedList, before);
  EXPECT_TRUE(globals::isConnected);
  // The refusal comes back as false and leaves its reason in the log, so this case can be told
  // from the other refusals.
  EXPECT_FALSE(reconnect(event));
  EXPECT_EQ(log.text().count(QStringLiteral("result=false (card-not-in-connected-list)")), 1);
  EXPECT_FALSE(dashboard->cancelMobileRecoveryDecision(event));
}

TEST_F(TakeoverHandling, TheReconnectRefusesStaleEventsAndARunningReconnect) {
  auto first = takeOver("10.1.0.1", socketCur, "sn-cur");
  QObject next;
  // A new session at the same address with another socket lets a second takeover in. It replaces
  // the first event, which the test still holds.
  takeover().sessionStarted(QStringLiteral("10.1.0.1"), &next);
  auto second = takeOver("10.1.0.1", next, "sn-cur");
  ASSERT_TRUE(second);
  // The address and uid still fit, so it is the event's age that gets it refused. The start line
  // is logged even then, with the uid in upper case.
  EXPECT_FALSE(reconnect(first));
  EXPECT_EQ(log.text().count(
                QStringLiteral("[Dashboard.takeover] 「重新连接」开始: ip=10.1.0.1 uid=SN-CUR known=true")),
            1);
  EXPECT_EQ(log.text().count(QStringLiteral("[Dashboard.takeover] 「重新连接」结束: ip=10.1.0.1 result=false "
                                            "(event-not-current)")),
            1);

  // The user's own reconnect holds the permit: a second one and a cancel are refused.
  ASSERT_TRUE(takeover().beginManual(QStringLiteral("SN-CUR"), QStringLiteral("10.1.0.1")));
  EXPECT_FALSE(reconnect(second));
  EXPECT_EQ(log.text().count(QStringLiteral("result=false (manual-permit-refused)")), 1);
  // The cancel must not pull the card away from under a reconnect that is running, so both cards
  // stay.
  EXPECT_FALSE(dashboard->cancelMobileRecoveryDecision(second));
  EXPECT_EQ(dashboard->connectedList.size(), 2);
}

TEST_F(TakeoverHandling, CancelReleasesThePrinterFirstInTheAvailableList) {
  struct Case {
    const char *name;
    bool currentPrinter;
  };
  for (const Case c : {Case{"the current printer", true}, Case{"a bystander", false}}) {
    SCOPED_TRACE(c.name);
    // Each case needs untouched cards and sessions, so the fixture is taken down and set up again
    // by hand; the framework's own TearDown() follows after the last case.
    TearDown();
    SetUp();
    auto event = c.currentPrinter ? takeOver("10.1.0.1", socketCur, "sn-cur")
                                  : takeOver("10.1.0.2", socketOther, "SN-OTHER");
    dashboard->markMobilePrinterTakenOver(event);
    // Both counters are read after the marking, so the comparisons below see what the cancel alone
    // did.
    const int attempts = dashboard->connectAttemptGeneration;
    const int epoch = takeover().epoch(event->target);
    ASSERT_TRUE(dashboard->cancelMobileRecoveryDecision(event));
    // The cancel has to settle the event and the shared takeover state together: no open decision,
    // and a transport to this target is no longer blocked.
    EXPECT_FALSE(event->awaitingDecision);
    EXPECT_FALSE(takeover().hasDecision(event->target));
    EXPECT_FALSE(takeover().blocksTransport(event->target));
    // The test asks for a higher epoch, not for an exact step.
    EXPECT_GT(takeover().epoch(event->target), epoch);
    ASSERT_EQ(dashboard->connectedList.size(), 1);
    const Entry &first = dashboard->availableList.first();
    // The card keeps its own spelling, sn-cur, while the event holds SN-CUR, so the card's uid is
    // raised before comparing.
    EXPECT_EQ(QString::fromStdString(field(first, "uid")).toUpper(), event->uid);
    EXPECT_EQ(field(first, "connectionState"), "last_used");
    EXPECT_EQ(field(first, "isPrimary"), "false");
    // The current printer's twin in the available list went; the bystander had none.
    EXPECT_EQ(dashboard->availableList.size(), c.currentPrinter ? 2 : 3);
    if (c.currentPrinter) {
      EXPECT_TRUE(globals::currentIp.isEmpty());
      EXPECT_TRUE(globals::currentBleId.isEmpty());
      EXPECT_FALSE(globals::isConnected);
      // The entry of the released printer stays in the globals, but as "last_used", so it no
      // longer asks for a reconnect.
      EXPECT_EQ(field(globals::currentMobilePrinter, "connectionState"), "last_used");
      EXPECT_EQ(dashboard->connectAttemptGeneration, attempts + 1);
      // The release is remembered by key; the last test in this fixture relies on it when a
      // reconnect writes the printer back.
      EXPECT_FALSE(dashboard->releasedRecoveryKey.isEmpty());
    } else {
      EXPECT_EQ(globals::currentIp, QStringLiteral("10.1.0.1"));
      EXPECT_TRUE(globals::isConnected);
      // Releasing a bystander must not disturb connect attempts, so the counter stays where it
      // was.
      EXPECT_EQ(dashboard->connectAttemptGeneration, attempts);
    }
    EXPECT_FALSE(dashboard->cancelMobileRecoveryDecision(event));  // forgotten
  }
}

TEST_F(TakeoverHandling, AClosedDashboardReleasesNothing) {
  dashboard->onClose();
  // The printer is listed and could be released otherwise; the closed dashboard alone makes this
  // false.
  EXPECT_FALSE(dashboard->releaseMobileRecoveryPrinter(other));
  EXPECT_EQ(dashboard->connectedList.size(), 2);
}

TEST_F(TakeoverHandling, AResumeHoldBecomesADecisionOnlyWhileItHolds) {
  const QString ip = QStringLiteral("10.1.0.1");
  dashboard->_requireResumeDecisionAndPrompt(ip);  // no hold: nothing
  EXPECT_FALSE(takeover().hasDecision(ip));
  EXPECT_TRUE(globals::isConnected);

  // The hold is placed with the lower case uid; the event made from it carries SN-CUR.
  takeover().holdForResume(QStringLiteral("sn-cur"), ip);
  dashboard->_requireResumeDecisionAndPrompt(ip);
  auto event = takeover().eventFor(ip);
  ASSERT_TRUE(event);
  // Tells this event from a reported takeover, for which the reconnect logs known=true.
  EXPECT_FALSE(event->known);
  EXPECT_EQ(event->uid, QStringLiteral("SN-CUR"));
  // The hold is used up when it turns into a decision, so the two do not exist side by side.
  EXPECT_FALSE(takeover().hasResumeHold(ip));
  EXPECT_EQ(field(dashboard->connectedList[0], "connectionState"), "needs_reconnect");
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentIp, ip);
}

// The user released the current printer while a reconnect ran; the reconnect's end
// may have written it back.
TEST_F(TakeoverHandling, AReleaseDuringAReconnectIsAppliedAgain) {
  // The expected line ends in the key of the current printer, built by the same function the
  // dashboard's key format comes from, so it need not be spelled out here.
  const QString line =
      QStringLiteral("[Dashboard] 用户断开落在在途重连里、被重连收尾写回，按用户意图再收一次: ") +
      PrinterConnectionState::_connectionKey(current);
  struct Case {
    const char *name;
    bool released;     // the user released it
    bool writtenBack;  // the reconnect's end connected it again
    bool listed;       // its card is in the connected list again
    // Expected result: the release is applied a second time. It takes a remembered release and a
    // sign that the printer came back, either the link or the card.
    bool settles;
  };
  const Case cases[] = {
      {"nothing released", false, true, true, false},
      {"released and stayed released", true, false, false, false},
      {"written back and listed", true, true, true, true},
      {"only listed again", true, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.released) {
      auto event = takeOver("10.1.0.1", socketCur, "sn-cur");
      // The event is cancelled without being marked first, so the card is still "connected" when
      // it is released.
      ASSERT_TRUE(dashboard->cancelMobileRecoveryDecision(event));
      ASSERT_FALSE(dashboard->releasedRecoveryKey.isEmpty());
    }
    // Restores the link in the globals alone; the card is put back by the next step, so each can
    // be tried without the other.
    if (c.writtenBack) {
      globals::isConnected = true;
      globals::currentIp = QStringLiteral("10.1.0.1");
      globals::setCurrentMobilePrinter(current);
    }
    // Without a release the card never left the list, and adding it again would make a duplicate.
    if (c.listed && c.released) {
      dashboard->connectedList.edit().prepend(current);
    }
    // The cleanup may use this flag while it runs, but has to hand it back as it was.
    const bool flagBefore = globals::userDisconnectCleanupRunning;
    QCoro::waitFor(dashboard->_settleUserDisconnectDuringReconnect());
    // The log is not emptied between cases, so the cases that expect no line have to come before
    // those that expect one.
    EXPECT_EQ(log.contains(line), c.settles);
    EXPECT_EQ(globals::userDisconnectCleanupRunning, flagBefore);
    if (c.settles) {
      EXPECT_FALSE(globals::isConnected);
      EXPECT_TRUE(globals::currentIp.isEmpty());
      EXPECT_EQ(field(globals::currentMobilePrinter, "connectionState"), "last_used");
      // The cancel left one card, the step above put the current one back to make two, and the
      // settling must bring it down to one again.
      ASSERT_EQ(dashboard->connectedList.size(), 1);  // only the bystander
      EXPECT_EQ(field(dashboard->availableList.first(), "uid"), "sn-cur");
      EXPECT_EQ(field(dashboard->availableList.first(), "connectionState"), "last_used");
    } else if (!c.released) {
      // With no release to honour, a live link is the normal end of a reconnect and has to be left
      // alone.
      EXPECT_TRUE(globals::isConnected);
      EXPECT_EQ(dashboard->connectedList.size(), 2);
    }
  }
}

}  // namespace
