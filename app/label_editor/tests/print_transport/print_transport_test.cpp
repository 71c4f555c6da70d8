// Print transport and printer profile: the resolution, the print port, and sends to
// the printer simulator's raw print port over loopback (retries, refusal, cancel,
// stall) and to its USB device.
#include "support/print_support.h"
#include "support/usb_print_printer.h"

#include "core/service_locator.h"
#include "label_editor/services/globals_printer_profile.h"
#include "label_editor/services/print_transport_service.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "printer_sim/printer_simulator.h"
#include "printers/printers_controller.h"
#include "testing/event_pump.h"
#include "testing/log_capture.h"
#include "testing/printer_globals_reset.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/usb_send_data.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using testing_support::processEventsUntil;

// The profile reads process-wide globals and the service locator, so both ends of a test reset
// them; otherwise one test's port or resolution would decide the next one's.
class PrinterProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::resetPrinterGlobals(); }
  // The compatibility switch and its index go back by hand to off and 1, since ResolutionIndex
  // leaves them at its last row: on, with index -1.
  void TearDown() override {
    core::ServiceLocator::instance().clear();
    testing_support::resetPrinterGlobals();
    globals::compatibilityMode = false;
    globals::compatPrinterDpiIndex = 1;
  }
  // Takes the entry by value because it adds isPrimary, as the text "true" and not a boolean. The
  // controller put under "pc" holds this one printer and stays until the locator is cleared.
  void connected(nlohmann::ordered_json entry) {
    auto &printers = core::ServiceLocator::instance().put<PrintersController>(
        std::make_unique<PrintersController>(), QStringLiteral("pc"));
    entry["isPrimary"] = "true";
    printers.connectedPrinterList = {PrinterEntry(entry)};
  }
};

// The expected order: a usable port of the connected printer's entry, then the integer port of the
// settings, then 9100. An old printer whose entry names no port gets 9100 even with 9101 in the
// settings, yet its entry's own "9200" still wins. The entry port may be text, the settings port
// may not.
TEST_F(PrinterProfileTest, PrintPortRules) {
  const struct {
    const char *what;
    bool oldPrinter;
    nlohmann::ordered_json settingsPort;
    // Two kinds of absence: nullopt means no printer is connected at all, a null value means a
    // connected printer whose entry lacks networkPort.
    std::optional<nlohmann::ordered_json> entryPort;
    int port;
  } cases[] = {
      {"old printer, entry without a port", true, 9101, nlohmann::ordered_json(), 9100},
      {"settings port", false, 9101, std::nullopt, 9101},
      {"entry text wins", true, 9101, "9200", 9200},
      {"entry 0 skipped", false, 9101, 0, 9101},
      {"entry beyond 65535 skipped", false, 9101, 70000, 9101},
      {"settings text is not an int", false, "9101", std::nullopt, 9100},
      {"no settings port", false, nullptr, std::nullopt, 9100},
  };
  for (const auto &c : cases) {
    // Needed in each round: without it the printer put there by an earlier row would still answer
    // for the rows that connect none.
    core::ServiceLocator::instance().clear();
    globals::isOldPrinter = c.oldPrinter;
    globals::allProperty = nlohmann::ordered_json::object();
    // A null row leaves the key out altogether, which is a different input from a key holding
    // null.
    if (!c.settingsPort.is_null())
      globals::allProperty["networkPort"] = c.settingsPort;
    if (c.entryPort) {
      nlohmann::ordered_json entry = {{"ip", "127.0.0.1"}};
      if (!c.entryPort->is_null())
        entry["networkPort"] = *c.entryPort;
      connected(entry);
    }
    EXPECT_EQ(GlobalsPrinterProfile::_resolvePrintPort(), c.port) << c.what;
  }
}

