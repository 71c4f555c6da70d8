// OString::Format: the directives of wvsprintfW, checked against the arguments' types.

#include <algorithm>
#include <string>

#include "foundation/ostring.h"
#include "foundation/ostring_internal.h"
#include "foundation/ostring_rep.h"

namespace {

// The parsed form of one % directive. A precision of -1 means none was given, which differs from
// an explicit 0: "%.0s" shows no characters at all.
struct Directive {
  bool left = false;
  bool alternate = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  enum class Size { Default, Short, Long, Int64 } size = Size::Default;
  char16_t type = 0;
};

// The argument's value as 64 bits: sign-extended for signed 32-bit arguments only
// when the directive asks for 64 bits.
std::uint64_t IntegerBits(const OFormatArg &arg, bool want64) {
  // OFormatArg stores signed values sign-extended to 64 bits, so a 32-bit argument is first cut
  // back to its low half. An int of -1 thus gives 0xFFFFFFFF, and all 64 bits set if want64 is
  // true.
  std::uint64_t v = arg.integer();
  if (arg.bits() == 32) {
    v &= 0xFFFFFFFFULL;
    if (want64 && arg.kind() == OFormatArg::Kind::Signed && (v & 0x80000000ULL) != 0) {
      v |= 0xFFFFFFFF00000000ULL;
    }
  }
  return v;
}

// Remainders come out lowest digit first, so each goes in at the front. The loop body runs before
// the test, which makes 0 give "0" and not an empty text. The base can be at most 16.
std::u16string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(digits[value % base]));
    value /= base;
  } while (value != 0);
  return text;
}

std::u16string NarrowToWide(const char *text) {
  return std::u16string(OString(text).GetWide());
}

// Precision zeros go into the body and do not count the prefix; width covers both. For -42 under
// "%08.4d" the body becomes "0042", the length with the sign is 5, and three fill zeros between
// them give "-0000042". Left alignment wins over zero fill.
void Pad(std::u16string &out, const std::u16string &prefix, std::u16string body, const Directive &d,
         bool numeric) {
  if (numeric && d.precision >= 0 && static_cast<int>(body.size()) < d.precision) {
    body.insert(0, static_cast<std::size_t>(d.precision) - body.size(), u'0');
  }
  const int length = static_cast<int>(prefix.size() + body.size());
  const int fill = d.width > length ? d.width - length : 0;
  if (d.left) {
    out += prefix;
    out += body;
    out.append(static_cast<std::size_t>(fill), u' ');
  } else if (d.zero) {
    out += prefix;
    out.append(static_cast<std::size_t>(fill), u'0');
    out += body;
  } else {
    out.append(static_cast<std::size_t>(fill), u' ');
    out += prefix;
    out += body;
  }
}

