// The network search against printers and listeners on loopback addresses of their
// own: the multicast group and the broadcast targets are loopback stand-ins, so
// nothing leaves the machine. Time moves on the test clock.
#include "discovery/datagram_wait.h"
#include "testing/task_wait.h"

#include "command/discovery.h"
#include "core/manual_clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"
#include "testing/loopback_discovery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A loopback listener that counts the discovery datagrams it gets.
class CountingTarget {
 public:
  CountingTarget() : address(printer_sim::pickLoopbackAddress()) {
    // Shared, as a printer binds it: a search of another program may hold the port on
    // every address meanwhile.
    EXPECT_TRUE(socket.bind(address, 5354, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
      while (socket.hasPendingDatagrams()) {
        received << socket.receiveDatagram().data();
      }
    });
  }
  QHostAddress address;
  QUdpSocket socket;
  QList<QByteArray> received;
};

struct RecordingListener : DiscoveryListener {
  void addPrinterToList(const QList<Printer> &printers) override { calls << printers; }
  QList<QList<Printer>> calls;
};

class DiscoverySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setLogDirectory(dir.path());
    sdk_func::setConsoleSink(nullptr);
  }
  void TearDown() override {
    clock.advance(10000);  // the search closes its socket
    sdk_func::setDiscoveryNetwork({});
    sdk_func::setConsoleSink(stderr);
    sdk_func::setLogDirectory({});
  }
  void useNetwork(const QHostAddress &group, const QStringList &targets) {
    sdk_func::setDiscoveryNetwork(testing_support::loopbackDiscovery(group, targets));
  }

  QTemporaryDir dir;
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

TEST_F(DiscoverySearch, SendsThreeRoundsAt0And800And1800Ms) {
  CountingTarget group, first, second;
  useNetwork(group.address, {first.address.toString(), second.address.toString()});
  ASSERT_TRUE(finish(sdk_func::searchPrinter(1)));
  ASSERT_TRUE(spinUntil([&] { return second.received.size() == 1; }));
  EXPECT_EQ(group.received.size(), 1);
  EXPECT_EQ(first.received.size(), 1);
  EXPECT_EQ(group.received[0], sdk_func::discoveryDatagram());
  EXPECT_EQ(sdk_func::discoveryDatagram().size(), 126);

  clock.advance(799);
  QCoreApplication::processEvents();
  EXPECT_EQ(group.received.size(), 1);
  clock.advance(1);
  ASSERT_TRUE(spinUntil([&] { return second.received.size() == 2; }));
  clock.advance(1000);
  ASSERT_TRUE(spinUntil([&] { return second.received.size() == 3; }));
  EXPECT_EQ(group.received.size(), 3);
  EXPECT_EQ(first.received.size(), 3);

  clock.advance(10000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(sdk_func::discoverySocketOpen());
}

TEST_F(DiscoverySearch, ThreePrintersAreListedOnceWithTheFieldsOfTheirAnswers) {
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> printers;
  const int fields[] = {8, 9, 10};
  for (int i = 0; i < 3; ++i) {
    printer_sim::SimulatorOptions options;
    options.address = printer_sim::pickLoopbackAddress();
    options.persona = printer_sim::Persona::current(false);
    options.persona.name = QStringLiteral("QV420-%1").arg(fields[i]);
    options.persona.driverName = QStringLiteral("ZANTOR QV-420");
    options.persona.uid = QStringLiteral("UID-%1").arg(fields[i]);
    options.persona.wifiIp = QStringLiteral("192.168.9.%1").arg(fields[i]);
    options.persona.discoveryFields = fields[i];
    printers.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    ASSERT_TRUE(printers.back()->start(&error)) << error.toStdString();
  }
  // The first printer stands in for the group, all three are broadcast targets:
  // every printer answers several times.
  useNetwork(printers[0]->address(), {printers[0]->address().toString(), printers[1]->address().toString(),
                                      printers[2]->address().toString()});
  RecordingListener listener;
  ASSERT_TRUE(finish(sdk_func::searchPrinter(1, &listener)));
  clock.advance(1800);  // all repeats sent
  ASSERT_TRUE(spinUntil([&] { return globals::printerList.size() == 3; }));
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();  // late duplicates
  }
  ASSERT_EQ(globals::printerList.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const Printer &p =
        *std::find_if(globals::printerList.cbegin(), globals::printerList.cend(),
                      [&](const Printer &x) { return x.uid == QStringLiteral("UID-%1").arg(fields[i]); });
    EXPECT_EQ(p.IP, printers[i]->address().toString());
    EXPECT_EQ(p.name, QStringLiteral("QV420-%1").arg(fields[i]));
    EXPECT_EQ(p.model, QStringLiteral("QV-420"));
    EXPECT_EQ(p.driverName, fields[i] >= 9 ? QStringLiteral("ZANTOR QV-420") : QStringLiteral("nothing"));
    EXPECT_EQ(p.wifiIP, fields[i] == 10 ? QStringLiteral("192.168.9.10") : QString());
  }
  clock.advance(10);
  ASSERT_TRUE(spinUntil([&] { return !listener.calls.isEmpty(); }));
  EXPECT_EQ(listener.calls.last().size(), 3);
}

