// The fault point that ends a program at one of its changes of the system.
#include <unistd.h>

#include <climits>
#include <fstream>
#include <string>

#include "platform/linux/sim_internal.h"

namespace win::sim {
namespace {

int &ChangeDepth() {
  thread_local int depth = 0;
  return depth;
}

std::string HostProgramName() {
  char path[PATH_MAX] = {};
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    return {};
  }
  const std::string whole(path, static_cast<std::size_t>(length));
  return whole.substr(whole.rfind('/') + 1);
}

struct FaultPoint {
  std::mutex mutex;
  bool read = false;
  long long endAt = 0;  // 0: no fault for this process
  long long changes = 0;
};

FaultPoint &Fault() {
  static FaultPoint fault;
  return fault;
}

}  // namespace

void SimContext::ChangePoint() {
  if (ChangeDepth() > 0 || ActingAsSystem()) {
    return;  // inside a change, or the system's own work
  }
  FaultPoint &fault = Fault();
  std::lock_guard<std::mutex> lock(fault.mutex);
  const std::string file = root + "/faults/end-at-change";
  if (!fault.read) {
    fault.read = true;
    std::ifstream in(file);
    long long count = 0;
    std::string program;
    if (in >> count >> program && count > 0 && program == HostProgramName()) {
      fault.endAt = count;
    }
  }
  if (fault.endAt > 0 && ++fault.changes == fault.endAt) {
    ::unlink(file.c_str());
    ::_exit(137);  // as killed: no destructor, no flush of the program's own
  }
}

ChangeScope::ChangeScope(SimContext &ctx) {
  ctx.ChangePoint();
  ++ChangeDepth();
}

ChangeScope::~ChangeScope() {
  --ChangeDepth();
}

}  // namespace win::sim
