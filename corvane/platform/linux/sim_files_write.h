#pragma once
// The write path of the simulated files: the bytes a write puts into an open file (what
// fits below a folder limited in size, a short write taken as what landed, the disk full
// as Windows reports it), and the calls that change a file's content, each one change of
// the system for the fault point (ChangeScope).

#include <cstddef>

#include "platform/linux/sim_internal.h"

namespace win::sim {

class SimFile;

// Writes what fits of size bytes at the file's position; done is how many landed. The
// Windows error of the write that failed, ERROR_DISK_FULL when not all of them fit.
DWORD WriteFitting(SimContext &ctx, SimFile &file, const char *bytes, std::size_t size, std::size_t &done);

// WriteFile, SetEndOfFile and FlushFileBuffers on a handle of the context.
BOOL WriteSimFile(SimContext &ctx, HANDLE handle, const void *buffer, DWORD bytes, DWORD *bytesWritten);
BOOL EndSimFile(SimContext &ctx, HANDLE handle);
BOOL FlushSimFile(SimContext &ctx, HANDLE handle);

}  // namespace win::sim
