#pragma once
// The library's locks: an abstract lock, a recursive in-process lock, a named mutex
// that processes share, and a holder that releases on every way out of a block.

#include <memory>
#include <mutex>

#include "foundation/ostring.h"
#include "platform/win_types.h"

class OSynchronizer {
 public:
  virtual ~OSynchronizer() = default;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Recursive lock of one process: the holder may lock it again.
class OCriticalSection : public OSynchronizer {
 public:
  OCriticalSection();
  ~OCriticalSection() override;
  OCriticalSection(const OCriticalSection &) = delete;
  OCriticalSection &operator=(const OCriticalSection &) = delete;

  void Lock() override;
  void Unlock() override;

 private:
  std::unique_ptr<std::recursive_mutex> section_;
};

// Named system mutex; an empty name gives a mutex of this object alone. Created on the
// first Lock; a Lock that times out (or cannot create it) returns without ownership.
class OMutex : public OSynchronizer {
 public:
  OMutex(const OString &name, win::DWORD timeoutMs);
  ~OMutex() override;
  OMutex(const OMutex &) = delete;
  OMutex &operator=(const OMutex &) = delete;

  void Lock() override;
  void Unlock() override;
  // True while this object holds the mutex: after a Lock whose wait succeeded (or found
  // the mutex abandoned) and until the matching Unlock. False after a Lock that timed
  // out or could not create the mutex.
  bool Owned() const { return ownedDepth_ > 0; }

 private:
  win::HANDLE handle_ = nullptr;
  int ownedDepth_ = 0;
  win::DWORD timeout_;
  OString name_;
};

// Holds a lock from construction to Unlock() or the end of the block.
class OScopedLock {
 public:
  explicit OScopedLock(OSynchronizer &synchronizer);
  ~OScopedLock();
  OScopedLock(const OScopedLock &) = delete;
  OScopedLock &operator=(const OScopedLock &) = delete;

  void Unlock();

 private:
  OSynchronizer &synchronizer_;
  bool locked_;
};
