// An empty uid names no printer: two different printers without uid stay two.
#include "link/globals.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"

namespace {

class EmptyUid : public PrintersFixture {
 protected:
  EmptyUid() {
    pc->update_connectedPrinterList(
        {entry("A", "", 1, "10.0.0.1"), entry("B", "", 1, "10.0.0.2"), entry("C", "SN3", 1, "10.0.0.3")});
  }
  QStringList names() const {
    QStringList out;
    for (const PrinterEntry &e : pc->connectedPrinterList) {
      out << e.text("name");
    }
    return out;
  }
};

TEST_F(EmptyUid, AnotherUidLessPrinterIsAppendedNotMergedIntoTheFirst) {
  pc->addConnectedPrinterList(entry("D", "", 1, "10.0.0.4"));
  EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
  EXPECT_EQ(pc->connectedPrinterList[0].text("IP"), "10.0.0.1");
  // The same entry object, or a non-empty uid in another case, is still the same printer.
  pc->addConnectedPrinterList(pc->connectedPrinterList[0]);
  pc->addConnectedPrinterList(entry("C2", "sn3", 1, "10.0.0.3"));
  EXPECT_EQ(names(), QStringList({"A", "B", "C", "D"}));
  EXPECT_EQ(pc->connectedPrinterList[2].text("message"), "IP:10.0.0.3");
}

TEST_F(EmptyUid, SwitchingToAnotherUidLessEntryOpensItsSession) {
  globals::isConnected = true;
  globals::currentIp = QStringLiteral("10.0.0.1");
  holder->updateCurrentConnectedPrinter(pc->connectedPrinterList[0]);
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(1)), 0);
  EXPECT_EQ(link->calls, QStringList({"connect:1:10.0.0.2:0"}));
  EXPECT_EQ(globals::currentIp, "10.0.0.2");
  // The entry that is current already is not reconnected.
  link->calls.clear();
  EXPECT_EQ(finish(pc->switchCurrentMainPrinter(1)), 0);
  EXPECT_TRUE(link->calls.isEmpty());
}

TEST_F(EmptyUid, DeletingAUidLessEntryRemovesThatEntryOnly) {
  finish(pc->deletePrinter(1));
  EXPECT_EQ(names(), QStringList({"A", "C"}));
  pc->addConnectedPrinterList(entry("C-usb", "Sn3", 0, "nothing", 2));
  finish(pc->deletePrinter(1));
  EXPECT_EQ(names(), QStringList({"A"}));
}

}  // namespace
