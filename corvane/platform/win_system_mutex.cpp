/*
 * Keeps one machine-wide mutex handle and an owned flag in step. The handle is opened by the first
 * Acquire, and later waits reuse it until Close.
 */
#include "platform/win_system_mutex.h"

#include "platform/win_kernel.h"
#include "platform/win_system.h"

namespace win {

SystemMutex::SystemMutex(std::u16string name) : name_(u"Global\\" + std::move(name)) {}

SystemMutex::~SystemMutex() {
  Close();
}

void SystemMutex::Close() {
  // ReleaseMutex needs the open handle, so the release comes first.
  Release();
  if (handle_) {
    kernel().CloseHandle(handle_);
    handle_ = nullptr;
  }
}

SystemMutex::Wait SystemMutex::Acquire(DWORD milliseconds) {
  if (owned_) {
    return Wait::kOwned;
  }
  if (!handle_) {
    // Administrators and the system only: nobody else can hold the installer's runs up.
    SECURITY_ATTRIBUTES security;
    security.lpSecurityDescriptorSddl = u"D:(A;;GA;;;SY)(A;;GA;;;BA)";
    handle_ = kernel().CreateMutexW(&security, FALSE, name_.c_str());
    // -1 is folded into null, so a non-null handle_ is one to wait on and close.
    if (handle_ == INVALID_HANDLE_VALUE) {
      handle_ = nullptr;
    }
    if (!handle_) {
      return Wait::kFailed;
    }
  }
  switch (kernel().WaitForSingleObject(handle_, milliseconds)) {
    case WAIT_OBJECT_0:
      owned_ = true;
      return Wait::kOwned;
    // An abandoned mutex is owned too; without owned_ set, Release would skip it.
    case WAIT_ABANDONED:
      owned_ = true;
      return Wait::kAbandoned;
    case WAIT_TIMEOUT:
      return Wait::kTimedOut;
    default:
      return Wait::kFailed;
  }
}

void SystemMutex::Release() {
  if (owned_) {
    kernel().ReleaseMutex(handle_);
    owned_ = false;
  }
}

}  // namespace win
