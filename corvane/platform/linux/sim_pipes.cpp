// Anonymous pipes of the simulated system: a host pipe whose ends are handles of the
// file kind, so ReadFile, WriteFile and CloseHandle work on them as on Windows.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/linux/sim_file_object.h"

namespace win::sim {
namespace {

// A write to a pipe whose reader is gone reports ERROR_NO_DATA instead of ending the
// process with SIGPIPE (children get the default back when they start).
void IgnoreBrokenPipeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Bytes waiting in the pipe; false once every write end is closed and nothing is left.
bool PipeAvailable(int fd, int &available) {
  available = 0;
  if (::ioctl(fd, FIONREAD, &available) != 0) {
    return false;
  }
  if (available > 0) {
    return true;
  }
  struct pollfd p {
    fd, POLLIN, 0
  };
  return !(::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP));
}

}  // namespace

BOOL CreateSimPipe(SimContext &ctx, HANDLE *readPipe, HANDLE *writePipe,
                   const SECURITY_ATTRIBUTES *security) {
  if (!readPipe || !writePipe) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  IgnoreBrokenPipeSignal();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  bool inherit = security && security->bInheritHandle;
  auto reader = std::make_shared<SimFile>();
  reader->fd = fds[0];
  reader->canRead = true;
  auto writer = std::make_shared<SimFile>();
  writer->fd = fds[1];
  writer->canWrite = true;
  for (auto *end : {reader.get(), writer.get()}) {
    end->pipe = true;
    end->inheritable = inherit;
  }
  *readPipe = ctx.handles.Add(reader);
  *writePipe = ctx.handles.Add(writer);
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

BOOL ReadPipe(SimFile &file, void *buffer, DWORD bytes, DWORD *bytesRead) {
  {
    std::lock_guard<std::mutex> lock(file.pipeMutex);
    if (!file.peeked.empty()) {
      DWORD n = std::min<DWORD>(bytes, static_cast<DWORD>(file.peeked.size()));
      std::memcpy(buffer, file.peeked.data(), n);
      file.peeked.erase(0, n);
      if (bytesRead) {
        *bytesRead = n;
      }
      return TRUE;
    }
  }
  if (bytes == 0) {
    return TRUE;
  }
  for (;;) {
    ssize_t n = ::read(file.fd, buffer, bytes);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return Fail(ERROR_READ_FAULT);
    }
    if (n == 0) {
      return Fail(ERROR_BROKEN_PIPE);
    }
    if (bytesRead) {
      *bytesRead = static_cast<DWORD>(n);
    }
    return TRUE;
  }
}

BOOL PeekPipe(SimFile &file, void *buffer, DWORD bufferSize, DWORD *bytesRead, DWORD *totalAvailable,
              DWORD *leftThisMessage) {
  std::lock_guard<std::mutex> lock(file.pipeMutex);
  int waiting = 0;
  bool open = PipeAvailable(file.fd, waiting);
  if (!open && file.peeked.empty()) {
    return Fail(ERROR_BROKEN_PIPE);
  }
  // Bytes to be shown are moved into the handle's own buffer, which ReadFile empties
  // first: a host pipe cannot be read without taking the bytes out.
  if (buffer && bufferSize > file.peeked.size() && waiting > 0) {
    std::string more(
        std::min<std::size_t>(static_cast<std::size_t>(waiting), bufferSize - file.peeked.size()), '\0');
    ssize_t n = ::read(file.fd, more.data(), more.size());
    if (n > 0) {
      file.peeked.append(more.data(), static_cast<std::size_t>(n));
      waiting -= static_cast<int>(n);
    }
  }
  DWORD copied = 0;
  if (buffer) {
    copied = std::min<DWORD>(bufferSize, static_cast<DWORD>(file.peeked.size()));
    std::memcpy(buffer, file.peeked.data(), copied);
  }
  if (bytesRead) {
    *bytesRead = copied;
  }
  if (totalAvailable) {
    *totalAvailable = static_cast<DWORD>(file.peeked.size()) + static_cast<DWORD>(waiting);
  }
  if (leftThisMessage) {
    *leftThisMessage = 0;
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

}  // namespace win::sim
