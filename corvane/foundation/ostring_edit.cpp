// OString editing: insertion, deletion, trimming, replacement, case and hexadecimal.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_internal.h"
#include "foundation/ostring_rep.h"
#include "platform/win_system.h"

using ostring_internal::WideLen;

namespace {

// The result lies in 0..length; length itself is allowed and means the end of the text.
int ClampIndex(int index, int length) {
  return index < 0 ? 0 : index > length ? length : index;
}

}  // namespace

// Returns the new length in wide units. A null text or a count of zero or less inserts nothing,
// but a string with narrow text alone has had its wide form requested by then.
int OString::Insert(int index, const char16_t *text, int count) {
  // Without this step a string holding narrow text alone would take the branch for empty strings
  // below and lose its contents.
  if (HasNarrowText() && !HasWideText()) {
    GetWide();
  }
  if (count <= 0 || text == nullptr) {
    return GetLength();
  }
  // The inserted text is copied first, so a string may be given its own text.
  const std::u16string inserted(text, static_cast<std::size_t>(count));
  MakeUnique();
  if (rep_->HasWide()) {
    const int length = static_cast<int>(WideLen(rep_->wideText));
    index = ClampIndex(index, length);
    rep_->Reserve(static_cast<std::uint32_t>(length + count), true);
    char16_t *wide = rep_->wideText;
    // Source and target overlap, hence memmove. With "abcd", index 1 and count 2, the three units
    // from 1 on move to 3. The old zero is not moved with them, so a new one is written at length
    // + count, here 6.
    std::memmove(wide + index + count, wide + index,
                 static_cast<std::size_t>(length - index) * sizeof(char16_t));
    std::memcpy(wide + index, inserted.data(), static_cast<std::size_t>(count) * sizeof(char16_t));
    wide[length + count] = 0;
  } else {
    rep_->Reserve(static_cast<std::uint32_t>(count), false);
    rep_->AllocWide();
    std::memcpy(rep_->wideText, inserted.data(), static_cast<std::size_t>(count) * sizeof(char16_t));
    rep_->wideText[count] = 0;
  }
  // The narrow form no longer matches the edited text and must not be read again.
  rep_->EmptyNarrow();
  return static_cast<int>(WideLen(rep_->wideText));
}

// Works in wide form if either string calls for it, otherwise in narrow form. In both cases other
// is copied before this string changes, so a string can be inserted into itself.
int OString::Insert(int index, const OString &other) {
  if (NeedsWide(other)) {
    const std::u16string text(other.GetWide());
    return Insert(index, text.c_str(), static_cast<int>(text.size()));
  }
  const std::string inserted(other.GetNarrow());
  const int count = static_cast<int>(inserted.size());
  if (count <= 0) {
    return GetLength();
  }
  MakeUnique();
  if (rep_->HasNarrow()) {
    const int length = static_cast<int>(std::strlen(rep_->narrowText));
    index = ClampIndex(index, length);
    rep_->Reserve(static_cast<std::uint32_t>(length + count), true);
    char *narrow = rep_->narrowText;
    std::memmove(narrow + index + count, narrow + index, static_cast<std::size_t>(length - index));
    std::memcpy(narrow + index, inserted.data(), static_cast<std::size_t>(count));
    narrow[length + count] = 0;
  } else {
    rep_->Reserve(static_cast<std::uint32_t>(count), false);
    rep_->AllocNarrow();
    std::memcpy(rep_->narrowText, inserted.c_str(), static_cast<std::size_t>(count) + 1);
  }
  rep_->EmptyWide();
  return static_cast<int>(std::strlen(rep_->narrowText));
}

