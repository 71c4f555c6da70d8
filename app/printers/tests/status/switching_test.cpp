/*
 * Runs switching, deleting and display repair of printers through PrintersController against the
 * scripted link. The usual list has a network printer at index 0 and a USB printer on port 2 at
 * index 1. Tests compare three traces: the calls the link recorded, the page hooks that ran, and
 * the globals and current printer left behind. A switch gives 0 on success, -1 when no session
 * could be opened and -2 when the read-back step did not succeed.
 */
#include "link/globals.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"

namespace {

class Switching : public PrintersFixture {
 protected:
  Switching() {
    pc->update_connectedPrinterList(
        {entry("Net", "SN1", 1, "10.0.0.1"), entry("Usb", "SN2", 0, "nothing", 2)});
  }
};

TEST_F(Switching, TheCurrentPrinterIsSwitchedToAtOnce) {
  globals::isConnected = true;
  // The serial differs from the row's in case alone, "sn1" against "SN1", and still counts as the
  // same printer, so neither the link nor a hook is called.
  holder->updateCurrentConnectedPrinter(entry("Net", "sn1", 1, "10.0.0.1"));
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(0)), 0);
  EXPECT_TRUE(link->calls.isEmpty());
  EXPECT_TRUE(hooks.calls.isEmpty());
}

// Two printers that answer with one serial: the row's own address is connected, not
// the other printer's that the link still goes to.
TEST_F(Switching, APrinterOfTheSameSerialAtAnotherAddressIsConnectedTo) {
  globals::isConnected = true;
  globals::connectType = 1;
  globals::currentIp = QStringLiteral("10.0.0.9");
  holder->updateCurrentConnectedPrinter(entry("Net", "SN1", 1, "10.0.0.9"));
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(0)), 0);
  // The record reads connect, connectType, address, isConnecting. The closing 0 shows that
  // isConnecting was down when the session was opened.
  EXPECT_EQ(link->calls, QStringList({"connect:1:10.0.0.1:0"}));
  EXPECT_EQ(globals::currentIp, "10.0.0.1");
  EXPECT_EQ(holder->currentConnectedPrinter().text("IP"), "10.0.0.1");
}

TEST_F(Switching, AnEntryWithoutTransportIsRefused) {
  pc->connectedPrinterList[0].remove("connectType");
  globals::currentIp = QStringLiteral("10.9.9.9");
  // Row 0 has lost its connectType and index 9 lies outside the two rows. Both are refused before
  // a global changes, which the untouched address below confirms.
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(0)), -1);
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(9)), -1);
  EXPECT_EQ(globals::currentIp, "10.9.9.9");
  EXPECT_EQ(globals::connectType, 1);
  EXPECT_TRUE(link->calls.isEmpty());
}

TEST_F(Switching, NetworkPrinterIsConnectedReadAndShown) {
  globals::mainMenuIndex = 2;
  EXPECT_TRUE(finish(pc->setPrimary(0)));
  EXPECT_EQ(link->calls, QStringList({"connect:1:10.0.0.1:0"}));
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(holder->currentConnectedPrinter().sameAs(pc->connectedPrinterList[0]));
  EXPECT_EQ(holder->currentMsg(), "Host : 10.0.0.1");
  EXPECT_EQ(globals::label.name, "Net");
  // The order matters: menu 0 is selected before the printer is read, and the signature,
  // maintenance and script hooks follow the read.
  EXPECT_EQ(hooks.calls, QStringList({"menu:0", "retrieve", "sigdb", "maintenance", "scripts"}));
  EXPECT_EQ(pc->connectedPrinterList[0].text("isPrimary"), "true");
  EXPECT_EQ(pc->connectedPrinterList[1].text("isPrimary"), "false");
}

TEST_F(Switching, AFailedSessionLeavesThePrimaryAlone) {
  // Row 1 is made primary first, so that a primary moved too early by the failing switch to row 0
  // would show.
  pc->addPrimary2ConnectedList(1);
  link->connectResult = false;
  EXPECT_FALSE(finish(pc->setPrimary(0)));
  EXPECT_FALSE(globals::isConnected);
  EXPECT_EQ(pc->getMainPrinterIndex(), 1);
  EXPECT_TRUE(hooks.calls.isEmpty());
}

TEST_F(Switching, AFailedBatchReadBackGivesMinusTwo) {
  hooks.readBackResult = false;
  globals::mainMenuIndex = 1;
  // With the second argument true the readBack hook runs in place of retrieve. Its failure decides
  // the result, yet the sigdb and maintenance hooks still run after it.
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(0, true, false)), -2);
  EXPECT_EQ(hooks.calls, QStringList({"readBack", "sigdb", "maintenance"}));
}

TEST_F(Switching, UsbSwitchSuspendsThePollWhileTheSessionOpens) {
  bool suspendedDuringConnect = false;
  // pollSuspended is raised for the connect alone, so it has to be sampled from inside the call;
  // afterwards it is down again.
  link->onConnect = [&] { suspendedDuringConnect = holder->pollSuspended; };
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(1)), 0);
  EXPECT_TRUE(suspendedDuringConnect);
  EXPECT_FALSE(holder->pollSuspended);
  EXPECT_EQ(globals::currentUsbPort, 2);
  EXPECT_EQ(globals::connectType, 0);
  EXPECT_TRUE(holder->isPolling());
  EXPECT_EQ(holder->currentMsg(), "USB : 002");

  link->connectResult = false;
  globals::isConnected = false;
  // With no current printer and the connected flag down, the same row can't count as already
  // switched to. The second switch therefore reaches the failing connect, and the suspension must
  // end on that path too.
  holder->updateCurrentConnectedPrinter(PrinterEntry());
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(1)), -1);
  EXPECT_FALSE(holder->pollSuspended);
}

