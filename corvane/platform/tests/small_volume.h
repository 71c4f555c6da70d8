#pragma once
// A real small volume for a test: a child process mounts a tmpfs of `size` over a host
// folder in a user and mount namespace of its own (the parent's view is untouched), takes
// `held` bytes of it, and runs the body, whose result is the child's exit code. Returns
// that code, or kNoSmallVolume where the system gives no such namespace.

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

namespace win::sim::testing {

inline constexpr int kNoSmallVolume = 200;

inline int InSmallVolume(const std::string &hostFolder, const char *size, std::size_t held,
                         const std::function<int()> &body) {
  const pid_t child = ::fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      ::_exit(kNoSmallVolume);
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", hostFolder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
      ::_exit(kNoSmallVolume);
    }
    // Part of the volume taken: the next write of a whole buffer lands only in part.
    std::ofstream(hostFolder + "/held.bin", std::ios::binary) << std::string(held, 'h');
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

}  // namespace win::sim::testing
