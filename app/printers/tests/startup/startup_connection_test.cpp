/*
 * Drives StartupConnection through its two jobs with a scripted link and a clock that moves when a
 * test advances it. The bootstrap reads the saved printer record, reconnects or drops it, opens
 * the gate for queued actions and starts the periodic USB search. The USB cycle compares the ports
 * present with the connected list, then probes, connects, merges or removes printers. Tests set
 * the link's answers first, run initState() or a single cycle, and read the result from the
 * controller's list, the holder, the globals, the recorded calls and the log.
 */
#include "printers/startup_connection.h"
#include "core/preferences.h"
#include "link/globals.h"
#include "link/printer.h"
#include "support/printers_fixture.h"
#include "testing/task_wait.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace {

// A USB printer has no address, and "nothing" fills the IP field instead. The port is the key by
// which the tests script the link's answers.
Printer usbPrinter(int port, const QString &uid, const QString &model = QStringLiteral("QV 300")) {
  Printer p;
  p.IP = QStringLiteral("nothing");
  p.name = QStringLiteral("USB printer %1").arg(port);
  p.driverName = QStringLiteral("ZANTOR QV 300");
  p.model = model;
  p.uid = uid;
  p.usbport = port;
  return p;
}

class StartupFixture : public PrintersFixture {
 protected:
  StartupFixture() {
    // The lambda reads present at each search, so a test plugs or unplugs a printer by changing
    // the list between two cycles.
    link->usbPresent = [this] { return present; };
    page = std::make_unique<StartupConnection>(gate);
  }
  ~StartupFixture() override { page.reset(); }

  // Runs one search directly, without initState() or its timer, so a test decides exactly how many
  // cycles happen and at what time.
  void cycle() { finish(page->_SearchAndConnectUSBPrinter()); }

  QList<Printer> present;
  BootstrapGate gate;
  std::unique_ptr<StartupConnection> page;
};

using StartupBootstrap = StartupFixture;

TEST_F(StartupBootstrap, WithoutSavedPrinterTheFirstUsbCycleRunsThreeSecondsLater) {
  // The scripted link answers at once, so the whole bootstrap has run by the time initState()
  // returns.
  page->initState();
  EXPECT_EQ(link->calls, QStringList({"initDll"}));
  EXPECT_TRUE(hooks.calls.contains("preventClose:1"));
  EXPECT_TRUE(gate.isReady());
  // One millisecond short of the delay nothing has searched. The next step reaches 3000 ms and
  // gives the first search, and another 3000 ms gives the second.
  clock().advance(2999);
  EXPECT_EQ(link->count("search"), 0);
  clock().advance(1);
  EXPECT_EQ(link->count("search"), 1);
  clock().advance(3000);
  EXPECT_EQ(link->count("search"), 2);
}

TEST_F(StartupBootstrap, SavedNetworkPrinterIsReconnectedAndShown) {
  globals::saveConnectPrinterInfo(entry("Desk", "SN1", 1, "192.168.7.9").json());
  // Plays the printer's answer to the handshake. Its serial number is in lower case while the
  // stored one is "SN1", which shows below whose value wins.
  link->onConnect = [] {
    globals::label.name = QStringLiteral("Desk");
    globals::label.model = QStringLiteral("ZANTOR QV 300");
    globals::allInfo = {{"deviceSN", "sn1"}, {"appQvVersion", "1.7.3.5"}};
  };
  page->initState();
  // The reconnect comes before initDll, which is the last call of the bootstrap.
  EXPECT_EQ(link->calls.first(), "connect:1:192.168.7.9:1");
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_TRUE(globals::isConnected);
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  const PrinterEntry connected = pc->connectedPrinterList[0];
  EXPECT_EQ(connected.text("message"), "IP : 192.168.7.9");
  // The reported "ZANTOR QV 300" becomes the driver name, while the list shows the series as the
  // model.
  EXPECT_EQ(connected.text("model"), "QV Series");
  EXPECT_EQ(connected.text("driverName"), "ZANTOR QV 300");
  EXPECT_EQ(connected.text("uid"), "sn1");
  EXPECT_EQ(connected.text("appQvVersion"), "1.7.3.5");
  EXPECT_EQ(connected.text("isPrimary"), "true");
  EXPECT_TRUE(holder->currentConnectedPrinter().sameAs(connected));
  EXPECT_EQ(holder->currentMsg(), "Host : 192.168.7.9");
  EXPECT_EQ(hooks.calls.mid(0, 3), QStringList({"retrieve", "menu:0", "sigdb"}));
  // The record is written back after the connect, so the next start begins with the printer's own
  // uid, "sn1", and not the stored "SN1".
  const auto saved = globals::readConnectPrinterInfo();
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)["uid"], "sn1");
  EXPECT_EQ(link->calls.last(), "initDll");
}

