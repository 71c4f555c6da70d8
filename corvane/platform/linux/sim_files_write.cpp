// The write path of the simulated files (sim_files_write.h).
#include "platform/linux/sim_files_write.h"

#include <unistd.h>

#include <cerrno>

#include "platform/linux/sim_disk_budget.h"
#include "platform/linux/sim_file_object.h"

namespace win::sim {
namespace {

// Writes the bytes whole, taking a short write as what it is (part of them landed) and
// going on; the Windows error of the write that failed, with the count that landed.
// A full volume or quota is the disk full, as Windows reports it.
DWORD WriteAll(int fd, const char *bytes, std::size_t size, std::size_t &done) {
  done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? ERROR_DISK_FULL
             : errno == EPIPE                                     ? ERROR_NO_DATA
                                                                  : ERROR_WRITE_FAULT;
    }
    if (n == 0) {
      return ERROR_DISK_FULL;  // nothing more fits
    }
    done += static_cast<std::size_t>(n);
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD WriteFitting(SimContext &ctx, SimFile &file, const char *bytes, std::size_t size, std::size_t &done) {
  // A folder limited in size takes what fits and reports the disk full.
  const std::size_t fits = DiskFitting(ctx, file.folded, file.fd, size);
  const DWORD error = WriteAll(file.fd, bytes, fits, done);
  if (error != ERROR_SUCCESS) {
    return error;
  }
  return fits < size ? ERROR_DISK_FULL : ERROR_SUCCESS;
}

BOOL WriteSimFile(SimContext &ctx, HANDLE handle, const void *buffer, DWORD bytes, DWORD *bytesWritten) {
  ChangeScope change(ctx);
  if (bytesWritten) {
    *bytesWritten = 0;
  }
  auto file = ctx.handles.GetAs<SimFile>(handle);
  if (!file || file->directory) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (!file->canWrite) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  std::size_t done = 0;
  const DWORD error = WriteFitting(ctx, *file, static_cast<const char *>(buffer), bytes, done);
  if (bytesWritten) {
    *bytesWritten = static_cast<DWORD>(done);
  }
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL EndSimFile(SimContext &ctx, HANDLE handle) {
  ChangeScope change(ctx);
  auto file = ctx.handles.GetAs<SimFile>(handle);
  if (!file || file->directory) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  if (!file->canWrite) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  off_t pos = ::lseek(file->fd, 0, SEEK_CUR);
  return ::ftruncate(file->fd, pos) == 0 ? TRUE : Fail(ERROR_ACCESS_DENIED);
}

BOOL FlushSimFile(SimContext &ctx, HANDLE handle) {
  auto file = ctx.handles.GetAs<SimFile>(handle);
  if (!file) {
    return Fail(ERROR_INVALID_HANDLE);
  }
  ::fsync(file->fd);
  return TRUE;
}

}  // namespace win::sim
