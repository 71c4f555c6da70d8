/*
 * Turns numbers, byte blocks and strings into one growing byte vector, and reads them back through
 * a cursor that is checked against the bytes left before it moves. On saving, the Writer's bytes
 * go to ReplaceFile; on loading, ReadWholeFile fills a vector and a Reader walks over it. The
 * Reader holds a reference to that vector, which must outlive it and stay unchanged. Numbers and
 * byte blocks carry no type mark, so items have to be read in the order they were written.
 */
#include "analysis/settings_archive.h"

#include <cstring>

#include "foundation/ofile.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace settings_archive {

void Writer::Int32(std::int32_t value) {
  // Shifting the unsigned form works for negative values too: -2 is stored as FE FF FF FF.
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) {
    bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
}

void Writer::Bytes(const void *data, std::size_t count) {
  const auto *p = static_cast<const std::uint8_t *>(data);
  bytes_.insert(bytes_.end(), p, p + count);
}

void Writer::String(const OString &text) {
  const std::uint64_t length = static_cast<std::uint64_t>(text.GetLength());
  auto put = [this](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  };
  put(0xFF, 1);
  put(0xFFFE, 2);
  // A length of 3 is stored as FF FE FF 03, one of 300 as FF FE FF FF 2C 01. Each width gives up
  // its highest values, which the reader takes as the sign that a wider number follows.
  if (length < 0xFF) {
    put(length, 1);
  } else {
    put(0xFF, 1);
    if (length < 0xFFFE) {
      put(length, 2);
    } else {
      put(0xFFFF, 2);
      if (length < 0xFFFFFFFFull) {
        put(length, 4);
      } else {
        put(0xFFFFFFFFull, 4);
        put(length, 8);
      }
    }
  }
  const char16_t *units = text.GetWide();
  for (std::uint64_t i = 0; i < length; ++i) {
    put(units[i], 2);
  }
}

bool Reader::Raw(void *out, std::size_t count) {
  // Compared with the bytes left rather than as at_ + count, which could wrap around for a huge
  // count.
  if (count > Left()) {
    return false;
  }
  std::memcpy(out, bytes_.data() + at_, count);
  at_ += count;
  return true;
}

bool Reader::Int32(std::int32_t &value) {
  std::uint8_t raw[4];
  if (!Raw(raw, 4)) {
    return false;
  }
  value = static_cast<std::int32_t>(std::uint32_t(raw[0]) | std::uint32_t(raw[1]) << 8 |
                                    std::uint32_t(raw[2]) << 16 | std::uint32_t(raw[3]) << 24);
  return true;
}

bool Reader::Bytes(std::vector<std::uint8_t> &out, std::size_t count) {
  if (count > Left()) {
    return false;
  }
  out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
             bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
  at_ += count;
  return true;
}

bool Reader::String(OString &text) {
  const std::size_t start = at_;
  auto get = [this](int size, std::uint64_t &value) {
    std::uint8_t raw[8] = {};
    if (!Raw(raw, static_cast<std::size_t>(size))) {
      return false;
    }
    value = 0;
    for (int i = size - 1; i >= 0; --i) {
      value = value << 8 | raw[i];
    }
    return true;
  };
  // The length as the archive writes it: a byte, else 0xFF and a wider number; the
  // 16-bit 0xFFFE after the first 0xFF marks UTF-16 text, whose length follows anew.
  std::uint64_t length = 0, unitBytes = 1;
  bool ok = get(1, length);
  if (ok && length == 0xFF) {
    ok = get(2, length);
    if (ok && length == 0xFFFE) {
      // After the marker the length is read again from its one-byte form, so both string kinds
      // share the wider steps below.
      unitBytes = 2;
      ok = get(1, length);
      if (ok && length == 0xFF) {
        ok = get(2, length);
      }
    }
    if (ok && length == 0xFFFF) {
      ok = get(4, length);
      if (ok && length == 0xFFFFFFFFull) {
        ok = get(8, length);
      }
    }
  }
  // Dividing the bytes left avoids the overflow that doubling an eight-byte length could cause: 7
  // bytes left hold at most 3 UTF-16 units. The cursor goes back to the start because the length
  // bytes were already consumed.
  if (!ok || length > Left() / unitBytes) {
    at_ = start;
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(length);
  const std::uint8_t *p = bytes_.data() + at_;
  if (unitBytes == 2) {
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) {
      units[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    }
    OString read;
    read.SetWide(units.data(), static_cast<unsigned>(count));
    text = read;
  } else {
    OString read;
    read.SetNarrow(reinterpret_cast<const char *>(p), static_cast<unsigned>(count));
    text = read;
  }
  at_ += count * unitBytes;
  return true;
}

bool ReadWholeFile(const OString &path, std::vector<std::uint8_t> &bytes) {
  OFile file;
  if (!file.Open(path, 0)) {
    return false;
  }
  const std::uint32_t size = file.GetSize();
  if (size == 0xFFFFFFFFu) {
    return false;
  }
  bytes.assign(size, 0);
  // After a short read the vector keeps just the bytes that arrived and the result is false; an
  // empty file succeeds with no bytes.
  const std::uint32_t read = size == 0 ? 0 : file.Read(bytes.data(), size);
  bytes.resize(read);
  return read == size;
}

bool ReplaceFile(const OString &path, const std::vector<std::uint8_t> &bytes) {
  const OString temporary = path + ".new";
  {
    OFile file;
    if (!file.Open(temporary, OFileMode::kReadWrite | OFileMode::kCreate | OFileMode::kShareNone)) {
      return false;
    }
    const auto count = static_cast<std::uint32_t>(bytes.size());
    const bool written = count == 0 || file.WriteRaw(bytes.data(), count) == count;
    // The handle shares nothing, so it must be closed before the file can be deleted or renamed.
    file.Close();
    if (!written) {
      win::files().DeleteFileW(temporary.GetWide());
      return false;
    }
  }
  if (!win::files().MoveFileExW(temporary.GetWide(), path.GetWide(), win::MOVEFILE_REPLACE_EXISTING)) {
    win::files().DeleteFileW(temporary.GetWide());
    return false;
  }
  return true;
}

}  // namespace settings_archive
