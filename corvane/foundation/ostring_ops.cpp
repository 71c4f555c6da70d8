// OString operations: appending, comparison, searching and substrings.

#include <cstring>
#include <string>

#include "foundation/ostring.h"
#include "foundation/ostring_internal.h"
#include "foundation/ostring_rep.h"

using ostring_internal::WideLen;

namespace {

char16_t WidenSigned(char c) {
  // A byte is widened as a signed 8-bit number: 0x80-0xFF become 0xFF80-0xFFFF.
  return static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
}

// Folds a to z alone; accented and other letters keep their case distinction.
char16_t FoldAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
}

char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c;
}

// Both texts must end in a zero. A text that is the start of the other meets its zero first: in
// "ab" against "abc", 0 is compared with c and gives -1. fold must keep zero as zero and map no
// other character to it, or the loop would stop early or run past the end.
template <class Char, class Fold>
int CompareTexts(const Char *a, const Char *b, Fold fold) {
  for (;; ++a, ++b) {
    const auto x = fold(*a);
    const auto y = fold(*b);
    if (x != y) {
      return x < y ? -1 : 1;
    }
    if (x == 0) {
      return 0;
    }
  }
}

template <class Char>
int FindText(const Char *haystack, std::size_t length, const Char *needle, std::size_t needleLength,
             std::size_t start) {
  // An empty needle is found where the search starts.
  if (needleLength == 0) {
    return static_cast<int>(start);
  }
  // Adding on the left avoids subtracting a longer needle from an unsigned length, which would
  // wrap. With length 5 and needle length 2, the last position tried is 3.
  for (std::size_t i = start; i + needleLength <= length; ++i) {
    if (std::char_traits<Char>::compare(haystack + i, needle, needleLength) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Appending

void OString::AppendNarrowText(const char *text, std::size_t length) {
  // The wide form goes first, so a text held in wide form alone must be narrowed by the caller, as
  // operator+=(char) does. Callers must also have called MakeUnique, since the rep is written
  // directly.
  rep_->EmptyWide();
  const std::size_t current = rep_->narrowText != nullptr ? std::strlen(rep_->narrowText) : 0;
  rep_->Reserve(static_cast<std::uint32_t>(current + length), true);
  rep_->AllocNarrow();
  std::memcpy(rep_->narrowText + current, text, length);
  rep_->narrowText[current + length] = 0;
}

void OString::AppendWideText(const char16_t *text, std::size_t length) {
  // Widened before the narrow form is emptied, so text held in narrow form alone is kept.
  if (rep_->HasNarrow() && !rep_->HasWide()) {
    rep_->WidenNarrow();
  }
  rep_->EmptyNarrow();
  const std::size_t current = WideLen(rep_->wideText);
  rep_->Reserve(static_cast<std::uint32_t>(current + length), true);
  rep_->AllocWide();
  std::memcpy(rep_->wideText + current, text, length * sizeof(char16_t));
  rep_->wideText[current + length] = 0;
}

// An empty other is dealt with first, so nothing is separated or converted for it. An empty string
// takes over other by assignment and does not append to nothing.
OString &OString::operator+=(const OString &other) {
  if (other.IsEmptyText()) {
    return *this;
  }
  if (this == &other) {
    // A copy sharing the rep: the copy-on-write below separates the two.
    const OString copy(other);
    return *this += copy;
  }
  if (IsEmptyText()) {
    *this = other;
    return *this;
  }
  MakeUnique();
  // The other's views stay valid: after MakeUnique this string no longer shares a rep.
  if (NeedsWide(other)) {
    const char16_t *text = other.GetWide();
    AppendWideText(text, WideLen(text));
  } else {
    const char *text = other.GetNarrow();
    AppendNarrowText(text, std::strlen(text));
  }
  return *this;
}

OString &OString::operator+=(const char *text) {
  return *this += OString(text);
}

OString &OString::operator+=(const char16_t *text) {
  return *this += OString(text);
}

// Appends in narrow form, narrowing a text held in wide form alone. A zero character would merely
// end the text again, so it adds nothing, though the string has been separated from its sharers by
// then.
OString &OString::operator+=(char c) {
  MakeUnique();
  if (c == 0) {
    return *this;
  }
  if (rep_->HasWide() && !rep_->HasNarrow()) {
    rep_->NarrowWide();
  }
  const char text[1] = {c};
  AppendNarrowText(text, 1);
  return *this;
}

OString &OString::operator+=(int value) {
  return *this += OString(value);
}

OString &OString::operator+=(unsigned value) {
  return *this += OString(value);
}

OString &OString::operator+=(std::uint64_t value) {
  return *this += OString(value);
}

// Widened so that the value goes through the same constructor as in operator+=(unsigned).
OString &OString::operator+=(unsigned short value) {
  return *this += OString(static_cast<unsigned>(value));
}

OString operator+(const OString &left, const OString &right) {
  OString result(left);
  result += right;
  return result;
}

OString operator+(const OString &left, const char *right) {
  OString result(left);
  result += right;
  return result;
}

OString operator+(const OString &left, const char16_t *right) {
  OString result(left);
  result += right;
  return result;
}

OString operator+(const char *left, const OString &right) {
  OString result(left);
  result += right;
  return result;
}

OString operator+(const char16_t *left, const OString &right) {
  OString result(left);
  result += right;
  return result;
}

// ---------------------------------------------------------------------------------
// Comparison

int OString::Compare(const OString &other) const {
  if (NeedsWide(other)) {
    return CompareTexts(GetWide(), other.GetWide(), [](char16_t c) { return c; });
  }
  // Narrow bytes compare as signed 8-bit numbers.
  return CompareTexts(GetNarrow(), other.GetNarrow(), [](char c) { return static_cast<signed char>(c); });
}

// Letters are folded to upper case, which decides the order against the signs between the two
// alphabets: "_" (0x5F) sorts behind "a", compared as 0x41. Narrow bytes from 0x80 up are negative
// and sort before all ASCII characters, even before the end of a shorter text.
int OString::CompareNoCase(const OString &other) const {
  if (NeedsWide(other)) {
    return CompareTexts(GetWide(), other.GetWide(), [](char16_t c) { return FoldAscii(c); });
  }
  return CompareTexts(GetNarrow(), other.GetNarrow(),
                      [](char c) { return static_cast<signed char>(FoldAscii(c)); });
}

// ---------------------------------------------------------------------------------
// Searching

int OString::Find(char c, int start) const {
  // A negative start searches from the beginning; one at or behind the end skips the loop and
  // gives -1.
  if (start < 0) {
    start = 0;
  }
  if (PrefersWide()) {
    const char16_t *text = GetWide();
    const std::size_t length = WideLen(text);
    const char16_t unit = WidenSigned(c);
    for (std::size_t i = static_cast<std::size_t>(start); i < length; ++i) {
      if (text[i] == unit) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  const char *text = GetNarrow();
  const std::size_t length = std::strlen(text);
  for (std::size_t i = static_cast<std::size_t>(start); i < length; ++i) {
    if (text[i] == c) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int OString::Find(const char *text) const {
  const OString needle(text);
  if (NeedsWide(needle)) {
    const char16_t *own = GetWide();
    const std::size_t length = WideLen(own);
    // An empty string gives -1 even for an empty needle, which in any other string is found at 0.
    if (length == 0) {
      return -1;
    }
    const char16_t *wide = needle.GetWide();
    return FindText(own, length, wide, WideLen(wide), 0);
  }
  const char *own = GetNarrow();
  const std::size_t length = std::strlen(own);
  if (length == 0) {
    return -1;
  }
  const char *narrow = needle.GetNarrow();
  return FindText(own, length, narrow, std::strlen(narrow), 0);
}

// Searches the wide form whatever form the string prefers, so start and result count wide units.
// Split counts on -1 for a start at the end of the text: that is how it finishes after a closing
// separator.
int OString::Find(const char16_t *text, int start) const {
  if (start < 0) {
    start = 0;
  }
  const char16_t *own = GetWide();
  const std::size_t length = WideLen(own);
  if (static_cast<std::size_t>(start) >= length) {
    return -1;
  }
  return FindText(own, length, text == nullptr ? u"" : text, WideLen(text), static_cast<std::size_t>(start));
}

int OString::ReverseFind(char c) const {
  if (PrefersWide()) {
    return ReverseFind(WidenSigned(c));
  }
  const char *text = GetNarrow();
  // Starts at the closing zero, not at the last character, so searching for a zero character
  // returns the length. Find(char) stops before the zero and returns -1 for it.
  for (int i = static_cast<int>(std::strlen(text)); i >= 0; --i) {
    if (text[i] == c) {
      return i;
    }
  }
  return -1;
}

int OString::ReverseFind(char16_t c) const {
  const char16_t *text = GetWide();
  for (int i = static_cast<int>(WideLen(text)); i >= 0; --i) {
    if (text[i] == c) {
      return i;
    }
  }
  return -1;
}

// Returns the last position holding any one character of set: "a/b:c" with "/:" gives 3. An empty
// set or no match gives -1.
int OString::ReverseFindOneOf(const OString &set) const {
  if (NeedsWide(set)) {
    const char16_t *text = GetWide();
    const std::u16string_view chars(set.GetWide());
    if (chars.empty()) {
      return -1;
    }
    for (int i = static_cast<int>(WideLen(text)) - 1; i >= 0; --i) {
      if (chars.find(text[i]) != std::u16string_view::npos) {
        return i;
      }
    }
    return -1;
  }
  const char *text = GetNarrow();
  const std::string_view chars(set.GetNarrow());
  if (chars.empty()) {
    return -1;
  }
  for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0; --i) {
    if (chars.find(text[i]) != std::string_view::npos) {
      return i;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------------
// Substrings

OString OString::Mid(int start, int count) const {
  OString result;
  // Set before any return with a new string, so that even an empty piece carries the source's code
  // page.
  if (GetCodePage() != 0) {
    result.SetCodePage(GetCodePage());
  }
  // A negative start is moved to 0 without shortening count, so Mid(-2, 3) gives the first three
  // characters.
  if (start < 0) {
    start = 0;
  }
  if (count < 0) {
    count = 0;
  }
  const int length = GetLength();
  if (start >= length) {
    return result;
  }
  // Compared with the rest of the text and not as start + count, which could overflow for a very
  // large count.
  if (count > length - start) {
    count = length - start;
  }
  // The whole text is returned as a copy of this string, which can share its rep where a piece has
  // to be copied out.
  if (start == 0 && count == length) {
    return *this;
  }
  if (PrefersWide()) {
    result.SetWide(GetWide() + start, static_cast<unsigned>(count));
  } else {
    result.SetNarrow(GetNarrow() + start, static_cast<unsigned>(count));
  }
  return result;
}

// A start behind the end makes the count negative, which the other Mid turns into an empty result.
OString OString::Mid(int start) const {
  return Mid(start, GetLength() - start);
}

OString OString::Left(int n) const {
  const int length = GetLength();
  return Mid(0, n > length ? length : n);
}

OString OString::Right(int n) const {
  const int length = GetLength();
  // Without this limit the start would be negative. Right(2) of "abcdef" becomes Mid(4, 2), "ef";
  // a negative n puts the start behind the end and gives an empty string.
  if (n > length) {
    n = length;
  }
  return Mid(length - n, n);
}

// Returns the position of the first * or ?, or -1 if there is none or text is null.
int FindWildcardChar(const char *text) {
  if (text == nullptr) {
    return -1;
  }
  for (int i = 0; text[i] != 0; ++i) {
    if (text[i] == '*' || text[i] == '?') {
      return i;
    }
  }
  return -1;
}

// The pattern must cover the whole text, and letter case counts. A ? stands for exactly one
// character, a * for any number including none. A null argument is treated as empty.
bool OString::WildcardMatch(const char16_t *pattern, const char16_t *text) {
  const std::u16string_view p(pattern == nullptr ? u"" : pattern);
  const std::u16string_view t(text == nullptr ? u"" : text);
  // Backtracking to the last '*' only: the same answers as trying every position after
  // each '*', without the exponential cost.
  std::size_t pi = 0;
  std::size_t ti = 0;
  std::size_t starP = std::u16string_view::npos;
  std::size_t starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == u'*') {
      // Remembers this * and the text position where its run ends; at first it matches nothing. A
      // later * replaces it, and earlier ones are not tried again.
      starP = pi++;
      starT = ti;
    } else if (pi < p.size() && (p[pi] == u'?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the last * takes one more character and the pattern resumes behind it. For
      // "*ab" against "aab", b fails at position 1, starT becomes 1, and a and b then match
      // positions 1 and 2.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  // With the text used up, remaining stars can match nothing, so "ab**" fits "ab". Any other
  // character left over, a ? included, makes the match fail.
  while (pi < p.size() && p[pi] == u'*') {
    ++pi;
  }
  return pi == p.size();
}
