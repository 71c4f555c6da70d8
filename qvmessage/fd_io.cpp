/*
 * Wraps poll(), send(), write() and read() so that signals and brief unreadiness do not surface as
 * errors. Both timed functions fix a deadline on the steady clock once and recompute the rest on
 * each pass, so retries never extend the caller's limit. readWithin() builds on waitFor(), which
 * hands hang-ups on as ready for the read to sort out.
 */
#include "qvmessage/fd_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace qvmessage::fd_io {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline, for poll(); -1 when there is no deadline.
int remainingMs(bool limited, Clock::time_point deadline) {
  if (!limited)
    return -1;
  // Rounds up, because a remainder below one millisecond cut to 0 would end the wait before the
  // deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Wait waitFor(int fd, short events, int timeoutMs, short *revents) {
  const bool limited = timeoutMs >= 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  for (;;) {
    pollfd entry{fd, events, 0};
    const int n = ::poll(&entry, 1, remainingMs(limited, deadline));
    if (revents)
      *revents = n > 0 ? entry.revents : 0;
    if (n > 0)
      return (entry.revents & POLLNVAL) ? Wait::Failed : Wait::Ready;
    if (n == 0)
      return Wait::TimedOut;
    if (errno != EINTR)
      return Wait::Failed;
  }
}

ssize_t writeSome(int fd, const char *data, std::size_t length) {
  for (;;) {
    ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    // Device nodes answer send() with ENOTSOCK. The write() used for them has no per-call no-wait
    // flag, so it relies on the descriptor being non-blocking already.
    if (n < 0 && errno == ENOTSOCK)
      n = ::write(fd, data, length);
    if (n >= 0 || errno != EINTR)
      return n;
  }
}

ReadOutcome readWithin(int fd, char *buffer, std::size_t length, int timeoutMs) {
  const bool limited = timeoutMs >= 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
  for (;;) {
    switch (waitFor(fd, POLLIN, remainingMs(limited, deadline))) {
      case Wait::TimedOut:
        return {ReadStatus::TimedOut, 0};
      case Wait::Failed:
        return {ReadStatus::WaitFailed, 0};
      case Wait::Ready:
        break;
    }
    const ssize_t n = ::read(fd, buffer, length);
    if (n > 0)
      return {ReadStatus::Data, static_cast<std::size_t>(n)};
    if (n == 0)
      return {ReadStatus::Closed, 0};
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
      return {ReadStatus::ReadFailed, 0};
    // Readiness can vanish before the read, so the loop waits again with the time left; with a
    // limit of 0 it ends after this one try.
    if (limited && remainingMs(true, deadline) == 0)
      return {ReadStatus::TimedOut, 0};
  }
}

bool makeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
    return false;
  const int fdFlags = ::fcntl(fd, F_GETFD);
  return fdFlags >= 0 && ::fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC) >= 0;
}

}  // namespace qvmessage::fd_io
