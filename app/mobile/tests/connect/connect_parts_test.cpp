// The pieces of the connect transaction on their own: the attempt's deadline, the
// words of a socket failure, the coordinator's admission and the primary printer.
#include "connect/connect_fixture.h"

#include "link/current_mobile_printer.h"
#include "mobile/connection_operation_coordinator.h"
#include "mobile/mobile_connection_deadline.h"

#include <stdexcept>

namespace {

QCoro::Task<bool> waitOn(core::Completion gate, bool result) {
  co_await gate;
  co_return result;
}

QCoro::Task<bool> failing() {
  throw std::runtime_error("boom");
  co_return false;
}

class ConnectDeadline : public ::testing::Test {
 protected:
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
};

TEST_F(ConnectDeadline, AStageEnteredWithNoTimeLeftFailsAtOnceNamingIt) {
  const MobileConnectionDeadline deadline;
  clock.advance(30000);
  core::Completion never;
  RunningTask<bool> stage(deadline.waitFor(waitOn(never, true), QStringLiteral("sdk-handshake")));
  ASSERT_TRUE(stage.done());
  try {
    stage.take();
    FAIL() << "no time-out";
  } catch (const MobileConnectionTimeoutException &e) {
    EXPECT_EQ(e.stage, QStringLiteral("sdk-handshake"));
    EXPECT_EQ(e.text(),
              QStringLiteral("MobileConnectionTimeoutException(stage: sdk-handshake, timeout: 30000ms)"));
  }
  never.complete();
}

TEST_F(ConnectDeadline, AStageGetsOnlyWhatIsLeftOfTheThirtySeconds) {
  const MobileConnectionDeadline deadline;
  clock.advance(20000);
  core::Completion gate;
  RunningTask<bool> stage(deadline.waitFor(waitOn(gate, true), QStringLiteral("eth")));
  clock.advance(9999);
  EXPECT_FALSE(stage.done());
  clock.advance(1);
  ASSERT_TRUE(stage.done());
  EXPECT_THROW(stage.take(), MobileConnectionTimeoutException);
  gate.complete();

  // A stage that ends in time gives its own result, a throw included.
  const MobileConnectionDeadline fresh;
  core::Completion quick;
  RunningTask<bool> inTime(fresh.waitFor(waitOn(quick, false), QStringLiteral("eth")));
  quick.complete();
  ASSERT_TRUE(inTime.done());
  EXPECT_FALSE(inTime.take());
  RunningTask<bool> thrown(fresh.waitFor(failing(), QStringLiteral("eth")));
  ASSERT_TRUE(thrown.done());
  EXPECT_THROW(thrown.take(), std::runtime_error);
  clock.advance(60000);  // no timer of the finished stages fires into them
}

TEST(SocketFailureWords, EachSocketErrorCarriesTheWordsTheClassificationReads) {
  struct Case {
    std::optional<QAbstractSocket::SocketError> code;
    QString expected;
  };
  const std::vector<Case> cases = {
      {QAbstractSocket::RemoteHostClosedError, QStringLiteral("SocketException: Connection reset by peer")},
      {QAbstractSocket::SocketTimeoutError, QStringLiteral("SocketException: Connection timed out")},
      {std::nullopt, QStringLiteral("SocketException: Socket has been closed")},
      {QAbstractSocket::ConnectionRefusedError, QStringLiteral("SocketException: Connection refused")},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(QString::fromUtf8(
                  SocketException::fromSocketError(c.code, QStringLiteral("Connection refused")).what()),
              c.expected);
  }
}

class CoordinatorAdmission : public ::testing::Test {
 protected:
  QCoro::Task<bool> run(ConnectionOperationCoordinator::Operation op, const QString &key,
                        ConnectionOperationCoordinator::Refresh refresh = {}) {
    return coordinator.run(
        std::move(op), key, [this](const QString &e, const QString &) { errors << e; },
        [this](const QString &e, const QString &) { refreshErrors << e; },
        [this](const QString &inFlight) { busy << inFlight; }, std::move(refresh));
  }
  ConnectionOperationCoordinator coordinator;
  QStringList errors, refreshErrors, busy;
  int runs = 0;
};

TEST_F(CoordinatorAdmission, OneKeyJoinsAnotherIsRefusedAndTheSlotClearsOnEveryEnd) {
  core::Completion gate;
  auto op = [&]() -> QCoro::Task<bool> {
    ++runs;
    co_return co_await waitOn(gate, true);
  };
  RunningTask<bool> first(run(op, QStringLiteral("A")));
  RunningTask<bool> joined(run(op, QStringLiteral("A")));
  RunningTask<bool> other(run(op, QStringLiteral("B")));
  ASSERT_TRUE(other.done());
  EXPECT_FALSE(other.take());
  EXPECT_EQ(busy, QStringList{QStringLiteral("A")});
  gate.complete();
  ASSERT_TRUE(first.done() && joined.done());
  EXPECT_TRUE(first.take());
  EXPECT_TRUE(joined.take());
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(coordinator.hasTransactionInFlight());

  RunningTask<bool> thrown(run([]() { return failing(); }, QStringLiteral("B")));
  ASSERT_TRUE(thrown.done());
  EXPECT_FALSE(thrown.take());
  EXPECT_EQ(errors, QStringList{QStringLiteral("boom")});
  EXPECT_FALSE(coordinator.hasTransactionInFlight());
  EXPECT_FALSE(coordinator.inFlightKey.has_value());
}

TEST_F(CoordinatorAdmission, TheRefreshRunsOnlyAfterASuccess) {
  int refreshes = 0;
  auto refresh = [&]() -> QCoro::Task<> {
    ++refreshes;
    co_return;
  };
  for (const bool result : {false, true}) {
    RunningTask<bool> t(
        run([result]() { return waitOn(core::Completion::completed(), result); }, "A", refresh));
    ASSERT_TRUE(t.done());
    EXPECT_EQ(t.take(), result);
  }
  EXPECT_EQ(refreshes, 1);
}

class PrimaryPrinter : public PhoneConnectFixture {};

TEST_F(PrimaryPrinter, OutOfRangeOrAnotherPrinterWhileLinkedChangesNothing) {
  const Entry a{{"uid", "A"}, {"IP", "127.1.1.1"}, {"name", "a"}};
  const Entry b{{"uid", "B"}, {"IP", "127.1.1.2"}, {"name", "b"}};
  struct Case {
    const char *name;
    MobileDashboardController::EntryList list;
    int index;
    bool linkedToA;
  };
  const std::vector<Case> cases = {
      {"index equal to the length", {a, b}, 2, false},
      {"empty list", {}, 0, false},
      {"another printer while A is linked", {a, b}, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dashboard->connectedList = c.list;
    globals::isConnected = c.linkedToA;
    dashboard->activeConnectionKey =
        c.linkedToA ? MobileDashboardController::_printerConnectionKey(a) : QString();
    globals::setCurrentMobilePrinter(Entry::object());
    finish(dashboard->setPrimary(c.index, false));
    EXPECT_EQ(dashboard->connectedList, c.list);
    EXPECT_TRUE(globals::currentMobilePrinter.empty());
  }
  EXPECT_EQ(log.count(QStringLiteral("INFO"),
                      QStringLiteral("[Dashboard.setPrimary] 拒绝把未激活目标标记为主打印机: ") +
                          MobileDashboardController::_printerConnectionKey(b) + QStringLiteral("; active=") +
                          MobileDashboardController::_printerConnectionKey(a)),
            1);

  // Without a link any listed printer may become primary; one mark at a time.
  globals::isConnected = false;
  dashboard->connectedList = {a, b};
  finish(dashboard->setPrimary(1, false));
  EXPECT_EQ(dashboard->connectedList[0]["isPrimary"], "false");
  EXPECT_EQ(dashboard->connectedList[1]["isPrimary"], "true");
  EXPECT_EQ(globals::currentMobilePrinter["uid"], "B");
  EXPECT_EQ(globals::currentIp, QStringLiteral("127.1.1.2"));
  EXPECT_EQ(globals::label.name, QStringLiteral("b"));

  // The primary printer's compatibility state follows it.
  const Entry old{{"uid", "compat:127.1.1.3:9100"}, {"IP", "127.1.1.3"}, {"isOldPrinter", true}};
  dashboard->connectedList = {a, old};
  finish(dashboard->setPrimary(1, false));
  EXPECT_TRUE(globals::compatibilityMode);
  EXPECT_EQ(globals::compatPrinterIp, QStringLiteral("127.1.1.3"));
  finish(dashboard->setPrimary(0, false));
  EXPECT_FALSE(globals::compatibilityMode);
  EXPECT_TRUE(globals::compatPrinterIp.isEmpty());
}

}  // namespace
