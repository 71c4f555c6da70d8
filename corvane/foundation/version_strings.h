#pragma once
// Dotted version texts of up to four numbers, and their comparison with the year rule
// of driver versions.

#include <cstdint>

#include "foundation/ostring.h"

// Reads up to four numbers (low 16 bits of each) into out; numbers a text lacks are 0.
// Characters other than digits and '.' are skipped. False only for a null text.
bool ParseVersionString(const char16_t *text, std::uint16_t out[4]);

// -1 when a is older than b, 0 when equal, 1 when newer. With the year flag a first
// number from 11 to 2016 counts as that number plus 2014 (12 is 2026).
int CompareVersionStrings(const OString &a, const OString &b, bool yearFlag);