// Outside compatibility mode tphDpi decides, as text or as an integer, and a missing or unknown
// value gives 1: "3" becomes 1, not the nearest index 2. In compatibility mode tphDpi is ignored
// and the index is clamped to 0..2 instead, so 5 gives 2 and -1 gives 0.
TEST_F(PrinterProfileTest, ResolutionIndex) {
  const struct {
    const char *what;
    nlohmann::ordered_json tphDpi;  // null: key missing
    bool compat;
    int compatIndex;
    int index;
  } cases[] = {{"text 2", "2", false, 1, 2}, {"text 3", "3", false, 1, 1},  {"missing", nullptr, false, 1, 1},
               {"int 0", 0, false, 1, 0},    {"compat 5", "0", true, 5, 2}, {"compat -1", "2", true, -1, 0}};
  for (const auto &c : cases) {
    globals::printerSeries = nlohmann::ordered_json::object();
    if (!c.tphDpi.is_null())
      globals::printerSeries["tphDpi"] = c.tphDpi;
    globals::compatibilityMode = c.compat;
    globals::compatPrinterDpiIndex = c.compatIndex;
    // Built anew after the globals of the row are set, so no value read for an earlier row can
    // linger in it.
    GlobalsPrinterProfile profile;
    EXPECT_EQ(profile.dpiIndex(), c.index) << c.what;
    // Checks that dpi() agrees with the shared index table, without pinning the resolutions
    // themselves.
    EXPECT_EQ(profile.dpi(), PrinterProfile::dpiForIndex(c.index)) << c.what;
  }
}

// A simulated printer on a loopback address of its own, its print port 9101, the
// test clock in charge of every wait of the transport.
class PrintTransportTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body but not TearDown. The simulator is therefore created
  // before the first check, so that TearDown has an object to stop.
  void SetUp() override {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    // Must equal target.printPort below: the persona tells the simulator where to listen, the
    // target tells the transport where to connect.
    options.persona.allProperty["networkPort"] = 9101;
    sim = std::make_unique<printer_sim::PrinterSimulator>(options);
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    sim->state().setRawEcho(false);
    // 1 selects the network path, which uses ip and printPort. The USB test at the end uses 0 with
    // usbPort, and 2 is refused.
    target.connectType = 1;
    target.ip = options.address.toString();
    target.printPort = 9101;
  }
  void TearDown() override {
    testing_support::processEventsFor(5);
    sim->stop();
  }
  // Counts every occurrence since the fixture was built, so the expected numbers in a test grow
  // from step to step and never start over.
  int logged(const QString &text) const { return int(log.text().count(text)); }
  // Syncs the simulator while it waits and gives up after the limit with false, so callers wrap it
  // in ASSERT_TRUE. It does not move the test clock: a wait inside the transport ends only when
  // the test advances it.
  bool pumpUntil(const std::function<bool()> &done) {
    return processEventsUntil(done, 20000, QEventLoop::AllEvents, [this] { sim->sync(); });
  }

  LogCapture log;
  // Refers into log, so log has to be declared, and thereby constructed, before it.
  core::ManualClock &clock = log.clock();
  std::unique_ptr<printer_sim::PrinterSimulator> sim;
  PrintTransportService transport;
  PrintTarget target;
};

TEST_F(PrintTransportTest, SendsOneJobToThePrintPort) {
  const QByteArray bytes = "N\r\nX0,0,3,112,112\r\nW1,1\r\n";
  RunningTask<bool> sending(transport.send(bytes, target));
  // The end of the send and the simulator's record of the job are separate events, hence a second
  // wait below before the job is compared.
  ASSERT_TRUE(pumpUntil([&] { return sending.done(); }));
  EXPECT_TRUE(sending.take());
  ASSERT_TRUE(
      pumpUntil([&] { return !sim->state().rawJobs().empty() && sim->state().rawJobs()[0] == bytes; }));
  EXPECT_EQ(sim->state().rawJobs().size(), 1u);
}

