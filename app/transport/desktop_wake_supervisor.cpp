/*
 * Turns wake signals and wall-clock jumps into one shared re-check of the active printer's link,
 * and reports the outcome through the config callbacks. onSystemWake either starts run or joins
 * the one stored in _inFlight, and both kinds of caller wait on the same pending value. After
 * every pause run looks again at whether the supervisor still exists, whether the target is
 * unchanged and whether it has to yield, since each of these can change while it is suspended.
 */
#include "transport/desktop_wake_supervisor.h"

#include "core/clock.h"
#include "core/timer.h"

#include <QStringList>

#include <exception>

namespace {
const QString kPrefix = QStringLiteral("[Desktop.wake] ");
}

DesktopWakeSupervisor::DesktopWakeSupervisor(Config config) : _config(std::move(config)) {}

// Coroutines that are still suspended hold their own reference to this flag and read it on
// resuming, before they touch any member.
DesktopWakeSupervisor::~DesktopWakeSupervisor() {
  *_alive = false;
}

void DesktopWakeSupervisor::log(const QString &line) const {
  if (_config.log) {
    _config.log(kPrefix + line);
  }
}

std::optional<QString> DesktopWakeSupervisor::active() const {
  if (!_config.activeTarget) {
    return std::nullopt;
  }
  auto ip = _config.activeTarget();
  // A blank address counts as no target, so no re-check is started for it.
  if (ip && ip->trimmed().isEmpty()) {
    return std::nullopt;
  }
  return ip;
}

bool DesktopWakeSupervisor::yielding() const {
  return _config.shouldYield && _config.shouldYield();
}

void DesktopWakeSupervisor::startWatchdog() {
  if (_watchdog) {
    return;
  }
  // Gives the first tick something to be compared with.
  _lastTick = _config.nowMs();
  _watchdog = std::make_unique<core::Timer>();
  _watchdog->setSingleShot(false);
  _watchdog->setInterval(_config.watchdogPeriodMs);
  QObject::connect(_watchdog.get(), &core::Timer::timeout, [this] { noteWatchdogTick(_config.nowMs()); });
  _watchdog->start();
}

bool DesktopWakeSupervisor::watchdogRunning() const {
  return _watchdog && _watchdog->isActive();
}

void DesktopWakeSupervisor::noteWatchdogTick(qint64 tickMs) {
  const auto previous = _lastTick;
  _lastTick = tickMs;
  // The timer does not fire while the computer sleeps, so the gap shows up at the next tick. With
  // the default threshold, ticks at 100000 and 140000 are 40000 ms apart and count as a wake; a
  // clock set back gives a negative difference and does not. _lastTick has already moved on, so
  // one jump is reported once.
  if (previous && tickMs - *previous > _config.wakeThresholdMs) {
    log(QStringLiteral("墙钟跳变 %1ms（> %2ms），视为刚从休眠醒来")
            .arg(tickMs - *previous)
            .arg(_config.wakeThresholdMs));
    auto task = onSystemWake(QStringLiteral("wallclock"));
    Q_UNUSED(task);
  }
}

void DesktopWakeSupervisor::noteSystemWillSleep() {
  if (_config.onWillSleep) {
    _config.onWillSleep();
  }
  log(QStringLiteral("系统即将休眠"));
}

QCoro::Task<> DesktopWakeSupervisor::onSystemWake(QString source) {
  std::shared_ptr<SharedPending<bool>> pending = _inFlight;
  if (pending) {
    log(QStringLiteral("唤醒信号(") + source + QStringLiteral(")：复验已在途，合并"));
  } else {
    pending = std::make_shared<SharedPending<bool>>();
    // Must be stored before run is called: without a target run ends before it returns, and
    // storing the value afterwards would leave a finished re-check in place for later wakes to
    // join.
    _inFlight = pending;
    auto runner = run(source, pending);
    Q_UNUSED(runner);  // runs on by itself; the pending value tells its end
  }
  QCoro::Task<bool> waiting = awaitShared(pending);
  bool finished = co_await waiting;
  Q_UNUSED(finished);
}

