#pragma once
// One installer run changes the system at a time: every run (silent, ticket, wizard)
// holds this lock, across the machine's processes and logons, for as long as it may
// change anything; and keeps a note of who holds it (in named memory, gone with its
// holder), so that a run that waits can name the other.

#include "foundation/ostring.h"
#include "platform/win_system_mutex.h"
#include "platform/win_types.h"

class InstallerRunLock {
 public:
  InstallerRunLock();
  ~InstallerRunLock() = default;
  InstallerRunLock(const InstallerRunLock &) = delete;
  InstallerRunLock &operator=(const InstallerRunLock &) = delete;

  // Waits up to milliseconds; held after kOwned and kAbandoned (a holder that ended
  // without letting go), when this run leaves its note.
  win::SystemMutex::Wait Acquire(win::DWORD milliseconds);
  // Lets go, drops the note and closes the mutex (the program's application object
  // outlives the system it runs on: it lets go at the end of its run).
  void Release();
  bool Held() const { return mutex_.Owned(); }
  // The run that holds the lock as its note gives it ("process 12: <command line>"); ""
  // when there is none.
  static OString DescribeHolder();

 private:
  win::SystemMutex mutex_;
  win::HANDLE note_ = nullptr;
};
