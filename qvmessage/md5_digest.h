#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qvmessage {

// MD5 (RFC 1321), the digest the printer checks file transfers with.
class Md5Digest {
 public:
  Md5Digest();
  void update(const void *data, std::size_t length);
  void update(std::string_view text) { update(text.data(), text.size()); }
  // Finishes the digest; the object then starts afresh.
  std::array<uint8_t, 16> digest();
  // The digest as 32 lower-case hexadecimal characters.
  std::string hexDigest();

  static std::string hexOf(const void *data, std::size_t length);

 private:
  void reset();
  void transform(const uint8_t *block);

  std::array<uint32_t, 4> _state{};
  uint64_t _bitCount = 0;
  std::array<uint8_t, 64> _buffer{};
};

}  // namespace qvmessage
