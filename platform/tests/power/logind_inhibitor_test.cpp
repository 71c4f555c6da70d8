#include "platform/power/logind_inhibitor.h"

#include "core/manual_clock.h"
#include "platform/power/logind_power_events.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace {

// The logind manager as the test plays it: each lock is the read end of a pipe whose
// write end the test keeps, so it can see when the holder closed the lock.
class FakeLogindManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  enum class Answer { lock, refuse, never };
  Answer answer = Answer::lock;
  QStringList calls;
  int writeEnd = -1;

  ~FakeLogindManager() override {
    if (writeEnd >= 0) {
      ::close(writeEnd);
    }
  }

 public slots:
  QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                  const QString &mode) {
    calls << (what + QLatin1Char('|') + who + QLatin1Char('|') + why + QLatin1Char('|') + mode);
    if (answer == Answer::refuse) {
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed"));
      return {};
    }
    if (answer == Answer::never) {
      setDelayedReply(true);
      return {};
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      sendErrorReply(QDBusError::Failed, QStringLiteral("no pipe"));
      return {};
    }
    writeEnd = fds[1];
    // A probe into a full pipe must not block the test: it then answers "held".
    ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK);
    QDBusUnixFileDescriptor lock(fds[0]);  // duplicates; ours closes now
    ::close(fds[0]);
    return lock;
  }

 public:
  // True while somebody still holds the read end.
  bool lockHeld() const { return writeEnd >= 0 && (::write(writeEnd, "x", 1) == 1 || errno == EAGAIN); }
};

class Inhibitor : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);
    core::setClock(&clock);
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
    _daemon.start(daemon,
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                   QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:dir=") + _dir.path()});
    ASSERT_TRUE(_daemon.waitForStarted(5000));
    while (!_daemon.canReadLine() && _daemon.waitForReadyRead(5000)) {
    }
    const QString address = QString::fromUtf8(_daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    _holder =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("holder")));
    _logind =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("logind-i")));
    ASSERT_TRUE(_holder->isConnected());
    ASSERT_TRUE(_logind->isConnected());
    ASSERT_TRUE(_logind->registerService(QString::fromLatin1(platform::LogindPowerEvents::kService)));
    ASSERT_TRUE(_logind->registerObject(QString::fromLatin1(platform::LogindPowerEvents::kPath), &manager,
                                        QDBusConnection::ExportAllSlots));
  }
  void TearDown() override {
    _holder.reset();
    _logind.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("holder"));
    QDBusConnection::disconnectFromBus(QStringLiteral("logind-i"));
    if (_daemon.state() != QProcess::NotRunning) {
      _daemon.terminate();
      _daemon.waitForFinished(5000);
    }
    core::setClock(nullptr);
  }

  // Runs the bus until the task ends; the test clock moves by advanceMs once logind
  // has the request.
  bool finish(QCoro::Task<bool> task, qint64 advanceMs = 0) {
    std::optional<bool> result;
    [](QCoro::Task<bool> t, std::optional<bool> *out) -> QCoro::Task<> { *out = co_await std::move(t); }(
                                                          std::move(task), &result);
    // A real-time guard only stops a hung test; the limit itself moves on the test clock.
    QElapsedTimer guard;
    guard.start();
    bool advanced = false;
    const qsizetype callsBefore = manager.calls.size();
    while (!result && guard.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (advanceMs > 0 && !advanced && manager.calls.size() > callsBefore) {  // logind has it
        advanced = true;
        clock.advance(advanceMs);
      }
    }
    EXPECT_TRUE(result.has_value()) << "the lock request did not end";
    return result.value_or(false);
  }

  // Whether the lock ends: its last descriptor closes. The bus daemon and the fake's own
  // connection drop their copies of it on their own threads, so they may still hold one
  // for a moment after the holder let go.
  bool lockEnds() {
    QElapsedTimer guard;  // only stops a hung test
    guard.start();
    while (manager.lockHeld() && guard.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::yieldCurrentThread();
    }
    return !manager.lockHeld();
  }

  core::ManualClock clock;
  FakeLogindManager manager;
  QTemporaryDir _dir;
  QProcess _daemon;
  std::unique_ptr<QDBusConnection> _holder;
  std::unique_ptr<QDBusConnection> _logind;
};

TEST_F(Inhibitor, OneLockIsHeldUntilReleased) {
  platform::LogindInhibitor inhibitor(*_holder);
  EXPECT_TRUE(finish(inhibitor.acquire(QStringLiteral("ZANTOR"), QStringLiteral("firmware download"))));
  EXPECT_TRUE(inhibitor.isHeld());
  EXPECT_EQ(manager.calls, QStringList{QStringLiteral("idle:sleep|ZANTOR|firmware download|block")});
  EXPECT_TRUE(manager.lockHeld());
  EXPECT_TRUE(finish(inhibitor.acquire(QStringLiteral("ZANTOR"), QStringLiteral("again"))));
  EXPECT_EQ(manager.calls.size(), 1) << "a second holder shares the one lock";
  inhibitor.release();
  EXPECT_FALSE(inhibitor.isHeld());
  EXPECT_TRUE(lockEnds()) << "the lock's descriptor is closed";
  inhibitor.release();  // nothing held: nothing happens
}

TEST_F(Inhibitor, RefusedUnansweredOrWithoutABusNoLock) {
  {
    SCOPED_TRACE("refused");
    manager.answer = FakeLogindManager::Answer::refuse;
    platform::LogindInhibitor inhibitor(*_holder);
    EXPECT_FALSE(finish(inhibitor.acquire(QStringLiteral("ZANTOR"), QStringLiteral("x"))));
    EXPECT_FALSE(inhibitor.isHeld());
  }
  {
    SCOPED_TRACE("never answered: the limit on the clock");
    manager.answer = FakeLogindManager::Answer::never;
    platform::LogindInhibitor inhibitor(*_holder);
    EXPECT_FALSE(finish(inhibitor.acquire(QStringLiteral("ZANTOR"), QStringLiteral("x")),
                        platform::LogindInhibitor::kAnswerLimitMs));
    EXPECT_FALSE(inhibitor.isHeld());
  }
  {
    SCOPED_TRACE("no bus");
    QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nobus"));
    platform::LogindInhibitor inhibitor(none);
    EXPECT_FALSE(finish(inhibitor.acquire(QStringLiteral("ZANTOR"), QStringLiteral("x"))));
    QDBusConnection::disconnectFromBus(QStringLiteral("nobus"));
  }
}

}  // namespace

#include "logind_inhibitor_test.moc"
