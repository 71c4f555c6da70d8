#pragma once
// Perl-syntax regular expressions over UTF-16 text.

#include <cstdint>

#include "foundation/ostring.h"

namespace ORegexFlags {
constexpr std::uint32_t kIgnoreCase = 1;
constexpr std::uint32_t kAllMatches = 2;  // does not change whether a match exists
constexpr std::uint32_t kFromEnd = 4;     // does not change whether a match exists
constexpr std::uint32_t kWholeText = 8;   // the match must cover the whole text
}  // namespace ORegexFlags

// True when the pattern matches somewhere in the text ('.' also matches line breaks;
// '^' and '$' are the ends of the whole text). An invalid pattern gives false.
bool RegexMatch(const OString &text, const OString &pattern, std::uint32_t flags);
// The std::regex back end, which RegexMatch is in the Windows build (no PCRE2 there);
// built everywhere so that the same cases test it.
bool RegexMatchStd(const OString &text, const OString &pattern, std::uint32_t flags);

// A file name against a name pattern of the driver package ("Defaults.*.sds"): the
// pattern must match the whole name, case-sensitively, so that "Defaults.*.sds" never
// takes "Defaults.1.sds.bak" or "OldDefaults.1.sds".
bool MatchFileNamePattern(const OString &fileName, const OString &pattern);
