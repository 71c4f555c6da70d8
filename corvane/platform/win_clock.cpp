/*
 * Converts between 100-nanosecond ticks since 1601, calendar fields and packed DOS dates, and runs
 * a clock that callers move by hand. Conversions go through a day count plus a remainder within
 * the day, and the DOS forms build on the SYSTEMTIME ones. The manual clock keeps its tick and its
 * system time in atomics, so reads take no lock; changes to the tick are made under the mutex and
 * then announced to sleepers.
 */
#include "platform/win_clock.h"

#include <chrono>
#include <thread>

namespace win {
namespace {

constexpr ULONGLONG kTicksPerMs = 10000;
constexpr ULONGLONG kTicksPerDay = 86400ULL * 1000 * kTicksPerMs;

// Days since 1601-01-01 of a civil date (proleptic Gregorian calendar).
LONGLONG DaysFromCivil(int y, unsigned m, unsigned d) {
  // Counts years from March, so the leap day falls at the end: January and February belong to the
  // year before.
  y -= m <= 2;
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0, and 153 is the length of five months from March; April 1 gives (153 * 1
  // + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const LONGLONG daysSince1970 = era * 146097 + static_cast<LONGLONG>(doe) - 719468;
  return daysSince1970 + 134774;  // 1601-01-01 .. 1970-01-01
}

void CivilFromDays(LONGLONG days1601, int &y, unsigned &m, unsigned &d) {
  const LONGLONG z = days1601 - 134774 + 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing, so that the last day of a leap year does not spill
  // into the next: doe 146096 gives 145999 / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Undoes the March-based month formula. Day 0 has doe 306, so yoe is 0, mp is 10 and the result
  // is 1601-01-01.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool ValidDate(int y, unsigned m, unsigned d) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays, and the lower year limit keeps day counts from
  // going negative.
  if (y < 1601 || y > 30827 || m < 1 || m > 12 || d < 1) {
    return false;
  }
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + ((m == 2 && leap) ? 1 : 0);
}

}  // namespace

BOOL FileTimeToSystemTime(const FILETIME *fileTime, SYSTEMTIME *st) {
  if (!fileTime || !st) {
    return FALSE;
  }
  ULONGLONG v = FileTimeToU64(*fileTime);
  // Values with the top bit set are refused before st is written, so a failed call leaves it
  // unchanged.
  if (v >= 0x8000000000000000ULL) {
    return FALSE;
  }
  LONGLONG days = static_cast<LONGLONG>(v / kTicksPerDay);
  ULONGLONG rest = v % kTicksPerDay;
  int y = 0;
  unsigned m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  st->wYear = static_cast<WORD>(y);
  st->wMonth = static_cast<WORD>(m);
  st->wDay = static_cast<WORD>(d);
  st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  ULONGLONG ms = rest / kTicksPerMs;
  st->wHour = static_cast<WORD>(ms / 3600000);
  st->wMinute = static_cast<WORD>(ms / 60000 % 60);
  st->wSecond = static_cast<WORD>(ms / 1000 % 60);
  st->wMilliseconds = static_cast<WORD>(ms % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME *st, FILETIME *fileTime) {
  // wDayOfWeek is ignored; out-of-range fields are refused, not carried over into the next unit.
  if (!st || !fileTime || !ValidDate(st->wYear, st->wMonth, st->wDay) || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    return FALSE;
  }
  ULONGLONG days = static_cast<ULONGLONG>(DaysFromCivil(st->wYear, st->wMonth, st->wDay));
  ULONGLONG ms = ((st->wHour * 60ULL + st->wMinute) * 60 + st->wSecond) * 1000 + st->wMilliseconds;
  *fileTime = U64ToFileTime(days * kTicksPerDay + ms * kTicksPerMs);
  return TRUE;
}

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, FILETIME *fileTime) {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(1980 + (dosDate >> 9));
  st.wMonth = static_cast<WORD>((dosDate >> 5) & 0x0F);
  st.wDay = static_cast<WORD>(dosDate & 0x1F);
  st.wHour = static_cast<WORD>(dosTime >> 11);
  st.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
  // Two-second units: a field of 30 or 31 gives 60 or 62, which SystemTimeToFileTime refuses, as
  // it does a zero month or day.
  st.wSecond = static_cast<WORD>((dosTime & 0x1F) * 2);
  return SystemTimeToFileTime(&st, fileTime);
}

BOOL FileTimeToDosDateTime(const FILETIME *fileTime, WORD *dosDate, WORD *dosTime) {
  SYSTEMTIME st;
  // The year has seven bits, so 1980 + 127 = 2107 is the last that fits. Odd seconds round down:
  // 59 is stored as 29 and reads back as 58.
  if (!FileTimeToSystemTime(fileTime, &st) || st.wYear < 1980 || st.wYear > 2107) {
    return FALSE;
  }
  *dosDate = static_cast<WORD>(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
  *dosTime = static_cast<WORD>((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
  return TRUE;
}

void IClock::GetSystemTime(SYSTEMTIME *time) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, time);
}

void IClock::GetLocalTime(SYSTEMTIME *time) {
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, time);
}

BOOL IClock::FileTimeToLocalFileTime(const FILETIME *utc, FILETIME *local) {
  if (!utc || !local) {
    return FALSE;
  }
  // A bias of -60 gives a shift of +36000000000 ticks, one hour ahead of UTC. A negative shift
  // still works after the unsigned cast, because the addition wraps.
  LONGLONG shift = -static_cast<LONGLONG>(TimeZoneBiasMinutes()) * 60000 * static_cast<LONGLONG>(kTicksPerMs);
  *local = U64ToFileTime(FileTimeToU64(*utc) + static_cast<ULONGLONG>(shift));
  return TRUE;
}

BOOL IClock::LocalFileTimeToFileTime(const FILETIME *local, FILETIME *utc) {
  if (!utc || !local) {
    return FALSE;
  }
  LONGLONG shift = static_cast<LONGLONG>(TimeZoneBiasMinutes()) * 60000 * static_cast<LONGLONG>(kTicksPerMs);
  *utc = U64ToFileTime(FileTimeToU64(*local) + static_cast<ULONGLONG>(shift));
  return TRUE;
}

ULONGLONG ManualClock::GetTickCount64() {
  return tick_.load();
}

BOOL ManualClock::QueryPerformanceCounter(LARGE_INTEGER *count) {
  // 10000 counts per millisecond must agree with the 10000000 per second that
  // QueryPerformanceFrequency reports.
  count->QuadPart = static_cast<LONGLONG>(tick_.load() * 10000);
  return TRUE;
}

BOOL ManualClock::QueryPerformanceFrequency(LARGE_INTEGER *frequency) {
  frequency->QuadPart = 10000000;
  return TRUE;
}

void ManualClock::GetSystemTimeAsFileTime(FILETIME *time) {
  *time = U64ToFileTime(fileTime_.load());
}

void IClock::Sleep(DWORD milliseconds) {
  // Handled apart because INFINITE is an ordinary DWORD value and would otherwise end as a long
  // but finite sleep.
  if (milliseconds == INFINITE) {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::hours(24));
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ManualClock::Sleep(DWORD milliseconds) {
  // Runs before the lock is taken, since Advance locks the same non-recursive mutex. An INFINITE
  // sleep falls through and blocks even in this mode.
  if (autoAdvance_) {
    if (milliseconds != INFINITE) {
      Advance(milliseconds);
      return;
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  const ULONGLONG until = tick_.load() + milliseconds;
  // The condition is tested before blocking, so Sleep(0) returns at once, and a wake-up with too
  // little time passed goes back to waiting.
  moved_.wait(lock, [&] { return milliseconds != INFINITE && tick_.load() >= until; });
}

void ManualClock::WaitPause(DWORD step, const std::function<void(DWORD)> &pause) {
  // The real pause comes first, then the full step is counted: a step of 1000 waits at most 16
  // real milliseconds but moves the clock by 1000.
  IClock::WaitPause(step, pause);
  if (autoAdvance_) {
    Advance(step);
  }
}

void ManualClock::Advance(ULONGLONG milliseconds) {
  {
    // Changing the tick under the mutex keeps a sleeper from missing the wake-up between testing
    // its condition and blocking.
    std::lock_guard<std::mutex> lock(mutex_);
    tick_ += milliseconds;
    fileTime_ += milliseconds * kTicksPerMs;
  }
  moved_.notify_all();
}

void ManualClock::SetTick(ULONGLONG tick) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tick_ = tick;
  }
  moved_.notify_all();
}
void ManualClock::SetSystemTime(ULONGLONG fileTime) {
  // Needs no notification, because sleepers watch only the tick.
  fileTime_ = fileTime;
}

}  // namespace win