// Three attempts with waits of 300 and 800 ms between them. Stopping 1 ms short of each wait and
// then adding that millisecond pins the delays exactly: the second attempt comes at 300, the third
// at 1100.
TEST_F(PrintTransportTest, RefusedThreeTimesOnTheRetryDelays) {
  ASSERT_TRUE(sim->setRawPortOpen(false));
  RunningTask<bool> sending(transport.send("N\r\n", target));
  const QString retry = QStringLiteral("print connect retry after: ");
  ASSERT_TRUE(pumpUntil([&] { return logged(retry) == 1; }));
  clock.advance(299);
  // Lets a retry that came due too early run and write its line; without this the count below
  // would hold trivially.
  testing_support::processEventsFor(5);
  EXPECT_EQ(logged(retry), 1);
  clock.advance(1);
  ASSERT_TRUE(pumpUntil([&] { return logged(retry) == 2; }));
  clock.advance(799);
  testing_support::processEventsFor(5);
  EXPECT_EQ(logged(retry), 2);
  EXPECT_FALSE(sending.done());
  clock.advance(1);
  // The third refusal ends the job with no further clock advance, so no wait follows it.
  ASSERT_TRUE(pumpUntil([&] { return sending.done(); }));
  EXPECT_FALSE(sending.take());
  // The retry line is written for the last refusal too, although no attempt follows, while the two
  // failure lines come once per job and not once per attempt.
  EXPECT_EQ(logged(retry), 3);
  EXPECT_EQ(logged(QStringLiteral("send data by eth failed: ")), 1);
  EXPECT_EQ(logged(QStringLiteral("send print label data to eth failed")), 1);
}

// The first two refusals must leave no trace in the result: the job arrives once and no failure is
// logged.
TEST_F(PrintTransportTest, PrinterThatOpensAfterTheSecondRefusalGetsTheJob) {
  ASSERT_TRUE(sim->setRawPortOpen(false));
  RunningTask<bool> sending(transport.send("N\r\nW1,1\r\n", target));
  const QString retry = QStringLiteral("print connect retry after: ");
  ASSERT_TRUE(pumpUntil([&] { return logged(retry) == 1; }));
  clock.advance(300);
  ASSERT_TRUE(pumpUntil([&] { return logged(retry) == 2; }));
  // Opened while the transport still waits out its 800 ms, so the third and last attempt is the
  // one that finds the port open.
  ASSERT_TRUE(sim->setRawPortOpen(true));
  clock.advance(800);
  ASSERT_TRUE(pumpUntil([&] { return sending.done(); }));
  EXPECT_TRUE(sending.take());
  // 9 is the whole job: 3 bytes for "N\r\n" and 6 for "W1,1\r\n".
  ASSERT_TRUE(
      pumpUntil([&] { return !sim->state().rawJobs().empty() && sim->state().rawJobs()[0].size() == 9; }));
  EXPECT_EQ(sim->state().rawJobs().size(), 1u);
  EXPECT_EQ(logged(QStringLiteral("send data by eth failed: ")), 0);
}

TEST_F(PrintTransportTest, CancelBeforeTheFirstAttemptDialsNothing) {
  // A cancel made before send() still applies to that send, so the flag is not cleared by starting
  // a job; only the reset() further down lifts it here.
  transport.abort();
  EXPECT_FALSE(finish(transport.send("N\r\n", target)));
  testing_support::processEventsFor(5);
  sim->sync();
  EXPECT_TRUE(sim->state().rawJobs().empty());
  // No retry line means the cancel was noticed before a connection was tried, not after a refused
  // one.
  EXPECT_EQ(logged(QStringLiteral("print connect retry after: ")), 0);
  EXPECT_TRUE(log.contains(QStringLiteral("send data by eth failed: print cancelled")));
  // reset() lets the next job through.
  transport.reset();
  RunningTask<bool> again(transport.send("N\r\n", target));
  ASSERT_TRUE(pumpUntil([&] { return again.done(); }));
  EXPECT_TRUE(again.take());
}

