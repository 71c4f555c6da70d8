// The printer's other doors: status port, discovery, raw port, the USB device and
// the loopback addresses the tests run on.
#include "sim_fixture.h"

#include "core/manual_clock.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>

using namespace sim_test;

namespace {

// One datagram carries both lines, the first asking for one field more (WIP) than the second.
// Split at ';', the first line gives ten parts, counting the leading tag and #End, and the second
// gives nine. The printer answers the pair with a single reply.
const QByteArray kDiscoveryRequest =
    "#ZantorDiscovery;request;1;IP;Name;DriverName;Model;UID;WIP;#End\n"
    "#ZantorDiscovery;request;1;IP;Name;DriverName;Model;UID;#End\n";

// Runs the simulator on a hand-moved clock, so the tests can check the 3000 ms status cadence to
// the millisecond without waiting for it.
class Ports : public SimFixture {
 protected:
  // The status tests read these values back: 40 and 70 arrive as the medialeft and ribbonleft
  // messages, and 3000 is the interval that advance() steps through.
  void SetUp() override {
    printer_sim::Persona persona = printer_sim::Persona::current(true);
    persona.statusIntervalMs = 3000;
    persona.mediaLeft = 40;
    persona.ribbonLeft = 70;
    startPrinter(persona);
  }
  // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and don't compile in a
  // function that returns one. A failed connection is therefore recorded, and the test still goes
  // on with the client it gets back.
  std::unique_ptr<StatusClient> statusClient() {
    auto s = std::make_unique<StatusClient>(address, kTestKey);
    EXPECT_TRUE(s->connectToPrinter());
    return s;
  }
  // The clock moves first and sync() follows, so a test that then expects no pending message looks
  // after the simulator has had its turn at the new time.
  void advance(qint64 ms) {
    clock.advance(ms);
    sim->sync();
  }