// Deletes in place and returns the new length. Index and count are cut to the text: Delete(3, 10)
// on "hello" becomes index 3 and count 2, leaving "hel". A count of zero or less removes nothing.
int OString::Delete(int index, int count) {
  MakeUnique();
  if (PrefersWide()) {
    // Widening has to come before EmptyNarrow, or a text held in narrow form alone would be lost.
    if (!rep_->HasWide() && rep_->HasNarrow()) {
      rep_->WidenNarrow();
    }
    rep_->EmptyNarrow();
    const int length = static_cast<int>(WideLen(rep_->wideText));
    index = ClampIndex(index, length);
    if (count > length - index) {
      count = length - index;
    }
    if (count > 0) {
      // The + 1 takes the closing zero along, so the shortened text needs no separate terminator.
      std::memmove(rep_->wideText + index, rep_->wideText + index + count,
                   static_cast<std::size_t>(length - index - count + 1) * sizeof(char16_t));
    }
    return static_cast<int>(WideLen(rep_->wideText));
  }
  const int length = rep_->narrowText != nullptr ? static_cast<int>(std::strlen(rep_->narrowText)) : 0;
  index = ClampIndex(index, length);
  if (count > length - index) {
    count = length - index;
  }
  // With no narrow buffer the length is 0, so count has been cut to 0 or less and the null pointer
  // is not touched.
  if (count > 0) {
    std::memmove(rep_->narrowText + index, rep_->narrowText + index + count,
                 static_cast<std::size_t>(length - index - count + 1));
  }
  return rep_->narrowText != nullptr ? static_cast<int>(std::strlen(rep_->narrowText)) : 0;
}

// A negative n empties the string: with length 4 and n = -1, Delete(-1, 5) is clamped to index 0
// and count 4.
void OString::Truncate(int n) {
  const int length = GetLength();
  if (n < length) {
    Delete(n, length - n);
  }
}

// Pads with leading zeros to ten characters, so "42" becomes "0000000042". The loop ends because
// each Insert lengthens the text by one; texts of ten or more characters stay as they are.
OString &OString::ZeroPad() {
  const OString zero(u"0");
  while (GetLength() < 10) {
    Insert(0, zero);
  }
  return *this;
}

// set is a collection of single characters, not a prefix: trimming "abacus" with "ab" leaves
// "cus". An empty set trims nothing.
OString &OString::TrimLeft(const OString &set) {
  int run = 0;
  if (PrefersWide()) {
    const std::u16string_view text(GetWide());
    const std::u16string_view chars(set.GetWide());
    while (!chars.empty() && run < static_cast<int>(text.size()) && chars.find(text[run]) != chars.npos) {
      ++run;
    }
  } else {
    const std::string_view text(GetNarrow());
    const std::string_view chars(set.GetNarrow());
    while (!chars.empty() && run < static_cast<int>(text.size()) && chars.find(text[run]) != chars.npos) {
      ++run;
    }
  }
  // The views above point into this string's own buffer, which Delete changes, so just the count
  // is carried out of their scope. With nothing to trim, Delete and its MakeUnique are not run at
  // all.
  if (run > 0) {
    Delete(0, run);
  }
  return *this;
}

// Counts matching characters from the end backwards: "abc  " with a blank as the set has length 5
// and run 2, which becomes Delete(3, 2).
OString &OString::TrimRight(const OString &set) {
  int run = 0;
  int length = 0;
  if (PrefersWide()) {
    const std::u16string_view text(GetWide());
    const std::u16string_view chars(set.GetWide());
    length = static_cast<int>(text.size());
    while (!chars.empty() && run < length && chars.find(text[length - 1 - run]) != chars.npos) {
      ++run;
    }
  } else {
    const std::string_view text(GetNarrow());
    const std::string_view chars(set.GetNarrow());
    length = static_cast<int>(text.size());
    while (!chars.empty() && run < length && chars.find(text[length - 1 - run]) != chars.npos) {
      ++run;
    }
  }
  if (run > 0) {
    Delete(length - run, run);
  }
  return *this;
}

namespace {

// Every occurrence of old replaced, scanning on behind each replacement.
template <class Char>
int ReplaceAll(std::basic_string<Char> &text, std::basic_string_view<Char> old,
               std::basic_string_view<Char> replacement) {
  // old must not be empty, which Replace checks before calling: with an empty replacement too, the
  // position would never advance. Searching resumes behind the inserted text, so replacing "a" by
  // "aa" ends, and "aaa" holds just one "aa".
  int count = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t found = text.find(old, position);
    if (found == std::basic_string<Char>::npos) {
      break;
    }
    text.replace(found, old.size(), replacement);
    position = found + replacement.size();
    ++count;
  }
  return count;
}

}  // namespace

