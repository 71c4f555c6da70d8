#pragma once

#include <QtGlobal>

#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testing_support {

namespace threads_asleep_detail {
inline thread_local quint64 delivered = 0;
inline bool countDelivery(void **) {
  ++delivered;
  return false;  // the event goes on to its receiver
}
}  // namespace threads_asleep_detail

// The number of events (posted calls, socket and timer events, paints) that the
// calling thread has handed to their receivers since the first call. A thread's own
// queue is invisible to otherThreadsAsleep: a chain of queued calls, each posting the
// next, keeps the main thread busy while every other thread sleeps, so a harness
// also asks whether its last rounds handed out any event.
inline quint64 eventsDelivered() {
  static const bool registered =
      QInternal::registerCallback(QInternal::EventNotifyCallback, threads_asleep_detail::countDelivery);
  (void)registered;
  return threads_asleep_detail::delivered;
}

// True when every thread of this process other than the caller sleeps (Linux
// /proc/self/task). A thread woken for a socket's bytes, a posted call or a lock is
// runnable from the moment of the wake-up, so when all of them sleep, none has been
// handed work it has not taken up yet: a harness may move a test clock on at once
// instead of giving them real time to run. False when the threads cannot be read.
inline bool otherThreadsAsleep() {
  DIR *tasks = ::opendir("/proc/self/task");
  if (!tasks) {
    return false;
  }
  const long self = ::syscall(SYS_gettid);
  bool asleep = true;
  while (asleep) {
    const dirent *entry = ::readdir(tasks);
    if (!entry) {
      break;
    }
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || std::atol(entry->d_name) == self) {
      continue;
    }
    char path[320];
    std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      continue;  // the thread has just ended
    }
    char stat[512];
    const ssize_t n = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (n <= 0) {
      continue;
    }
    stat[n] = '\0';
    // "tid (name) S ...": the name may hold spaces and brackets, the state follows the last ')'.
    const char *close = std::strrchr(stat, ')');
    const char state = close && close[1] == ' ' ? close[2] : '?';
    // S sleeps interruptibly (poll, futex); Z and X are threads on their way out.
    asleep = state == 'S' || state == 'Z' || state == 'X';
  }
  ::closedir(tasks);
  return asleep;
}

// True when a TCP socket of this process holds bytes it has not sent yet: Nagle's
// rule keeps a small write back until the peer acknowledges the last one, which on
// loopback can take the peer's delayed acknowledgement (tens of milliseconds of real
// time) while every thread sleeps; a peer that reads nothing fills the window too.
inline bool tcpBytesUnsent() {
  DIR *fds = ::opendir("/proc/self/fd");
  if (!fds) {
    return true;
  }
  const int own = ::dirfd(fds);
  bool unsent = false;
  while (!unsent) {
    const dirent *entry = ::readdir(fds);
    if (!entry) {
      break;
    }
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
      continue;
    }
    const int fd = std::atoi(entry->d_name);
    int pending = 0;
    // Fails (ENOTTY, EOPNOTSUPP) on whatever is not a TCP socket.
    unsent = fd != own && ::ioctl(fd, SIOCOUTQNSD, &pending) == 0 && pending > 0;
  }
  ::closedir(fds);
  return unsent;
}

// Nothing of this process is on its way: every other thread sleeps and no TCP socket
// holds bytes back.
inline bool processAtRest() {
  return otherThreadsAsleep() && !tcpBytesUnsent();
}

// As otherThreadsAsleep, with a few yields of the core to a thread that is just
// going back to sleep (one the caller woke a moment ago, say).
inline bool otherThreadsFallAsleep(int looks = 20) {
  for (int look = 0; look < looks; ++look) {
    if (otherThreadsAsleep()) {
      return true;
    }
    ::sched_yield();
  }
  return false;
}

}  // namespace testing_support
