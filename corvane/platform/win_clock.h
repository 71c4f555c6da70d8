#pragma once
// Time: the millisecond tick since start, the performance counter, and the system and
// local time with their conversions.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/win_types.h"

namespace win {

class IClock {
 public:
  virtual ~IClock() = default;

  virtual DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }
  virtual ULONGLONG GetTickCount64() = 0;
  virtual BOOL QueryPerformanceCounter(LARGE_INTEGER *count) = 0;
  virtual BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency) = 0;
  virtual void GetSystemTimeAsFileTime(FILETIME *time) = 0;
  // Local time = UTC - bias (minutes), the bias of the machine's time zone.
  virtual LONG TimeZoneBiasMinutes() = 0;

  // Blocks the calling thread for this many milliseconds of this clock's time
  // (INFINITE: for ever). Every sleep of the system goes through here.
  virtual void Sleep(DWORD milliseconds);
  // One pause of a wait that polls an object for up to step milliseconds of this
  // clock: pause waits in real time (at most kRealPauseMs, returning early when the
  // object may be signalled). A clock that moves on its own while the program waits
  // counts the whole step as time passed.
  static constexpr DWORD kRealPauseMs = 16;
  virtual void WaitPause(DWORD step, const std::function<void(DWORD)> &pause) {
    pause(step < kRealPauseMs ? step : kRealPauseMs);
  }

  void GetSystemTime(SYSTEMTIME *time);
  void GetLocalTime(SYSTEMTIME *time);
  BOOL FileTimeToLocalFileTime(const FILETIME *utc, FILETIME *local);
  BOOL LocalFileTimeToFileTime(const FILETIME *local, FILETIME *utc);
};

// Calendar conversions, the same on every system.
BOOL FileTimeToSystemTime(const FILETIME *fileTime, SYSTEMTIME *systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME *systemTime, FILETIME *fileTime);
// MS-DOS date (bits 15-9 year since 1980, 8-5 month, 4-0 day) and time (15-11 hour,
// 10-5 minute, 4-0 seconds / 2) to a file time in the same zone.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME *fileTime);
BOOL FileTimeToDosDateTime(const FILETIME *fileTime, WORD *dosDate, WORD *dosTime);

// A clock that moves only when told: tests drive time-outs and ticks through it.
// In the present mode (the default) a sleeper wakes when another thread has moved the
// clock far enough; in the auto-advance mode the program's own waiting moves it:
// Sleep(n) moves it by n at once, so a single-threaded run through long polls takes
// no real time, and each pause of a timed wait by its step (growing to a second per
// short real pause), so such a clock runs ahead of the real time a process of the
// system takes to end.
class ManualClock : public IClock {
 public:
  explicit ManualClock(ULONGLONG tick = 1000, ULONGLONG fileTime = 0x01D9A2B3C4D5E6F0ULL,
                       LONG biasMinutes = 0)
      : tick_(tick), fileTime_(fileTime), bias_(biasMinutes) {}

  ULONGLONG GetTickCount64() override;
  BOOL QueryPerformanceCounter(LARGE_INTEGER *count) override;
  BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency) override;
  void GetSystemTimeAsFileTime(FILETIME *time) override;
  LONG TimeZoneBiasMinutes() override { return bias_; }
  void Sleep(DWORD milliseconds) override;
  void WaitPause(DWORD step, const std::function<void(DWORD)> &pause) override;

  // Moves the tick and the system time forward together.
  void Advance(ULONGLONG milliseconds);
  void SetTick(ULONGLONG tick);
  void SetSystemTime(ULONGLONG fileTime);
  void SetAutoAdvance(bool on) { autoAdvance_ = on; }
  bool AutoAdvance() const { return autoAdvance_; }

 private:
  std::mutex mutex_;  // with moved_: wakes sleepers when the tick changes
  std::condition_variable moved_;
  std::atomic<bool> autoAdvance_{false};
  std::atomic<ULONGLONG> tick_;
  std::atomic<ULONGLONG> fileTime_;
  LONG bias_;
};

}  // namespace win
