#pragma once

#include <QDateTime>
#include <QObject>

#include <coroutine>
#include <cstdint>
#include <functional>

namespace core {

using TimerId = std::uint64_t;

// The one source of "now", timers and delays. Every wait in the application goes
// through it, so tests can swap in a ManualClock and advance time by hand.
class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since the Unix epoch.
  virtual qint64 nowMs() const = 0;
  // Microseconds since the Unix epoch, for ids made several to a millisecond. A clock
  // without a finer source (ManualClock) answers its milliseconds times 1000.
  virtual qint64 nowUs() const { return nowMs() * 1000; }
  QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

  // Runs fn once after delayMs. With a context, fn runs on the context's thread and
  // is dropped if the context is destroyed first; without one it runs on the thread
  // that called (SystemClock) or the thread that advances time (ManualClock).
  virtual TimerId callAfter(qint64 delayMs, QObject *context, std::function<void()> fn) = 0;
  // Cancels a pending call; unknown or fired ids are ignored.
  virtual void cancel(TimerId id) = 0;

  class DelayAwaiter;
  // co_await core::clock().delay(100);
  DelayAwaiter delay(qint64 ms);
};

class Clock::DelayAwaiter {
 public:
  DelayAwaiter(Clock *clock, qint64 ms) : _clock(clock), _ms(ms) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    _clock->callAfter(_ms, nullptr, [handle] { handle.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  Clock *_clock;
  qint64 _ms;
};

inline Clock::DelayAwaiter Clock::delay(qint64 ms) {
  return DelayAwaiter(this, ms);
}

// The process-wide clock: a SystemClock unless a test installed another.
Clock &clock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock *clock);

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock &clock) { setClock(&clock); }
  ~ScopedClock() { setClock(nullptr); }
  ScopedClock(const ScopedClock &) = delete;
  ScopedClock &operator=(const ScopedClock &) = delete;
};

}  // namespace core
