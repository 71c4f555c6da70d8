#include "foundation/crc32.h"

#include <array>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_internal.h"

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

std::uint32_t Nibble(char c) {
  // Digits by value; any other character by its low four bits plus 9 (A-F, a-f).
  return c >= '0' && c <= '9' ? std::uint32_t(c - '0')
                              : (std::uint32_t(static_cast<unsigned char>(c)) & 0x0F) + 9;
}

}  // namespace

std::uint32_t Crc32Update(const void *data, std::size_t length, std::uint32_t previous) {
  const auto *bytes = static_cast<const unsigned char *>(data);
  std::uint32_t c = previous ^ 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    c = kTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

void Crc32UpdateText(std::uint32_t &crc, const OString &text) {
  const char16_t *wide = text.GetWide();
  const std::size_t units = ostring_internal::WideLen(wide) + 1;
  std::vector<unsigned char> bytes(units * 2);
  for (std::size_t i = 0; i < units; ++i) {
    bytes[2 * i] = static_cast<unsigned char>(wide[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(wide[i] >> 8);
  }
  crc = Crc32Update(bytes.data(), bytes.size(), crc);
}

void FormatHex32(std::uint32_t value, char out[8]) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 7; i >= 0; --i) {
    out[i] = kDigits[value & 0x0F];
    value >>= 4;
  }
}

std::uint32_t ParseHex32(const char *text) {
  std::uint32_t value = 0;
  bool ended = text == nullptr;
  for (int pair = 0; pair < 4; ++pair) {
    std::uint32_t byte = 0;
    if (!ended) {
      const char high = text[2 * pair];
      const char low = high != 0 ? text[2 * pair + 1] : 0;
      if (high == 0 || low == 0) {
        ended = true;
      } else {
        // The low character's sum is or-ed in unmasked, as the format has always read.
        byte = ((Nibble(high) & 0x0F) << 4) | Nibble(low);
      }
    }
    value = (value << 8) | (byte & 0xFF);
  }
  return value;
}