TEST_F(StartupBootstrap, FailedReconnectShowsNothingAndStillSearches) {
  globals::saveConnectPrinterInfo(entry("Desk", "SN1", 1, "192.168.7.9").json());
  link->connectResult = false;
  page->initState();
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(globals::isConnecting);
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  // Nobody asked for this reconnect, so its failure raises no toast.
  EXPECT_TRUE(hooks.calls.filter("toast").isEmpty());
  clock().advance(3000);
  EXPECT_EQ(link->count("search"), 1);
}

class BrokenSavedPrinter : public StartupFixture, public ::testing::WithParamInterface<const char *> {};

TEST_P(BrokenSavedPrinter, IsDroppedAndTheUsbSearchStartsAnyway) {
  // The record is kept as text that holds JSON, so the text itself may be unparsable or may hold
  // the wrong kind of value.
  store.setString(QStringLiteral("connect_printer_info"), QString::fromUtf8(GetParam()));
  page->initState();
  EXPECT_FALSE(store.contains(QStringLiteral("connect_printer_info")));
  EXPECT_TRUE(log.has("INFO", "[startup] stored connect_printer_info is not a printer record; dropped"));
  // The bad record is recognised by a check and dropped. It must not get as far as the handler for
  // a failed connection.
  EXPECT_FALSE(log.contains(QStringLiteral("Saved printer startup connection failed")));
  // The colon keeps "connectUsb:" calls out of this count.
  EXPECT_EQ(link->count("connect:"), 0);
  clock().advance(3000);
  EXPECT_EQ(link->count("search"), 1);
}

// Among the values are text that does not parse, an array, an object whose IP is a number and an
// object without an IP.
INSTANTIATE_TEST_SUITE_P(Values, BrokenSavedPrinter,
                         ::testing::Values("{not json", "[1,2]", "{\"IP\": 5}", "{\"name\": \"x\"}", ""));

// A store that holds any JSON value under a key, as a hand-edited or older
// preferences file may.
class AnyValueStore : public core::MemoryPreferences {
 public:
  using core::MemoryPreferences::write;
};

class SavedPrinterOfAnotherType : public StartupFixture, public ::testing::WithParamInterface<const char *> {
 protected:
  // The base has already built the page, but the record is read in initState(), so changing the
  // store here is early enough.
  SavedPrinterOfAnotherType() { core::setPreferences(&raw); }
  // raw is destroyed right after this body, while the page lives on until the base destructor. The
  // preferences must point at store again before that.
  ~SavedPrinterOfAnotherType() override { core::setPreferences(&store); }
  AnyValueStore raw;
};

TEST_P(SavedPrinterOfAnotherType, IsDroppedAndTheUsbSearchStartsAnyway) {
  // Stores the parsed value itself, where the suite above stores a string.
  raw.write(QStringLiteral("connect_printer_info"), nlohmann::ordered_json::parse(GetParam()));
  page->initState();
  EXPECT_FALSE(raw.contains(QStringLiteral("connect_printer_info")));
  EXPECT_TRUE(log.has("INFO", "[startup] stored connect_printer_info is not a printer record; dropped"));
  EXPECT_FALSE(log.contains(QStringLiteral("Saved printer startup connection failed")));
  EXPECT_EQ(link->count("connect:"), 0);
  clock().advance(3000);
  EXPECT_EQ(link->count("search"), 1);
}