// Returns the number of replacements. An empty old text gives 0, and so does a replacement equal
// to it, even where the text occurs. The work is done on copies, so both arguments may be this
// string itself, and a shared rep is separated only after something was found.
int OString::Replace(const OString &old, const OString &replacement) {
  const bool wide = NeedsWide(old) || NeedsWide(replacement);
  if (wide) {
    const std::u16string from(old.GetWide());
    const std::u16string to(replacement.GetWide());
    if (from.empty() || from == to) {
      return 0;
    }
    std::u16string text(GetWide());
    const int count = ReplaceAll<char16_t>(text, from, to);
    if (count > 0) {
      if (from.size() == to.size()) {
        // Same length: overwritten in place, the capacity stays.
        MakeUnique();
        rep_->EmptyNarrow();
        std::memcpy(rep_->wideText, text.c_str(), (text.size() + 1) * sizeof(char16_t));
      } else {
        MakeUnique();
        rep_->Reserve(static_cast<std::uint32_t>(text.size()), true);
        rep_->AllocWide();
        rep_->EmptyNarrow();
        std::memcpy(rep_->wideText, text.c_str(), (text.size() + 1) * sizeof(char16_t));
      }
    }
    return count;
  }
  const std::string from(old.GetNarrow());
  const std::string to(replacement.GetNarrow());
  if (from.empty() || from == to) {
    return 0;
  }
  std::string text(GetNarrow());
  const int count = ReplaceAll<char>(text, from, to);
  if (count > 0) {
    MakeUnique();
    rep_->EmptyWide();
    rep_->Reserve(static_cast<std::uint32_t>(text.size()), true);
    rep_->AllocNarrow();
    std::memcpy(rep_->narrowText, text.c_str(), text.size() + 1);
  }
  return count;
}

namespace {

// The length -1 makes LCMapStringW include the closing zero, so the first call reports 4 for "abc"
// and the second fills a buffer of that size. If either call fails, text keeps its old contents.
void MapCase(OString &text, win::DWORD flags) {
  if (text.GetLength() == 0) {
    return;
  }
  const std::u16string source(text.GetWide());
  win::IText &services = win::text();
  const int size = services.LCMapStringW(win::LOCALE_USER_DEFAULT, flags, source.c_str(), -1, nullptr, 0);
  if (size <= 0) {
    return;
  }
  std::vector<char16_t> mapped(static_cast<std::size_t>(size) + 1, 0);
  if (services.LCMapStringW(win::LOCALE_USER_DEFAULT, flags, source.c_str(), -1, mapped.data(), size) > 0) {
    text = mapped.data();
  }
}

}  // namespace

OString &OString::MakeUpper() {
  MapCase(*this, win::LCMAP_UPPERCASE);
  return *this;
}

OString &OString::MakeLower() {
  MapCase(*this, win::LCMAP_LOWERCASE);
  return *this;
}

// Writes the four bytes at value as eight digits, highest address first, so a number stored low
// byte first reads in its usual order: 2B 1A 00 00 gives "00001A2B".
void OString::SetHex(const void *value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto *bytes = static_cast<const unsigned char *>(value);
  unsigned char copy[4];
  // Taken before the buffers are touched, since value may point into this string's own text, which
  // is freed or emptied below.
  std::memcpy(copy, bytes, 4);
  MakeUnique();
  // Eight digits and the closing zero need nine characters. A smaller rep drops both buffers, as
  // its old text is not needed, and AllocNarrow then works from the new capacity.
  if (rep_->capacity < 9) {
    std::free(rep_->narrowText);
    std::free(rep_->wideText);
    rep_->narrowText = nullptr;
    rep_->wideText = nullptr;
    rep_->capacity = 32;
  } else {
    rep_->EmptyNarrow();
    rep_->EmptyWide();
  }
  rep_->AllocNarrow();
  char *out = rep_->narrowText;
  for (int i = 3; i >= 0; --i) {
    *out++ = kDigits[copy[i] >> 4];
    *out++ = kDigits[copy[i] & 0x0F];
  }
  *out = 0;
}

// The bytes are laid out low first by shifting, so the result does not depend on the machine's
// byte order: Hex(255) is "000000FF".
OString OString::Hex(unsigned value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16),
                                  static_cast<unsigned char>(value >> 24)};
  OString result;
  result.SetHex(bytes);
  return result;
}
