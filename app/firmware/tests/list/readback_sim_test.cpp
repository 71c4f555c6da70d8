// The version check against simulated printers on loopback addresses of their own:
// the identity read back over TCP 9001 and USB, the plan it gives, its failures,
// and a whole refresh of the firmware window's list.
#include "list_fixture.h"

#include "testing/event_pump.h"

#include "command/discovery.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "testing/loopback_discovery.h"
#include "transport/qvmessage_library_calls.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>

namespace {

using Json = nlohmann::ordered_json;

// Network tests usually go through startPrinter and readBack: start a simulator, add its row, read
// the identity and look at the settled row. Each of them needs makeController() first, since the
// row is then taken from index 0 of a fresh list.
class FirmwareReadback : public FirmwareListFixture {
 protected:
  void TearDown() override {
    // The printers close before the base fixture is taken down, and the short event run handles
    // what their closing leaves in the queue.
    printers.clear();
    testing_support::processEventsFor(5);
    FirmwareListFixture::TearDown();
  }
  // Without a folder the printer is reachable over the network only; with one it also shows up on
  // the simulated USB bus that uses this folder. The returned reference stays valid as more
  // printers are added, because the vector holds pointers.
  printer_sim::PrinterSimulator &startPrinter(const QString &uid, const QString &usbFolder = {}) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.uid = uid;
    options.persona.name = QStringLiteral("QV420-") + uid;
    // The uid doubles as the USB serial, so a row found over USB and one found over the network
    // can be recognised as the same printer.
    options.persona.usb.serial = uid;
    options.usbFolder = usbFolder;
    printers.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    EXPECT_TRUE(printers.back()->start(&error)) << error.toStdString();
    return *printers.back();
  }
  // One network row of the printer, read back; the row when it settled.
  PrinterRowRef readBack(printer_sim::PrinterSimulator &sim, qint64 advanceMs = 0) {
    UpgradeFWController &c = *controller;
    // The read-back writes its result into an existing row, so the row has to be in the list
    // before the read starts.
    c.addPrinterToList({firmwareTestPrinter(sim.state().persona().uid, sim.address().toString())});
    RunningTask<void> read(c.getFirmwareVersion(sim.address().toString(), 0));
    // For a printer that will not answer. The clock moves only after the identity request has
    // arrived, so the timeout that runs out is that of the reply and not of the connection. The
    // wait's result is not checked here, as a read that never ends fails the check below.
    if (advanceMs > 0) {
      testing_support::processEventsUntil(
          [&] { return sim.state().commands().contains(QStringLiteral("#OM>UF")); }, 10000,
          QEventLoop::AllEvents, [&] { sim.sync(); });
      advance(advanceMs);
    }
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return read.done(); }, 10000));
    read.take();
    // value(0) gives a null row for an empty list, where indexing would be out of range; callers
    // can test the row before using it.
    return c.printersList.value(0);
  }
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> printers;
};

// The simulated printer reports Bsp 1.2.3 and the folder holds 9.9, so exactly one component is
// behind and the plan has one item.
TEST_F(FirmwareReadback, NewerLocalPackagePlansAnItem) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  makeController();
  const PrinterRowRef row = readBack(startPrinter(QStringLiteral("QV-A")));
  ASSERT_TRUE(row);
  // Status 0 means the check succeeded. The other outcomes tested here are -1 for a failed read
  // and -2 for no local package.
  EXPECT_EQ(row->upgradeStatus, 0);
  EXPECT_EQ(row->upgradeInfo, QStringLiteral("Bsp 1.2.3→9.9"));
  ASSERT_TRUE(row->upgradePlan);
  EXPECT_EQ(row->upgradePlan->items.size(), 1);
  EXPECT_EQ(controller->updatablePrinters.size(), 1);
}

// The folder stays empty, so even a printer that answers properly has nothing to compare with and
// is sorted into noPackagePrinters.
TEST_F(FirmwareReadback, NoLocalPackageAtAll) {
  makeController();
  const PrinterRowRef row = readBack(startPrinter(QStringLiteral("QV-A")));
  EXPECT_EQ(row->upgradeStatus, -2);
  EXPECT_EQ(controller->noPackagePrinters.size(), 1);
}

