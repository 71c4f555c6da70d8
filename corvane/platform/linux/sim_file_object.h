#pragma once
// The open-file object of the simulated system, shared by the file functions and the
// kernel (standard handles, CloseHandle).

#include <unistd.h>

#include <mutex>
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
  bool pipe = false;
  bool inheritable = false;  // HANDLE_FLAG_INHERIT
  std::mutex pipeMutex;      // guards peeked
  std::string peeked;        // bytes PeekNamedPipe has taken out of the pipe already
};

// Anonymous pipes (sim_pipes.cpp): ends are SimFile objects over the two descriptors.
BOOL CreateSimPipe(SimContext &ctx, HANDLE *readPipe, HANDLE *writePipe, const SECURITY_ATTRIBUTES *security);
// What is there, blocking until something is; FALSE with ERROR_BROKEN_PIPE at the end.
BOOL ReadPipe(SimFile &file, void *buffer, DWORD bytes, DWORD *bytesRead);
BOOL PeekPipe(SimFile &file, void *buffer, DWORD bufferSize, DWORD *bytesRead, DWORD *totalAvailable,
              DWORD *leftThisMessage);

}  // namespace win::sim
