/*
 * Checks a rule for IPv4 addresses in two layers: plain functions that validate, normalise and
 * prefill the text, and a coroutine that tries a TCP connection to the address. The connection
 * tests share a fixture that installs a manual clock, so the time limit is stepped by hand while
 * real sockets are served by the Qt event loop. Through the socket factory a test can put in a
 * socket that never answers, or notice whether a socket was made at all.
 */
#include "mobile_settings/compat_address_rule.h"

#include "core/manual_clock.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using namespace compat_address_rule;

TEST(CompatAddressRule, AcceptsFourPartsOfZeroTo255AndNamesThemInDecimal) {
  struct Case {
    const char *text;
    const char *address;  // "" when refused
  };
  const Case cases[] = {
      {"192.168.1.100", "192.168.1.100"},
      {"  192.168.1.100 ", "192.168.1.100"},
      {"192.168.001.010", "192.168.1.10"},  // not octal: 010 is ten
      {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"192.168.1", ""},
      {"192.168.1.256", ""},
      {"192.168..1", ""},
      {"1.2.3.4.5", ""},
      {"1234.1.1.1", ""},
      {"0001.1.1.1", ""},
      {"1.2.3.+4", ""},
      {"1.2.3. 4", ""},
      {"a.b.c.d", ""},
      {"", ""},
  };
  for (const Case &c : cases) {
    // The expected verdict comes from the table itself: an empty address means refused, and the
    // same text must then also normalise to an empty string.
    EXPECT_EQ(isValidIpv4(c.text), *c.address != '\0') << c.text;
    EXPECT_EQ(normalisedIpv4(c.text), QString::fromLatin1(c.address)) << c.text;
  }
}

TEST(CompatAddressRule, PrefillAndResolution) {
  // An empty first argument takes the last entry of the list, not the first; a non-empty one is
  // kept even when the list lacks it.
  EXPECT_EQ(prefillAddress("", {"10.0.0.1", "10.0.0.2"}), "10.0.0.2");
  EXPECT_EQ(prefillAddress("10.0.0.9", {"10.0.0.1", "10.0.0.2"}), "10.0.0.9");
  EXPECT_EQ(prefillAddress("", {}), "");
  // Indexes outside 0 to 2 take the nearer end: -1 gives 203 and 5 gives 600.
  const std::pair<int, const char *> dpis[] = {{-1, "203"}, {0, "203"}, {1, "300"}, {2, "600"}, {5, "600"}};
  for (const auto &[index, dpi] : dpis)
    EXPECT_EQ(dpiText(index), dpi) << index;
}

// A socket whose connection never answers, as a host that drops the packets would.
class SilentSocket : public QTcpSocket {
 public:
  // Does nothing, so neither a connection nor an error is signalled and only the probe's own time
  // limit can end the wait.
  void connectToHost(const QString &, quint16, OpenMode = ReadWrite,
                     NetworkLayerProtocol = AnyIPProtocol) override {}
};

class CompatProbe : public ::testing::Test {
 protected:
  // Turns the event loop in slices of up to 20 ms until the probe ends. The 5 s guard runs on real
  // time, because the manual clock stands still here and could not stop a hang.
  bool run(const QString &address, SocketFactory factory = {}) {
    RunningTask<bool> probe(testCompatTcp(address, std::move(factory)));
    QElapsedTimer guard;
    guard.start();
    while (!probe.done() && guard.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(probe.done());
    // The short circuit keeps take() away from a task that has not finished.
    return probe.done() && probe.take();
  }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

TEST_F(CompatProbe, ReachesTheAddressAsNamedNotAsAnOctalReading) {
  // A loopback address of its own, written with leading zeros ("127.000.y.0zz").
  const int y = int(QRandomGenerator::global()->bounded(1, 250));
  // bounded() excludes its upper end, so z is 10 to 98: two digits, which padding to three always
  // gives a leading zero. With z = 10 the typed part is 010, and an octal reading would go to host
  // 8, where this test does not listen.
  const int z = int(QRandomGenerator::global()->bounded(10, 99));
  QTcpServer printer;
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.%1.%2").arg(y).arg(z)), quint16(CompatPort)));
  int accepted = 0;
  QObject::connect(&printer, &QTcpServer::newConnection, [&] {
    while (QTcpSocket *peer = printer.nextPendingConnection()) {
      ++accepted;
      peer->deleteLater();
    }
  });
  const QString typed =
      QStringLiteral("127.000.%1.%2").arg(y, 3, 10, QLatin1Char('0')).arg(z, 3, 10, QLatin1Char('0'));
  EXPECT_TRUE(run(typed));
  printer.close();
  EXPECT_FALSE(run(typed));  // closed port: refused
}

TEST_F(CompatProbe, GivesUpAfterThreeSecondsAndRefusesABadAddress) {
  RunningTask<bool> probe(testCompatTcp("10.0.0.5", [] { return std::make_unique<SilentSocket>(); }));
  QCoreApplication::processEvents();
  // One millisecond short of three seconds the probe must still be waiting, and the next one ends
  // it, which pins the limit at exactly 3000 ms.
  clock.advance(2999);
  QCoreApplication::processEvents();
  EXPECT_FALSE(probe.done());
  clock.advance(1);
  QCoreApplication::processEvents();
  ASSERT_TRUE(probe.done());
  EXPECT_FALSE(probe.take());

  bool made = false;
  // The factory records that it was called, so a refusal after a socket was made would show up as
  // well as a wrong result.
  EXPECT_FALSE(run("192.168.1.256", [&] {
    made = true;
    return std::make_unique<QTcpSocket>();
  }));
  EXPECT_FALSE(made);  // no connection attempted
}

}  // namespace
