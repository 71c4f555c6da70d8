#pragma once

#include <sys/types.h>

#include <cstddef>

// Waits and single reads and writes on the port's descriptors (device nodes and
// sockets alike, all opened non-blocking), with poll() time-outs.
namespace qvmessage::fd_io {

enum class Wait { Ready, TimedOut, Failed };

// Waits until fd is ready for events, or for timeoutMs (negative: without limit).
// A signal does not cut the wait short. An error or hang-up counts as ready: the
// following read or write reports it. With revents, the events poll() reported.
Wait waitFor(int fd, short events, int timeoutMs, short *revents = nullptr);

// One write without waiting: send() without SIGPIPE on sockets, write() elsewhere.
// Returns the bytes taken, or -1 with errno set.
ssize_t writeSome(int fd, const char *data, std::size_t length);

enum class ReadStatus { Data, TimedOut, Closed, WaitFailed, ReadFailed };

struct ReadOutcome {
  ReadStatus status;
  std::size_t count;  // bytes read when status is Data
};

// Waits up to timeoutMs (negative: without limit) for data, then reads once, at most
// length bytes.
ReadOutcome readWithin(int fd, char *buffer, std::size_t length, int timeoutMs);

// Sets O_NONBLOCK and FD_CLOEXEC.
bool makeNonBlocking(int fd);

}  // namespace qvmessage::fd_io