// The first value has the fields of a printer record and is dropped all the same, because it is
// stored as an object and not as text.
INSTANTIATE_TEST_SUITE_P(Values, SavedPrinterOfAnotherType,
                         ::testing::Values(R"({"IP": "192.168.7.9", "uid": "SN1"})", "[1,2]", "7", "true"));

TEST(StartupGate, RunsTheBootstrapOnceAndQueuedActionsAfterIt) {
  BootstrapGate gate;
  QStringList order;
  // Queued before start(), so it must wait: order is still empty after this call.
  auto first = gate.runAfterReady([&order]() -> QCoro::Task<> {
    order << "file";
    co_return;
  });
  EXPECT_TRUE(order.isEmpty());
  finish(gate.start([&order]() -> QCoro::Task<> {
               order << "bootstrap";
               throw std::runtime_error("no printer");
               // Never reached, but without a co_return the lambda would not be a coroutine.
               co_return;
             })
             .then([] {}, [&order](const std::exception &e) { order << QString::fromUtf8(e.what()); }));
  // A bootstrap that fails still releases the queued actions. They run first, and the exception
  // reaches the caller of start() after them.
  EXPECT_EQ(order, QStringList({"bootstrap", "file", "no printer"}));
  // Written as try and catch because EXPECT_THROW would check the type and not the message.
  try {
    finish(gate.start([]() -> QCoro::Task<> { co_return; }));
    FAIL() << "a second start must throw";
  } catch (const std::logic_error &e) {
    EXPECT_STREQ(e.what(), "Startup printer bootstrap has already started");
  }
}

TEST_F(StartupBootstrap, FileNamedAtStartOpensAfterTheBootstrap) {
  globals::startupFilePath = QStringLiteral("/tmp/a.znte");
  QStringList opened;
  page->openExternalZnteFiles = [&opened](QStringList paths) -> QCoro::Task<> {
    opened << paths;
    co_return;
  };
  // The path is known before the gate has started, so the file waits; start() with an empty
  // bootstrap is enough to release it.
  page->parseFileContentFromStart();
  EXPECT_TRUE(opened.isEmpty());
  finish(gate.start([]() -> QCoro::Task<> { co_return; }));
  EXPECT_EQ(opened, QStringList({"/tmp/a.znte"}));
}

// --- the USB cycle ------------------------------------------------------------

using UsbCycle = StartupFixture;

TEST_F(UsbCycle, TwoNewPrintersTheFirstBecomesCurrent) {
  present = {usbPrinter(3, "AA1"), usbPrinter(4, "BB2")};
  // Port 3 reports a customName, which replaces the name found by the search. Port 4 reports none
  // and keeps "USB printer 4".
  link->allInfoByPort.insert(3, {{"customName", "Line 1"}, {"deviceSN", "AA1"}});
  link->allInfoByPort.insert(4, {{"deviceSN", "BB2"}});
  globals::label_usb.name = QStringLiteral("Line 1");
  cycle();
  ASSERT_EQ(pc->connectedPrinterList.size(), 2);
  const PrinterEntry first = pc->connectedPrinterList[0];
  EXPECT_EQ(first.text("name"), "Line 1");
  EXPECT_EQ(first.text("isPrimary"), "true");
  EXPECT_EQ(pc->connectedPrinterList[1].text("name"), "USB printer 4");
  EXPECT_EQ(pc->connectedPrinterList[1].text("message"), "USB : 004");
  EXPECT_TRUE(holder->currentConnectedPrinter().sameAs(first));
  EXPECT_EQ(globals::currentUsbPort, 3);
  EXPECT_EQ(globals::connectType, 0);
  EXPECT_TRUE(globals::isConnected);
  EXPECT_EQ(globals::label.name, "Line 1");
  EXPECT_EQ(holder->currentMsg(), "USB : 003");
  EXPECT_TRUE(holder->isPolling());
  EXPECT_EQ(holder->pollUsbPort(), 3);
  // Each new printer costs one wait for an idle SDK and one connect, so two printers give two of
  // each.
  EXPECT_EQ(link->count("connectUsb:"), 2);
  EXPECT_EQ(link->count("idle:auto usb scan before connect"), 2);
  // The printer that was added twice has its message in the merged form.
  EXPECT_EQ(first.text("message"), "USB:003");
  EXPECT_EQ(pc->discoveredPrinters.size(), 2);
  EXPECT_FALSE(page->isUsbCycleRunning());

  // The next cycle only merges the known printers.
  link->calls.clear();
  cycle();
  // No probe, idle wait or connect is repeated for a printer that is already listed.
  EXPECT_EQ(link->calls, QStringList({"search"}));
}

