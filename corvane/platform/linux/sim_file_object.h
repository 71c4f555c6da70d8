#pragma once
// The open-file object of the simulated system, shared by the file functions and the
// kernel (standard handles, CloseHandle).

#include <unistd.h>

#include <string>

#include "platform/linux/sim_internal.h"

namespace win::sim {

class SimFile : public KernelObject {
 public:
  ~SimFile() override {
    if (fd >= 0 && owned) {
      ::close(fd);
    }
  }
  int fd = -1;
  bool owned = true;
  bool canRead = false;
  bool canWrite = false;
  bool writeAttributes = false;
  bool directory = false;
  std::u16string folded;  // Windows path, folded, for the stored attributes
};

}  // namespace win::sim