TEST_F(PrintTransportTest, PrinterThatStopsReadingHitsTheFlushLimit) {
  // Set before the send, so the printer takes 4096 bytes of this job and then reads no more.
  sim->faults().update([](printer_sim::Faults &f) { f.rawStallAfterBytes = 4096; });
  sim->sync();
  // 64 MiB is far more than the socket buffers on both sides take in, so bytes remain unsent and
  // the flush cannot finish by itself.
  const QByteArray big(64 * 1024 * 1024, 'x');
  RunningTask<bool> sending(transport.send(big, target));
  ASSERT_TRUE(pumpUntil([&] {
    const auto jobs = sim->state().rawJobs();
    return !jobs.empty() && jobs[0].size() == 4096;
  }));
  // Gives the transport time to begin its flush wait before the clock moves. A wait begun after
  // the advance would end later than the 29999 + 1 ms checked here.
  testing_support::processEventsFor(20);
  clock.advance(29999);
  testing_support::processEventsFor(5);
  EXPECT_FALSE(sending.done());
  clock.advance(1);
  ASSERT_TRUE(pumpUntil([&] { return sending.done(); }));
  EXPECT_FALSE(sending.take());
  EXPECT_TRUE(log.contains(QStringLiteral("send data by eth failed: flush timed out after 30000 ms")));
}

// The first 1000 bytes come without any clock advance, then 1000 more per 100 ms. The 4500 bytes
// thus arrive as 1000, 2000, 3000, 4000 and 4500, the fifth share being the short one.
TEST_F(PrintTransportTest, SlowPrinterTakesOneShareOfTheJobPerTenthOfASecond) {
  sim->faults().update([](printer_sim::Faults &f) { f.rawSlowReaderBytes = 1000; });
  sim->sync();
  QByteArray bytes;
  // The letters repeat every 26 bytes, which does not divide 1000: the second share starts with
  // 'M' (1000 % 26 = 12), not 'A'. A share lost, doubled or swapped therefore shows in the final
  // comparison.
  for (int i = 0; i < 4500; ++i)
    bytes.append(char('A' + i % 26));
  RunningTask<bool> sending(transport.send(bytes, target));
  // Empty until the simulator has a job, so the waits can ask for its size from the start.
  const auto recorded = [this] {
    const auto jobs = sim->state().rawJobs();
    return jobs.empty() ? QByteArray() : jobs[0];
  };
  ASSERT_TRUE(processEventsUntil([&] { return recorded().size() == 1000; }, 20000));
  testing_support::processEventsFor(20);
  EXPECT_EQ(recorded().size(), 1000);  // no more before the printer's next period
  for (int share = 2; share <= 5; ++share) {
    clock.advance(100);
    // Caps the last step: 5 * 1000 would be 5000, but the job ends at 4500.
    const qsizetype expected = std::min<qsizetype>(1000 * share, bytes.size());
    ASSERT_TRUE(processEventsUntil([&] { return recorded().size() == expected; }, 20000)) << share;
    // A further round of events with the clock still, to show that the printer stops at its share
    // and does not merely pass through it.
    testing_support::processEventsFor(5);
    EXPECT_EQ(recorded().size(), expected) << share;
  }
  EXPECT_EQ(recorded(), bytes);
  ASSERT_TRUE(pumpUntil([&] { return sending.done(); }));
  EXPECT_TRUE(sending.take());
}

// The clock is never advanced here, so the send can end only through abort() and not through the
// flush limit. Waiting for 4096 recorded bytes first makes sure the cancel hits an open connection
// with data under way.
TEST_F(PrintTransportTest, CancelWhileWritingCutsTheConnection) {
  sim->faults().update([](printer_sim::Faults &f) { f.rawStallAfterBytes = 4096; });
  sim->sync();
  RunningTask<bool> sending(transport.send(QByteArray(64 * 1024 * 1024, 'x'), target));
  ASSERT_TRUE(pumpUntil([&] {
    const auto jobs = sim->state().rawJobs();
    return !jobs.empty() && jobs[0].size() == 4096;
  }));
  transport.abort();
  ASSERT_TRUE(pumpUntil([&] { return sending.done(); }));
  EXPECT_FALSE(sending.take());
}

