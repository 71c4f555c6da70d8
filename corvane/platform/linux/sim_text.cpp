// Code pages of the simulated system through iconv, with Windows' handling of bytes and
// characters that a page cannot represent.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// Converts text between UTF-16 and the code pages of the simulated machine, and maps UTF-16 text
// to upper or lower case. Both conversions first turn the default page identifiers into the
// machine's own pages, then take UTF-8 through the shared string helpers and other pages through
// an iconv descriptor opened for that call. Where iconv stops on input it cannot convert, the loop
// adds a replacement, steps past it and goes on. The whole result is built in memory before the
// caller's buffer is measured against it, so a size query and a real call do the same work.
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// Pages without a case of their own get the CP prefix, so 1252 becomes "CP1252". A name iconv does
// not know shows up later as a failed iconv_open.
std::string IconvName(UINT cp) {
  switch (cp) {
    case 20127:
      return "ASCII";
    case 28591:
      return "ISO-8859-1";
    case 54936:
      return "GB18030";
    case 1361:
      return "JOHAB";
    case 950:
      return "BIG5";
    default:
      return "CP" + std::to_string(cp);
  }
}

// Picks the replacement for an undecodable byte in MultiByteToWideChar. A page missing from this
// list counts as single-byte, so a new multi-byte page must be added here.
bool SingleByte(UINT cp) {
  return !(cp == 932 || cp == 936 || cp == 949 || cp == 950 || cp == 1361 || cp == 54936);
}

// Closes the descriptor on every way out of a conversion, early returns included. The value -1 is
// what iconv_open returns on failure and must not reach iconv_close.
struct IconvCloser {
  iconv_t cd;
  ~IconvCloser() {
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      iconv_close(cd);
    }
  }
};

class SimText : public IText {
 public:
  explicit SimText(SimContext &ctx) : ctx_(ctx) {}

