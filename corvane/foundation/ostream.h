#pragma once
// OCore::OStream: an output stream that gathers writes in a 1024-byte buffer and hands
// them to the sink's own unbuffered write.

#include <cstdint>

#include "foundation/obuffer.h"

namespace OCore {

class OStream {
 public:
  static constexpr std::uint32_t kBufferSize = 1024;

  OStream();
  // Pending bytes are not written by this destructor.
  virtual ~OStream();
  OStream(const OStream &) = delete;
  OStream &operator=(const OStream &) = delete;

  virtual std::uint32_t WriteRaw(const void *data, std::uint32_t count) = 0;
  // Buffered write: count on success, 0 when a flush in its course fell short.
  virtual std::uint32_t Write(const void *data, std::uint32_t count);
  // Hands the buffered bytes to WriteRaw; the buffer is empty afterwards in any case.
  virtual std::uint32_t Flush();

  std::uint32_t GetPending() const { return fill_; }

 private:
  OBuffer<unsigned char> buffer_;
  std::uint32_t fill_ = 0;
};

}  // namespace OCore
