#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EthSessionRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk_func::setLogDirectory(_logDir.path());
    sdk_func::setConsoleSink(nullptr);
    transport_func::resetEthSessionsForTest();
  }
  void TearDown() override {
    transport_func::resetEthSessionsForTest();
    transport_func::ConnectedPrinterList.clear();
    mobilePrinterTakeover().clear();
    QCoreApplication::processEvents();
    sdk_func::setLogDirectory({});
    sdk_func::setConsoleSink(stderr);
  }
  // A socket owned by the test; the registry only ever holds weak references.
  QTcpSocket *socket() { return new QTcpSocket(&_owner); }

  QTemporaryDir _logDir;
  QObject _owner;
};

TEST_F(EthSessionRegistry, SessionIdsGrowAndTheLastEntryOfASocketWins) {
  QTcpSocket *a = socket();
  QTcpSocket *b = socket();
  auto state = std::make_shared<EthRxState>();
  const int first = transport_func::registerEthRxSession(a, state, QStringLiteral("10.0.0.1"));
  const int second = transport_func::registerEthRxSession(b, state, QStringLiteral("10.0.0.2"));
  const int third = transport_func::registerEthRxSession(a, state, QStringLiteral("10.0.0.1"));
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, first + 2);
  EXPECT_EQ(transport_func::ethSessionIdForSocket(a), third);
  EXPECT_EQ(transport_func::ethSessionIdForSocket(b), second);
  EXPECT_FALSE(transport_func::ethSessionIdForSocket(nullptr).has_value());

  transport_func::unregisterEthRxSessionsBySocket(a);
  EXPECT_FALSE(transport_func::ethSessionIdForSocket(a).has_value());
  EXPECT_EQ(transport_func::ethSessionIdForSocket(b), second);
  EXPECT_EQ(transport_func::_ethSessions.size(), 1u);
  // Ids are never handed out twice.
  EXPECT_EQ(transport_func::registerEthRxSession(a, state, QStringLiteral("10.0.0.1")), third + 1);
}

TEST_F(EthSessionRegistry, DeadMarksGoWithTheirSocket) {
  QTcpSocket *a = socket();
  EXPECT_FALSE(transport_func::isSocketMarkedDead(a));
  transport_func::markSocketDead(a);
  transport_func::markSocketDead(nullptr);
  EXPECT_TRUE(transport_func::isSocketMarkedDead(a));
  EXPECT_FALSE(transport_func::isSocketHealthy(a));
  EXPECT_FALSE(transport_func::isSocketHealthy(nullptr));
  // An unconnected socket has no remote address to read.
  EXPECT_FALSE(transport_func::isSocketHealthy(socket()));
}

TEST_F(EthSessionRegistry, ActiveSessionNeedsALiveSocketInThePool) {
  const QString ip = QStringLiteral("10.0.0.9");
  EXPECT_FALSE(transport_func::hasActiveEthSession(ip));
  EXPECT_FALSE(transport_func::hasActiveEthSession(QStringLiteral("  ")));
  globals::connectedTCPSockets.insert(ip, EthDataLink{nullptr, {}});
  EXPECT_FALSE(transport_func::hasActiveEthSession(ip));
  QTcpSocket *a = socket();
  globals::connectedTCPSockets.insert(ip, EthDataLink{a, ip});
  EXPECT_TRUE(transport_func::hasActiveEthSession(QStringLiteral(" 10.0.0.9 ")));
  transport_func::markSocketDead(a);
  EXPECT_FALSE(transport_func::hasActiveEthSession(ip));
}

