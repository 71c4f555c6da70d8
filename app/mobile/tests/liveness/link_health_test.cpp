// The health of the link to the current network printer: the decision table row by
// row, its freshness edges, and which addresses the dashboard assesses at all.
#include "link/current_mobile_printer.h"
#include "mobile/mobile_dashboard_controller.h"
#include "mobile/printer_link_health.h"

#include "core/service_locator.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/mobile_printer_takeover.h"
#include "testing/log_capture.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using H = PrinterLinkHealth;
using R = PrinterLinkHealthReason;
using Entry = nlohmann::ordered_json;

// Fixed "now" for the policy tests. Ages are subtracted from it, so these cases do not depend on
// when they run.
constexpr qint64 kHealthNow = 1767225600000;

// Every check passes: ready(verified).
PrinterLinkHealthInput healthy() {
  // Baseline for the policy tables. A row changes only the fields it names, so a verdict other
  // than ready comes from that change. Both timestamps are 1000 ms old, well inside the 15000 ms
  // and 180000 ms limits.
  PrinterLinkHealthInput in;
  in.nowMs = kHealthNow;
  in.transportConnected = true;
  in.dataSessionActive = true;
  // Makes the status port count. With this false, a missing port or a missing last-seen time no
  // longer spoils the verdict.
  in.statusPortExpected = true;
  in.statusPortConnected = true;
  in.statusLastSeenAtMs = kHealthNow - 1000;
  in.livenessVerifiedAtMs = kHealthNow - 1000;
  return in;
}

