#pragma once
// The standard CRC-32 (ISO-HDLC: zip, PNG) with continuation, and the library's two
// fixed-width hexadecimal conversions.

#include <cstddef>
#include <cstdint>

class OString;

// CRC of length bytes continued from previous (0 starts a new CRC).
std::uint32_t Crc32Update(const void *data, std::size_t length, std::uint32_t previous);
// crc becomes the CRC continued over the text's UTF-16 little-endian bytes and its
// two-byte terminator.
void Crc32UpdateText(std::uint32_t &crc, const OString &text);
// Eight upper-case hexadecimal digits, most significant first, without a terminator.
void FormatHex32(std::uint32_t value, char out[8]);
// Eight hexadecimal digits read as four bytes, most significant first; a text that
// ends early gives 0 for the pairs it lacks.
std::uint32_t ParseHex32(const char *text);
