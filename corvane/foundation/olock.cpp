#include "foundation/olock.h"

#include "platform/win_system.h"

OCriticalSection::OCriticalSection() : section_(std::make_unique<std::recursive_mutex>()) {}

OCriticalSection::~OCriticalSection() = default;

void OCriticalSection::Lock() {
  section_->lock();
}

void OCriticalSection::Unlock() {
  section_->unlock();
}

OMutex::OMutex(const OString &name, win::DWORD timeoutMs) : timeout_(timeoutMs), name_(name) {}

OMutex::~OMutex() {
  if (handle_ != nullptr) {
    win::kernel().CloseHandle(handle_);
    handle_ = nullptr;
  }
}

void OMutex::Lock() {
  if (handle_ == nullptr) {
    // Everyone may use the mutex, so processes of other users can share the log files.
    win::SECURITY_ATTRIBUTES security;
    security.lpSecurityDescriptorSddl = u"D:(A;OICI;GA;;;WD)";
    security.bInheritHandle = win::FALSE;
    const bool named = name_.GetLength() > 0;
    handle_ = win::kernel().CreateMutexW(&security, win::FALSE, named ? name_.GetWide() : nullptr);
    if (handle_ == win::INVALID_HANDLE_VALUE) {
      handle_ = nullptr;
    }
  }
  if (handle_ != nullptr) {
    const win::DWORD result = win::kernel().WaitForSingleObject(handle_, timeout_);
    if (result == win::WAIT_OBJECT_0 || result == win::WAIT_ABANDONED) {
      ++ownedDepth_;
    }
  }
}

void OMutex::Unlock() {
  if (handle_ != nullptr) {
    // Released also after a wait that timed out: the system refuses it then.
    win::kernel().ReleaseMutex(handle_);
    if (ownedDepth_ > 0) {
      --ownedDepth_;
    }
  }
}

OScopedLock::OScopedLock(OSynchronizer &synchronizer) : synchronizer_(synchronizer), locked_(true) {
  synchronizer_.Lock();
}

OScopedLock::~OScopedLock() {
  Unlock();
}

void OScopedLock::Unlock() {
  if (locked_) {
    synchronizer_.Unlock();
    locked_ = false;
  }
}