// The program ends (its home page and this object with it) while a USB connect waits
// for the printer: the answer that comes afterwards finds nobody to act for, and the
// cycle adds no printer, reads nothing more and marks no port.
TEST_F(UsbCycle, APageClosedWhileAUsbConnectWaitsActsOnNothingWhenTheAnswerComes) {
  present = {usbPrinter(3, "AA1")};
  link->holdUsbConnect = true;
  RunningTask<void> cycling(page->_SearchAndConnectUSBPrinter());
  // Makes sure the cycle is really suspended inside the connect before the page is destroyed under
  // it.
  ASSERT_EQ(link->count("connectUsb:"), 1);
  ASSERT_FALSE(cycling.done());
  page.reset();
  link->release();
  ASSERT_TRUE(cycling.done());
  cycling.take();
  EXPECT_EQ(link->count("allInfoUsb:"), 0);
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_FALSE(globals::isConnected);
}

TEST_F(UsbCycle, ProbeFailuresBackOffAndTransientErrorsDoNotCount) {
  present = {usbPrinter(3, "AA1")};
  // -1000 is handled as transient: it delays the port by 3 s but is not counted, so the first
  // counted failure below also waits 3 s and not 6.
  link->interruptStatus.insert(3, -1000);
  cycle();
  EXPECT_TRUE(log.has("INFO", "[USB探测退避] USB Port: 3 瞬时状态错误（设备在场），3s 后重试"));
  link->interruptStatus.insert(3, -5);
  // The wait doubles from 3 s and is capped: 48 would become 96 and stays at 60.
  const QList<int> waits{3, 6, 12, 24, 48, 60, 60};
  for (int waitSeconds : waits) {
    // Only the first round has to sit out the transient delay. Later rounds start with the wait
    // already over, because the loop body advances the clock by the full time.
    clock().advance(waitSeconds == 3 ? 3000 : 0);
    const int probes = link->count("probe:");
    cycle();
    ASSERT_EQ(link->count("probe:"), probes + 1);
    EXPECT_TRUE(log.has(
        "INFO", QStringLiteral("[USB探测退避] USB Port: 3 状态探测失败，%1s 后重试").arg(waitSeconds)));
    // One millisecond before the end the cycle must skip the port without probing it.
    clock().advance(waitSeconds * 1000 - 1);
    cycle();
    EXPECT_EQ(link->count("probe:"), probes + 1) << "held back " << waitSeconds;
    EXPECT_TRUE(log.has("INFO", "[USB探测跳过] USB Port: 3 处于探测失败冷却中，剩余 1ms"));
    clock().advance(1);
  }
  // A good status clears the count: the next failure waits 3 s again.
  link->interruptStatus.insert(3, 8);
  cycle();
  EXPECT_EQ(link->count("connectUsb:"), 0);
  EXPECT_FALSE(page->usbProbeBackoff().remaining(QStringLiteral("3")));
  link->interruptStatus.insert(3, -5);
  // One second is less than the shortest wait, so this probe runs only because the good status
  // left no delay behind.
  clock().advance(1000);
  cycle();
  // One line comes from the first round of the loop and one from this failure. The transient
  // message has other wording and is not counted.
  EXPECT_EQ(log.text().count(QStringLiteral("[USB探测退避] USB Port: 3 状态探测失败，3s 后重试")), 2);
}

