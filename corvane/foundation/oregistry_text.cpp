// Registry text: ORegistry::ExportText and ORegistry::ImportText.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/obuffer.h"
#include "foundation/oregistry.h"
#include "foundation/oregistry_path.h"
#include "platform/win_system.h"

using oregistry_path::HexValue;
using oregistry_path::Make;
using oregistry_path::ReplaceAll;
using oregistry_path::Text;

namespace {

constexpr int kMaxLine = 76;
constexpr std::uint32_t kStringReadLimit = 131070;

std::u16string Quote(const std::u16string &text) {
  return ReplaceAll(ReplaceAll(text, u"\\", u"\\\\"), u"\"", u"\\\"");
}
std::u16string Unquote(const std::u16string &text) {
  return ReplaceAll(ReplaceAll(text, u"\\\"", u"\""), u"\\\\", u"\\");
}

// A name that path resolution takes as one name: no character of it separates.
OString SafeName(const OString &name) {
  return Make(ReplaceAll(Text(EscapeRegistryName(name)), u"\\", u"%5C"));
}

bool StartsNoCase(const std::u16string &text, const char16_t *prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    char16_t c = i < text.size() ? text[i] : 0;
    char16_t p = prefix[i];
    auto lower = [](char16_t x) { return (x >= u'A' && x <= u'Z') ? static_cast<char16_t>(x + 32) : x; };
    if (lower(c) != lower(p)) {
      return false;
    }
  }
  return true;
}

// Writes the bytes after the line's prefix, wrapping before a byte once the line is
// longer than 76 characters. The first byte always stays on the first line, so that a
// line never ends in a bare type prefix that the import would take as a whole value.
void AppendBytes(std::u16string &line, const win::BYTE *bytes, std::size_t count, OStringArray &lines) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && line.size() > kMaxLine) {
      line.push_back(u'\\');
      lines.Add(Make(line));
      line = u"  ";
    }
    line.push_back(kDigits[bytes[i] >> 4]);
    line.push_back(kDigits[bytes[i] & 15]);
    line.push_back(u',');
  }
  while (!line.empty() && line.back() == u',') {
    line.pop_back();
  }
}

}  // namespace

bool ORegistry::ExportText(const OString &keyPath, OStringArray &lines, std::uint32_t flags) {
  OString resolved = keyPath, empty;
  if (!ResolvePath(resolved, empty)) {
    return false;
  }
  const int first = lines.GetSize();
  if (flags & 1) {
    lines.Add(u"[-" + AliasPathToRegPath(resolved) + u"]");
    lines.Add(OString(""));
  }
  ExportKey(resolved, lines, 0);
  if (flags & 2) {
    std::uint32_t crc = 0;
    for (int i = first; i < lines.GetSize(); ++i) {
      Crc32UpdateText(crc, lines[i]);
    }
    SetValue(resolved + u"/(CRC32)", &crc, 4, static_cast<int>(win::REG_DWORD));
  }
  return true;
}

void ORegistry::ExportKey(const OString &resolved, OStringArray &lines, std::uint32_t) {
  lines.Add(u"[" + AliasPathToRegPath(resolved) + u"]");
  baseKeyPath_ = resolved;
  OStringArray names;
  if (EnumValues(resolved, names) < 0) {
    names.RemoveAll();
  }
  for (int i = 0; i < names.GetSize(); ++i) {
    OString safe = SafeName(names[i]);
    if (safe == "(CRC32)") {
      continue;
    }
    std::uint32_t size = 0, type = 0;
    if (!GetValueInfo(safe, &size, &type)) {
      continue;
    }
    std::u16string line = u"\"" + Quote(Text(AliasPathToRegPath(safe))) + u"\"=";
    if (type == win::REG_SZ) {
      OString text;
      if (size <= kStringReadLimit) {
        text = GetString(safe, OString(""));
      } else {
        // Larger than the text read allows: read it whole, so the text keeps it all.
        std::vector<char16_t> whole(size / 2 + 1, 0);
        if (GetValue(safe, whole.data(), static_cast<int>(size)) > 0) {
          text = OString(whole.data());
        }
      }
      line += u"\"" + Quote(Text(text)) + u"\"";
    } else if (type == win::REG_DWORD) {
      std::uint32_t value = 0;
      if (GetValue(safe, &value, 4) != 4) {
        value = 0;
      }
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08x", value);
      line += u"dword:" + Text(OString(hex));
    } else if (type == win::REG_MULTI_SZ) {
      std::vector<char16_t> units(size / 2 + 2, 0);
      int read = GetValue(safe, units.data(), static_cast<int>(size));
      OStringArray strings;
      if (read > 0) {
        OBuffer<char16_t> in(static_cast<std::uint32_t>(read) / 2);
        std::copy(units.begin(), units.begin() + read / 2, in.Data());
        strings.FromMultiString(in);
      }
      OBuffer<char16_t> out;
      int count = strings.ToMultiString(out);
      line += u"hex(7):";
      AppendBytes(line, reinterpret_cast<const win::BYTE *>(out.Data()), static_cast<std::size_t>(count) * 2,
                  lines);
    } else {
      char prefix[24];
      if (type == win::REG_BINARY) {
        std::snprintf(prefix, sizeof prefix, "hex:");
      } else {
        std::snprintf(prefix, sizeof prefix, "hex(%u):", type);
      }
      line += Text(OString(prefix));
      std::vector<win::BYTE> bytes(size, 0);
      GetValue(safe, bytes.data(), static_cast<int>(size));
      AppendBytes(line, bytes.data(), bytes.size(), lines);
    }
    lines.Add(Make(line));
  }
  lines.Add(OString(""));
  OStringArray subKeys;
  if (EnumKeys(resolved, subKeys) < 0) {
    subKeys.RemoveAll();
  }
  for (int i = 0; i < subKeys.GetSize(); ++i) {
    ExportKey(resolved + u"/" + EscapeRegistryName(subKeys[i]), lines, 0);
  }
}