// Writes one directive; false when the argument does not fit it.
bool Render(std::u16string &out, const Directive &d, const OFormatArg &arg) {
  using Kind = OFormatArg::Kind;
  // Each failing path below returns before Pad, so out is untouched and the caller can write the
  // directive's own text instead. Characters and bool pass as integers because OFormatArg gives
  // them integer kinds.
  const bool integer = arg.kind() == Kind::Signed || arg.kind() == Kind::Unsigned;
  switch (d.type) {
    case u'd':
    case u'i': {
      if (!integer) {
        return false;
      }
      // A 64-bit argument is shown in full even under a plain %d; the l size does not widen
      // anything.
      const bool want64 = d.size == Directive::Size::Int64 || arg.bits() == 64;
      std::uint64_t bits = IntegerBits(arg, want64);
      bool negative = false;
      if (want64) {
        negative = arg.kind() == Kind::Signed && static_cast<std::int64_t>(bits) < 0;
        if (negative) {
          // Negating as unsigned also holds for the lowest 64-bit value, whose magnitude does not
          // fit a signed number.
          bits = 0 - bits;
        }
      } else {
        // The low 32 bits are read as signed whatever the argument's kind, so an unsigned
        // 4294967295 prints as -1 here but in full under %I64d.
        const auto v32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        negative = v32 < 0;
        bits = negative ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(v32)) : bits;
      }
      Pad(out, negative ? u"-" : u"", Digits(bits, 10, false), d, true);
      return true;
    }
    case u'u':
    case u'x':
    case u'X': {
      if (!integer) {
        return false;
      }
      const std::uint64_t bits = IntegerBits(arg, d.size == Directive::Size::Int64);
      const bool hex = d.type != u'u';
      std::u16string prefix;
      // Zero gets no prefix, even with the # flag.
      if (hex && d.alternate && bits != 0) {
        prefix = d.type == u'x' ? u"0x" : u"0X";
      }
      Pad(out, prefix, Digits(bits, hex ? 16 : 10, d.type == u'X'), d, true);
      return true;
    }
    case u'p': {
      if (arg.kind() != Kind::Pointer && arg.kind() != Kind::Narrow && arg.kind() != Kind::Wide) {
        return false;
      }
      std::u16string text = Digits(reinterpret_cast<std::uintptr_t>(arg.pointer()), 16, true);
      // Fills up to two digits per pointer byte. Digits cannot return more than that, so the
      // subtraction does not wrap.
      text.insert(0, sizeof(void *) * 2 - text.size(), u'0');
      Pad(out, u"", text, d, false);
      return true;
    }
    case u'c':
    case u'C': {
      if (!integer) {
        return false;
      }
      // %c takes a wide character unless h is given, %C a narrow one unless l is given.
      const bool narrow =
          d.size == Directive::Size::Short || (d.type == u'C' && d.size != Directive::Size::Long);
      std::u16string text;
      if (narrow) {
        const char c[2] = {static_cast<char>(arg.integer()), 0};
        text = NarrowToWide(c);
      } else {
        text.assign(1, static_cast<char16_t>(arg.integer()));
      }
      if (text.empty() || text[0] == 0) {
        // wsprintf stores nothing for a zero character.
        text.clear();
      }
      Pad(out, u"", text, d, false);
      return true;
    }
    case u's':
    case u'S': {
      std::u16string text;
      // The argument's own kind decides how it is read; s, S and the size prefix make no
      // difference here.
      switch (arg.kind()) {
        case Kind::String:
          text = static_cast<const OString *>(arg.pointer())->GetWide();
          break;
        case Kind::Wide:
          text = arg.pointer() == nullptr ? u"(null)" : static_cast<const char16_t *>(arg.pointer());
          break;
        case Kind::Narrow:
          text =
              arg.pointer() == nullptr ? u"(null)" : NarrowToWide(static_cast<const char *>(arg.pointer()));
          break;
        default:
          return false;
      }
      // Precision is an upper limit for texts, and cuts "(null)" as well.
      if (d.precision >= 0 && static_cast<int>(text.size()) > d.precision) {
        text.resize(static_cast<std::size_t>(d.precision));
      }
      Pad(out, u"", text, d, false);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

int OString::FormatList(const char16_t *format, const OFormatArg *args, std::size_t count) {
  // The result is built apart from this string, because an argument or the format may be its own
  // text, which has to stay readable until the last directive is done.
  std::u16string out;
  std::size_t next = 0;
  const char16_t *f = format == nullptr ? u"" : format;
  while (*f != 0) {
    if (*f != u'%') {
      out += *f++;
      continue;
    }
    const char16_t *start = f++;
    if (*f == u'%') {
      out += *f++;
      continue;
    }
    Directive d;
    // Flags may come in any order and repeat. A 0 met here is the fill flag, so the width starts
    // at the first other digit: "%08d" gives zero fill and width 8.
    for (;; ++f) {
      if (*f == u'-') {
        d.left = true;
      } else if (*f == u'#') {
        d.alternate = true;
      } else if (*f == u'0') {
        d.zero = true;
      } else {
        break;
      }
    }
    while (*f >= u'0' && *f <= u'9') {
      d.width = d.width * 10 + (*f++ - u'0');
    }
    if (*f == u'.') {
      ++f;
      // A point without digits means precision 0.
      d.precision = 0;
      while (*f >= u'0' && *f <= u'9') {
        d.precision = d.precision * 10 + (*f++ - u'0');
      }
    }
    if (*f == u'h') {
      d.size = Directive::Size::Short;
      ++f;
    } else if (*f == u'l') {
      d.size = Directive::Size::Long;
      ++f;
    } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
      d.size = Directive::Size::Int64;
      f += 3;
    }
    // The format ended inside a directive, so its text is written as it stands: "50%" stays "50%".
    if (*f == 0) {
      out.append(start, f);
      break;
    }
    d.type = *f++;
    constexpr std::u16string_view kTypes = u"diuxXpcCsS";
    // No argument is used up here, and flags and width are dropped. A * is not read as a width
    // either: "%*d" writes "*d".
    if (kTypes.find(d.type) == std::u16string_view::npos) {
      // Not a directive: the character itself is written, as wsprintf does.
      out += d.type;
      continue;
    }
    // The argument counts as used even when it does not fit, which keeps later directives paired
    // with theirs. With the single argument 7, "%d %d" gives "7 %d".
    const bool rendered = next < count && Render(out, d, args[next]);
    ++next;
    if (!rendered) {
      out.append(start, f);
    }
  }
  // At least 4096 characters are reserved, as callers have always had.
  GetWideBuffer(out.size() > 4096 ? static_cast<int>(out.size()) : 4096);
  std::copy(out.begin(), out.end(), rep_->wideText);
  rep_->wideText[out.size()] = 0;
  return static_cast<int>(out.size());
}
