// The printer-sim program: its help and a run by hand, as scripts/run starts it.
#include "sim_client.h"
#include "sim_paths.h"

#include "printer_sim/printer_simulator.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <csignal>

#include <gtest/gtest.h>

using namespace sim_test;

// Runs the built program itself as a child process and reads what it prints, so the check covers
// the command line a user meets and not just the parser behind it.
TEST(Program, HelpDocumentsEveryOption) {
  QProcess process;
  process.start(sim_test::printerSimBinary(), {QStringLiteral("--help")});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0);
  const QString help = QString::fromUtf8(process.readAllStandardOutput());
  // Each name is searched for on its own, so the order and layout of the help text are free to
  // change. An option joins this check only by being listed here.
  for (const char *option : {"--address",
                             "--persona",
                             "--usb-dir",
                             "--status-interval",
                             "--discovery-fields",
                             "--split-at",
                             "--deaf-heartbeat",
                             "--closed-status-port",
                             "--raw-record",
                             "--log-dir",
                             "--resend",
                             "--out-of-step",
                             "--other-code",
                             "--other-code-value",
                             "--status-byte-replies",
                             "--status-byte",
                             "--bad-md5",
                             "--no-reply",
                             "--delay",
                             "--stall-after",
                             "--close-after",
                             "--split-pause",
                             "--status-garbage",
                             "--slow-reader",
                             "--fail-command"}) {
    // EXPECT lets the loop go on after a miss, so one run names every option it did not find.
    EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
  }
  // The channel key is handed over in the environment, as the by-hand run below does, so the help
  // has to name the variable too.
  EXPECT_TRUE(help.contains(QLatin1String("ZANTOR_AES_CHANNEL_KEY")));
}

// Each case is a separate run that must end by itself, with a non-zero exit code and a telling
// message.
TEST(Program, BadOptionsAreRefusedWithAReason) {
  struct Case {
    QStringList args;
    const char *reason;
  };
  const Case cases[] = {
      {{QStringLiteral("--address"), QStringLiteral("10.1.2.3")}, "loopback"},
      {{QStringLiteral("--persona"), QStringLiteral("/nonexistent.json")}, "cannot read"},
      {{QStringLiteral("--delay"), QStringLiteral("soon")}, "--delay: not a number"},
      {{QStringLiteral("--fail-command"), QStringLiteral("getPrinterSeries:once")}, "--fail-command"},
  };
  for (const Case &c : cases) {
    QProcess process;
    process.start(sim_test::printerSimBinary(), c.args);
    // A program that accepted the bad option and went on serving would run into this limit and
    // fail here.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains(c.reason)) << c.reason;
  }
}

// Follows one run from start to stop: banner, discovery over UDP, an encrypted session, then
// SIGTERM.
TEST(Program, StartedByHandItAnswersDiscoveryAndAHandshake) {
  // Declared before the process, so it is destroyed after it: the child is gone before its
  // directory is removed.
  QTemporaryDir work;
  const QHostAddress address = printer_sim::pickLoopbackAddress();
  QProcess process;
  // The child gets exactly this environment, so it starts from the system's own and adds the key.
  // It must be set before start().
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZANTOR_AES_CHANNEL_KEY"), QStringLiteral("0123456789abcdef"));
  process.setProcessEnvironment(env);
  const QString usb = QDir(work.path()).filePath(QStringLiteral("usb"));
  process.start(sim_test::printerSimBinary(),
                {QStringLiteral("--address"), address.toString(), QStringLiteral("--persona"),
                 sim_test::personasDir() + QStringLiteral("/current_aes.json"), QStringLiteral("--usb-dir"),
                 usb, QStringLiteral("--log-dir"), work.path()});
  ASSERT_TRUE(process.waitForStarted(30000));
  QByteArray banner;
  // Output can arrive in pieces, so it is gathered until the USB line shows. Waiting also keeps
  // the datagram below from being sent before the program has reported that it listens.
  while (!banner.contains("USB device:") && process.waitForReadyRead(30000)) {
    banner += process.readAllStandardOutput();
  }
  ASSERT_TRUE(banner.contains("listening on " + address.toString().toUtf8())) << banner.toStdString();

  QUdpSocket udp;
  ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
  // The answer gives its values in the order the request names them: IP first, then Name, hence
  // the address followed by QV420-Demo.
  udp.writeDatagram("#ZantorDiscovery;request;1;IP;Name;DriverName;Model;UID;WIP;#End\n", address, 5354);
  ASSERT_TRUE(udp.waitForReadyRead(10000));
  EXPECT_TRUE(udp.receiveDatagram().data().startsWith("#ZantorDiscovery;response;1;" +
                                                      address.toString().toUtf8() + ";QV420-Demo;"));

  // These must be the same 16 bytes as the environment variable above, or the two ends could not
  // read each other.
  SimClient client(address, QByteArray("0123456789abcdef"));
  ASSERT_TRUE(client.connectToPrinter());
  ASSERT_TRUE(client.handshake());
  EXPECT_EQ(client.pid, QByteArray("QV4200001"));
  EXPECT_EQ(client.command(commandBody("getAllInfo", Json::object(), 0)).json["data"]["name"], "QV420-Demo");
  // Shows that the file is there while the program runs, which gives its absence after the stop a
  // meaning.
  EXPECT_TRUE(QFile::exists(QDir(usb).filePath(QStringLiteral("qv420-demo.json"))));

  ::kill(pid_t(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(30000));
  // An unhandled SIGTERM would end the process by signal and be reported as CrashExit, so
  // NormalExit shows that the program caught it and left by itself.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  // A clean stop unplugs the USB device.
  EXPECT_FALSE(QFile::exists(QDir(usb).filePath(QStringLiteral("qv420-demo.json"))));
  EXPECT_FALSE(QFile::exists(QDir(usb).filePath(QStringLiteral("qv420-demo.sock"))));
}