// A printer's listening socket on port 9102 of the address, made by hand: what it
// accepts and reads is the test's to say. With a receive window when one is given;
// -1 when the system refuses.
int listenOn9102(const QHostAddress &address, int flags, int window = 0) {
  // The flags are joined to the socket type, so SOCK_NONBLOCK takes effect from creation. The
  // descriptor returned belongs to the caller, who must close it.
  const int listener = ::socket(AF_INET, SOCK_STREAM | flags, 0);
  if (listener < 0)
    return -1;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(9102);
  at.sin_addr.s_addr = htonl(address.toIPv4Address());
  // The receive buffer has to be set before listen(): accepted connections inherit it and the
  // window is agreed during the handshake. The chain stops at the first step that fails, and the
  // descriptor is closed before -1 is returned.
  if ((window > 0 && ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &window, sizeof window) != 0) ||
      ::bind(listener, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || ::listen(listener, 4) != 0) {
    ::close(listener);
    return -1;
  }
  return listener;
}

// A printer that holds part of a label in its small receive window and goes away: every
// byte was with the system, yet the label does not count as sent, since the printer
// never acknowledged the rest.
TEST_F(PrintTransportTest, ALabelCountsOnlyOnceThePrinterAcknowledgedEveryByte) {
  const QHostAddress address = printer_sim::pickLoopbackAddress();
  // A window of a few kilobytes, and a printer that never accepts nor reads.
  const int listener = listenOn9102(address, 0, 1024);
  ASSERT_GE(listener, 0);
  // Copies the fixture's target for its connect type; the simulator on port 9101 plays no part in
  // this test.
  PrintTarget holding = target;
  holding.ip = address.toString();
  holding.printPort = 9102;
  // The system completes the handshake for a listening socket by itself, so the transport connects
  // and writes although nobody accepts. 12 KiB exceeds the receive window but is little enough for
  // the sender's own buffer.
  RunningTask<bool> sending(transport.send(QByteArray(12 * 1024, 'x'), holding));
  // Some seconds of the test clock, well inside the flush time, with the printer still.
  for (int step = 0; step < 100 && !sending.done(); ++step) {
    // 100 steps of 50 ms make 5 s, well short of the 30 s flush limit. Events run between the
    // small steps so that the transport's timed checks get their turn.
    clock.advance(50);
    testing_support::processEventsFor(2);
  }
  ASSERT_FALSE(sending.done()) << "counted while the printer held part of it";
  // The transport's waits follow the test clock, so it must keep moving while the test waits for
  // the reset link to be noticed.
  const auto tick = [this] { clock.advance(1); };
  ::close(listener);  // the printer goes away
  ASSERT_TRUE(processEventsUntil([&] { return sending.done(); }, 20000, QEventLoop::AllEvents, tick));
  EXPECT_FALSE(sending.take());
}

