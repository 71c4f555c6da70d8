#pragma once
// Window handles that name their process. Windows of the simulated system live in an
// arena of the process at an address below 4 GB (a handle printed as eight hexadecimal
// digits, as programs pass it on a command line, stays whole); the arena's place is a
// slot of the system claimed by the process in ui/windows/<slot>.slot, so that another
// process finds the owner of a handle from its value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace win::sim {

class WindowArena {
 public:
  WindowArena() = default;
  ~WindowArena();
  WindowArena(const WindowArena &) = delete;
  WindowArena &operator=(const WindowArena &) = delete;

  // Claims a slot of the system under root for this process; false when none is free
  // or the address space is taken (windows then come from the heap and are not reached
  // from other processes).
  bool Open(const std::string &root, std::size_t cellSize);
  bool IsOpen() const { return base_ != nullptr; }
  // A cell for one window, or null when the arena is full or closed.
  void *Allocate();
  // True when the cell was the arena's.
  bool Release(void *cell);

  // The process whose arena holds the handle value, 0 when none does (or it has ended).
  static DWORD OwnerOf(const std::string &root, std::uintptr_t handle);
  // Whether the value is one of this arena's.
  bool Holds(std::uintptr_t handle) const;

 private:
  std::string slotPath_;
  void *base_ = nullptr;
  std::size_t cellSize_ = 0;
  std::vector<bool> used_;
};

}  // namespace win::sim
