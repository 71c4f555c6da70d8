/*
 * Counts the holders of the platform's keep-alive service and stops it when the last one lets go.
 * _acquire starts the service and takes a hold only on success, so each true result is to be
 * matched by one _release. _release waits for the stop up to a time limit, and a failure there is
 * logged and not thrown.
 */
#include "mobile/foreground_keep_alive.h"

#include "core/clock.h"
#include "core/completion.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"

#include <memory>

KeepAliveGate ForegroundKeepAlive::_gate;

// True only for the call that drops the last hold: with two holders the first release gives false
// and the second true. A release at zero changes nothing.
bool KeepAliveGate::release() {
  if (holders == 0) {
    return false;
  }
  --holders;
  return holders == 0;
}

QCoro::Task<bool> ForegroundKeepAlive::_acquire(QString title, QString text) {
  KeepAlivePlatform *platform = core::ServiceLocator::instance().tryFind<KeepAlivePlatform>();
  if (!platform) {
    co_return false;  // nothing here keeps the app alive
  }
  bool started = false;
  try {
    started = co_await platform->start(title, text);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[ForegroundKeepAlive] 启动前台服务失败: ") + QString::fromUtf8(e.what()));
  }
  if (started) {
    _gate.hold();
  }
  co_return started;
}

namespace {

// Carries the outcome of the stop into done, so that _release can wait on one completion which
// either the stop or the timer ends.
QCoro::Task<> stopInto(core::Completion done) {
  try {
    co_await ForegroundKeepAlive::_stopServiceOnPlatform();
    done.complete();
  } catch (...) {
    done.fail(std::current_exception());
  }
}

}  // namespace

QCoro::Task<> ForegroundKeepAlive::_release() {
  if (!_gate.release()) {
    co_return;
  }
  std::optional<QString> failure;
  try {
    core::Completion stopped;
    // Shared, since the timer's callback sets it and this coroutine reads it later.
    auto timedOut = std::make_shared<bool>(false);
    const core::TimerId timer = core::clock().callAfter(kStopLimitMs, nullptr, [stopped, timedOut]() mutable {
      *timedOut = true;
      stopped.complete();
    });
    stopInto(stopped);  // runs on its own; a stop that outlasts the limit ends unobserved
    co_await stopped;
    // Keeps a timer still pending from firing after a stop that came in time.
    core::clock().cancel(timer);
    if (*timedOut) {
      sdk_func::error(QStringLiteral("[ForegroundKeepAlive] 停止前台服务超时(3s)"));
    }
    sdk_func::info(QStringLiteral("[ForegroundKeepAlive] 前台服务已停止"));
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (failure) {
    sdk_func::error(QStringLiteral("[ForegroundKeepAlive] 停止前台服务失败: ") + *failure +
                    QLatin1Char('\n'));
  }
}

QCoro::Task<> ForegroundKeepAlive::_stopServiceOnPlatform() {
  if (KeepAlivePlatform *platform = core::ServiceLocator::instance().tryFind<KeepAlivePlatform>()) {
    co_await platform->stop();
  }
}
