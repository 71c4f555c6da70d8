// The network search as a user gets it: the machine's own interfaces, multicast on
// each of them and the broadcasts of its private subnets, no injected targets. It
// runs in a private user and network namespace of its own, so nothing leaves the
// machine: the test starts its own binary again under `unshare -rn`, and that child
// builds three private subnets, puts a simulated printer on each and searches.
#include "discovery/datagram_wait.h"
#include "testing/console_capture.h"
#include "testing/log_capture.h"
#include "testing/task_wait.h"

#include "command/discovery.h"
#include "link/globals.h"
#include "printer_sim/printer_simulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <unistd.h>
#include <memory>
#include <vector>

namespace {

const char kChildMarker[] = "ZANTOR_DISCOVERY_NETNS_CHILD";
const char kFilter[] = "--gtest_filter=DiscoveryInPrivateNetwork.*";

// One private subnet of the namespace: the machine's address on it and the
// printer that sits there, answering in one of the three forms.
struct Subnet {
  const char *device;
  const char *hostAddress;
  const char *printerAddress;
  const char *broadcast;
  int fields;
};

constexpr Subnet kSubnets[] = {
    {"zd0", "10.77.0.1", "10.77.0.20", "10.77.0.255", 8},
    {"zd1", "172.20.5.1", "172.20.5.20", "172.20.5.255", 9},
    {"zd2", "192.168.77.1", "192.168.77.20", "192.168.77.255", 10},
};

struct RunResult {
  bool started = false;
  int exitCode = -1;
  QString output;
};

RunResult run(const QString &program, const QStringList &arguments, int boundMs = 10000) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  RunResult result;
  result.started = process.waitForStarted(boundMs);
  if (result.started) {
    // A bound on a stuck child only; a passing run ends by itself.
    if (!process.waitForFinished(boundMs)) {
      process.kill();
      process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
  }
  return result;
}

// A system tool, also where a user's PATH leaves out the system folders.
QString tool(const QString &name) {
  QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty()) {
    path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
  }
  return path;
}

// Runs `ip` with a fixed argument list; the reason of a failure goes to why.
bool ip(const QStringList &arguments, QString *why) {
  const RunResult result = run(tool(QStringLiteral("ip")), arguments);
  if (result.started && result.exitCode == 0) {
    return true;
  }
  *why = QStringLiteral("ip ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
         (result.started ? result.output.trimmed() : QStringLiteral("cannot run ip"));
  return false;
}

// A device of the namespace to carry a subnet: a dummy where the kernel has that
// driver, else a bridge without ports (both keep traffic inside the namespace).
bool addDevice(const QString &name, QString *why) {
  for (const char *kind : {"dummy", "bridge"}) {
    if (ip({"link", "add", name, "type", QString::fromLatin1(kind)}, why)) {
      return true;
    }
  }
  return false;
}

bool buildSubnets(QString *why) {
  if (!ip({"link", "set", "lo", "up"}, why)) {
    return false;
  }
  for (const Subnet &net : kSubnets) {
    const QString device = QString::fromLatin1(net.device);
    // The machine's address first: it is the source of the subnet's broadcasts.
    if (!addDevice(device, why) ||
        !ip({"addr", "add", QString::fromLatin1(net.hostAddress) + "/24", "brd", "+", "dev", device}, why) ||
        !ip({"addr", "add", QString::fromLatin1(net.printerAddress) + "/24", "dev", device}, why) ||
        !ip({"link", "set", device, "multicast", "on"}, why) || !ip({"link", "set", device, "up"}, why)) {
      return false;
    }
  }
  return true;
}

// Counts the discovery requests that reach one broadcast address.
struct BroadcastCounter {
  explicit BroadcastCounter(const QHostAddress &address) {
    bound = socket.bind(address, 5354, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
      while (socket.hasPendingDatagrams()) {
        if (socket.receiveDatagram().data() == sdk_func::discoveryDatagram()) {
          ++received;
        }
      }
    });
  }
  QUdpSocket socket;
  bool bound = false;
  int received = 0;
};

// The network namespace the process runs in, as the system names it.
QString networkNamespace() {
  char name[128] = {};
  const ssize_t length = ::readlink("/proc/self/ns/net", name, sizeof name - 1);
  return length > 0 ? QString::fromLatin1(name, length) : QString();
}

