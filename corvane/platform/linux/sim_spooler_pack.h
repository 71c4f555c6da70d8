#pragma once
// Records of the spooler packed into the caller's buffer as Windows does it: the
// records first, then the strings and device modes they point to. Each record is filled
// twice, once to measure and once to write.

#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"

namespace win::sim {

class SpoolPacker {
 public:
  // buffer null: only measures. Data goes after reserved bytes (the records).
  SpoolPacker(BYTE *buffer, DWORD reserved) : buffer_(buffer), used_(reserved) {}

  LPWSTR Text(const std::u16string &text) {
    return reinterpret_cast<LPWSTR>(Put(text.c_str(), (text.size() + 1) * sizeof(char16_t)));
  }
  // Names each ended by a zero, the list by one more.
  LPWSTR MultiText(const std::vector<std::u16string> &texts) {
    std::u16string joined;
    for (const auto &t : texts) {
      joined += t;
      joined.push_back(u'\0');
    }
    return Text(joined);
  }
  void *Bytes(const std::vector<BYTE> &bytes) {
    return bytes.empty() ? nullptr : Put(bytes.data(), bytes.size());
  }
  DWORD used() const { return used_; }

 private:
  void *Put(const void *data, std::size_t bytes) {
    used_ = (used_ + 7) & ~DWORD(7);
    void *at = buffer_ ? buffer_ + used_ : nullptr;
    if (at) {
      std::memcpy(at, data, bytes);
    }
    used_ += static_cast<DWORD>(bytes);
    return at;
  }

  BYTE *buffer_;
  DWORD used_;
};

// Packs one record of type Rec per item (fill(packer, record, item)); the size needed
// goes to needed, the number written to returned (when given).
template <typename Rec, typename Item, typename Fill>
BOOL PackSpoolRecords(const std::vector<Item> &items, BYTE *buffer, DWORD bufferBytes, DWORD *needed,
                      DWORD *returned, Fill fill) {
  DWORD reserved = static_cast<DWORD>(sizeof(Rec) * items.size());
  SpoolPacker measure(nullptr, reserved);
  for (const auto &item : items) {
    Rec record{};
    fill(measure, record, item);
  }
  if (needed) {
    *needed = measure.used();
  }
  if (returned) {
    *returned = 0;
  }
  if (measure.used() > bufferBytes || (!buffer && measure.used() > 0)) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  SpoolPacker write(buffer, reserved);
  for (std::size_t i = 0; i < items.size(); ++i) {
    Rec record{};
    fill(write, record, items[i]);
    std::memcpy(buffer + i * sizeof(Rec), &record, sizeof(Rec));
  }
  if (returned) {
    *returned = static_cast<DWORD>(items.size());
  }
  LastError() = ERROR_SUCCESS;
  return TRUE;
}

}  // namespace win::sim