// The checks have a fixed precedence, and rows that set several fields show which one wins. Moving
// a check in the policy can change the reason reported even when each single check still works.
TEST(LinkHealthPolicy, EachRowOfTheDecisionTable) {
  struct Case {
    const char *name;
    std::function<void(PrinterLinkHealthInput &)> change;
    const char *text;
  };
  const Case cases[] = {
      {"user disconnecting, even when down",
       [](auto &in) {
         // The two fields set after this one would give down or reconnecting by themselves; a
         // disconnect asked for by the user outranks both.
         in.userDisconnecting = true;
         in.transportConnected = false;
         in.reconnectInFlight = true;
       },
       "untracked(userDisconnecting)"},
      {"reconnect of the address", [](auto &in) { in.reconnectInFlight = true; },
       "reconnecting(reconnectInFlight)"},
      {"connecting while it waits for a reconnect",
       [](auto &in) {
         // Busy alone gives untracked(connectionBusy). With the link down and a reconnect awaited,
         // the same busy flag is read as part of the recovery.
         in.connectionBusy = true;
         in.transportConnected = false;
         in.awaitingReconnect = true;
       },
       "reconnecting(connectingAfterDown)"},
      {"another connection operation", [](auto &in) { in.connectionBusy = true; },
       "untracked(connectionBusy)"},
      {"link flag down", [](auto &in) { in.transportConnected = false; }, "down(transportDown)"},
      {"no data session while a command runs",
       [](auto &in) {
         // A running command softens a missing session from down to unverified. The next row
         // clears the session without a command and gets down.
         in.dataSessionActive = false;
         in.commandChannelBusy = true;
       },
       "unverified(commandChannelBusy)"},
      {"no data session", [](auto &in) { in.dataSessionActive = false; }, "down(dataSessionMissing)"},
      {"status port missing", [](auto &in) { in.statusPortConnected = false; },
       "unverified(statusPortRecovering)"},
      {"never verified", [](auto &in) { in.livenessVerifiedAtMs.reset(); }, "unverified(dataPortUnverified)"},
      {"status port silent", [](auto &in) { in.statusLastSeenAtMs.reset(); }, "unverified(statusPortStale)"},
      {"plain channel needs no status port",
       [](auto &in) {
         // The data-port verification is left in place here, because a plain channel still needs
         // it to be ready.
         in.statusPortExpected = false;
         in.statusPortConnected = false;
         in.statusLastSeenAtMs.reset();
       },
       "ready(verified)"},
      {"everything passes", [](auto &) {}, "ready(verified)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each row keeps one row's changes out of the next.
    PrinterLinkHealthInput in = healthy();
    c.change(in);
    // The text holds both health and reason, so a right verdict reached for the wrong reason fails
    // too.
    EXPECT_EQ(PrinterLinkHealthPolicy::assess(in).text(), QString::fromLatin1(c.text));
  }
}

TEST(LinkHealthPolicy, FreshnessEdges) {
  struct Case {
    const char *name;
    std::optional<qint64> lastSeenAge;
    std::optional<qint64> verifiedAge;
    const char *text;
  };
  // Both windows exclude their upper limit and reject negative ages. An age of -1 puts the
  // timestamp at kHealthNow + 1, which counts as stale and not as very recent.
  const Case cases[] = {
      {"seen 14999 ms ago", 14999, 1000, "ready(verified)"},
      {"seen 15000 ms ago", 15000, 1000, "unverified(statusPortStale)"},
      {"seen in the future", -1, 1000, "unverified(statusPortStale)"},
      {"verified 179999 ms ago", 1000, 179999, "ready(verified)"},
      {"verified 180000 ms ago", 1000, 180000, "unverified(dataPortUnverified)"},
      {"verified in the future", 1000, -5, "unverified(dataPortUnverified)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PrinterLinkHealthInput in = healthy();
    // Both ages are dereferenced unchecked, so every row of this table must give a value. Absent
    // times are covered by the decision table above.
    in.statusLastSeenAtMs = kHealthNow - *c.lastSeenAge;
    in.livenessVerifiedAtMs = kHealthNow - *c.verifiedAge;
    EXPECT_EQ(PrinterLinkHealthPolicy::assess(in).text(), QString::fromLatin1(c.text));
  }
  EXPECT_EQ(PrinterLinkHealthPolicy::assess(healthy()), PrinterLinkHealthPolicy::assess(healthy()));
  EXPECT_EQ((PrinterLinkAssessment{H::down, R::transportDown}).text(),
            (PrinterLinkAssessment{H::down, R::transportDown}).text());
  // Same health, different reason: the comparison must take the reason into account.
  EXPECT_NE((PrinterLinkAssessment{H::down, R::transportDown}),
            (PrinterLinkAssessment{H::down, R::dataSessionMissing}));
}

class DashboardLinkHealth : public ::testing::Test {
 protected:
  void SetUp() override {
    // Services and takeover state outlive a single test, so leftovers are cleared before the
    // dashboard is created.
    core::ServiceLocator::instance().clear();
    mobilePrinterTakeover().clear();
    dashboard = std::make_unique<MobileDashboardController>();
    printer = Entry{{"name", "Front"},
                    {"IP", "10.3.0.5"},
                    {"uid", "SN-H1"},
                    {"connectType", 1},
                    {"connectionState", "connected"}};
    // The same entry goes into the connected list and becomes the current printer. Later tests
    // change one without the other to see that both are taken into account.
    dashboard->connectedList = {printer};
    globals::connectType = 1;
    globals::setCurrentMobilePrinter(printer);
    globals::currentIp = QStringLiteral("10.3.0.5");
    // Only the flag is raised; no socket is opened here.
    globals::isConnected = true;
  }
  void TearDown() override {
    // The dashboard goes first, so it no longer exists while the globals below are reset.
    dashboard.reset();
    mobilePrinterTakeover().clear();
    globals::connectType = 1;
    globals::isConnected = false;
    globals::currentIp.clear();
    globals::setCurrentMobilePrinter(Entry::object());
    globals::compatibilityMode = false;
    globals::isOldPrinter = false;
    globals::userDisconnectCleanupRunning = false;
    core::ServiceLocator::instance().clear();
  }
  // Goes through the dashboard's own lookup, so address matching and the gathering of live state
  // are tested together with the policy.
  QString of(const char *address) const {
    return dashboard->linkAssessmentOf(QString::fromLatin1(address)).text();
  }

  LogCapture log;
  std::unique_ptr<MobileDashboardController> dashboard;
  Entry printer;
};

TEST_F(DashboardLinkHealth, OnlyTheCurrentNetworkPrinterIsAssessed) {
  // No data session on this machine: the current printer's link is down.
  EXPECT_EQ(of("10.3.0.5"), "down(dataSessionMissing)");
  EXPECT_EQ(of(" 10.3.0.5 "), "down(dataSessionMissing)");  // trimmed
  EXPECT_EQ(of(""), "untracked(notTracked)");
  EXPECT_EQ(of("10.3.0.6"), "untracked(notTracked)");

  globals::userDisconnectCleanupRunning = true;
  EXPECT_EQ(of("10.3.0.5"), "untracked(userDisconnecting)");
  // Each flag is put back before the next check, because user disconnecting would outrank the
  // reconnect tested below.
  globals::userDisconnectCleanupRunning = false;

  // The reconnect is tied to an address: it shows as in flight while this holds the address asked
  // about.
  dashboard->reconnectingIp = QStringLiteral("10.3.0.5");
  EXPECT_EQ(of("10.3.0.5"), "reconnecting(reconnectInFlight)");
  dashboard->reconnectingIp.clear();

  struct Case {
    const char *name;
    std::function<void()> change;
  };
  // Each row breaks one condition for being assessed. The untouched setup gives down, so untracked
  // can only come from the row's change.
  const Case untracked[] = {
      {"Bluetooth LE current", [] { globals::connectType = 2; }},
      {"USB current", [] { globals::connectType = 0; }},
      {"compatibility mode", [] { globals::compatibilityMode = true; }},
      {"older printer", [] { globals::isOldPrinter = true; }},
      {"resume hold",
       [] { mobilePrinterTakeover().holdForResume(QStringLiteral("SN-H1"), QStringLiteral("10.3.0.5")); }},
      {"not listed", [this] { dashboard->connectedList.edit().clear(); }},
  };
  for (const Case &c : untracked) {
    SCOPED_TRACE(c.name);
    // Rebuilding the fixture undoes the previous row's change, such as connectType or the emptied
    // list. The framework still runs TearDown once more after the test, so it must bear being run
    // repeatedly.
    TearDown();
    SetUp();
    // The row that captures this looks up the dashboard only when it runs, so it acts on the one
    // just built.
    c.change();
    EXPECT_EQ(of("10.3.0.5"), "untracked(notTracked)");
    EXPECT_EQ(dashboard->linkHealthOf(QStringLiteral("10.3.0.5")), H::untracked);
  }
}

TEST_F(DashboardLinkHealth, APrinterWaitingForReconnectIsAssessedWithoutAnAddress) {
  // With no current address, the waiting entry's own IP is what still ties the asked address to
  // this printer.
  globals::currentIp.clear();
  globals::isConnected = false;
  globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
  dashboard->connectedList.edit()[0]["connectionState"] = "needs_reconnect";
  EXPECT_EQ(of("10.3.0.5"), "down(transportDown)");
  // The link is as down as before, but the busy check comes ahead of the transport check, so the
  // verdict moves from down to reconnecting.
  dashboard->isSwitchingTarget = true;  // a connection operation while it waits
  EXPECT_EQ(of("10.3.0.5"), "reconnecting(connectingAfterDown)");
}

// What the assessment keeps of the current entry and the connected list follows every
// change of either, whichever way it is made, after a first read has filled it.
TEST_F(DashboardLinkHealth, KeptFactsFollowEveryChangeOfTheEntryAndTheList) {
  struct Case {
    const char *name;
    std::function<void(MobileDashboardController &)> change;
    const char *text;
  };
  // Shares the address but not the uid. A match on the address alone would keep the old verdict,
  // so these rows prove that the identity is compared as well.
  const Entry other{{"name", "Back"}, {"IP", "10.3.0.5"}, {"uid", "SN-H2"}, {"connectType", 1}};
  // A waiting state on either the card or the entry is enough for reconnecting. When the two name
  // different printers, whichever side was changed, the address is no longer tracked.
  const Case cases[] = {
      {"nothing changed", [](auto &) {}, "untracked(connectionBusy)"},
      {"card waits for a reconnect",
       [](auto &d) { d.connectedList.edit()[0]["connectionState"] = "needs_reconnect"; },
       "reconnecting(connectingAfterDown)"},
      {"entry waits for a reconnect",
       [](auto &) { globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect"); },
       "reconnecting(connectingAfterDown)"},
      {"list replaced by another printer", [&](auto &d) { d.connectedList = {other}; },
       "untracked(notTracked)"},
      {"entry replaced by another printer", [&](auto &) { globals::setCurrentMobilePrinter(other); },
       "untracked(notTracked)"},
      {"entry updated to another printer",
       [&](auto &) {
         // Changes the uid only. The name and IP still agree with the card in the list, yet the
         // entry now means another printer.
         globals::updateCurrentMobilePrinter(Entry{{"uid", "SN-H2"}});
       },
       "untracked(notTracked)"},
      {"card released by the dashboard", [this](auto &d) { d.releaseMobileRecoveryPrinter(printer); },
       "untracked(notTracked)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // A connection operation while the link is down: the waiting flag decides.
    dashboard->isSwitchingTarget = true;
    globals::isConnected = false;
    // This read has to come before the change: a verdict kept too long would then show up as
    // connectionBusy again. ASSERT ends the test if the starting point is wrong, since the later
    // comparison would mean nothing.
    ASSERT_EQ(of("10.3.0.5"), "untracked(connectionBusy)");
    c.change(*dashboard);
    EXPECT_EQ(of("10.3.0.5"), QString::fromLatin1(c.text));
  }
}

TEST_F(DashboardLinkHealth, TheEntrysKeyAndReconnectAddressFollowItsChanges) {
  // The entry has both a uid and an IP, and the key is built from the uid.
  EXPECT_EQ(dashboard->_effectiveActiveConnectionKey(), "net_uid_SN-H1");
  // The entry has an IP but is still connected, so there is nothing to reconnect to. Setting
  // needs_reconnect below turns that same IP into the candidate.
  EXPECT_EQ(dashboard->_pendingReconnectIpCandidate(), "");
  globals::setCurrentMobilePrinterValue("uid", "SN-H7");
  EXPECT_EQ(dashboard->_effectiveActiveConnectionKey(), "net_uid_SN-H7");
  globals::setCurrentMobilePrinterValue("connectionState", "needs_reconnect");
  EXPECT_EQ(dashboard->_pendingReconnectIpCandidate(), "10.3.0.5");
  globals::setCurrentMobilePrinterValue("IP", "10.3.0.9");
  EXPECT_EQ(dashboard->_pendingReconnectIpCandidate(), "10.3.0.9");
  // An empty object means no current printer; both reads then give an empty string instead of
  // failing.
  globals::setCurrentMobilePrinter(Entry::object());
  EXPECT_EQ(dashboard->_effectiveActiveConnectionKey(), "");
  EXPECT_EQ(dashboard->_pendingReconnectIpCandidate(), "");
}

// The dashboard reads the link's live state only as far as the decision needs it: each row
// that a later read decides is reached through the real reads (sessions, status port, its
// last sign of life, the verification and the command channel).
TEST_F(DashboardLinkHealth, TheLiveReadsDecideEachLaterRow) {
  const QString ip = QStringLiteral("10.3.0.5");
  // These sockets are never connected. Registering their pointers is enough for the session and
  // the status port to count as up. They live outside the loop so that they outlast every
  // registration.
  QTcpSocket data;
  QTcpSocket status;
  // The fixture does not reset this flag, so the test saves it and restores it at the end.
  const bool aes = sdk_func::isAesChannel;
  struct Case {
    const char *name;
    bool dataSession;
    bool commandRunning;
    bool encrypted;
    bool statusPort;
    // No value means that the time is never recorded, which differs from 0, meaning recorded just
    // now.
    std::optional<qint64> lastSeenAgeMs;
    std::optional<qint64> verifiedAgeMs;
    const char *text;
  };
  // The rows follow the order of the decision, each getting past the checks that stopped earlier
  // ones. A running command matters only without a session: the third row has one running and is
  // still ready. Unencrypted rows need no status port, so that row passes without a last-seen time
  // too.
  const Case cases[] = {
      {"no data session, idle", false, false, false, false, 0, 0, "down(dataSessionMissing)"},
      {"no data session, command running", false, true, false, false, 0, 0, "unverified(commandChannelBusy)"},
      {"plain channel, verified", true, true, false, false, std::nullopt, 0, "ready(verified)"},
      {"plain channel, never verified", true, false, false, false, 0, std::nullopt,
       "unverified(dataPortUnverified)"},
      {"plain channel, verified too long ago", true, false, false, false, 0, 180000,
       "unverified(dataPortUnverified)"},
      {"encrypted, no status port", true, false, true, false, 0, 0, "unverified(statusPortRecovering)"},
      {"encrypted, status silent", true, false, true, true, std::nullopt, 0, "unverified(statusPortStale)"},
      {"encrypted, status stale", true, false, true, true, 15000, 0, "unverified(statusPortStale)"},
      {"encrypted, status fresh", true, false, true, true, 14999, 179999, "ready(verified)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const qint64 now = core::clock().nowMs();
    if (c.dataSession) {
      globals::connectedTCPSockets.insert(ip, EthDataLink{&data, ip});
    }
    sdk_func::isSdkCommandRunning = c.commandRunning;
    sdk_func::isAesChannel = c.encrypted;
    if (c.statusPort) {
      transport_func::ConnectedPrinterList.append({ip, &status});
    }
    if (c.lastSeenAgeMs) {
      globals::printerLastSeenAtMs.insert(ip, now - *c.lastSeenAgeMs);
    }
    if (c.verifiedAgeMs) {
      // A verification counts only for the connection it was made on, so verifiedKey must equal
      // the active key. Setting the time alone would leave the link unverified.
      dashboard->activeConnectionKey = MobileDashboardController::_printerConnectionKey(printer);
      dashboard->verifiedKey = dashboard->activeConnectionKey;
      dashboard->verifiedAtMs = now - *c.verifiedAgeMs;
    }
    EXPECT_EQ(of("10.3.0.5"), c.text);
    // TearDown does not touch these registrations. Left in place, they would give the next row a
    // session it should not have, and after the test they would point to destroyed sockets.
    globals::connectedTCPSockets.remove(ip);
    globals::printerLastSeenAtMs.remove(ip);
    // Empties the whole list, not just this test's entry.
    transport_func::ConnectedPrinterList.clear();
    sdk_func::isSdkCommandRunning = false;
  }
  sdk_func::isAesChannel = aes;
}

}  // namespace