// A label whose every byte the printer's system acknowledged counts only once the
// printer read it: it then closes its side. A printer that goes away first (here before
// it even took the connection) resets the link and the label does not count; one that
// reads it all and keeps its side open counts after the close time.
TEST_F(PrintTransportTest, ALabelCountsOnlyOnceThePrinterReadItAsFarAsTheLinkCanTell) {
  enum class Printer { readsAndCloses, goesAwayUnread, readsAndStaysOpen };
  const struct {
    const char *what;
    Printer printer;
    bool counted;
  } cases[] = {
      {"reads it and closes", Printer::readsAndCloses, true},
      {"goes away before reading it", Printer::goesAwayUnread, false},
      {"reads it and keeps the link open", Printer::readsAndStaysOpen, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QHostAddress address = printer_sim::pickLoopbackAddress();
    // Printer and transport share this thread. A blocking accept or read would stop the event
    // loop, and with it the sender the printer is waiting for.
    const int listener = listenOn9102(address, SOCK_NONBLOCK);
    ASSERT_GE(listener, 0);
    PrintTarget printer = target;
    printer.ip = address.toString();
    printer.printPort = 9102;
    // Small enough to fit whole into an ordinary receive buffer, so it is acknowledged without
    // being read, unlike the 12 KiB above.
    const QByteArray label(2000, 'x');
    RunningTask<bool> sending(transport.send(label, printer));
    // The label is all in the printer's system, acknowledged, before it is read.
    int accepted = -1;
    QByteArray read;
    // One turn of the printer: 5 ms of clock, then accept if needed and read whatever has arrived.
    // The printer that goes away only moves the clock, as its listener is closed by the time this
    // runs for it.
    const auto printerSide = [&] {
      clock.advance(5);
      if (c.printer == Printer::goesAwayUnread)
        return;
      if (accepted < 0)
        accepted = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
      char buffer[4096];
      ssize_t got = 0;
      // On an accepted connection recv gives -1 when nothing is waiting and 0 once the sender has
      // ended its side. The printer that closes does so in answer to that end, after it has read
      // everything.
      while (accepted >= 0 && (got = ::recv(accepted, buffer, sizeof buffer, 0)) > 0)
        read.append(buffer, int(got));
      if (got == 0 && c.printer == Printer::readsAndCloses) {
        ::close(accepted);
        accepted = -2;
      }
    };
    // At most 40 * 5 = 200 ms of the test clock. A printer that keeps the link open may need
    // longer, and the wait after the loop goes on in the same steps.
    for (int step = 0; step < 40 && !sending.done(); ++step) {
      testing_support::processEventsFor(2);
      if (c.printer != Printer::goesAwayUnread)
        printerSide();
      else
        clock.advance(5);
    }
    if (c.printer == Printer::goesAwayUnread) {
      ASSERT_FALSE(sending.done()) << "counted while the printer had not read it";
      ::close(listener);  // the printer goes away; its system resets what it never took
    }
    ASSERT_TRUE(
        processEventsUntil([&] { return sending.done(); }, 20000, QEventLoop::AllEvents, printerSide));
    EXPECT_EQ(sending.take(), c.counted);
    // Here the listener is still open and is closed now; for the printer that went away this was
    // done above, so it is closed once on either path.
    if (c.printer != Printer::goesAwayUnread) {
      EXPECT_EQ(read.size(), label.size());
      ::close(listener);
    }
    if (accepted >= 0)
      ::close(accepted);
  }
}

// An unknown type yields false and a single log line, not an exception, so callers need only look
// at the result.
TEST_F(PrintTransportTest, OtherConnectTypesAreNotSent) {
  target.connectType = 2;
  EXPECT_FALSE(finish(transport.send("N\r\n", target)));
  EXPECT_EQ(logged(QStringLiteral("send data failed: unknown connectType")), 1);
}

// Stands outside the fixture because no network printer is involved: the bytes go from the
// transport through the injected function and the worker to the simulated USB device.
TEST(PrintTransportUsb, TheSimulatorsUsbDeviceRecordsTheJob) {
  LogCapture log;
  UsbPrintPrinter usb;
  ASSERT_TRUE(usb.ready()) << usb.error.toStdString();
  printer_sim::PrinterSimulator &sim = *usb.sim;
  UsbIsolateWorker worker;
  PrintTransportService transport;
  // The function holds the worker by reference, so the worker is declared before the transport and
  // outlives it.
  transport.setUsbSend(
      [&worker](QByteArray data, int port) { return worker.sendData(std::move(data), port); });
  const QByteArray bytes = "N\r\nI8,U,001\r\nW1,1\r\n";
  PrintTarget target;
  target.connectType = 0;
  target.usbPort = 1;
  RunningTask<bool> sending(transport.send(bytes, target));
  ASSERT_TRUE(processEventsUntil([&] { return sending.done(); }, 20000, QEventLoop::AllEvents));
  EXPECT_TRUE(sending.take());
  // The recording may lag behind the finished send, so it is waited for; contains() allows other
  // bytes around the job.
  ASSERT_TRUE(processEventsUntil([&] { return sim.state().rawRecording().contains(bytes); }, 20000,
                                 QEventLoop::AllEvents, [&] { sim.sync(); }));
}

}  // namespace
