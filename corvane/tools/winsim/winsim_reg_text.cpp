#include "tools/winsim/winsim_reg_text.h"

#include <cctype>
#include <string_view>

#include "platform/win_strings.h"

namespace winsim {
namespace {

bool IsHex(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::u16string Trimmed(std::u16string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) {
    ++begin;
  }
  while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'\r')) {
    --end;
  }
  return std::u16string(text.substr(begin, end - begin));
}

// The end of a quoted text that starts at `at` (its opening quote), or npos.
std::size_t QuotedEnd(const std::u16string &text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == u'\\') {
      ++i;
    } else if (text[i] == u'"') {
      return i;
    }
  }
  return std::u16string::npos;
}

// Comma-separated pairs of hex digits (none at all is an empty value).
bool HexBytes(std::u16string_view bytes) {
  if (Trimmed(bytes).empty()) {
    return true;
  }
  std::size_t at = 0;
  for (;;) {
    while (at < bytes.size() && (bytes[at] == u' ' || bytes[at] == u'\t')) {
      ++at;
    }
    if (at + 2 > bytes.size() || !IsHex(bytes[at]) || !IsHex(bytes[at + 1])) {
      return false;
    }
    at += 2;
    while (at < bytes.size() && (bytes[at] == u' ' || bytes[at] == u'\t')) {
      ++at;
    }
    if (at == bytes.size()) {
      return true;
    }
    if (bytes[at] != u',') {
      return false;
    }
    ++at;
  }
}

// Why the data after "=" is not a value, or null.
const char *DataFault(const std::u16string &data) {
  if (data == u"-") {
    return nullptr;
  }
  if (!data.empty() && data[0] == u'"') {
    const std::size_t end = QuotedEnd(data, 0);
    return end == data.size() - 1 ? nullptr : "a text value without its closing quote";
  }
  if (data.rfind(u"dword:", 0) == 0) {
    const std::u16string digits = data.substr(6);
    if (digits.empty() || digits.size() > 8) {
      return "a dword value needs 1 to 8 hex digits";
    }
    for (char16_t c : digits) {
      if (!IsHex(c)) {
        return "a dword value needs 1 to 8 hex digits";
      }
    }
    return nullptr;
  }
  std::size_t bytes = std::u16string::npos;
  if (data.rfind(u"hex:", 0) == 0) {
    bytes = 4;
  } else if (data.rfind(u"hex(", 0) == 0) {
    const std::size_t close = data.find(u"):");
    if (close == std::u16string::npos || close == 4) {
      return "a hex(type) value without its type";
    }
    for (std::size_t i = 4; i < close; ++i) {
      if (!IsHex(data[i])) {
        return "a hex(type) value without its type";
      }
    }
    bytes = close + 2;
  }
  if (bytes == std::u16string::npos) {
    return "a value of no known type";
  }
  return HexBytes(std::u16string_view(data).substr(bytes)) ? nullptr
                                                           : "bytes that are not pairs of hex digits";
}

}  // namespace

bool CheckRegistryText(const OStringArray &lines, std::string &error) {
  bool header = false, inKey = false;
  std::u16string pending;
  int pendingLine = 0;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const std::u16string raw(lines[i].GetWide());
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    for (char16_t c : raw) {
      if ((c < 0x20 && c != u'\t' && c != u'\r') || c == 0xFFFD) {
        error = where + "not registry text (a binary file?)";
        return false;
      }
    }
    std::u16string line = Trimmed(raw);
    if (!pending.empty()) {
      line = pending + line;
    } else {
      pendingLine = i + 1;
    }
    // A long value goes on after a backslash at the end of the line (older texts: after
    // a comma).
    if (!line.empty() && line.back() == u'\\') {
      line.pop_back();
      pending = Trimmed(line);
      continue;
    }
    if (!line.empty() && line.back() == u',' && line.find(u"=hex") != std::u16string::npos) {
      pending = line;
      continue;
    }
    pending.clear();
    const std::string at = "line " + std::to_string(pendingLine) + ": ";
    if (line.empty() || line[0] == u';') {
      continue;
    }
    if (!header) {
      if (line != u"Windows Registry Editor Version 5.00" && line != u"REGEDIT4") {
        error = at + "no registry text header (\"Windows Registry Editor Version 5.00\")";
        return false;
      }
      header = true;
      continue;
    }
    if (line[0] == u'[') {
      if (line.back() != u']' || line.size() < 3 || (line.size() == 3 && line[1] == u'-')) {
        error = at + "a key line needs its closing bracket and a key";
        return false;
      }
      inKey = true;
      continue;
    }
    if (!inKey) {
      error = at + "a value before any key line";
      return false;
    }
    std::size_t equals;
    if (line[0] == u'@') {
      equals = 1;
    } else if (line[0] == u'"') {
      const std::size_t end = QuotedEnd(line, 0);
      equals = end == std::u16string::npos ? end : end + 1;
    } else {
      equals = std::u16string::npos;
    }
    if (equals == std::u16string::npos || equals >= line.size() || line[equals] != u'=') {
      error = at + "neither a key line nor a value line";
      return false;
    }
    if (const char *fault = DataFault(Trimmed(std::u16string_view(line).substr(equals + 1)))) {
      error = at + fault;
      return false;
    }
  }
  if (!pending.empty()) {
    error = "line " + std::to_string(pendingLine) + ": the text ends inside a value";
    return false;
  }
  if (!header) {
    error = "line 1: no registry text header (\"Windows Registry Editor Version 5.00\")";
    return false;
  }
  return true;
}

}  // namespace winsim