// Two failures that end differently: a withheld reply needs the clock moved 10 s to run into the
// timeout, while a connection closed after 30 bytes ends the read by itself, so its advance is 0.
TEST_F(FirmwareReadback, FailuresOfTheReadBack) {
  struct Case {
    const char *name;
    std::function<void(printer_sim::PrinterSimulator &)> fault;
    qint64 advanceMs;
    const char *detail;  // nullptr: none
  };
  const Case cases[] = {
      {"withheld",
       [](printer_sim::PrinterSimulator &s) { s.faults().update([](auto &f) { f.noReply = 1; }); }, 10000,
       nullptr},
      {"cut",
       [](printer_sim::PrinterSimulator &s) { s.faults().update([](auto &f) { f.closeAfterBytes = 30; }); },
       0, "socket closed before full JSON"},
  };
  putPackage("QvSeriesBspV9.9.tar.bz2");
  for (const Case &c : cases) {
    // A new controller for each case keeps the row of the previous printer from being taken as
    // this one's result.
    makeController();
    printer_sim::PrinterSimulator &sim = startPrinter(QStringLiteral("QV-") + QString::fromUtf8(c.name));
    // The fault is set after the start but before the read, so it hits the identity reply.
    c.fault(sim);
    const PrinterRowRef row = readBack(sim, c.advanceMs);
    ASSERT_TRUE(row) << c.name;
    EXPECT_EQ(row->upgradeStatus, -1) << c.name;
    EXPECT_EQ(row->failPhase, QStringLiteral("check")) << c.name;
    // The user sees the same text for both failures; what tells them apart is the detail in the
    // log.
    EXPECT_EQ(
        row->progressInfo,
        QStringLiteral("\nTimed out reading the printer firmware version. Make sure the printer is online "
                       "and retry."))
        << c.name;
    if (c.detail) {
      EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"%1\"").arg(QString::fromUtf8(c.detail)))) << c.name;
    }
  }
  EXPECT_TRUE(log.contains(QStringLiteral(" version query read timeout")));
}

// The list contains an object with a usable bspVersion, but the outer value decides: the reader
// must refuse it and not search inside.
TEST_F(FirmwareReadback, IdentityThatIsNotAnObject) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  makeController();
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  // nlohmann turns the inner braces into the object {"bspVersion":"1.0"}, since the pair begins
  // with a string. Json::array states outright that the outer level is a list.
  options.persona.identify = Json::array({Json{{"bspVersion", "1.0"}}});
  printers.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
  ASSERT_TRUE(printers.back()->start());
  // No clock step is needed: the reply arrives whole and is refused for its shape, not for being
  // late.
  const PrinterRowRef row = readBack(*printers.back());
  EXPECT_EQ(row->upgradeStatus, -1);
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"printerIdentify.json is not a JSON object\"")));
}

TEST_F(FirmwareReadback, EndlessReplyStopsAtTheSizeLimit) {
  makeController();
  // A peer that answers the request with more than the limit and never a whole object.
  QTcpServer server;
  const QHostAddress address = printer_sim::pickLoopbackAddress();
  // The port is fixed at 9001, so this server needs a loopback address of its own to stay clear of
  // the simulators.
  ASSERT_TRUE(server.listen(address, 9001));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket *peer = server.nextPendingConnection();
    // The peer is also the context object, so the handler is disconnected when the socket is
    // destroyed.
    QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
      peer->readAll();
      // Opens a string that is never closed, so no amount of x bytes can complete the object. With
      // these 6 bytes and the 10 extra ones, a reply is 16 bytes over the limit.
      peer->write("{\"a\":\"");
      peer->write(QByteArray(upgradeFWController::kMaxIdentifyBytes + 10, 'x'));
    });
  });
  UpgradeFWController &c = *controller;
  c.addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-BIG"), address.toString())});
  RunningTask<void> read(c.getFirmwareVersion(address.toString(), 0));
  // The clock is not moved, so the size limit has to end the read and not the reply timeout.
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return read.done(); }, 20000));
  EXPECT_EQ(c.printersList[0]->upgradeStatus, -1);
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"printerIdentify.json too large\"")));
}

