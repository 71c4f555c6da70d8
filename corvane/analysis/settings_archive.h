#pragma once
// The archive form of the saved printer settings files: little-endian 32-bit numbers,
// raw bytes and strings in the Unicode string form (0xFF, 0xFFFE, the length in UTF-16
// units in 1, 3, 7 or 15 bytes, then the UTF-16LE text); an ANSI string (no marker,
// the length counting bytes) is accepted on reading. The reader never reads or
// allocates beyond the bytes it was given.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ostring.h"

namespace settings_archive {

class Writer {
 public:
  void Int32(std::int32_t value);
  void Bytes(const void *data, std::size_t count);
  void String(const OString &text);
  const std::vector<std::uint8_t> &Data() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t> &bytes) : bytes_(bytes) {}
  // Each is false, the output untouched, when the bytes left do not hold the item.
  bool Int32(std::int32_t &value);
  bool Bytes(std::vector<std::uint8_t> &out, std::size_t count);
  bool String(OString &text);
  std::size_t Left() const { return bytes_.size() - at_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  bool Raw(void *out, std::size_t count);

  const std::vector<std::uint8_t> &bytes_;
  std::size_t at_ = 0;
};

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const OString &path, std::vector<std::uint8_t> &bytes);
// Writes the bytes to a temporary file beside the path and renames it over the path, so
// a failed write leaves the old file as it was.
bool ReplaceFile(const OString &path, const std::vector<std::uint8_t> &bytes);

}  // namespace settings_archive
