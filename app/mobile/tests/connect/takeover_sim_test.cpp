// Another computer takes a connected phone printer over: the simulator announces it on
// the status port, the phone marks the card and asks the user; confirm reconnects
// under the event's permit, cancel releases the printer.
#include "connect/listener_sim_fixture.h"

namespace {

class PhoneTakeoverOnSim : public PhoneListenerOnSim {};

TEST_F(PhoneTakeoverOnSim, TheCardIsMarkedAndTheDialogNamesTheOtherComputer) {
  connectTo(QStringLiteral("SN-TK1"));
  auto event = announce();
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->known);
  EXPECT_EQ(event->hostname, QStringLiteral("OFFICE-PC"));

  ASSERT_EQ(linkNotes->dialogs.size(), 1u);
  EXPECT_EQ(linkNotes->dialogs[0].message,
            QStringLiteral("OFFICE-PC (another user) has connected to a printer you are connected to and you "
                           "have been disconnected. Reconnect if needed."));
  EXPECT_EQ(linkNotes->dialogs[0].confirmText, QStringLiteral("Reconnect"));
  ASSERT_EQ(dash->connectedList.size(), 1);
  EXPECT_EQ(card()["connectionState"], "needs_reconnect");
  EXPECT_EQ(card()["currentStatus"], "Connection Lost");
  EXPECT_EQ(card().value("reportedStatusCode", 0), 3003);
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(globals::currentIp, ip);  // kept for the reconnect
  EXPECT_TRUE(dash->primaryPrinter.empty());
  // Nothing but the user's reconnect may talk to the printer now.
  EXPECT_TRUE(mobilePrinterTakeover().blocksTransport(ip));
}

TEST_F(PhoneTakeoverOnSim, ConfirmReconnectsWithANewHandshakeAndEndsTheTakeover) {
  connectTo(QStringLiteral("SN-TK2"));
  ASSERT_TRUE(announce());
  const int before = handshakes();

  linkNotes->dialogs[0].onConfirm();
  ASSERT_TRUE(pumpUntil([&] { return log.contains(endLine("true", "connected")); }))
      << log.text().toStdString();
  EXPECT_GT(handshakes(), before);
  EXPECT_FALSE(mobilePrinterTakeover().eventFor(ip));
  EXPECT_FALSE(mobilePrinterTakeover().blocksTransport(ip));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(card()["connectionState"], "connected");
  // The card and the current printer no longer say the link is lost.
  for (const Entry *entry : {&card(), static_cast<const Entry *>(&globals::currentMobilePrinter)}) {
    EXPECT_FALSE(entry->contains("currentStatus")) << entry->dump();
    EXPECT_FALSE(entry->contains("lastStatus")) << entry->dump();
    EXPECT_FALSE(entry->contains("reportedStatusCode")) << entry->dump();
  }
  EXPECT_TRUE(log.contains(QStringLiteral("[Dashboard.takeover] 「重新连接」开始: ip=") + ip +
                           QStringLiteral(" uid=SN-TK2 known=true")));
}

// The permit is handed down the reconnect's own connect road: a send that other work
// starts while the reconnect waits for the printer's handshake reply stays blocked.
TEST_F(PhoneTakeoverOnSim, OnlyTheReconnectsOwnWorkPassesWhileItWaits) {
  connectTo(QStringLiteral("SN-TK3"));
  auto event = announce();
  ASSERT_TRUE(event);
  sims.back()->faults().update([](printer_sim::Faults &f) { f.handshakeDelayMs = 2000; });

  const int checksBefore = handshakes();
  RunningTask<bool> reconnect(dash->reconnectTakenOverPrinter(event));
  // The reconnect's identity check has reached the printer; its handshake reply is held.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return handshakes() == checksBefore + 1; }, 3000,
                                                  QEventLoop::WaitForMoreEvents,
                                                  [this] { sims.back()->sync(); }));
  testing_support::processEventsFor(20);
  ASSERT_FALSE(reconnect.done());
  ASSERT_FALSE(event->awaitingDecision);

  RunningTask<bool> unrelated(transport_func::sendDataToEth(QByteArrayLiteral("#QVScript;check\r\n"), ip));
  for (int i = 0; i < 10; ++i) {
    testing_support::processEventsFor(2);
    sims.back()->sync();
  }
  ASSERT_TRUE(unrelated.done());
  EXPECT_FALSE(unrelated.take());
  EXPECT_TRUE(mobilePrinterTakeover().blocksTransport(ip));
  EXPECT_TRUE(mobilePrinterTakeover().blocksDial(ip));
  EXPECT_EQ(handshakes(), checksBefore + 1);  // nothing of it reached the printer

  EXPECT_TRUE(drive(reconnect));
  EXPECT_TRUE(log.contains(endLine("true", "connected")));
}