TEST_F(FirmwareReadback, ConnectRefused) {
  makeController();
  const QString address = printer_sim::pickLoopbackAddress().toString();  // nobody listens there
  controller->addPrinterToList({firmwareTestPrinter(QStringLiteral("QV-OFF"), address)});
  RunningTask<void> read(controller->getFirmwareVersion(address, 0));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return read.done(); }, 10000));
  const PrinterRowRef row = controller->printersList[0];
  EXPECT_EQ(row->upgradeStatus, -1);
  // A refused connection names the address and port to the user, unlike a failed read, which gives
  // the general timeout text.
  EXPECT_TRUE(row->progressInfo.contains(address + QStringLiteral(":9001")))
      << row->progressInfo.toStdString();
}

// The simulated USB bus is a folder shared by two sides: the transport library learns it from the
// environment variable and each printer from its usbFolder option. Both must name the same folder,
// or the printer is not found.
class FirmwareUsbReadback : public FirmwareReadback {
 protected:
  void SetUp() override {
    FirmwareReadback::SetUp();
    ::setenv("QVMESSAGE_USB_BACKEND", ("sim:" + usbDir.path()).toUtf8().constData(), 1);
    // The library is initialised only after the variable is set, so that it comes up with the
    // simulated backend.
    finish(transport_func::initDll());
  }
  void TearDown() override {
    // The printers are removed first, while the variable still names their folder.
    FirmwareReadback::TearDown();
    ::unsetenv("QVMESSAGE_USB_BACKEND");
  }
  QTemporaryDir usbDir;
};

// Reads the same row twice, with the device present and then unplugged, so the row has to go from
// status 0 to -1.
TEST_F(FirmwareUsbReadback, ReadsTheIdentityOverUsbAndFailsWithoutADevice) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  UpgradeFWController &c = makeController();
  startPrinter(QStringLiteral("QV-USB"), usbDir.path());
  RunningTask<bool> search(c.searchPrinter_upgrade(0));
  // The USB search is expected to finish without the event loop running.
  ASSERT_TRUE(search.done());
  ASSERT_EQ(c.printersList.size(), 1);
  const PrinterRowRef row = c.printersList[0];
  EXPECT_EQ(row->uid.toUpper(), QStringLiteral("QV-USB"));
  // "nothing" stands in the IP field of a row that was found over USB.
  EXPECT_EQ(row->IP, QStringLiteral("nothing"));
  // A real port number is required here, because both reads below are addressed by it.
  ASSERT_GT(row->usbport, 0);
  RunningTask<void> read(c.getFirmwareVersion_usb(row->usbport, 0));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return read.done(); }, 20000));
  EXPECT_EQ(row->upgradeStatus, 0);
  EXPECT_EQ(row->upgradeInfo, QStringLiteral("Bsp 1.2.3→9.9"));

  // The row still exists and keeps its old port, so the second read fails when it sends its
  // request.
  printers.back()->unplugUsb();
  RunningTask<void> again(c.getFirmwareVersion_usb(row->usbport, 0));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return again.done(); }, 20000));
  EXPECT_EQ(row->upgradeStatus, -1);
  EXPECT_TRUE(flatLogHas(QStringLiteral("\"detail\":\"usb sendData returned false\"")));
}

struct FirmwareUsbIdentityCase {
  // Becomes part of the generated test name, so it may hold only letters and digits.
  const char *name;
  const char *identify;  // the persona's printerIdentify.json
  const char *detail;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. It shows the case's name in the output where the default would dump the raw bytes of its
// pointers.
void PrintTo(const FirmwareUsbIdentityCase &c, std::ostream *os) {
  *os << c.name;
}

// Adds the parameter to the USB fixture, so each reply runs as a test of its own with a fresh
// folder and a newly initialised library.
class FirmwareUsbIdentityReply : public FirmwareUsbReadback,
                                 public ::testing::WithParamInterface<FirmwareUsbIdentityCase> {};

TEST_P(FirmwareUsbIdentityReply, ReplyWithoutAnIdentityObjectFailsTheRow) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  UpgradeFWController &c = makeController();
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  options.persona = printer_sim::Persona::current(false);
  options.persona.uid = QStringLiteral("QV-USB");
  options.persona.usb.serial = QStringLiteral("QV-USB");
  // The text must be valid JSON, as parse throws otherwise. A case without an object is therefore
  // a quoted JSON string and not bare text.
  options.persona.identify = Json::parse(GetParam().identify);
  options.usbFolder = usbDir.path();
  printers.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
  ASSERT_TRUE(printers.back()->start());
  RunningTask<bool> search(c.searchPrinter_upgrade(0));
  ASSERT_TRUE(search.done());
  ASSERT_EQ(c.printersList.size(), 1);
  const PrinterRowRef row = c.printersList[0];
  RunningTask<void> read(c.getFirmwareVersion_usb(row->usbport, 0));
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return read.done(); }, 20000));
  EXPECT_EQ(row->upgradeStatus, -1);
  EXPECT_TRUE(
      flatLogHas(QStringLiteral("\"detail\":\"") + QString::fromUtf8(GetParam().detail) + QLatin1Char('"')))
      << flatLog().toStdString();
}