bool ORegistry::ImportText(const OStringArray &lines, std::uint32_t flags) {
  const OString previous = baseKeyPath_;
  bool inSection = false;
  std::u16string pending;
  for (int i = 0; i < lines.GetSize(); ++i) {
    std::u16string raw = Text(lines[i]);
    std::size_t begin = raw.find_first_not_of(u" \t");
    std::u16string line = begin == std::u16string::npos ? std::u16string() : raw.substr(begin);
    while (!line.empty() &&
           (line.back() == u' ' || line.back() == u'\t' || line.back() == u'\r' || line.back() == u'\n')) {
      line.pop_back();
    }
    // A wrapped line ends in a backslash; texts of older exports may wrap right after
    // a value's type prefix, so a backslash continues the value as a comma does.
    bool wrapped = !line.empty() && line.back() == u'\\';
    while (!line.empty() && (line.back() == u'\\' || line.back() == u' ' || line.back() == u'\t')) {
      line.pop_back();
    }
    if (!inSection) {
      if (line.empty() || line[0] != u'[') {
        continue;
      }
      line.erase(0, 1);
      if (!line.empty() && line.back() == u']') {
        line.pop_back();
      }
      if (!line.empty() && line[0] == u'-') {
        Delete(RegPathToAliasPath(Make(line.substr(1))));
        continue;
      }
      baseKeyPath_ = RegPathToAliasPath(Make(line));
      if (win::HKEY key = OpenKey(baseKeyPath_, true)) {
        win::registry().RegCloseKey(key);
      }
      inSection = true;
      pending.clear();
      if (flags & 1) {
        DeleteMatching(OString("*"));
      }
      continue;
    }
    if (line.empty()) {
      inSection = false;
      pending.clear();
      continue;
    }
    pending += line;
    if (line.back() == u',' || wrapped) {
      continue;
    }
    ImportValue(Make(pending));
    pending.clear();
  }
  baseKeyPath_ = previous;
  return true;
}

void ORegistry::ImportValue(const OString &textIn) {
  std::u16string text = Text(textIn);
  std::size_t split = text.find(u"\"=");
  if (split == std::u16string::npos) {
    return;  // no value line: nothing the export writes
  }
  std::u16string name = text.substr(0, split + 1);
  std::u16string data = text.substr(split + 2);
  if (!name.empty() && name[0] == u'"') {
    name.erase(0, 1);
  }
  if (!name.empty() && name.back() == u'"') {
    name.pop_back();
  }
  OString safe = SafeName(Make(Unquote(name)));
  if (!data.empty() && data[0] == u'"') {
    data.erase(0, 1);
    if (!data.empty() && data.back() == u'"') {
      data.pop_back();
    }
    std::u16string value = Unquote(data);
    SetValue(safe, value.c_str(), static_cast<int>((value.size() + 1) * 2), static_cast<int>(win::REG_SZ));
    return;
  }
  if (StartsNoCase(data, u"dword:")) {
    std::uint32_t value = 0;
    std::size_t at = 6;
    for (int pair = 0; pair < 4; ++pair) {
      unsigned byte = 0;
      if (at + 1 < data.size()) {
        byte = ((HexValue(data[at]) << 4) | HexValue(data[at + 1])) & 0xFF;
      }
      at += 2;
      value = (value << 8) | byte;
    }
    SetValue(safe, &value, 4, static_cast<int>(win::REG_DWORD));
    return;
  }
  if (!StartsNoCase(data, u"hex")) {
    return;
  }
  bool multi = data.compare(3, 3, u"(7)") == 0;
  std::vector<win::BYTE> bytes;
  std::size_t colon = data.find(u':');
  if (colon != std::u16string::npos && colon + 1 < data.size()) {  // an empty list is an empty value
    std::size_t at = colon + 1;
    for (;;) {
      std::size_t comma = data.find(u',', at);
      std::u16string item =
          data.substr(at, comma == std::u16string::npos ? std::u16string::npos : comma - at);
      bytes.push_back(item.size() < 2
                          ? 0
                          : static_cast<win::BYTE>(((HexValue(item[0]) << 4) | HexValue(item[1])) & 0xFF));
      if (comma == std::u16string::npos) {
        break;
      }
      at = comma + 1;
    }
  }
  if (!multi) {
    // "hex(n):" keeps the value's type (a QWORD, an expandable text); "hex:" is binary.
    // The export writes n in decimal; regedit's hexadecimal ("hex(b)") is read too.
    int type = static_cast<int>(win::REG_BINARY);
    const std::size_t close = data.size() > 4 && data[3] == u'(' ? data.find(u')', 4) : std::u16string::npos;
    if (close != std::u16string::npos && close > 4) {
      const std::u16string digits = data.substr(4, close - 4);
      const bool decimal = digits.find_first_not_of(u"0123456789") == std::u16string::npos;
      type = 0;
      for (char16_t digit : digits) {
        type = type * (decimal ? 10 : 16) + static_cast<int>(HexValue(digit));
      }
    }
    SetValue(safe, bytes.data(), static_cast<int>(bytes.size()), type);
    return;
  }
  OBuffer<char16_t> in(static_cast<std::uint32_t>(bytes.size() / 2));
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    in.Data()[i / 2] = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  OStringArray strings;
  strings.FromMultiString(in);
  OBuffer<char16_t> out;
  int count = strings.ToMultiString(out);
  SetValue(safe, out.Data(), count * 2, static_cast<int>(win::REG_MULTI_SZ));
}
