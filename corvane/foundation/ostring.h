#pragma once
// OString: the installer's reference-counted string. Copies share one representation
// that holds the text as narrow (code page) text, wide (UTF-16) text or both; a string
// about to change takes a private copy first. Wide text is char16_t here (wchar_t is
// 32 bits on Linux; on Windows the platform layer passes it on as wchar_t).
//
// This header is longer than most: it is the one class with all its operations.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "foundation/ostring_format_arg.h"

struct OStringRep;

class OString {
 public:
  OString() noexcept = default;
  OString(const OString &other) noexcept;
  OString(OString &&other) noexcept;
  OString(const char *text);      // NOLINT(google-explicit-constructor): texts convert freely
  OString(const char16_t *text);  // NOLINT(google-explicit-constructor)
  explicit OString(char c);
  explicit OString(char16_t c);
  explicit OString(unsigned value);
  explicit OString(int value);
  explicit OString(std::uint64_t value);
  ~OString();

  OString &operator=(const OString &other);
  OString &operator=(OString &&other) noexcept;
  OString &operator=(const char *text);
  OString &operator=(const char16_t *text);
  void SetNarrow(const char *text, unsigned n);
  void SetWide(const char16_t *text, unsigned n);

  // Views: never null; the static empty text when the string is empty.
  const char *GetNarrow() const;
  const char16_t *GetWide() const;
  int GetLength() const;
  bool HasNarrowText() const;
  bool HasWideText() const;
  bool PrefersWide() const;
  bool NeedsWide(const OString &other) const;
  int GetCodePage() const;

  char16_t *GetWideBuffer(int n);
  char *GetNarrowBuffer(int n);
  void MakeUnique();
  void SetCodePage(int codePage);
  // The representation, for diagnostics and tests (null for the empty string).
  const OStringRep *Rep() const { return rep_; }

  // Appending.
  OString &operator+=(const OString &other);
  OString &operator+=(const char *text);
  OString &operator+=(const char16_t *text);
  OString &operator+=(char c);
  OString &operator+=(int value);
  OString &operator+=(unsigned value);
  OString &operator+=(std::uint64_t value);
  OString &operator+=(unsigned short value);

  // Comparison: -1, 0 or 1.
  int Compare(const OString &other) const;
  int CompareNoCase(const OString &other) const;
  bool operator==(const OString &other) const { return Compare(other) == 0; }
  bool operator!=(const OString &other) const { return Compare(other) != 0; }
  bool operator==(const char *text) const { return Compare(OString(text)) == 0; }
  bool operator!=(const char *text) const { return Compare(OString(text)) != 0; }

  // Searching: positions, -1 when absent.
  int Find(char c, int start = 0) const;
  int Find(const char *text) const;
  int Find(const char16_t *text, int start = 0) const;
  int ReverseFind(char c) const;
  int ReverseFind(char16_t c) const;
  int ReverseFindOneOf(const OString &set) const;

  // Substrings, clamped to the text.
  OString Mid(int start, int count) const;
  OString Mid(int start) const;
  OString Left(int n) const;
  OString Right(int n) const;

  // Editing; the int results are the new length.
  int Insert(int index, const char16_t *text, int count);
  int Insert(int index, const OString &other);
  int Delete(int index, int count);
  void Truncate(int n);
  OString &ZeroPad();
  OString &TrimLeft(const OString &set);
  OString &TrimRight(const OString &set);
  int Replace(const OString &old, const OString &replacement);
  OString &MakeUpper();
  OString &MakeLower();

  // printf-style formatting with the directives of the Windows wvsprintfW routine
  // (%d %i %u %x %X %c %C %s %S %p, flags - # 0, width, precision, h/l/I64 sizes), but
  // checked against the argument types and not limited in length. A directive whose
  // argument is missing or cannot be shown by it is copied to the output as written.
  // Returns the number of characters stored; the result is wide text.
  template <class... Args>
  int Format(const char16_t *format, const Args &...args) {
    const OFormatArg list[] = {OFormatArg(args)..., OFormatArg()};
    return FormatList(format, list, sizeof...(Args));
  }
  int FormatList(const char16_t *format, const OFormatArg *args, std::size_t count);

  void SetHex(const void *value);
  static OString Hex(unsigned value);
  static bool WildcardMatch(const char16_t *pattern, const char16_t *text);

 private:
  bool IsEmptyText() const;
  void Release();
  void AppendNarrowText(const char *text, std::size_t length);
  void AppendWideText(const char16_t *text, std::size_t length);
  // Writes the text into the form (wide or narrow) as the only text of the rep.
  void WriteWide(std::u16string_view text);
  void WriteNarrow(std::string_view text);
  // Fills this string's missing form in place (under the fill lock).
  void EnsureWide() const;
  void EnsureNarrow() const;

  OStringRep *rep_ = nullptr;
};

OString operator+(const OString &left, const OString &right);
OString operator+(const OString &left, const char *right);
OString operator+(const OString &left, const char16_t *right);
OString operator+(const char *left, const OString &right);
OString operator+(const char16_t *left, const OString &right);

// Position of the first '*' or '?' in the narrow text; -1 when it has none.
int FindWildcardChar(const char *text);
