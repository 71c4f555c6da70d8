// Whether the active print target's link is still usable: the registered data session
// and the age of the last status-port heartbeat for network printers, a connect test
// on the raw port for compatibility printers, the open device for Bluetooth LE.
#include "connect/connect_fixture.h"

namespace {

class EthLinkReadiness : public PhoneConnectFixture {
 protected:
  void SetUp() override {
    PhoneConnectFixture::SetUp();
    globals::printerLastSeenAtMs.clear();
  }
  void TearDown() override {
    globals::printerLastSeenAtMs.clear();
    globals::compatPrinterIp.clear();
    globals::isOldPrinter = false;
    PhoneConnectFixture::TearDown();
  }
  static QString ipOf(const Entry &printer) {
    return QString::fromStdString(printer["IP"].get<std::string>());
  }
  bool alive(const QString &target) {
    RunningTask<bool> check(dashboard->_isEthLinkStillAlive(target));
    return finishTask(check);
  }
  bool ready(const Entry &entry) {
    RunningTask<bool> check(dashboard->_isPrintTargetReady(entry));
    return finishTask(check);
  }
};

TEST_F(EthLinkReadiness, ANetworkLinkIsUsableWhileItsSessionIsUpAndTheHeartbeatFresh) {
  const Entry printer = startPrinter(QStringLiteral("SN-A"));
  const QString ip = ipOf(printer);
  EXPECT_FALSE(alive(QString()));
  EXPECT_FALSE(ready(printer));  // no data session yet
  EXPECT_EQ(log.count(QStringLiteral("INFO"), QStringLiteral("[Dashboard.liveness] ") + ip +
                                                  QStringLiteral(" 无可复用的 9001 会话，判定需重连")),
            1);

  RunningTask<bool> tap(dashboard->connectPrinter(printer));
  ASSERT_TRUE(finishTask(tap));
  EXPECT_FALSE(alive(ip));  // never heard on the status port
  globals::printerLastSeenAtMs[ip] = clock().nowMs();
  clock().advance(14999);
  EXPECT_TRUE(alive(ip));
  EXPECT_TRUE(ready(printer));
  clock().advance(1);
  EXPECT_FALSE(alive(ip));
  globals::printerLastSeenAtMs[ip] = clock().nowMs() + 10;  // a clock that went back
  EXPECT_FALSE(alive(ip));
  EXPECT_EQ(checks(0), 1);  // the table needs no printer exchange
}

TEST_F(EthLinkReadiness, ACompatibilityTargetIsCheckedOnItsRawPortOnly) {
  const Entry printer = startPrinter(QStringLiteral("SN-C"));
  const QString ip = ipOf(printer);
  globals::compatibilityMode = true;
  globals::compatPrinterIp = ip;
  globals::currentIp = ip;
  globals::isConnected = true;
  globals::connectType = 1;
  dashboard->activeConnectionKey = QStringLiteral("compat-key");
  EXPECT_TRUE(alive(ip));
  EXPECT_EQ(dashboard->verifiedKey, QStringLiteral("compat-key"));

  QString error;
  ASSERT_TRUE(sims[0]->setRawPortOpen(false, &error)) << error.toStdString();
  testing_support::processEventsFor(3);
  EXPECT_FALSE(alive(ip));
  EXPECT_EQ(sims[0]->state().commands().size(), 0);  // no data session asked

  // Gone to the background while the test ran: no verdict, the link counts as alive.
  dashboard->backgroundSinceMs = clock().nowMs();
  EXPECT_TRUE(alive(ip));
}

TEST_F(EthLinkReadiness, ABluetoothTargetIsReadyWhenItsDeviceIsTheOpenOne) {
  const Entry printer{
      {"name", "Label-1a2b3c-LE"}, {"bleTransportId", "aa:bb:cc:00:11:22"}, {"connectType", 2}};
  struct Case {
    bool linked;
    const char *openId;
    bool ready;
  };
  for (const Case &c : {Case{true, "AA:BB:CC:00:11:22", true}, Case{true, "AA:BB:CC:00:11:23", false},
                        Case{false, "AA:BB:CC:00:11:22", false}}) {
    SCOPED_TRACE(c.openId);
    ble.linked = c.linked;
    ble.id = QString::fromLatin1(c.openId);
    EXPECT_EQ(ready(printer), c.ready);
  }
  globals::bleHandle = nullptr;
  EXPECT_FALSE(ready(printer));
  EXPECT_FALSE(ready(Entry{{"connectType", 2}}));
}

TEST_F(EthLinkReadiness, AfterAResumeOnlyAFreshVerificationOfTheActiveLinkSparesTheRoundTrip) {
  globals::isConnected = true;
  globals::connectType = 1;
  dashboard->activeConnectionKey = QStringLiteral("net_ip_A");
  EXPECT_FALSE(dashboard->_needsResumeRoundTrip());  // never resumed
  dashboard->lastResumeAtMs = clock().nowMs();
  EXPECT_TRUE(dashboard->_needsResumeRoundTrip());
  dashboard->_markResumeVerified();
  EXPECT_TRUE(dashboard->_verifiedSinceResume());
  EXPECT_FALSE(dashboard->_needsResumeRoundTrip());
  clock().advance(179999);
  EXPECT_FALSE(dashboard->_needsResumeRoundTrip());
  clock().advance(1);
  EXPECT_TRUE(dashboard->_needsResumeRoundTrip());

  dashboard->_markResumeVerified();
  dashboard->activeConnectionKey = QStringLiteral("net_ip_B");  // proven was another printer
  EXPECT_FALSE(dashboard->_verifiedSinceResume());
  EXPECT_TRUE(dashboard->_needsResumeRoundTrip());
  globals::connectType = 2;  // Bluetooth LE has no round trip
  EXPECT_FALSE(dashboard->_needsResumeRoundTrip());
}

}  // namespace