// Stands in for the multicast group with many printers behind it: each request is
// answered at once from every printer's address of its own.
class AnsweringCrowd {
 public:
  explicit AnsweringCrowd(int printers) : address(printer_sim::pickLoopbackAddress()) {
    EXPECT_TRUE(group.bind(address, 5354, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    for (int i = 0; i < printers; ++i) {
      auto socket = std::make_unique<QUdpSocket>();
      EXPECT_TRUE(socket->bind(printer_sim::pickLoopbackAddress(), 0));
      senders.push_back(std::move(socket));
    }
    QObject::connect(&group, &QUdpSocket::readyRead, [this] {
      while (group.hasPendingDatagrams()) {
        const QNetworkDatagram request = group.receiveDatagram();
        ++requests;
        for (size_t i = 0; i < senders.size(); ++i) {
          const QByteArray answer =
              QStringLiteral(
                  "#ZantorDiscovery;response;1;%1;QV420-F%2;ZANTOR QV-420;QV-420;QV4200F%2;;#End\n")
                  .arg(senders[i]->localAddress().toString())
                  .arg(i, 3, 10, QLatin1Char('0'))
                  .toUtf8();
          senders[i]->writeDatagram(answer, request.senderAddress(), quint16(request.senderPort()));
        }
      }
    });
  }
  QHostAddress address;
  QUdpSocket group;
  std::vector<std::unique_ptr<QUdpSocket>> senders;
  int requests = 0;
};

// Many printers answer at once (a busy network, a peer answering from hundreds of
// addresses): the answers that arrive before a hand-over go to the list together, so
// the list and every screen that shows it change once, not once per answer.
TEST_F(DiscoverySearch, AnswersArrivingTogetherReachTheListInOneHandOver) {
  constexpr int kPrinters = 120;
  AnsweringCrowd crowd(kPrinters);
  useNetwork(crowd.address, {});
  RecordingListener listener;
  ASSERT_TRUE(finish(sdk_func::searchPrinter(1, &listener)));
  ASSERT_TRUE(spinUntil([&] { return globals::printerList.size() == kPrinters; }))
      << globals::printerList.size() << " answers read";
  EXPECT_TRUE(listener.calls.isEmpty()) << "handed over before the hand-over's time";
  clock.advance(10);
  ASSERT_TRUE(spinUntil([&] { return !listener.calls.isEmpty(); }));
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(listener.calls.size(), 1) << "one hand-over per answer";
  EXPECT_EQ(listener.calls.first().size(), kPrinters);

  // A printer that answers later is handed over in a hand-over of its own.
  QUdpSocket late;
  ASSERT_TRUE(late.bind(printer_sim::pickLoopbackAddress(), 0));
  late.writeDatagram("#ZantorDiscovery;response;1;x;QV420-LATE;ZANTOR QV-420;QV-420;QV4200LATE;;#End\n",
                     sdk_func::discoveryNetwork().bindAddress, sdk_func::discoveryNetwork().port);
  ASSERT_TRUE(spinUntil([&] { return globals::printerList.size() == kPrinters + 1; }));
  clock.advance(10);
  ASSERT_TRUE(spinUntil([&] { return listener.calls.size() == 2; }));
  EXPECT_EQ(listener.calls.last().size(), kPrinters + 1);
}

TEST_F(DiscoverySearch, ANewSearchReplacesTheOldSocketAndLateAnswersAreNotRead) {
  CountingTarget group;
  useNetwork(group.address, {});
  ASSERT_TRUE(finish(sdk_func::searchPrinter(1)));
  const int firstEpoch = sdk_func::discoveryEpoch();
  // The second search waits 200 ms after closing the first socket.
  auto second = sdk_func::searchPrinter(1);
  EXPECT_FALSE(finish(sdk_func::searchPrinter(1)));  // still setting up
  clock.advance(200);
  EXPECT_TRUE(finish(std::move(second)));
  EXPECT_EQ(sdk_func::discoveryEpoch(), firstEpoch + 1);
  EXPECT_TRUE(sdk_func::discoverySocketOpen());
  clock.advance(10000);
  EXPECT_FALSE(sdk_func::discoverySocketOpen());
}

// A target that cannot be sent to (here an IPv6 address from the IPv4 socket, on a
// real machine 255.255.255.255 without a default route) fails that one send: the
// search keeps its socket, sends its repeats and still reads answers.
TEST_F(DiscoverySearch, AFailedSendToOneTargetLeavesTheSearchRunning) {
  CountingTarget group, reachable;
  useNetwork(group.address, {QStringLiteral("::1"), reachable.address.toString()});
  ASSERT_TRUE(finish(sdk_func::searchPrinter(1)));
  ASSERT_TRUE(spinUntil([&] { return reachable.received.size() == 1; }));
  EXPECT_TRUE(sdk_func::discoverySocketOpen());
  clock.advance(1800);
  ASSERT_TRUE(spinUntil([&] { return reachable.received.size() == 3; }));
  EXPECT_EQ(group.received.size(), 3);
  EXPECT_TRUE(sdk_func::discoverySocketOpen());
}

TEST(DiscoveryKinds, OtherKindsDoNothing) {
  EXPECT_TRUE(finish(sdk_func::searchPrinter(5)));
}

}  // namespace