  // Must stay above scoped, which is built from it: members are constructed in the order they are
  // declared. Both exist before SetUp() runs, so the printer starts on this clock.
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

}  // namespace

// Three messages open the session, and after that the cadence sends the status alone: the message
// that follows the one at 3000 ms is the status at 6000 ms, with no media or ribbon between them.
TEST_F(Ports, StatusSessionOpensWithTheStatusAndKeepsItsCadence) {
  // Set before the client connects, so the opening message already carries it.
  sim->state().setStatus(2);
  auto s = statusClient();
  EXPECT_EQ(s->readMessage(), QByteArray("req;status;2"));
  EXPECT_EQ(s->readMessage(), QByteArray("req;medialeft;40"));
  EXPECT_EQ(s->readMessage(), QByteArray("req;ribbonleft;70"));
  // One millisecond short of the interval: 2999 must bring nothing, and the next 1 completes 3000.
  advance(2999);
  EXPECT_TRUE(s->pendingMessages().isEmpty());
  advance(1);
  EXPECT_EQ(s->readMessage(), QByteArray("req;status;2"));
  // The change to 7 is read only after a whole further interval has been advanced.
  sim->state().setStatus(7);
  advance(3000);
  EXPECT_EQ(s->readMessage(), QByteArray("req;status;7"));
}

// While a failed inspection holds the printer it is not running, and the cadence sends
// no status that says so: the host reads a plain status as the error cleared and would
// lower its failed-label card. The release brings the cadence back.
TEST_F(Ports, APauseForAFailedLabelIsNotFollowedByARunningStatusUntilItsRelease) {
  auto s = statusClient();
  // Takes the opening status, media and ribbon messages off the session, so the next read is the
  // inspection's report.
  for (int i = 0; i < 3; ++i) {
    s->readMessage();
  }
  printer_sim::SimLabel failed;
  failed.pass = false;
  sim->queueLabel(failed);
  sim->inspectLabel();
  EXPECT_EQ(s->readMessage(), QByteArray("req;error;2,0,33072"));
  // Two whole intervals of 3000 ms, so a cadence that was still running would have left two
  // messages here.
  advance(6000);
  EXPECT_TRUE(s->pendingMessages().isEmpty());
  sim->state().visionPc().onControl(QStringLiteral("printerPrintNext"), sim->state().status());
  // Moves no time; it is called for its sync(), so the release is handled before the read.
  advance(0);
  EXPECT_EQ(s->readMessage(), QByteArray("req;error;0,0,0"));  // the release
  advance(3000);
  // The expected number comes from the state, because this test never sets a status itself.
  EXPECT_EQ(s->readMessage(), "req;status;" + QByteArray::number(sim->state().status()));
}

// A short report is read from both sessions; the long one is then read back from the first.
TEST_F(Ports, ReportsGoToEverySessionAndLongOnesComeBackWhole) {
  auto a = statusClient();
  auto b = statusClient();
  for (auto *s : {a.get(), b.get()}) {
    for (int i = 0; i < 3; ++i) {
      s->readMessage();
    }
  }
  sim->sendStatusReport("req;error;2,1,1001,host,Jam");
  EXPECT_EQ(a->readMessage(), QByteArray("req;error;2,1,1001,host,Jam"));
  EXPECT_EQ(b->readMessage(), QByteArray("req;error;2,1,1001,host,Jam"));
  // The repeated part is 10 bytes times 300, and with 53 bytes before it and 4 after it the body
  // is 3057 bytes. The message thus starts with "req;postInfo;3057;", and the comparison fails if
  // any part of the body is cut off.
  const QByteArray json = "{\"cmd\":\"postInfo\",\"data\":{\"errId\":33072,\"paramList\":[" +
                          QByteArray("1,2,3,4,5,").repeated(300) + "0]}}";
  sim->sendPostInfo(json);
  EXPECT_EQ(a->readMessage(), "req;postInfo;" + QByteArray::number(json.size()) + ";" + json);
}

// The first client is never used again but has to stay open: the second host's connection is a
// takeover because another data session exists. The report arrives on the separate status session.
TEST_F(Ports, ASecondHostTakingThePrinterIsReportedToTheFirst) {
  auto first = connectedClient(true);
  auto status = statusClient();
  for (int i = 0; i < 3; ++i) {
    status->readMessage();
  }
  auto second = connectedClient(true);
  const QByteArray report = status->readMessage();
  // Only the start and the end are compared; what stands between the address and the closing text
  // is left open.
  EXPECT_TRUE(report.startsWith("req;error;4,0,0,127.0.0.1,")) << report.toStdString();
  EXPECT_TRUE(report.endsWith("another utility connect"));
  // A host whose link dropped and that connects again takes nothing over.
  second.reset();
  // Waits until the simulator has noticed that the second host is gone. The count stops at 1
  // because the first session is still open, so the takeover did not close it. Without the wait,
  // the third client could connect while the second still counts.
  for (int i = 0; i < 100000 && sim->dataSessionCount() > 1; ++i) {
    QThread::yieldCurrentThread();
  }
  ASSERT_EQ(sim->dataSessionCount(), 1);
  auto third = connectedClient(true);
  // Gives the simulator its turn first, so that an empty queue means no report was made rather
  // than one still to come.
  sim->sync();
  EXPECT_TRUE(status->pendingMessages().isEmpty());
}

TEST_F(Ports, DiscoveryIsAnsweredToTheAskingSocket) {
  QUdpSocket udp;
  // Port 0 lets the system choose a free port, and the reply has to come back to that port.
  ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
  udp.writeDatagram(kDiscoveryRequest, address, 5354);
  ASSERT_TRUE(udp.waitForReadyRead(5000));
  const QNetworkDatagram reply = udp.receiveDatagram();
  EXPECT_EQ(reply.data().trimmed().split(';').size(), 10);
  EXPECT_TRUE(
      reply.data().startsWith("#ZantorDiscovery;response;1;" + address.toString().toUtf8() + ";QV420-SIM;"));
  // Shortens the reply from ten fields to eight. The next read would still find ten if the first
  // request had been answered twice, once for each of its lines.
  sim->setDiscoveryFields(8);
  udp.writeDatagram(kDiscoveryRequest, address, 5354);
  ASSERT_TRUE(udp.waitForReadyRead(5000));
  EXPECT_EQ(udp.receiveDatagram().data().trimmed().split(';').size(), 8);
  udp.writeDatagram("hello", address, 5354);  // not a request: no answer
  // A valid request sent after the ignored one proves the silence without waiting for a timeout:
  // one reply arrives, it is a discovery response, and nothing is queued behind it.
  udp.writeDatagram(kDiscoveryRequest, address, 5354);
  ASSERT_TRUE(udp.waitForReadyRead(5000));
  EXPECT_TRUE(udp.receiveDatagram().data().startsWith("#ZantorDiscovery;response;"));
  EXPECT_FALSE(udp.hasPendingDatagrams());
}

TEST_F(Ports, RawPortEchoesAndRecords) {
  QTcpSocket raw;
  raw.connectToHost(address, 9100);
  ASSERT_TRUE(raw.waitForConnected(5000));
  const QByteArray job = "^XA^FO50,50^FDLabel^FS^XZ\r\n";
  raw.write(job);
  QByteArray echo;
  // TCP may deliver the echo in pieces, so this collects until the job's length is reached or 5
  // seconds pass without data. A whole echo also means the printer has received the whole job
  // before its recording is compared.
  while (echo.size() < job.size() && raw.waitForReadyRead(5000)) {
    echo += raw.readAll();
  }
  EXPECT_EQ(echo, job);
  EXPECT_EQ(sim->state().rawRecording(), job);
  sim->state().clearRawRecording();
  EXPECT_TRUE(sim->state().rawRecording().isEmpty());
}

TEST_F(Ports, RawPortCountsItsOpenConnections) {
  EXPECT_EQ(sim->openRawConnections(), 0);
  // Held by pointer so that it can be destroyed halfway through while the second connection stays
  // open.
  auto first = std::make_unique<QTcpSocket>();
  QTcpSocket second;
  first->connectToHost(address, 9100);
  second.connectToHost(address, 9100);
  ASSERT_TRUE(first->waitForConnected(5000));
  ASSERT_TRUE(second.waitForConnected(5000));
  // waitForConnected() returns once the kernel has completed the connection, which can be before
  // the simulator accepts it. The count is therefore polled, for about a second at most (100 times
  // 10 ms).
  for (int i = 0; i < 100 && sim->openRawConnections() < 2; ++i) {
    QThread::msleep(10);  // until the simulator's own thread has accepted both
  }
  EXPECT_EQ(sim->openRawConnections(), 2);
  first->disconnectFromHost();
  first.reset();
  for (int i = 0; i < 100 && sim->openRawConnections() > 1; ++i) {
    QThread::msleep(10);  // until its thread has seen the peer go
  }
  EXPECT_EQ(sim->openRawConnections(), 1);
}

TEST(LoopbackAddress, PicksFreeAddressesOtherThanTheUsualOne) {
  QSet<QString> seen;
  for (int i = 0; i < 20; ++i) {
    const QHostAddress a = printer_sim::pickLoopbackAddress();
    ASSERT_FALSE(a.isNull());
    EXPECT_TRUE(a.isLoopback());
    EXPECT_NE(a, QHostAddress(QStringLiteral("127.0.0.1")));
    seen.insert(a.toString());
  }
  // At least 16 of the 20 picks must differ, so up to four repeats are tolerated.
  EXPECT_GT(seen.size(), 15);
  // Two printers at once, each on its own address.
  printer_sim::SimulatorOptions options;
  options.channelKey = kTestKey;
  options.address = printer_sim::pickLoopbackAddress();
  printer_sim::PrinterSimulator one(options);
  options.address = printer_sim::pickLoopbackAddress();
  printer_sim::PrinterSimulator two(options);
  ASSERT_TRUE(one.start());
  ASSERT_TRUE(two.start());
  // options still holds the second printer's address, so this start finds its ports taken and the
  // error has to name 9001.
  printer_sim::PrinterSimulator clash(options);
  QString error;
  EXPECT_FALSE(clash.start(&error));
  EXPECT_TRUE(error.contains(QLatin1String("9001"))) << error.toStdString();
}

TEST(LoopbackAddress, IsFoundWhileAProgramSearchesForPrinters) {
  // A program's network search holds the discovery port on every address, shared as
  // every search and every simulated printer binds it; the printer's own bind succeeds
  // beside it, so the pick must too.
  QUdpSocket search;
  ASSERT_TRUE(search.bind(QHostAddress(QHostAddress::AnyIPv4), printer_sim::PrinterSimulator::kDiscoveryPort,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
  printer_sim::SimulatorOptions options;
  options.channelKey = kTestKey;
  options.address = printer_sim::pickLoopbackAddress();
  // A null address is how a failed pick shows; start() would refuse it with "no address".
  ASSERT_FALSE(options.address.isNull());
  printer_sim::PrinterSimulator sim(options);
  QString error;
  EXPECT_TRUE(sim.start(&error)) << error.toStdString();
}

TEST(SimulatorStart, WithoutAnAddressItListensNowhere) {
  printer_sim::SimulatorOptions options;
  options.channelKey = kTestKey;
  options.address = QHostAddress();  // a failed pick; listening would take every interface
  printer_sim::PrinterSimulator sim(options);
  QString error;
  EXPECT_FALSE(sim.start(&error));
  EXPECT_TRUE(error.contains(QLatin1String("no address"))) << error.toStdString();
}

// No key is set in the options, so it comes from the environment. The same simulator is started
// twice: the five-character value is refused, then the 16-character one is accepted, so the
// variable is read again at each start and a failed start does not rule out a later one.
TEST(SimulatorStart, AnEncryptedPersonaNeedsAKey) {
  qputenv("ZANTOR_AES_CHANNEL_KEY", "short");
  printer_sim::SimulatorOptions options;
  options.address = printer_sim::pickLoopbackAddress();
  printer_sim::PrinterSimulator sim(options);
  QString error;
  EXPECT_FALSE(sim.start(&error));
  EXPECT_TRUE(error.contains(QLatin1String("channel key")));
  qputenv("ZANTOR_AES_CHANNEL_KEY", "fedcba9876543210");
  EXPECT_TRUE(sim.start(&error)) << error.toStdString();
  sim.stop();
  // The environment belongs to the whole process, so the key is removed before other tests run in
  // it.
  qunsetenv("ZANTOR_AES_CHANNEL_KEY");
}

// Gives the simulator a temporary folder to show its USB device in, as a JSON description and two
// local sockets. QTemporaryDir deletes the folder when the fixture goes.
class UsbDevice : public SimFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    startPrinter(printer_sim::Persona::current(true), folder.path());
  }
  QTemporaryDir folder;
};

TEST_F(UsbDevice, ShowsUpAsDescriptionAndSockets) {
  const QDir dir(folder.path());
  EXPECT_TRUE(dir.exists(QStringLiteral("printer0.json")));
  EXPECT_TRUE(dir.exists(QStringLiteral("printer0.sock")));
  EXPECT_TRUE(dir.exists(QStringLiteral("printer0.status.sock")));
  QFile file(dir.filePath(QStringLiteral("printer0.json")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const Json json = Json::parse(file.readAll().toStdString());
  // JSON has no hexadecimal numbers, so the file holds this vid as 10851.
  EXPECT_EQ(json, (Json{{"vid", 0x2a63},
                        {"pid", 1},
                        {"serial", "QV4200000001"},
                        {"deviceId", "MFG:ZANTOR;MDL:QV-420;CMD:ZPL;"},
                        {"busNumber", 1},
                        {"deviceAddress", 5}}));
  EXPECT_EQ(sim->usbSocketPath(), dir.filePath(QStringLiteral("printer0.sock")));

  sim->unplugUsb();
  EXPECT_FALSE(dir.exists(QStringLiteral("printer0.json")));
  EXPECT_FALSE(dir.exists(QStringLiteral("printer0.sock")));
  // Plugging into the same folder again works because unplugUsb() has removed the earlier files.
  ASSERT_TRUE(sim->plugUsb(folder.path()));
  EXPECT_TRUE(dir.exists(QStringLiteral("printer0.json")));
}

TEST_F(UsbDevice, StatusSocketGivesOneByteAndCloses) {
  for (int value : {0x18, 0x38}) {
    sim->state().setStatusByte(value);
    // The printer closes the connection after its byte, so each value needs a new socket.
    QLocalSocket status;
    status.connectToServer(sim->usbStatusSocketPath());
    ASSERT_TRUE(status.waitForConnected(5000));
    QByteArray got;
    while (status.state() == QLocalSocket::ConnectedState && status.waitForReadyRead(5000)) {
      got += status.readAll();
    }
    // The last byte and the close can arrive together, which ends the loop with data still
    // buffered. This read collects it, and the comparison then shows that exactly one byte came.
    got += status.readAll();
    EXPECT_EQ(got, QByteArray(1, char(value)));
  }
}

TEST_F(UsbDevice, SpeaksTheFramesAndKeepsItsSessionAcrossOpens) {
  auto open = [&] {
    auto c = std::make_unique<SimClient>(sim->usbSocketPath(), kTestKey);
    EXPECT_TRUE(c->connectToPrinter());
    return c;
  };
  auto first = open();
  ASSERT_TRUE(first->handshake());
  EXPECT_EQ(first->command(commandBody("getAllInfo", Json::object(), 1)).json["retCode"], 200);
  auto second = open();
  // The second connection makes no handshake. It takes over the first one's numbers, so its next
  // command continues the session the printer already holds.
  second->seq = first->seq;
  second->ack = first->ack;
  second->pid = first->pid;
  first.reset();  // the host closes the device and opens it again
  const Reply r = second->command(commandBody("getPrinterSeries", Json::object(), 2));
  EXPECT_EQ(r.control, 0x08);
  EXPECT_EQ(r.json["retCode"], 200);

  second->sendRaw("^G1\r\n");
  EXPECT_TRUE(second->readText("*E\r\n").startsWith("G1*QV-420*"));
  second->sendRaw("^XA^FDusb^XZ\r\n");
  // The job just sent is raw text, not a framed command. Its bytes travel ahead of the next
  // command on the same socket, so the answer to that command means the job has been read. The
  // command count then grows by one, and the recording holds the job without the earlier ^G1
  // query.
  const qsizetype before = sim->state().commands().size();
  EXPECT_EQ(second->command(commandBody("getWifiInfo", Json::object(), 3)).json["retCode"], 200);
  EXPECT_EQ(sim->state().commands().size(), before + 1);
  EXPECT_EQ(sim->state().rawRecording(), QByteArray("^XA^FDusb^XZ\r\n"));
}

TEST_F(UsbDevice, AnswersTheIdentityRequestThatEndsInTheHostsNul) {
  auto c = std::make_unique<SimClient>(sim->usbSocketPath(), kTestKey);
  ASSERT_TRUE(c->connectToPrinter());
  // No handshake: the firmware page asks a fresh device, as the library writes it.
  c->sendRaw(QByteArray("#OM>UF5,\"printerIdentify.json\"\r\n") + QByteArray(1, char(0)));
  const QByteArray reply = c->readBytes(20);
  ASSERT_TRUE(reply.startsWith("#OM>UF:5,")) << reply.toStdString();
  const QByteArray json = reply.mid(reply.indexOf('\n') + 1);
  // ordered_json keeps the keys in the order they were sent.
  EXPECT_EQ(nlohmann::ordered_json::parse(json.toStdString()), sim->state().persona().identify);
}

TEST_F(UsbDevice, UnplugClosesTheOpenDevice) {
  auto c = std::make_unique<SimClient>(sim->usbSocketPath(), kTestKey);
  ASSERT_TRUE(c->connectToPrinter());
  sim->unplugUsb();
  // The close may already have been noticed, and waitForDisconnected() returns false on a socket
  // that is no longer connected, so the state is checked first.
  EXPECT_TRUE(c->device().state() == QLocalSocket::UnconnectedState || c->device().waitForDisconnected(5000));
}

// Labels are inspected in the order they were queued. A passed one gives a single message; a
// failed one with error groups gives the error and then a postInfo with the details. Without
// groups, as in the failed-label test above, no postInfo follows.
TEST_F(Ports, TheCameraReportsEachInspectedLabel) {
  auto s = statusClient();
  for (int i = 0; i < 3; ++i) {
    s->readMessage();  // status, media, ribbon
  }
  printer_sim::SimLabel passed;
  printer_sim::SimLabel failed;
  failed.pass = false;
  // The two groups of five are sent as one flat paramList of ten numbers, in the same order.
  failed.errorGroups = {{1, 60, 90, 10, 6}, {2, 1, 2, 3, 4}};
  sim->queueLabel(passed);
  sim->queueLabel(failed);
  sim->inspectLabel();
  EXPECT_EQ(s->readMessage(), QByteArray("req;visual;1"));
  sim->inspectLabel();
  EXPECT_EQ(s->readMessage(), QByteArray("req;error;2,0,33072"));
  // Compared byte for byte, so key order and spacing count. The text is 74 bytes long, which makes
  // the message start with "req;postInfo;74;".
  const QByteArray json = R"({"cmd":"post","data":{"errId":33072,"paramList":[1,60,90,10,6,2,1,2,3,4]}})";
  EXPECT_EQ(s->readMessage(), "req;postInfo;" + QByteArray::number(json.size()) + ";" + json);
  // Passed and failed labels both advance the frame number.
  EXPECT_EQ(sim->visionPc().frameId(), 2);
}
