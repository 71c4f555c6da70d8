#include "platform/power/logind_power_events.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// A private D-Bus daemon of the test's own, where a second connection plays logind.
class PrivateBus : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    _daemon.start(daemon,
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:dir=") + _dir.path()});
    ASSERT_TRUE(_daemon.waitForStarted(5000));
    // The daemon prints its address once it listens (event-driven, no sleeping).
    while (!_daemon.canReadLine() && _daemon.waitForReadyRead(5000)) {
    }
    _address = QString::fromUtf8(_daemon.readLine()).trimmed();
    ASSERT_FALSE(_address.isEmpty());
    _listener = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(_address, QStringLiteral("listener")));
    _logind =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(_address, QStringLiteral("logind")));
    ASSERT_TRUE(_listener->isConnected());
    ASSERT_TRUE(_logind->isConnected());
    ASSERT_TRUE(_logind->registerService(QString::fromLatin1(platform::LogindPowerEvents::kService)));
  }

  void TearDown() override {
    _listener.reset();
    _logind.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    if (_daemon.state() != QProcess::NotRunning) {
      _daemon.terminate();
      _daemon.waitForFinished(5000);
    }
  }

  void prepareForSleep(bool sleeping, const char *path = platform::LogindPowerEvents::kPath) {
    auto signal = QDBusMessage::createSignal(QString::fromLatin1(path),
                                             QString::fromLatin1(platform::LogindPowerEvents::kInterface),
                                             QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    ASSERT_TRUE(_logind->send(signal));
    _logind->call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
  }

  // Processes bus events until the recorded list has n entries (bounded, never a sleep).
  void waitFor(const QStringList &seen, int n) {
    for (int i = 0; i < 200 && seen.size() < n; ++i) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
  }

  QTemporaryDir _dir;
  QProcess _daemon;
  QString _address;
  std::unique_ptr<QDBusConnection> _listener;
  std::unique_ptr<QDBusConnection> _logind;
};

TEST_F(PrivateBus, PrepareForSleepBecomesSleepThenWake) {
  platform::LogindPowerEvents events(*_listener);
  QStringList seen;
  QObject::connect(&events, &platform::PowerEvents::systemWillSleep, [&seen] { seen << "sleep"; });
  QObject::connect(&events, &platform::PowerEvents::systemWoke,
                   [&seen](const QString &s) { seen << "wake:" + s; });
  ASSERT_TRUE(events.start());
  ASSERT_TRUE(events.start());  // a second start changes nothing
  // Let the daemon install the match rule before the signal goes out.
  _listener->call(QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
  prepareForSleep(true);
  prepareForSleep(false);
  waitFor(seen, 2);
  EXPECT_EQ(seen, QStringList({"sleep", "wake:logind"}));
}

TEST_F(PrivateBus, SignalsOfOtherObjectsOrSendersAreIgnored) {
  platform::LogindPowerEvents events(*_listener);
  QStringList seen;
  QObject::connect(&events, &platform::PowerEvents::systemWillSleep, [&seen] { seen << "sleep"; });
  QObject::connect(&events, &platform::PowerEvents::systemWoke,
                   [&seen](const QString &s) { seen << "wake:" + s; });
  ASSERT_TRUE(events.start());
  prepareForSleep(true, "/org/freedesktop/login1/other");
  // A client that is not logind sends the same signal.
  auto forged = QDBusMessage::createSignal(QString::fromLatin1(platform::LogindPowerEvents::kPath),
                                           QString::fromLatin1(platform::LogindPowerEvents::kInterface),
                                           QStringLiteral("PrepareForSleep"));
  forged << true;
  ASSERT_TRUE(_listener->send(forged));
  prepareForSleep(false);  // a real one after them: once it is in, the others were delivered first
  waitFor(seen, 1);
  EXPECT_EQ(seen, QStringList({"wake:logind"}));
}

TEST(LogindPowerEventsNoBus, StartFailsClearlyWithoutABus) {
  QDBusConnection none =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
  platform::LogindPowerEvents events(none);
  EXPECT_FALSE(events.start());
  EXPECT_FALSE(events.isListening());
  QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

}  // namespace
