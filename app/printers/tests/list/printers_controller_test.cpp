/*
 * Feeds discovery answers and connected entries to the controller behind pc and checks the lists,
 * message lines, selection flags and global state that result. Discovered printers go through
 * addPrinterToList, which filters, deduplicates and formats them; connected ones go through
 * addConnectedPrinterList, which merges a second link into the row already there. A PrinterEntry
 * behaves as a shared handle, so two tests keep one outside the list and read later changes
 * through it.
 */
#include "link/globals.h"
#include "link/printer.h"
#include "printers/printer_discovery_deduplication_policy.h"
#include "support/printers_fixture.h"

namespace {

// The defaults describe a network-only answer: usbport 0 means no USB link, and the text "nothing"
// as ip means no network address.
Printer discovered(const QString &ip, const QString &name, const QString &uid, int usbport = 0,
                   const QString &wifiIP = {}) {
  Printer p;
  p.IP = ip;
  p.name = name;
  p.uid = uid;
  p.usbport = usbport;
  p.model = QStringLiteral("QV 300");
  p.driverName = QStringLiteral("ZANTOR QV 300");
  p.wifiIP = wifiIP;
  p.status = 0;
  return p;
}

// Keeps list order and duplicates, so a comparison catches a wrong order or a row listed twice as
// well as a missing one.
QStringList names(const QList<PrinterEntry> &entries) {
  QStringList out;
  for (const auto &e : entries) {
    out << e.text("name");
  }
  return out;
}

using PrinterList = PrintersFixture;

TEST_F(PrinterList, DiscoveryEntriesCarryTheirMessageLineAndKeysInOrder) {
  // Three shapes of link: USB only on port 3, network only, and both at once.
  pc->addPrinterToList({discovered("nothing", "USB one", "U1", 3), discovered("192.168.1.20", "Net", "N1"),
                        discovered("192.168.1.21", "Both", "B1", 2)});
  ASSERT_EQ(pc->discoveredPrinters.size(), 3);
  const PrinterEntry usb = pc->discoveredPrinters[0];
  // The port is padded to three digits, so 3 becomes "003".
  EXPECT_EQ(usb.text("message"), "USB : 003");
  EXPECT_EQ(usb.text("IP"), "nothing");
  EXPECT_EQ(usb.integer("connectType"), 0);
  EXPECT_EQ(usb.text("hostname"), "");
  // The trailing blank belongs to the network-only form; with a second link the line goes on after
  // that blank with "; USB : 002".
  EXPECT_EQ(pc->discoveredPrinters[1].text("message"), "IP : 192.168.1.20 ");
  EXPECT_EQ(pc->discoveredPrinters[1].integer("connectType"), 1);
  EXPECT_EQ(pc->discoveredPrinters[2].text("message"), "IP : 192.168.1.21 ; USB : 002");

  // ordered_json iterates in insertion order, so this pins the order in which the keys are written
  // and not only their presence.
  QStringList keys;
  for (auto it = usb.json().begin(); it != usb.json().end(); ++it) {
    keys << QString::fromStdString(it.key());
  }
  EXPECT_EQ(keys, QStringList({"name", "hostname", "driverName", "message", "IP", "model", "uid", "status",
                               "usbport", "icon", "connectType", "wifiIP", "currentStatus"}));
  EXPECT_EQ(pc->selectionFlags, QList<bool>({false, false, false}));
}

TEST_F(PrinterList, AnEntryWithoutNetworkEndpointIsSkippedWithALogLine) {
  // Neither record has an address or a USB port. X1 has no usable name to fall back on and is
  // dropped, while PRN-1 yields the host PRN-1.local, which then serves as the IP too.
  pc->addPrinterToList({discovered("nothing", "nothing", "X1", 0), discovered("nothing", "PRN-1", "X2", 0)});
  ASSERT_EQ(pc->discoveredPrinters.size(), 1);
  EXPECT_EQ(pc->discoveredPrinters[0].text("hostname"), "PRN-1.local");
  EXPECT_EQ(pc->discoveredPrinters[0].text("IP"), "PRN-1.local");
  EXPECT_TRUE(log.has("INFO", "[PrintersController/addPrintersList] 忽略缺少有效网络端点的发现条目"));
}

// The names in listed are in row order; of two matching answers the earlier one stays.
struct DedupCase {
  const char *what;
  QList<Printer> printers;
  QStringList listed;
};

// GoogleTest finds this through argument-dependent lookup and prints the title of a case instead
// of its raw bytes.
void PrintTo(const DedupCase &c, std::ostream *os) {
  *os << c.what;
}

// PrintersFixture already derives from ::testing::Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class Deduplication : public PrintersFixture, public ::testing::WithParamInterface<DedupCase> {};

// A real uid is compared without regard to case but with its blanks. "nothing" and "NULL" count as
// no uid; then the name decides, but only between two records that both lack one, so Left/nothing
// and Left/SN9 give two rows.
TEST_P(Deduplication, ListsEachPrinterOnce) {
  pc->addPrinterToList(GetParam().printers);
  EXPECT_EQ(names(pc->discoveredPrinters), GetParam().listed) << GetParam().what;
}

// The two addresses differ in every case, so no match can come from an equal IP.
INSTANTIATE_TEST_SUITE_P(
    Cases, Deduplication,
    ::testing::Values(
        DedupCase{"same uid twice",
                  {discovered("10.0.0.1", "A", "SN1"), discovered("10.0.0.2", "B", "SN1")},
                  {"A"}},
        DedupCase{"uid case is ignored",
                  {discovered("10.0.0.1", "A", "sn1"), discovered("10.0.0.2", "B", "SN1")},
                  {"A"}},
        DedupCase{"uid blanks count",
                  {discovered("10.0.0.1", "A", "SN1"), discovered("10.0.0.2", "B", " SN1")},
                  {"A", "B"}},
        DedupCase{"a shared name with distinct uids lists both",
                  {discovered("10.0.0.1", "Office", "SN1"), discovered("10.0.0.2", "Office", "SN2")},
                  {"Office", "Office"}},
        DedupCase{"without real uid, distinct names are distinct printers",
                  {discovered("10.0.0.1", "Left", "nothing"), discovered("10.0.0.2", "Right", "nothing")},
                  {"Left", "Right"}},
        DedupCase{"without real uid, the name decides",
                  {discovered("10.0.0.1", "Left", "nothing"), discovered("10.0.0.2", "Left", "NULL")},
                  {"Left"}},
        DedupCase{"a real uid never matches by name",
                  {discovered("10.0.0.1", "Left", "nothing"), discovered("10.0.0.2", "Left", "SN9")},
                  {"Left", "Left"}}));

// The search merges its whole list again after every answer; a new pass starts from an
// empty list, whose rows are then told apart afresh.
TEST_F(PrinterList, TheSearchListMergedAfterEveryAnswerListsEachPrinterOnce) {
  // The list grows by one answer and is passed whole each time, so the first answer reaches the
  // controller five times and must match its own row on each repeat.
  QList<Printer> search;
  for (const Printer &answer : {discovered("10.0.0.1", "A", "SN1"), discovered("10.0.0.2", "B", "sn1"),
                                discovered("10.0.0.3", "C", "nothing"), discovered("10.0.0.4", "C", "NULL"),
                                discovered("10.0.0.5", "D", "SN4")}) {
    search << answer;
    pc->addPrinterToList(search);
  }
  // B falls to A, as sn1 equals SN1, and the second C falls to the first, as neither has a real
  // uid: five answers, three rows.
  EXPECT_EQ(names(pc->discoveredPrinters), QStringList({"A", "C", "D"}));
  // After clearing, nothing of the earlier pass holds SN1 back, and it comes in under the name B.
  pc->discoveredPrinters.clear();
  pc->addPrinterToList({discovered("10.0.0.2", "B", "SN1"), discovered("10.0.0.6", "E", "SN4 ")});
  EXPECT_EQ(names(pc->discoveredPrinters), QStringList({"B", "E"}));
  // Removing the row frees its uid: B is accepted again and appended behind E.
  pc->discoveredPrinters.removeFirst();
  pc->addPrinterToList({discovered("10.0.0.2", "B", "SN1")});
  EXPECT_EQ(names(pc->discoveredPrinters), QStringList({"E", "B"}));
}

TEST_F(PrinterList, PrinterConnectedOverNetworkIsNotOfferedButOneOnUsbIs) {
  // Net is connected by network (type 1), Usb by USB (type 0, port 2).
  pc->connectedPrinterList = {entry("Net", "SN1", 1, "10.0.0.1"), entry("Usb", "sn2", 0, "nothing", 2)};
  pc->addPrinterToList({discovered("10.0.0.1", "Net", "sn1"), discovered("10.0.0.9", "Usb", "SN2")});
  // Both uids match a connected printer despite their case. Net is held back because its present
  // link is already a network one; Usb stays on offer because its link is USB.
  EXPECT_EQ(names(pc->discoveredPrinters), QStringList({"Usb"}));
  EXPECT_EQ(pc->checkSamePrinter(discovered("10.0.0.1", "Net", " SN1 ")), 0);
}

TEST(NetworkConnection, MessageThenConnectionThenType) {
  using P = PrinterDiscoveryDeduplicationPolicy;
  // An IP part in the message is enough, even beside a USB part and against connectType 0.
  EXPECT_TRUE(P::_isNetworkConnection(
      PrinterEntry(nlohmann::ordered_json{{"message", "IP:1 & USB:002"}, {"connectType", 0}})));
  EXPECT_FALSE(P::_isNetworkConnection(
      PrinterEntry(nlohmann::ordered_json{{"message", "USB : 002"}, {"connectType", 1}})));
  // The connection text overrules connectType just as the message does; the type decides when it
  // is the only key, and then as text or as a number.
  EXPECT_FALSE(P::_isNetworkConnection(
      PrinterEntry(nlohmann::ordered_json{{"connection", "Bluetooth"}, {"connectType", 1}})));
  EXPECT_TRUE(P::_isNetworkConnection(PrinterEntry(nlohmann::ordered_json{{"connectType", "1"}})));
  EXPECT_FALSE(P::_isNetworkConnection(PrinterEntry(nlohmann::ordered_json{{"connectType", 0}})));
}

TEST_F(PrinterList, SecondLinkOfAConnectedPrinterIsMergedIntoItsEntry) {
  const PrinterEntry usb = entry("P", "SN1", 0, "nothing", 2);
  // The row in the list and usb share one record, so the merge below shows through this const
  // handle.
  pc->addConnectedPrinterList(usb);
  // The uid matches regardless of case. The network link is taken into the existing row: the IP
  // part goes first in the message and the type turns to 1, while port 2 is kept.
  pc->addConnectedPrinterList(entry("P", "sn1", 1, "192.168.1.20"));
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_EQ(usb.text("message"), "IP:192.168.1.20 & USB:002");
  EXPECT_EQ(usb.text("IP"), "192.168.1.20");
  EXPECT_EQ(usb.integer("connectType"), 1);
  EXPECT_EQ(usb.integer("usbport"), 2);

  const PrinterEntry again = entry("Q", "SN2", 0, "nothing", 5);
  pc->addConnectedPrinterList(again);
  // The same USB link a second time adds no "&" part and no third row.
  pc->addConnectedPrinterList(entry("Q", "SN2", 0, "nothing", 5));
  EXPECT_EQ(again.text("message"), "USB:005");
  EXPECT_EQ(again.integer("connectType"), 0);
  EXPECT_EQ(pc->connectedPrinterList.size(), 2);
}

TEST_F(PrinterList, AChangeThroughTheListIsSeenThroughEveryHolder) {
  const PrinterEntry shared = entry("P", "SN1", 1, "10.0.0.1");
  pc->addConnectedPrinterList(shared);
  holder->updateCurrentConnectedPrinter(shared);
  // The write goes through the row alone. The holder's entry, its JSON record and the global one
  // are not assigned here, yet show "Ready" after notify().
  pc->connectedPrinterList[0].set("currentStatus", "Ready");
  pc->notify();
  EXPECT_EQ(holder->currentConnectedPrinter().text("currentStatus"), "Ready");
  EXPECT_EQ(holder->currentPrinter()["currentStatus"], "Ready");
  EXPECT_EQ(globals::currentMobilePrinter["currentStatus"], "Ready");
  EXPECT_EQ(pc->getCurrentStatus(0), "Ready");
  // An index past either end gives empty text.
  EXPECT_EQ(pc->getCurrentStatus(1), "");
  EXPECT_EQ(pc->getCurrentStatus(-1), "");
}

TEST_F(PrinterList, SelectionFlagsFollowTicksAndNewRows) {
  pc->addPrinterToList({discovered("10.0.0.1", "A", "1"), discovered("10.0.0.2", "B", "2")});
  pc->select_printer(0);
  pc->select_printer(1);
  pc->select_printer(1);  // untoggled while row 0 stays ticked
  // Row 1 stays the selected index though it has lost its tick, because row 0 still has one; once
  // no tick is left the index becomes -1.
  EXPECT_EQ(pc->selectedIndex, 1);
  // A new row appends a false flag and leaves the earlier ticks alone.
  pc->addPrinterToList({discovered("10.0.0.3", "C", "3")});
  EXPECT_EQ(pc->selectionFlags, QList<bool>({true, false, false}));
  pc->select_printer(0);
  EXPECT_EQ(pc->selectedIndex, -1);
  // With three rows, index 7 is ignored.
  pc->select_printer(7);
  EXPECT_EQ(pc->selectionFlags, QList<bool>({false, false, false}));

  // Rows and flags are emptied together, which keeps one flag per row; isLoading stays up until
  // update_loading().
  pc->initPrinterList();
  EXPECT_TRUE(pc->isLoading);
  EXPECT_TRUE(pc->discoveredPrinters.isEmpty());
  EXPECT_TRUE(pc->selectionFlags.isEmpty());
  pc->update_loading();
  EXPECT_FALSE(pc->isLoading);
}

TEST_F(PrinterList, PrimaryScrollSearchAndNotifications) {
  int notified = 0;
  QObject::connect(pc, &PrintersController::changed, [&notified] { ++notified; });
  QList<PrinterEntry> list;
  for (int i = 0; i < 30; ++i) {
    list << entry(QStringLiteral("Printer %1").arg(i), QStringLiteral("SN%1").arg(i), 1, "10.0.0.1");
  }
  pc->update_connectedPrinterList(list);
  // The expected values fit 55 per row with the offset capped 13 rows before the end: row 5 gives
  // 5 * 55 = 275, row 20 would give 1100 but stops at (30 - 13) * 55 = 935, and a list of 13 does
  // not scroll at all.
  EXPECT_DOUBLE_EQ(pc->scrollToItem(20), 935.0);
  EXPECT_DOUBLE_EQ(pc->scrollToItem(5), 275.0);
  pc->update_connectedPrinterList(list.mid(0, 13));
  EXPECT_DOUBLE_EQ(pc->scrollToItem(12), 0.0);
  // The search ignores case and accepts part of a name, so "1" also finds 10 to 12 among the 13
  // rows left.
  EXPECT_EQ(pc->search(QStringLiteral("PRINTER 1")),
            QStringList({"Printer 1", "Printer 10", "Printer 11", "Printer 12"}));

  EXPECT_EQ(pc->getMainPrinterIndex(), -1);
  // The mark is the text "true", not a JSON boolean. With rows 2 and 5 both marked, the later one
  // is reported.
  pc->connectedPrinterList[2].set("isPrimary", "true");
  pc->connectedPrinterList[5].set("isPrimary", "true");
  EXPECT_EQ(pc->getMainPrinterIndex(), 5);
  pc->connectedPrinterList[3].set("isOldPrinter", true);
  // Making row 3 primary also takes the mark from row 5 and carries the row's isOldPrinter into
  // the global flag.
  pc->addPrimary2ConnectedList(3);
  EXPECT_EQ(pc->getMainPrinterIndex(), 3);
  EXPECT_EQ(pc->primaryIndex, 3);
  EXPECT_TRUE(globals::isOldPrinter);
  EXPECT_EQ(pc->connectedPrinterList[5].text("isPrimary"), "false");
  pc->addAllInfo_connectedPrinter(0, {{"deviceSN", "SN0"}, {"name", "Renamed"}});
  EXPECT_EQ(pc->connectedPrinterList[0].text("name"), "Renamed");
  // A lower bound only, so additional notifications do not fail the test.
  EXPECT_GE(notified, 7);
}

}  // namespace