TEST_F(UsbCycle, FailedConnectCoolsDownThirtySecondsAndWarnsOncePerPlugIn) {
  present = {usbPrinter(3, "AA1")};
  link->usbConnectResult.insert(3, false);
  const QString toast = QStringLiteral(
      "toast:Failed to connect the USB printer. Check the cable or unplug and plug it back in.");
  cycle();
  EXPECT_EQ(hooks.calls.count(toast), 1);
  clock().advance(29999);
  cycle();
  EXPECT_EQ(link->count("connectUsb:"), 1);
  EXPECT_TRUE(log.has("INFO", "[USB连接跳过] USB Port: 3 处于失败冷却中，剩余 1ms"));
  // The cool-down ends at exactly 30000 ms. The second attempt fails as well, but the notice was
  // already given for this plug-in.
  clock().advance(1);
  cycle();
  EXPECT_EQ(link->count("connectUsb:"), 2);
  EXPECT_EQ(hooks.calls.count(toast), 1);

  // Unplugged and plugged in again: the notice is re-armed.
  present.clear();
  // A cycle has to see the port missing; replacing the list without running one would look like
  // the same plug-in.
  cycle();
  present = {usbPrinter(3, "AA1")};
  // Passes the full cool-down, so the test holds whether or not unplugging ends it early.
  clock().advance(30000);
  cycle();
  EXPECT_EQ(hooks.calls.count(toast), 2);
}

TEST_F(UsbCycle, ABusySdkPutsNoCoolDownOnThePort) {
  present = {usbPrinter(3, "AA1")};
  link->usbConnectResult.insert(3, false);
  // The connect is tried and fails while the SDK is busy with another connection. That says
  // nothing about this port, so no retry time is stored.
  link->sdkConnecting = true;
  cycle();
  EXPECT_TRUE(log.has("INFO", "[USB连接跳过] SDK忙，未进入失败冷却，USB Port: 3"));
  EXPECT_TRUE(page->usbConnectRetryAfter().isEmpty());
  // Now the wait for an idle SDK fails, and the connect is not even tried: the count stays at 1.
  link->idleResult = false;
  cycle();
  EXPECT_TRUE(log.has("INFO", "[USB连接跳过] SDK忙，USB Port: 3"));
  EXPECT_EQ(link->count("connectUsb:"), 1);
}

TEST_F(UsbCycle, LostPrinterInformationKeepsThePrinterOutUntilALaterCycle) {
  present = {usbPrinter(3, "AA1")};
  link->allInfoResult.insert(3, false);
  cycle();
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_TRUE(log.has(
      "ERROR", "[USB] getAllInfo 失败，本轮放弃入列（避免写入上一台机的残留信息），等待下一轮重试: 3"));
  link->allInfoResult.insert(3, true);
  // The clock has not moved, so a failed read of the information puts no cool-down on the port.
  cycle();
  EXPECT_EQ(pc->connectedPrinterList.size(), 1);
}

TEST_F(UsbCycle, AnOlderPrinterIsListedWithoutASession) {
  present = {usbPrinter(5, "OLD1", QStringLiteral("T3-600"))};
  // A printer that does not speak the framed protocol is listed from its search data alone, with
  // no connect and no status polling.
  link->framedPrinter.insert(5, false);
  cycle();
  EXPECT_EQ(link->count("connectUsb:"), 0);
  EXPECT_TRUE(log.has("INFO", "检查是否为QV打印机:T3-600--false"));
  EXPECT_TRUE(log.has("INFO", "发现旧款打印机，直接添加到已连接列表: USB printer 5 - T3-600"));
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_TRUE(pc->connectedPrinterList[0].isTrue("isOldPrinter"));
  EXPECT_TRUE(globals::isOldPrinter);
  EXPECT_TRUE(globals::isConnected);
  // The index follows from the model: T3-600 gives 2.
  EXPECT_EQ(globals::compatPrinterDpiIndex, 2);
  EXPECT_TRUE(hooks.calls.contains("menu:6"));
  EXPECT_FALSE(holder->isPolling());
}