TEST_F(Switching, AnOlderPrinterIsCurrentWithoutASession) {
  const PrinterEntry old({{"name", "Old"},
                          {"uid", "OLD1"},
                          {"connectType", 0},
                          {"usbport", 4},
                          {"model", "K1-203"},
                          {"isOldPrinter", true}});
  pc->addConnectedPrinterList(old);
  // The added entry is the third row, index 2. It becomes current with the connected flag up
  // although the link was never called.
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(2)), 0);
  EXPECT_TRUE(link->calls.isEmpty());
  EXPECT_TRUE(globals::isConnected);
  EXPECT_TRUE(globals::isOldPrinter);
  EXPECT_EQ(globals::compatPrinterDpiIndex, 0);
  EXPECT_EQ(globals::label.model, "K1-203");
  // The new resolution stands before the old one: barcodes go from 300 to 203.
  EXPECT_EQ(hooks.calls, QStringList({"rescale:203:300", "menu:6"}));

  globals::isConnected = false;
  // Asked for a read-back, the older printer gives -2, while setPrimary on the same row still
  // succeeds.
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(2, true)), -2);
  EXPECT_TRUE(finish(pc->setPrimary(2)));
}

TEST_F(Switching, DeletingTheOnlyPrinterLeavesNothingConnected) {
  pc->update_connectedPrinterList({entry("Net", "SN1", 1, "10.0.0.1")});
  finish(pc->setPrimary(0));
  globals::saveConnectPrinterInfo(pc->connectedPrinterList[0].json());
  // Forgets the connect made by setPrimary, so that the list below holds what the deletion itself
  // asked for.
  link->calls.clear();
  finish(pc->deletePrinter(0));
  EXPECT_EQ(link->calls, QStringList({"close"}));
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(globals::isOldPrinter);
  EXPECT_EQ(holder->msg(), "Not Connected");
  EXPECT_FALSE(store.contains(QStringLiteral("connect_printer_info")));
  // The link loss that follows was asked for, for 30 s.
  clock().advance(30000);
  // The limit is inclusive: the mark still holds at exactly 30000 ms and is gone at 30001.
  EXPECT_TRUE(globals::hasIntentionalDisconnect(QStringLiteral("10.0.0.1")));
  clock().advance(1);
  EXPECT_FALSE(globals::hasIntentionalDisconnect(QStringLiteral("10.0.0.1")));
}

TEST_F(Switching, DeletingAnotherPrinterSwitchesToTheFirstAndRemovesDuplicates) {
  // B and C share one serial apart from case, so deleting row 1 takes both and leaves A and D.
  pc->update_connectedPrinterList({entry("A", "SNA", 1, "10.0.0.1"), entry("B", "SNB", 1, "10.0.0.2"),
                                   entry("C", "snb", 0, "nothing", 3), entry("D", "SND", 1, "10.0.0.4")});
  finish(pc->setPrimary(3));
  link->calls.clear();
  finish(pc->deletePrinter(1));
  EXPECT_EQ(pc->connectedPrinterList.size(), 2);
  // D was the main printer and is still listed, but the switch goes to the first row, A.
  EXPECT_EQ(link->calls, QStringList({"connect:1:10.0.0.1:0"}));
  EXPECT_EQ(pc->getMainPrinterIndex(), 0);
  EXPECT_EQ(holder->currentConnectedPrinter().text("name"), "A");
}

TEST_F(Switching, AFailingCloseShowsTheTipAndTheRemovalGoesOn) {
  finish(pc->setPrimary(0));
  link->closeThrows = true;
  finish(pc->deletePrinter(0));
  // The exception from the close ends as a tip with its code and key. The row is removed all the
  // same, which brings the list from two to one.
  EXPECT_TRUE(hooks.calls.contains("tip:0x004:deleteFail"));
  EXPECT_EQ(pc->connectedPrinterList.size(), 1);

  const int before = static_cast<int>(pc->connectedPrinterList.size());
  // Index 5 is outside the list, so nothing is removed.
  finish(pc->deletePrinter(5));
  EXPECT_EQ(pc->connectedPrinterList.size(), before);
}

TEST_F(Switching, StaleConnectionDisplayIsClearedOnlyWhenStale) {
  pc->update_connectedPrinterList({});
  finish(pc->repairConnectionDisplayState());
  // With an empty list and no current printer there is nothing stale, so the repair writes no log
  // line.
  EXPECT_FALSE(log.contains(QStringLiteral("[ConnectionStateRepair]")));

  pc->update_connectedPrinterList({entry("A", "SNA", 1, "10.0.0.1")});
  // The list, the current printer and allInfo now all name a printer for which no session was
  // opened. The repair has to empty all three.
  holder->updateCurrentConnectedPrinter(pc->connectedPrinterList[0]);
  globals::allInfo = {{"deviceSN", "SNA"}};
  finish(pc->repairConnectionDisplayState());
  EXPECT_TRUE(log.has(
      "INFO",
      "[ConnectionStateRepair] actual disconnected, clear stale desktop connection state. reason=open "
      "printer popup"));
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_TRUE(holder->currentConnectedPrinter().isEmpty());
  EXPECT_TRUE(globals::allInfo.empty());
}

}  // namespace
