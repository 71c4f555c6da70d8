#include "foundation/ostream.h"

#include <algorithm>
#include <cstring>

namespace OCore {

OStream::OStream() : buffer_(kBufferSize) {}

OStream::~OStream() = default;

std::uint32_t OStream::Write(const void *data, std::uint32_t count) {
  if (count == 0) {
    return 0;
  }
  const auto *bytes = static_cast<const unsigned char *>(data);
  std::uint32_t accepted = 0;
  while (accepted < count) {
    const std::uint32_t room = kBufferSize - fill_;
    const std::uint32_t n = std::min(count - accepted, room);
    std::memcpy(buffer_.Data() + fill_, bytes + accepted, n);
    fill_ += n;
    accepted += n;
    if (fill_ == kBufferSize && Flush() < kBufferSize) {
      return 0;
    }
  }
  return accepted;
}

std::uint32_t OStream::Flush() {
  if (fill_ == 0) {
    return 0;
  }
  const std::uint32_t written = WriteRaw(buffer_.Data(), fill_);
  fill_ = 0;
  return written;
}

}  // namespace OCore