QCoro::Task<> DesktopWakeSupervisor::run(QString source, std::shared_ptr<SharedPending<bool>> done) {
  auto alive = _alive;
  // Clears _inFlight before completing the value, so a waiter resumed by set can start a new
  // re-check. The comparison leaves a newer pending value alone.
  auto finish = [this, alive, done] {
    if (*alive && _inFlight == done) {
      _inFlight.reset();
    }
    done->set(true);
  };
  try {
    const auto target = active();
    if (!target) {
      log(QStringLiteral("唤醒信号(") + source + QStringLiteral(")：无活动网口目标，跳过复验"));
      finish();
      co_return;
    }
    const QString ip = *target;
    if (yielding()) {
      log(QStringLiteral("唤醒信号(") + source + QStringLiteral(")：复验让路（升级 / 握手在途）"));
      finish();
      co_return;
    }
    QStringList seconds;
    // For the log line only: 2000, 5000 and 10000 become 2/5/10.
    for (qint64 ms : _config.recheckDelaysMs) {
      seconds << QString::number(ms / 1000);
    }
    log(QStringLiteral("唤醒信号(") + source + QStringLiteral(")：开始复验 ip=") + ip +
        QStringLiteral("，退避 ") + seconds.join(QLatin1Char('/')) + QStringLiteral("s"));
    int attempt = 0;
    for (qint64 delayMs : _config.recheckDelaysMs) {
      ++attempt;
      co_await core::clock().delay(delayMs);
      // The members are gone here, so only the locals alive and done may be used; waiters still
      // get their value, false.
      if (!*alive) {
        done->set(false);
        co_return;
      }
      // Also true when there is no active target any more.
      if (active() != ip) {
        log(QStringLiteral("复验中止：活动目标已变更（原 ") + ip + QStringLiteral("）"));
        finish();
        co_return;
      }
      if (yielding()) {
        log(QStringLiteral("复验中止：让路（升级 / 握手在途）"));
        finish();
        co_return;
      }
      bool ok = false;
      try {
        const QString verifyIp = ip;
        const int verifyAttempt = attempt;
        QCoro::Task<bool> verifying = _config.verify(verifyIp, verifyAttempt);
        ok = co_await verifying;
      } catch (const std::exception &e) {
        log(QStringLiteral("复验 #%1 异常: ").arg(attempt) + QString::fromUtf8(e.what()));
        ok = false;
      } catch (...) {
        log(QStringLiteral("复验 #%1 异常: unknown").arg(attempt));
        ok = false;
      }
      if (!*alive) {
        done->set(false);
        co_return;
      }
      if (ok) {
        log(QStringLiteral("复验 #%1 成功：链路正常，UI 不动").arg(attempt));
        if (_config.onRecovered) {
          _config.onRecovered(ip, attempt);
        }
        finish();
        co_return;
      }
      log(QStringLiteral("复验 #%1 失败").arg(attempt));
    }
    // Asked once more because the target can change during the last verify, and onLost must not
    // hit a newly chosen printer.
    if (active() == ip) {
      log(QStringLiteral("复验 %1 次全部失败：判定连接已断开 ip=").arg(_config.recheckDelaysMs.size()) + ip);
      // Caught here so that a failing onLost is logged and finish below still releases the
      // waiters.
      try {
        if (_config.onLost) {
          _config.onLost(ip);
        }
      } catch (const std::exception &e) {
        log(QStringLiteral("onLost 异常: ") + QString::fromUtf8(e.what()) + QStringLiteral("\n"));
      }
    } else {
      log(QStringLiteral("复验失败但活动目标已变更（原 ") + ip + QStringLiteral("），不翻 UI"));
    }
  } catch (...) {
    // a re-check never throws to the caller
  }
  finish();
}