TEST_F(EthSessionRegistry, InvalidateDropsTheEntryAndTheActiveLink) {
  const QString ip = QStringLiteral("10.0.0.3");
  QPointer<QTcpSocket> a = socket();
  globals::connectedTCPSockets.insert(ip, EthDataLink{a, ip});
  transport_func::activeDataSocket = a;
  transport_func::isDataSocketConnected = true;
  transport_func::invalidateEthSocket(ip);
  EXPECT_FALSE(globals::connectedTCPSockets.contains(ip));
  EXPECT_FALSE(transport_func::isDataSocketConnected);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(a.isNull());
  transport_func::invalidateEthSocket(ip);  // nothing left: nothing happens
}

TEST_F(EthSessionRegistry, TeardownByIdentityForgetsSessionsAndTellsTheLinkLoss) {
  const QString ip = QStringLiteral("10.0.0.4");
  QTcpSocket *a = socket();
  globals::connectedTCPSockets.insert(ip, EthDataLink{a, ip});
  transport_func::registerEthRxSession(a, std::make_shared<EthRxState>(), ip);
  transport_func::activeDataSocket = a;
  transport_func::isDataSocketConnected = true;
  sdk_func::ethLock = true;
  QStringList lost;
  transport_func::onActiveLinkLost = [&lost](const QString &lostIp, const QString &reason) {
    lost << lostIp + QLatin1Char('|') + reason;
  };
  transport_func::_teardownEthSocketByIdentity(a, QStringLiteral("测试"));
  transport_func::onActiveLinkLost = nullptr;
  EXPECT_TRUE(transport_func::_ethSessions.empty());
  EXPECT_FALSE(globals::connectedTCPSockets.contains(ip));
  EXPECT_TRUE(transport_func::activeDataSocket.isNull());
  EXPECT_FALSE(transport_func::isDataSocketConnected);
  EXPECT_FALSE(sdk_func::ethLock);
  EXPECT_EQ(lost, QStringList{ip + QStringLiteral("|测试")});
}

TEST_F(EthSessionRegistry, TeardownWithoutDataSocketStillClosesStatusSockets) {
  const QString ip = QStringLiteral("10.0.0.5");
  QPointer<QTcpSocket> status = socket();
  transport_func::ConnectedPrinterList.append({ip, status});
  transport_func::ConnectedPrinterList.append({QStringLiteral("10.0.0.6"), socket()});
  auto task = transport_func::teardownEthSession(ip);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(transport_func::ConnectedPrinterList.size(), 1);
  EXPECT_EQ(transport_func::ConnectedPrinterList.first().ip, QStringLiteral("10.0.0.6"));
  EXPECT_TRUE(status.isNull());
}

// A stale zone record must not remove a newer registration for the same IP.
TEST_F(EthSessionRegistry, EndingAStaleZoneKeepsTheNewerOne) {
  const QString ip = QStringLiteral("10.0.0.7");
  auto older = std::make_shared<_EthHandshakeReplyZone>(_EthHandshakeReplyZone{ip, 1});
  auto newer = std::make_shared<_EthHandshakeReplyZone>(_EthHandshakeReplyZone{ip, 2});
  transport_func::_ethHandshakeReplyZones[ip] = newer;
  transport_func::endEthHandshakeReplyZone(older);
  transport_func::endEthHandshakeReplyZone(nullptr);
  ASSERT_EQ(transport_func::_ethHandshakeReplyZones.count(ip), 1u);
  EXPECT_EQ(transport_func::_ethHandshakeReplyZones[ip], newer);
  transport_func::endEthHandshakeReplyZone(newer);
  EXPECT_EQ(transport_func::_ethHandshakeReplyZones.count(ip), 0u);
}

// Without a takeover decision for the IP no zone is registered.
TEST_F(EthSessionRegistry, NoZoneWithoutATakeoverDecision) {
  EXPECT_EQ(transport_func::beginEthHandshakeReplyZone(QStringLiteral("10.0.0.8"), 0), nullptr);
  EXPECT_EQ(transport_func::beginEthHandshakeReplyZone(QString(), 0), nullptr);
  EXPECT_TRUE(transport_func::_ethHandshakeReplyZones.empty());
}

}  // namespace