// A second takeover report on the status session the reconnect opened, while the
// reconnect is still finishing: it connected, but its event is stale, the new one
// stays and the target stays blocked.
TEST_F(PhoneTakeoverOnSim, ASecondReportDuringTheReconnectSupersedesIt) {
  connectTo(QStringLiteral("SN-TK4"));
  auto event = announce();
  ASSERT_TRUE(event);
  MobileTakeoverEventPtr second;
  QMetaObject::Connection reported = QObject::connect(dash, &MobileDashboardController::changed, [&] {
    QObject *session = mobilePrinterTakeover().sessionOwner(ip);
    if (!second && session && !event->awaitingDecision) {
      // What the status listener does with a report on that session.
      second =
          mobilePrinterTakeover().accept(QStringLiteral("SN-TK4"), ip, session, QStringLiteral("LAB-PC"));
    }
  });
  RunningTask<bool> reconnect(dash->reconnectTakenOverPrinter(event));
  EXPECT_FALSE(drive(reconnect));
  QObject::disconnect(reported);
  ASSERT_TRUE(second);
  EXPECT_TRUE(log.contains(endLine("false", "connected-but-superseded")));
  EXPECT_EQ(mobilePrinterTakeover().eventFor(ip), second);
  EXPECT_TRUE(mobilePrinterTakeover().blocksTransport(ip));

  // Confirming the first dialog now is refused: its event is no longer current.
  RunningTask<bool> late(dash->reconnectTakenOverPrinter(event));
  EXPECT_FALSE(drive(late));
  EXPECT_TRUE(log.contains(endLine("false", "event-not-current")));
}

TEST_F(PhoneTakeoverOnSim, CancelReleasesThePrinterAndDetachesItsStatusPort) {
  const Entry printer = connectTo(QStringLiteral("SN-TK5"));
  ASSERT_TRUE(announce());
  dash->availableList.push_back(Entry{{"name", "Far"}, {"IP", "127.9.9.9"}, {"uid", "SN-FAR"}});

  linkNotes->dialogs[0].onCancel();
  pumpUntil([] { return false; }, 20);
  EXPECT_TRUE(dash->connectedList.empty());
  ASSERT_FALSE(dash->availableList.empty());
  EXPECT_EQ(dash->availableList.front()["uid"], "SN-TK5");
  EXPECT_EQ(dash->availableList.front()["connectionState"], "last_used");
  EXPECT_FALSE(transport_func::hasStatusPort(ip));
  EXPECT_FALSE(mobilePrinterTakeover().eventFor(ip));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_TRUE(globals::currentIp.isEmpty());
}

// A resume hold that could not be re-verified becomes a decision without a report:
// the same dialog, asking the user to reconnect.
TEST_F(PhoneTakeoverOnSim, AHeldTargetThatFailedItsCheckAsksTheUserToReconnect) {
  connectTo(QStringLiteral("SN-TK6"));
  mobilePrinterTakeover().holdForResume(QStringLiteral("SN-TK6"), ip);
  dash->_requireResumeDecisionAndPrompt(ip);
  ASSERT_TRUE(pumpUntil([&] { return !linkNotes->dialogs.empty(); }, 50));
  EXPECT_EQ(linkNotes->dialogs[0].message, QStringLiteral("Connection Lost, Please Reconnect "));
  EXPECT_EQ(linkNotes->dialogs[0].confirmText, QStringLiteral("Reconnect"));
  EXPECT_EQ(card()["connectionState"], "needs_reconnect");
  EXPECT_FALSE(globals::isConnected);
  ASSERT_TRUE(pumpUntil([&] { return !transport_func::hasActiveEthSession(ip); }, 50));

  linkNotes->dialogs[0].onConfirm();
  ASSERT_TRUE(pumpUntil([&] { return log.contains(endLine("true", "connected")); }));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_FALSE(mobilePrinterTakeover().hasDecision(ip));
}

}  // namespace