// The two replies fail for different reasons. A plain string contains no object, so no identity is
// found; the list does contain one, but is refused because its outer value is not an object.
INSTANTIATE_TEST_SUITE_P(
    Replies, FirmwareUsbIdentityReply,
    ::testing::Values(FirmwareUsbIdentityCase{"TextIdentity", R"("no identity here")",
                                              "printerIdentify.json not found in usb reply"},
                      FirmwareUsbIdentityCase{"ArrayIdentity", R"([{"bspVersion": "1.0"}])",
                                              "printerIdentify.json is not a JSON object"}),
    [](const ::testing::TestParamInfo<FirmwareUsbIdentityCase> &info) {
      return std::string(info.param.name);
    });

// A whole refresh. Run on its own under the address sanitizer it also shows that no
// awaiter or callback of the refresh releases a shared state twice.
TEST_F(FirmwareUsbReadback, RefreshListsEveryPrinterOnceAndPlansEach) {
  putPackage("QvSeriesBspV9.9.tar.bz2");
  UpgradeFWController &c = makeController();
  printer_sim::PrinterSimulator &a = startPrinter(QStringLiteral("QV-SHARED"));
  printer_sim::PrinterSimulator &b = startPrinter(QStringLiteral("QV-B"));
  startPrinter(QStringLiteral("QV-SHARED"), usbDir.path());  // the same printer on USB
  // Three simulators run, but discovery is pointed at two of them. The USB printer shares its uid
  // with the first, so the three stand for two printers.
  sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery(
      a.address(), QStringList{a.address().toString(), b.address().toString()}));
  QObject window;

  RunningTask<void> refresh(c.updatePrinterList(&window));
  ASSERT_EQ(c.printersList.size(), 1);  // USB first
  advance(200);                         // the network search starts
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return globals::printerList.size() == 2; }, 10000));
  advance(10);  // discovery hands its list over
  testing_support::processEventsFor(5);
  // Discovery reported two printers, yet the list grows only from 1 to 2: the one already known
  // from USB is merged by its uid and gets no second row.
  EXPECT_EQ(c.printersList.size(), 2);
  advance(10000);  // the end of the 10 s discovery wait
  advance(1000);   // then the version check pass
  // The cover is up during the check pass, and the count must be back at 0 once the refresh has
  // ended.
  EXPECT_EQ(coversShown, 1);
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return !c.isCheckingVersion; }, 20000));
  advance(200);  // the cover goes
  ASSERT_TRUE(testing_support::processEventsUntil([&] { return refresh.done(); }, 10000));
  refresh.take();
  sdk_func::setDiscoveryNetwork({});

  ASSERT_EQ(c.printersList.size(), 2);
  ASSERT_EQ(c.updatablePrinters.size(), 2);
  for (const PrinterRowRef &row : c.updatablePrinters) {
    EXPECT_EQ(row->upgradeInfo, QStringLiteral("Bsp 1.2.3→9.9"));
  }
  // The lookup ignores case: the uid was given in capitals and is searched in lower case.
  const int shared = c.indexOfPrinterByUid(QStringLiteral("qv-shared"));
  ASSERT_GE(shared, 0);
  EXPECT_EQ(c.printersList[shared]->IP, QStringLiteral("nothing"));  // USB came first
  // The merged row keeps its USB identity, while the network address found later is still shown in
  // its message.
  EXPECT_TRUE(c.printersList[shared]->message.startsWith(QStringLiteral("IP : ") + a.address().toString()));
  EXPECT_EQ(covers, QStringList{QStringLiteral("Checking for updates...")});
  EXPECT_EQ(coversShown, 0);
  EXPECT_FALSE(c.isLoading);
}

}  // namespace
