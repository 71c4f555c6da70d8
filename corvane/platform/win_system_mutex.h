#pragma once
// A named mutex of the global namespace: one holder among every process of every logon
// of the machine (the event log's lock lives in the caller's logon and does not say
// whether its wait got the mutex; this one says both). A holder that ended without
// releasing it leaves it abandoned: the next waiter owns it.

#include <string>

#include "platform/win_types.h"

namespace win {

class SystemMutex {
 public:
  enum class Wait { kOwned, kAbandoned, kTimedOut, kFailed };

  // name: without a namespace; "Global\" is put in front.
  explicit SystemMutex(std::u16string name);
  ~SystemMutex();
  SystemMutex(const SystemMutex &) = delete;
  SystemMutex &operator=(const SystemMutex &) = delete;

  // Waits up to milliseconds (INFINITE: for ever) for the mutex; kFailed when it cannot
  // be made or opened (the Windows error stays in GetLastError).
  Wait Acquire(DWORD milliseconds);
  void Release();
  // Released when owned, and the handle closed (the next Acquire opens it again). The
  // destructor does the same; an owner that outlives the system closes it first.
  void Close();
  bool Owned() const { return owned_; }

 private:
  std::u16string name_;
  HANDLE handle_ = nullptr;
  bool owned_ = false;
};

}  // namespace win
