/*
 * Computes MD5 over input that may arrive in pieces of any size. update() runs transform() on each
 * full 64-byte block and keeps the remainder in _buffer, whose fill level is derived from
 * _bitCount. digest() sends padding and length through the same update(), reads out _state and
 * resets, so a second call without new input yields the digest of empty input.
 */
#include "qvmessage/md5_digest.h"

#include <algorithm>
#include <cstring>

namespace qvmessage {
namespace {

// Per-round shift amounts and the sine-derived constants of the four rounds.
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr uint32_t rotateLeft(uint32_t x, uint32_t n) {
  // The shift amounts used run from 4 to 23; 0 would shift right by 32, which is undefined for a
  // 32-bit value.
  return (x << n) | (x >> (32 - n));
}

}  // namespace

Md5Digest::Md5Digest() {
  reset();
}

void Md5Digest::reset() {
  _state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  _bitCount = 0;
  _buffer.fill(0);
}

void Md5Digest::transform(const uint8_t *block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // Building words from single bytes gives little-endian order on any host and accepts unaligned
    // blocks, which matters since update() passes pointers into the caller's data.
    m[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
           uint32_t(block[i * 4 + 3]) << 24;
  }
  uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    // Each run of 16 steps has its own mixing function and visits all 16 words in its own order:
    // from i = 16 the second run takes words 1, 6, 11, 0 and so on.
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const uint32_t next = b + rotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  _state[0] += a;
  _state[1] += b;
  _state[2] += c;
  _state[3] += d;
}

void Md5Digest::update(const void *data, std::size_t length) {
  auto bytes = static_cast<const uint8_t *>(data);
  // Must be taken before _bitCount grows, as it is the number of bytes still waiting in _buffer.
  std::size_t used = (_bitCount / 8) % 64;
  _bitCount += uint64_t(length) * 8;
  if (used > 0) {
    const std::size_t take = std::min(length, 64 - used);
    std::memcpy(_buffer.data() + used, bytes, take);
    used += take;
    bytes += take;
    length -= take;
    if (used < 64)
      return;
    transform(_buffer.data());
  }
  for (; length >= 64; bytes += 64, length -= 64)
    transform(bytes);
  if (length > 0)
    std::memcpy(_buffer.data(), bytes, length);
}

std::array<uint8_t, 16> Md5Digest::digest() {
  // Saved first, because the padding also passes through update() and raises _bitCount, while the
  // appended length covers the message alone.
  const uint64_t bits = _bitCount;
  uint8_t padding[72] = {0x80};
  const std::size_t used = (bits / 8) % 64;
  // Fills up to byte 56 of a block, leaving 8 for the length: 3 waiting bytes need 53, while 60
  // need 60 and spill into another block. At least one byte is added, and at most 64.
  const std::size_t padLength = used < 56 ? 56 - used : 120 - used;
  update(padding, padLength);
  uint8_t lengthBytes[8];
  for (int i = 0; i < 8; ++i)
    lengthBytes[i] = uint8_t(bits >> (8 * i));
  // These 8 bytes complete the block, so transform() runs and _state is final before it is read.
  update(lengthBytes, 8);
  std::array<uint8_t, 16> out;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j)
      out[i * 4 + j] = uint8_t(_state[i] >> (8 * j));
  }
  reset();
  return out;
}

std::string Md5Digest::hexDigest() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (uint8_t byte : digest()) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string Md5Digest::hexOf(const void *data, std::size_t length) {
  Md5Digest md5;
  md5.update(data, length);
  return md5.hexDigest();
}

}  // namespace qvmessage