// Inside the namespace: three printers, one search, every printer once.
void searchInsideTheNamespace() {
  // The child changes the interfaces of its namespace: it must be a fresh one, never
  // the one it was started from (whose name the parent passes in the marker).
  const QString parent = qEnvironmentVariable(kChildMarker);
  const QString own = networkNamespace();
  ASSERT_TRUE(parent.startsWith(QStringLiteral("net:[")) && own.startsWith(QStringLiteral("net:[")) &&
              own != parent)
      << "not in a network namespace of its own (" << own.toStdString() << "), no interface is touched";
  QString why;
  if (!buildSubnets(&why)) {
    GTEST_SKIP() << "the private network namespace cannot carry test subnets: " << why.toStdString();
  }
  LogCapture log;
  core::ManualClock &clock = log.clock();
  ConsoleCapture console;

  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> printers;
  for (const Subnet &net : kSubnets) {
    printer_sim::SimulatorOptions options;
    options.address = QHostAddress(QString::fromLatin1(net.printerAddress));
    options.persona = printer_sim::Persona::current(false);
    options.persona.name = QStringLiteral("QV420-%1").arg(net.fields);
    options.persona.driverName = QStringLiteral("ZANTOR QV-420");
    options.persona.model = QStringLiteral("QV-420");
    options.persona.uid = QStringLiteral("UID-%1").arg(net.fields);
    options.persona.wifiIp = QStringLiteral("192.168.9.%1").arg(net.fields);
    options.persona.discoveryFields = net.fields;
    printers.push_back(std::make_unique<printer_sim::PrinterSimulator>(options));
    QString error;
    ASSERT_TRUE(printers.back()->start(&error)) << error.toStdString();
  }

  // Listeners on the subnets' broadcast addresses, beside the printers.
  std::vector<std::unique_ptr<BroadcastCounter>> broadcasts;
  for (const Subnet &net : kSubnets) {
    broadcasts.push_back(
        std::make_unique<BroadcastCounter>(QHostAddress(QString::fromLatin1(net.broadcast))));
    ASSERT_TRUE(broadcasts.back()->bound) << net.broadcast;
  }

  sdk_func::setDiscoveryNetwork({});  // the real interfaces, group and targets
  ASSERT_TRUE(finish(sdk_func::searchPrinter(1)));
  clock.advance(800);
  clock.advance(1000);  // both repeats sent
  ASSERT_TRUE(spinUntil([] { return globals::printerList.size() >= 3; }))
      << "found " << globals::printerList.size() << "\n"
      << log.text().toStdString();
  // Every printer hears the request several times (three multicast rounds on every
  // interface, three subnet broadcasts): the later answers must not add it again.
  for (auto &printer : printers) {
    printer->sync();
  }
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(globals::printerList.size(), 3);

  for (const Subnet &net : kSubnets) {
    SCOPED_TRACE(net.device);
    const auto found =
        std::find_if(globals::printerList.cbegin(), globals::printerList.cend(),
                     [&](const Printer &p) { return p.uid == QStringLiteral("UID-%1").arg(net.fields); });
    ASSERT_NE(found, globals::printerList.cend());
    EXPECT_EQ(found->IP, QString::fromLatin1(net.printerAddress));
    EXPECT_EQ(found->name, QStringLiteral("QV420-%1").arg(net.fields));
    EXPECT_EQ(found->model, QStringLiteral("QV-420"));
    EXPECT_EQ(found->driverName,
              net.fields >= 9 ? QStringLiteral("ZANTOR QV-420") : QStringLiteral("nothing"));
    EXPECT_EQ(found->wifiIP, net.fields == 10 ? QStringLiteral("192.168.9.10") : QString());

    // The multicast went out through the subnet's interface, and its /24 broadcast
    // was among the targets.
    EXPECT_TRUE(console.text().contains(QStringLiteral("udp search sent via ") + net.device + " " +
                                        net.hostAddress + ", bytes:126"))
        << console.text().toStdString();
  }
  // Each subnet's broadcast arrived once per round.
  for (std::size_t i = 0; i < std::size(kSubnets); ++i) {
    EXPECT_EQ(broadcasts[i]->received, 3) << kSubnets[i].broadcast;
  }
  const QString targets = QStringLiteral("打印机搜索广播兜底目标: 255.255.255.255, ");
  EXPECT_TRUE(log.contains(targets)) << log.text().toStdString();

  clock.advance(10000);
  EXPECT_FALSE(sdk_func::discoverySocketOpen());
}

TEST(DiscoveryInPrivateNetwork, ThreePrintersOnThreePrivateSubnetsAreListedOnceWithTheirFields) {
  if (qEnvironmentVariableIsSet(kChildMarker)) {
    searchInsideTheNamespace();
    return;
  }
  const QString unshare = tool(QStringLiteral("unshare"));
  const QString ipPath = tool(QStringLiteral("ip"));
  if (unshare.isEmpty() || ipPath.isEmpty()) {
    GTEST_SKIP() << "needs unshare (util-linux) and ip (iproute2)";
  }
  const RunResult probe = run(unshare, {"-rn", ipPath, "link", "set", "lo", "up"});
  if (!probe.started || probe.exitCode != 0) {
    GTEST_SKIP() << "user and network namespaces are not allowed here: "
                 << probe.output.trimmed().toStdString();
  }

  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString ownNamespace = networkNamespace();
  ASSERT_FALSE(ownNamespace.isEmpty());
  env.insert(QString::fromLatin1(kChildMarker), ownNamespace);
  child.setProcessEnvironment(env);
  child.start(unshare, {"-rn", QCoreApplication::applicationFilePath(), QString::fromLatin1(kFilter)});
  ASSERT_TRUE(child.waitForStarted());
  const bool ended = child.waitForFinished(60000);  // a bound on a stuck child only
  if (!ended) {
    child.kill();
    child.waitForFinished();
  }
  const QString output = QString::fromLocal8Bit(child.readAll());
  ASSERT_TRUE(ended) << output.toStdString();
  if (output.contains(QStringLiteral("[  SKIPPED ]")) && !output.contains(QStringLiteral("[  FAILED  ]"))) {
    GTEST_SKIP() << output.toStdString();
  }
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