  int MultiByteToWideChar(UINT codePage, DWORD flags, const char *text, int bytes, LPWSTR out,
                          int outChars) override {
    if (!text || bytes == 0 || outChars < 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // A negative length means zero-terminated text, and the terminator is converted too: "ab" with
    // -1 gives n = 3, and the result ends in a zero.
    std::size_t n = bytes < 0 ? std::strlen(text) + 1 : static_cast<std::size_t>(bytes);
    UINT cp = Resolve(codePage);
    std::u16string result;
    if (cp == CP_UTF8) {
      result = Utf8ToUtf16(std::string_view(text, n));
      // The strict check is a round trip: the input passes only if converting the result back
      // gives exactly the same bytes.
      if ((flags & MB_ERR_INVALID_CHARS) && Utf16ToUtf8(result) != std::string_view(text, n)) {
        Fail(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
    } else {
      // The byte order is named because plain "UTF-16" would let iconv put a byte order mark in
      // front of the text.
      IconvCloser c{iconv_open("UTF-16LE", IconvName(cp).c_str())};
      if (c.cd == reinterpret_cast<iconv_t>(-1)) {
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
      }
      std::size_t pos = 0;
      while (pos < n) {
        char16_t buffer[256];
        char *in = const_cast<char *>(text + pos);
        std::size_t inLeft = n - pos;
        char *outp = reinterpret_cast<char *>(buffer);
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
        result.append(buffer, (sizeof buffer - outLeft) / 2);
        // iconv lowers inLeft by what it consumed, so pos now stands on the first byte not yet
        // converted.
        pos = n - inLeft;
        // E2BIG only means that the 256-unit buffer is full, and the next round goes on from pos.
        // Other errors mean an invalid or cut-off sequence at pos.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
          if (flags & MB_ERR_INVALID_CHARS) {
            Fail(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
          }
          // In a single-byte page the byte's value becomes the character, so an undefined 0x81
          // gives U+0081. In a multi-byte page one byte is given up for U+FFFD, and decoding
          // resumes at the next byte.
          unsigned char b = static_cast<unsigned char>(text[pos]);
          result.push_back(SingleByte(cp) ? static_cast<char16_t>(b) : u'\xFFFD');
          ++pos;
          // Puts the descriptor back in its initial shift state, so that the failed sequence does
          // not affect what follows.
          iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
      }
    }
    return Deliver(result, out, outChars);
  }

  int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int chars, char *out, int outBytes,
                          const char *defaultChar, BOOL *usedDefaultChar) override {
    if (!text || chars == 0 || outBytes < 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::size_t n = chars < 0 ? WideLength(text) + 1 : static_cast<std::size_t>(chars);
    UINT cp = Resolve(codePage);
    std::string result;
    bool usedDefault = false;
    if (cp == CP_UTF8) {
      result = Utf16ToUtf8(std::u16string_view(text, n));
    } else {
      IconvCloser c{iconv_open(IconvName(cp).c_str(), "UTF-16LE")};
      if (c.cd == reinterpret_cast<iconv_t>(-1)) {
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // The fallback is appended as it stands, without conversion, so it must already be in the
      // target page.
      std::string fallback = defaultChar ? std::string(defaultChar) : std::string("?");
      std::size_t pos = 0;
      while (pos < n) {
        char buffer[512];
        char *in = reinterpret_cast<char *>(const_cast<char16_t *>(text + pos));
        std::size_t inLeft = (n - pos) * 2;
        char *outp = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
        result.append(buffer, sizeof buffer - outLeft);
        // inLeft counts bytes while pos counts UTF-16 units, hence the halving.
        pos = n - inLeft / 2;
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
          result += fallback;
          usedDefault = true;
          // A surrogate pair is one character and earns one fallback: D83D DE00 gives a single "?"
          // and moves pos by 2. A lone surrogate moves it by 1.
          bool pair = text[pos] >= 0xD800 && text[pos] <= 0xDBFF && pos + 1 < n && text[pos + 1] >= 0xDC00 &&
                      text[pos + 1] <= 0xDFFF;
          pos += pair ? 2 : 1;
          iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        }
      }
    }
    // Set before the size checks, so a size query or a call with too small a buffer reports it as
    // well. For UTF-8 it is FALSE.
    if (usedDefaultChar) {
      *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    if (outBytes == 0) {
      return static_cast<int>(result.size());
    }
    if (!out || static_cast<std::size_t>(outBytes) < result.size()) {
      Fail(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(out, result.data(), result.size());
    return static_cast<int>(result.size());
  }

  int LCMapStringW(LCID, DWORD flags, LPCWSTR text, int chars, LPWSTR out, int outChars) override {
    // Exactly one of the two case flags must be given; neither or both is an invalid parameter.
    if (!text || chars == 0 || !(flags & (LCMAP_UPPERCASE | LCMAP_LOWERCASE)) ||
        (flags & LCMAP_UPPERCASE && flags & LCMAP_LOWERCASE)) {
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::size_t n = chars < 0 ? WideLength(text) + 1 : static_cast<std::size_t>(chars);
    std::u16string result(text, n);
    for (auto &c : result) {
      // Works unit by unit, so the result has as many units as the input.
      c = (flags & LCMAP_UPPERCASE) ? FoldChar(c) : LowerChar(c);
    }
    return Deliver(result, out, outChars);
  }

 private:
  UINT Resolve(UINT cp) const {
    return cp == CP_ACP ? ctx_.machine.codePage : cp == CP_OEMCP ? ctx_.machine.oemCodePage : cp;
  }

  // Size zero asks for the needed length. A buffer that is too small fails with nothing written.
  // No terminator is added: two units given by explicit length come out as two units.
  static int Deliver(const std::u16string &result, LPWSTR out, int outChars) {
    if (outChars == 0) {
      return static_cast<int>(result.size());
    }
    if (!out || static_cast<std::size_t>(outChars) < result.size()) {
      Fail(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    result.copy(out, result.size());
    return static_cast<int>(result.size());
  }

  SimContext &ctx_;
};

}  // namespace

// The object keeps a reference to ctx, which must outlive it.
std::unique_ptr<IText> MakeText(SimContext &ctx) {
  return std::make_unique<SimText>(ctx);
}

}  // namespace win::sim
