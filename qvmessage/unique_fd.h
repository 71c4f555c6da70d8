#pragma once

#include <unistd.h>

#include <utility>

namespace qvmessage {

// Owns a file descriptor and closes it once.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : _fd(fd) {}
  UniqueFd(UniqueFd &&other) noexcept : _fd(std::exchange(other._fd, -1)) {}
  UniqueFd &operator=(UniqueFd &&other) noexcept {
    if (this != &other)
      reset(std::exchange(other._fd, -1));
    return *this;
  }
  UniqueFd(const UniqueFd &) = delete;
  UniqueFd &operator=(const UniqueFd &) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return _fd; }
  bool valid() const { return _fd >= 0; }
  void reset(int fd = -1) {
    if (_fd >= 0)
      ::close(_fd);
    _fd = fd;
  }

 private:
  int _fd = -1;
};

}  // namespace qvmessage
