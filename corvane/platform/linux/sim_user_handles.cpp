// The arena of window handles and the slots that say which process owns which.
#include "platform/linux/sim_user_handles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace win::sim {
namespace {

// Slot 3, for example, starts at 0x20300000. Open and OwnerOf both rely on this layout, so all
// processes sharing a root must use the same values.
constexpr std::uintptr_t kArenaBase = 0x20000000;
constexpr std::uintptr_t kArenaSize = 0x100000;  // 1 MiB a process
constexpr int kSlots = 1024;                     // up to 0x60000000

std::string SlotPath(const std::string &root, int slot) {
  return root + "/ui/windows/" + std::to_string(slot) + ".slot";
}

// Gives 0 for a file that is absent, empty or does not start with a positive number.
DWORD ReadSlot(const std::string &path) {
  std::ifstream in(path);
  long pid = 0;
  if (!(in >> pid) || pid <= 0) {
    return 0;
  }
  return static_cast<DWORD>(pid);
}

// Signal 0 only tests for existence, and EPERM means the process exists under another user. Pid 0
// is ruled out first, because kill would take it as the caller's own process group.
bool Running(DWORD pid) {
  return pid && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

WindowArena::~WindowArena() {
  if (base_) {
    ::munmap(base_, kArenaSize);
    std::error_code ec;
    std::filesystem::remove(slotPath_, ec);
  }
}

// On an arena already open this returns true and keeps the first cell size.
bool WindowArena::Open(const std::string &root, std::size_t cellSize) {
  if (base_ || cellSize == 0) {
    return base_ != nullptr;
  }
  std::error_code ec;
  std::filesystem::create_directories(root + "/ui/windows", ec);
  const DWORD self = static_cast<DWORD>(::getpid());
  // Start at the slot of the pid, so that processes rarely meet; a slot left by a
  // process that has ended is taken over.
  for (int i = 0; i < kSlots; ++i) {
    // Pid 5000 starts at slot 904, goes on to 1023 and wraps to 0, trying each slot once.
    int slot = static_cast<int>((self + static_cast<DWORD>(i)) % kSlots);
    std::string path = SlotPath(root, slot);
    // O_EXCL makes creating the file the claim itself: of two processes racing for a slot, one
    // succeeds.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST && !Running(ReadSlot(path))) {
        ::unlink(path.c_str());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      }
      if (fd < 0) {
        continue;
      }
    }
    void *want = reinterpret_cast<void *>(kArenaBase + static_cast<std::uintptr_t>(slot) * kArenaSize);
    void *got = ::mmap(want, kArenaSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    // A kernel that does not know MAP_FIXED_NOREPLACE treats the address as a hint and may map
    // elsewhere. Such a mapping is dropped, since handles there would not lead back to the slot.
    if (got == MAP_FAILED || got != want) {
      if (got != MAP_FAILED) {
        ::munmap(got, kArenaSize);
      }
      ::close(fd);
      ::unlink(path.c_str());
      continue;
    }
    std::string pid = std::to_string(self) + "\n";
    bool written = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
    ::close(fd);
    if (!written) {
      ::munmap(got, kArenaSize);
      ::unlink(path.c_str());
      return false;
    }
    base_ = got;
    slotPath_ = path;
    // Rounds up to a multiple of 64, so 100 becomes 128 and the arena has 8192 cells.
    cellSize_ = (cellSize + 63) / 64 * 64;
    used_.assign(kArenaSize / cellSize_, false);
    // The first cell stays unused: no handle is the arena's base itself.
    used_[0] = true;
    return true;
  }
  return false;
}

// Returns the lowest free cell as raw memory, not cleared, so a released handle value can soon
// come back for another window.
void *WindowArena::Allocate() {
  for (std::size_t i = 0; base_ && i < used_.size(); ++i) {
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<char *>(base_) + i * cellSize_;
    }
  }
  return nullptr;
}

bool WindowArena::Release(void *cell) {
  auto at = reinterpret_cast<std::uintptr_t>(cell);
  if (!Holds(at)) {
    return false;
  }
  // The division maps an address anywhere inside a cell to that cell. No destructor runs here.
  used_[(at - reinterpret_cast<std::uintptr_t>(base_)) / cellSize_] = false;
  return true;
}

// Tests the address range only, not whether the cell is in use.
bool WindowArena::Holds(std::uintptr_t handle) const {
  auto base = reinterpret_cast<std::uintptr_t>(base_);
  return base_ && handle >= base && handle < base + kArenaSize;
}

DWORD WindowArena::OwnerOf(const std::string &root, std::uintptr_t handle) {
  if (handle < kArenaBase || handle >= kArenaBase + kSlots * kArenaSize) {
    return 0;
  }
  // Handle 0x20312340 gives slot 3, whose file names the pid.
  DWORD pid = ReadSlot(SlotPath(root, static_cast<int>((handle - kArenaBase) / kArenaSize)));
  return Running(pid) ? pid : 0;
}

}  // namespace win::sim
