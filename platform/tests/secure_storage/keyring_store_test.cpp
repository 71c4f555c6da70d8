// The keyring store against a real Secret Service (KeyringStore, run under
// testing/with-keyring), without any session bus (KeyringMissing), and against one
// that never answers (KeyringHung).
#include "core/manual_clock.h"
#include "platform/secure_storage/qtkeychain_store.h"
#include "platform/secure_storage/secret_service_probe.h"
#include "testing/event_pump.h"
#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <cstdlib>

#include <sys/types.h>

namespace {

template <class T>
T finishKeyringTask(QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  EXPECT_TRUE(testing_support::processEventsUntil([&] { return running.done(); }, 20000));
  return running.take();
}

// What the bus says of the Secret Service (none when it never answered).
std::optional<bool> probedSecretService() {
  QObject context;
  std::optional<bool> present;
  platform::probeSecretService(&context, [&](bool p) { present = p; });
  testing_support::processEventsUntil([&] { return present.has_value(); }, 10000);
  return present;
}

QString keyringFailureOf(QCoro::Task<> task) {
  try {
    finishKeyringTask(std::move(task));
  } catch (const platform::SecureStorageError &e) {
    return e.text();
  }
  return {};
}

class KeyringStore : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
      GTEST_SKIP() << "needs testing/with-keyring (no session bus)";
    }
  }
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  platform::QtKeychainStore store;
};

TEST_F(KeyringStore, WritesReadsBackAndRemovesAnEntry) {
  const QString key = QStringLiteral("zantor_test_entry");
  finishKeyringTask(store.write(key, QStringLiteral("tök€😀-1")));
  EXPECT_EQ(finishKeyringTask(store.read(key)), std::optional<QString>(QStringLiteral("tök€😀-1")));
  finishKeyringTask(store.write(key, QStringLiteral("second")));
  EXPECT_EQ(finishKeyringTask(store.read(key)), std::optional<QString>(QStringLiteral("second")));
  finishKeyringTask(store.remove(key));
  // An absent entry is no failure, neither to read nor to remove.
  EXPECT_EQ(finishKeyringTask(store.read(key)), std::nullopt);
  finishKeyringTask(store.remove(key));
}

TEST_F(KeyringStore, TheBusReportsTheSecretService) {
  EXPECT_EQ(probedSecretService(), std::optional<bool>(true));
}

TEST_F(KeyringStore, AnotherProcessFindsTheEntryInTheKeyring) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
  ASSERT_FALSE(tool.isEmpty()) << "secret-tool (libsecret-tools) is missing";
  finishKeyringTask(store.write(QStringLiteral("zantor_refresh_token"), QStringLiteral("rt-from-keyring")));
  QProcess search;
  search.start(tool, {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--unlock"),
                      QStringLiteral("server"), QStringLiteral("ZANTOR")});
  ASSERT_TRUE(search.waitForFinished(20000));
  const QString found = QString::fromUtf8(search.readAllStandardOutput() + search.readAllStandardError());
  EXPECT_TRUE(found.contains(QStringLiteral("secret = rt-from-keyring"))) << found.toStdString();
  EXPECT_TRUE(found.contains(QStringLiteral("zantor_refresh_token"))) << found.toStdString();
  finishKeyringTask(store.remove(QStringLiteral("zantor_refresh_token")));
}

TEST(KeyringMissing, EveryCallFailsWithThePlatformsText) {
  // A process of its own under CTest: the bus is looked up on first use.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  platform::QtKeychainStore store;
  const QString writing = keyringFailureOf(store.write(QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_TRUE(writing.startsWith(QStringLiteral("keyring write failed ("))) << writing.toStdString();
  EXPECT_GT(writing.size(), QStringLiteral("keyring write failed (5): ").size()) << writing.toStdString();
  bool readFailed = false;
  try {
    finishKeyringTask(store.read(QStringLiteral("k")));
  } catch (const platform::SecureStorageError &) {
    readFailed = true;
  }
  EXPECT_TRUE(readFailed);
  EXPECT_EQ(probedSecretService(), std::optional<bool>(false));
}

}  // namespace

namespace {

// A Secret Service that takes every call and never answers, as a keyring waiting for
// an unlock prompt does.
class SilentSecretService : public QDBusVirtualObject {
 public:
  int calls = 0;
  QString introspect(const QString &) const override { return {}; }
  bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override {
    ++calls;
    held.append(message);  // never replied to
    return true;
  }
  QList<QDBusMessage> held;
};

// A session bus of the test's own, started and stopped by its PID.
class OwnSessionBus {
 public:
  OwnSessionBus() {
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address=1")});
    if (daemon.waitForStarted(10000) && daemon.waitForReadyRead(10000)) {
      address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
  }
  ~OwnSessionBus() {
    if (daemon.state() != QProcess::NotRunning) {
      ::kill(pid_t(daemon.processId()), SIGTERM);
      daemon.waitForFinished(10000);
    }
  }
  QProcess daemon;
  QString address;
};

TEST(KeyringHung, ACallTheKeyringNeverAnswersFailsAfterThirtySeconds) {
  OwnSessionBus bus;
  ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
  // A process of its own under CTest: the bus is looked up on first use.
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
  QDBusConnection connection = QDBusConnection::connectToBus(bus.address, QStringLiteral("silent-keyring"));
  ASSERT_TRUE(connection.isConnected());
  SilentSecretService service;
  ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath));
  ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));

  core::ManualClock clock;
  core::ScopedClock scoped{clock};
  platform::QtKeychainStore store;
  std::optional<QString> failure;
  RunningTask<void> writing(store.write(QStringLiteral("k"), QStringLiteral("v")));
  ASSERT_TRUE(
      testing_support::processEventsUntil([&] { return service.calls > 0; }, 20000, QEventLoop::AllEvents));
  clock.advance(platform::QtKeychainStore::kJobTimeoutMs - 1);
  EXPECT_FALSE(writing.done());
  clock.advance(1);
  ASSERT_TRUE(writing.done());
  try {
    writing.take();
  } catch (const platform::SecureStorageError &e) {
    failure = e.text();
  }
  EXPECT_EQ(failure, std::optional<QString>(QStringLiteral("keyring write timed out after 30 s")));
  connection.unregisterService(QStringLiteral("org.freedesktop.secrets"));
  QDBusConnection::disconnectFromBus(QStringLiteral("silent-keyring"));
}

}  // namespace
