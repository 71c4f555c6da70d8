#pragma once

#include <QtGlobal>

#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testing_support {

namespace threads_asleep_detail {
inline thread_local quint64 delivered = 0;
inline bool countDelivery(void **) {
  ++delivered;
  return false;  // the event goes on to its receiver
}
// Calls visit with the name of every entry of dir that is a number (a thread's or a
// descriptor's) until it returns false; false when dir cannot be read.
template <class Visit>
bool forEachNumberedEntry(const char *dir, Visit visit) {
  DIR *entries = ::opendir(dir);
  if (!entries) {
    return false;
  }
  while (const dirent *entry = ::readdir(entries)) {
    if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9' && !visit(entry->d_name)) {
      break;
    }
  }
  ::closedir(entries);
  return true;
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
  const long self = ::syscall(SYS_gettid);
  bool asleep = true;
  const bool listed = threads_asleep_detail::forEachNumberedEntry("/proc/self/task", [&](const char *name) {
    if (std::atol(name) == self) {
      return true;
    }
    char path[320];
    std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      return true;  // the thread has just ended
    }
    char stat[512];
    const ssize_t n = ::read(fd, stat, sizeof stat - 1);
    ::close(fd);
    if (n <= 0) {
      return true;
    }
    stat[n] = '\0';
    // "tid (name) S ...": the name may hold spaces and brackets, the state follows the last ')'.
    const char *close = std::strrchr(stat, ')');
    const char state = close && close[1] == ' ' ? close[2] : '?';
    // S sleeps interruptibly (poll, futex); Z and X are threads on their way out.
    asleep = state == 'S' || state == 'Z' || state == 'X';
    return asleep;
  });
  return listed && asleep;
}

// True when a TCP socket of this process holds bytes it has not sent yet: Nagle's
// rule keeps a small write back until the peer acknowledges the last one, which on
// loopback can take the peer's delayed acknowledgement (tens of milliseconds of real
// time) while every thread sleeps; a peer that reads nothing fills the window too.
inline bool tcpBytesUnsent() {
  bool unsent = false;
  const bool listed = threads_asleep_detail::forEachNumberedEntry("/proc/self/fd", [&](const char *name) {
    int pending = 0;
    // Fails (ENOTTY, EOPNOTSUPP) on whatever is not a TCP socket, the listing's own
    // descriptor among them.
    unsent = ::ioctl(std::atoi(name), SIOCOUTQNSD, &pending) == 0 && pending > 0;
    return !unsent;
  });
  return !listed || unsent;
}

// True when bytes one TCP socket of this process has sent have not reached its peer,
// another socket of this process (the printer simulator's end of a link, say). On
// loopback the kernel hands a segment over in a software interrupt, which a loaded
// machine runs later in a kernel thread of its own: meanwhile the bytes are in neither
// socket's queue and neither end's thread is awake, yet they are on their way.
inline bool tcpBytesBetweenOwnSockets() {
  struct End {
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof local, peerLength = sizeof peer;
    quint64 delivered = 0;  // new bytes sent (retransmissions not counted)
    quint64 received = 0;   // bytes received in order
  };
  std::vector<End> ends;
  const bool listed = threads_asleep_detail::forEachNumberedEntry("/proc/self/fd", [&](const char *name) {
    const int fd = std::atoi(name);
    tcp_info info{};
    socklen_t length = sizeof info;
    // Fails on whatever is not a TCP socket, getpeername on a listening one.
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) {
      return true;
    }
    End end;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&end.local), &end.localLength) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr *>(&end.peer), &end.peerLength) != 0) {
      return true;
    }
    end.delivered = info.tcpi_bytes_sent - info.tcpi_bytes_retrans;
    end.received = info.tcpi_bytes_received;
    ends.push_back(end);
    return true;
  });
  if (!listed) {
    return true;
  }
  const auto same = [](const sockaddr_storage &a, socklen_t aLength, const sockaddr_storage &b,
                       socklen_t bLength) { return aLength == bLength && std::memcmp(&a, &b, aLength) == 0; };
  for (const End &sender : ends) {
    for (const End &receiver : ends) {
      if (same(sender.peer, sender.peerLength, receiver.local, receiver.localLength) &&
          same(sender.local, sender.localLength, receiver.peer, receiver.peerLength) &&
          sender.delivered > receiver.received) {
        return true;
      }
    }
  }
  return false;
}

// Nothing of this process is on its way: every other thread sleeps, no TCP socket
// holds bytes back and none are between two of its own sockets.
inline bool processAtRest() {
  return otherThreadsAsleep() && !tcpBytesUnsent() && !tcpBytesBetweenOwnSockets();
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

// Rounds of a harness's event pump in a row that handed out no event on the pumping
// thread while the process was at rest: after a few, nothing is on its way and the
// harness may move its test clock without a real-time wait. More than one, since a
// thread may post to the pump and fall asleep between its last events and the look.
class RestRounds {
 public:
  static constexpr int kNeeded = 3;

  // Before the round's processEvents.
  void beginRound() { _events = eventsDelivered(); }
  // After it: counts the round if it was still, starts again if not.
  void endRound() { _rounds = eventsDelivered() == _events && processAtRest() ? _rounds + 1 : 0; }
  // Enough still rounds in a row.
  bool atRest() const { return _rounds >= kNeeded; }
  // Some still rounds, not yet enough: worth another look before a real wait.
  bool counting() const { return _rounds > 0 && _rounds < kNeeded; }
  void reset() { _rounds = 0; }

 private:
  quint64 _events = 0;
  int _rounds = 0;
};

}  // namespace testing_support