TEST_F(UsbCycle, NoCycleWhileAUsbHandshakeRuns) {
  present = {usbPrinter(3, "AA1")};
  globals::isConnecting_usb = true;
  cycle();
  // Even the search is skipped, so the running handshake has the link to itself.
  EXPECT_TRUE(link->calls.isEmpty());
}

TEST_F(UsbCycle, UnpluggingTheCurrentPrinterMakesTheNextOneCurrent) {
  present = {usbPrinter(3, "AA1"), usbPrinter(4, "BB2")};
  cycle();
  ASSERT_EQ(pc->connectedPrinterList.size(), 2);
  present = {usbPrinter(4, "BB2")};
  cycle();
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_EQ(pc->connectedPrinterList[0].text("uid"), "BB2");
  // The remaining printer moves from index 1 to 0, so the main index has to follow the removal.
  EXPECT_EQ(pc->getMainPrinterIndex(), 0);
  EXPECT_EQ(globals::currentUsbPort, 4);
  EXPECT_EQ(holder->currentConnectedPrinter().text("uid"), "BB2");

  present.clear();
  cycle();
  EXPECT_TRUE(pc->connectedPrinterList.isEmpty());
  EXPECT_FALSE(globals::isConnected);
  EXPECT_FALSE(globals::isOldPrinter);
  EXPECT_EQ(holder->currentMsg(), "Not Connected");
}

TEST_F(UsbCycle, APrinterOnBothLinksKeepsItsNetworkPart) {
  pc->addConnectedPrinterList(entry("Desk", "AA1", 1, "10.0.0.2"));
  // The uid differs from the listed one in case only. Both must count as the same machine, or the
  // list would hold it twice.
  present = {usbPrinter(3, "aa1")};
  cycle();
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  EXPECT_EQ(pc->connectedPrinterList[0].text("message"), "IP:10.0.0.2 & USB:003");
  present.clear();
  cycle();
  ASSERT_EQ(pc->connectedPrinterList.size(), 1);
  // Unplugging removes the USB half and keeps the entry, in the merged form without spaces around
  // the colon.
  EXPECT_EQ(pc->connectedPrinterList[0].text("message"), "IP:10.0.0.2");
}

TEST_F(UsbCycle, DisposeClosesTheUsbPortAndStopsTheSearch) {
  page->initState();
  ASSERT_TRUE(page->isSearching());
  // Type 0 marks the current link as USB, which makes dispose() close the USB port.
  globals::connectType = 0;
  page->dispose();
  EXPECT_FALSE(page->isSearching());
  EXPECT_TRUE(link->calls.contains("closeUsbPort"));
  // Two search intervals pass, so a timer that was still running would show up as calls.
  clock().advance(6000);
  EXPECT_EQ(link->count("search"), 0);
}

// The page disposes from its destructor: a port that cannot be closed is logged.
TEST_F(UsbCycle, DisposeLogsALinkThatCannotBeClosedAndStillStopsTheSearch) {
  page->initState();
  globals::connectType = 0;
  link->closeUsbPortThrows = true;
  // An exception that leaves a destructor ends the program, so dispose() has to keep the failure
  // to itself and finish its other steps.
  EXPECT_NO_THROW(page->dispose());
  EXPECT_FALSE(page->isSearching());
  EXPECT_TRUE(log.contains("StartupConnection.dispose: closing the printer link failed"));
}

}  // namespace
