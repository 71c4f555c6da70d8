#pragma once
// The library's own UTF-8 codec (no validation, no error path) and the GDI character
// set of an ANSI code page.

#include <cstdint>

#include "foundation/obuffer.h"

// Encodes the UTF-16 text in source (up to its terminator) into target as UTF-8 with a
// terminator; target's count becomes the byte length + 1. Returns target's data.
unsigned char *WideToUtf8(const OBuffer<char16_t> &source, OBuffer<unsigned char> &target);
// Decodes the UTF-8 text in source (up to its terminator) into target as UTF-16 with a
// terminator; target's count becomes the unit count + 1.
void Utf8ToWide(const OBuffer<unsigned char> &source, OBuffer<char16_t> &target);

// GDI character set of an ANSI code page; 0xFF (OEM_CHARSET) for any other page.
std::uint8_t CodePageToCharset(int codePage);
