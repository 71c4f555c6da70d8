#include "foundation/regex_match.h"

#include <memory>
#include <string>

#include "foundation/ostring_internal.h"
#include "platform/win_strings.h"

#include <regex>

#if defined(CORVANE_HAVE_PCRE2)
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>
#endif

#if defined(CORVANE_HAVE_PCRE2)

namespace {

struct CodeDeleter {
  void operator()(pcre2_code *code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data *data) const { pcre2_match_data_free(data); }
};

}  // namespace

bool RegexMatch(const OString &text, const OString &pattern, std::uint32_t flags) {
  const std::u16string subject(text.GetWide());
  const std::u16string expression(pattern.GetWide());
  std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOTALL;
  if ((flags & ORegexFlags::kIgnoreCase) != 0) {
    options |= PCRE2_CASELESS;
  }
  if ((flags & ORegexFlags::kWholeText) != 0) {
    options |= PCRE2_ANCHORED | PCRE2_ENDANCHORED;
  }
  int error = 0;
  PCRE2_SIZE offset = 0;
  std::unique_ptr<pcre2_code, CodeDeleter> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.c_str()), expression.size(), options, &error,
                    &offset, nullptr));
  if (!code) {
    return false;
  }
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!match) {
    return false;
  }
  const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.c_str()), subject.size(), 0,
                                 0, match.get(), nullptr);
  return result >= 0;
}

#else

bool RegexMatch(const OString &text, const OString &pattern, std::uint32_t flags) {
  return RegexMatchStd(text, pattern, flags);
}

#endif

namespace {

// ECMAScript's '.' stops at line breaks; the Perl form asked for here does not, so a
// '.' outside a class becomes a class of everything.
std::wstring DotMatchesAll(const std::u16string &pattern) {
  std::wstring out;
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t c = static_cast<wchar_t>(pattern[i]);
    if (c == L'\\' && i + 1 < pattern.size()) {
      out += c;
      out += static_cast<wchar_t>(pattern[++i]);
      continue;
    }
    if (inClass) {
      inClass = c != L']';
    } else if (c == L'[') {
      inClass = true;
    } else if (c == L'.') {
      out += L"[\\s\\S]";
      continue;
    }
    out += c;
  }
  return out;
}

// The standard traits fold case through the C locale, which leaves non-ASCII letters
// alone ("\u00C9tat" would not match "^\u00E9tat" ignoring case): fold the letters the
// way the system folds names.
struct FoldingRegexTraits : std::regex_traits<wchar_t> {
  wchar_t translate_nocase(wchar_t c) const {
    return static_cast<std::uint32_t>(c) < 0x10000
               ? static_cast<wchar_t>(win::FoldChar(static_cast<char16_t>(c)))
               : c;
  }
};

}  // namespace

bool RegexMatchStd(const OString &text, const OString &pattern, std::uint32_t flags) {
  try {
    auto syntax = std::regex_constants::ECMAScript;
    if ((flags & ORegexFlags::kIgnoreCase) != 0) {
      syntax |= std::regex_constants::icase;
    }
    const std::basic_regex<wchar_t, FoldingRegexTraits> expression(
        DotMatchesAll(std::u16string(pattern.GetWide())), syntax);
    const std::u16string subject16(text.GetWide());
    const std::wstring subject(subject16.begin(), subject16.end());
    if ((flags & ORegexFlags::kWholeText) != 0) {
      return std::regex_match(subject, expression);
    }
    return std::regex_search(subject, expression);
  } catch (...) {
    return false;
  }
}

bool MatchFileNamePattern(const OString &fileName, const OString &pattern) {
  return RegexMatch(fileName, pattern, ORegexFlags::kWholeText);
}
