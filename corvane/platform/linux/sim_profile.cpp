// Profile files of the simulated system: real .ini files of the drives, read and
// written through the system's own file calls (so paths, redirection and sharing are
// those of every other file), in the ANSI code page or UTF-16 with a byte-order mark.
#include <optional>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

struct IniText {
  std::vector<std::u16string> lines;
  bool unicode = false;
};

std::u16string TrimIni(std::u16string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) {
    ++begin;
  }
  while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'\r')) {
    --end;
  }
  return std::u16string(text.substr(begin, end - begin));
}

// The section a line opens, if it is a section line.
std::optional<std::u16string> SectionOf(const std::u16string &line) {
  std::u16string t = TrimIni(line);
  std::size_t close = t.find(u']');
  if (t.empty() || t[0] != u'[' || close == std::u16string::npos) {
    return std::nullopt;
  }
  return TrimIni(std::u16string_view(t).substr(1, close - 1));
}

// The key and value of a "key=value" line (comments and blank lines have none).
bool KeyOf(const std::u16string &line, std::u16string &key, std::u16string &value) {
  std::u16string t = TrimIni(line);
  std::size_t at = t.find(u'=');
  if (t.empty() || t[0] == u';' || at == std::u16string::npos) {
    return false;
  }
  key = TrimIni(std::u16string_view(t).substr(0, at));
  value = TrimIni(std::u16string_view(t).substr(at + 1));
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return true;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  return FoldCase(a) == FoldCase(b);
}

// The range of lines [begin, end) of the first section of that name (begin at its header).
bool FindSection(const IniText &ini, std::u16string_view section, std::size_t &begin, std::size_t &end) {
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    auto name = SectionOf(ini.lines[i]);
    if (name && SameName(*name, section)) {
      begin = i;
      end = i + 1;
      while (end < ini.lines.size() && !SectionOf(ini.lines[end])) {
        ++end;
      }
      return true;
    }
  }
  return false;
}

class SimProfile : public IProfile {
 public:
  explicit SimProfile(SimContext &ctx) : ctx_(ctx) {}

  DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                                 DWORD bufferChars, LPCWSTR fileName) override {
    if (!buffer || bufferChars == 0) {
      Fail(ERROR_INVALID_PARAMETER);
      return 0;
    }
    IniText ini;
    bool loaded = Load(Path(fileName), ini);
    std::vector<std::u16string> list;
    if (!section || !key) {
      std::size_t begin = 0, end = 0;
      if (!section) {
        for (const auto &line : ini.lines) {
          if (auto name = SectionOf(line)) {
            list.push_back(*name);
          }
        }
      } else if (FindSection(ini, section, begin, end)) {
        for (std::size_t i = begin + 1; i < end; ++i) {
          std::u16string k, v;
          if (KeyOf(ini.lines[i], k, v)) {
            list.push_back(k);
          }
        }
      }
      LastError() = loaded ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
      return CopyList(list, buffer, bufferChars);
    }
    std::u16string value = TrimIni(defaultValue ? defaultValue : u"");
    bool found = false;
    std::size_t begin = 0, end = 0;
    if (FindSection(ini, section, begin, end)) {
      for (std::size_t i = begin + 1; i < end && !found; ++i) {
        std::u16string k, v;
        if (KeyOf(ini.lines[i], k, v) && SameName(k, key)) {
          value = v;
          found = true;
        }
      }
    }
    LastError() = found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    std::size_t n = std::min<std::size_t>(value.size(), bufferChars - 1);
    value.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
  }

  UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int defaultValue, LPCWSTR fileName) override {
    char16_t text[64];
    if (!section || !key) {
      return static_cast<UINT>(defaultValue);
    }
    GetPrivateProfileStringW(section, key, u"\x1F", text, 64, fileName);
    std::u16string value(text);
    if (value == u"\x1F") {
      return static_cast<UINT>(defaultValue);
    }
    // The number at the start of the value: decimal with a sign, or hexadecimal after 0x.
    std::size_t i = 0;
    bool negative = i < value.size() && value[i] == u'-';
    if (negative || (i < value.size() && value[i] == u'+')) {
      ++i;
    }
    unsigned base = 10;
    if (i + 1 < value.size() && value[i] == u'0' && (value[i + 1] == u'x' || value[i + 1] == u'X')) {
      base = 16;
      i += 2;
    }
    UINT number = 0;
    for (; i < value.size(); ++i) {
      char16_t c = value[i];
      unsigned digit = c >= u'0' && c <= u'9'                 ? c - u'0'
                       : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
                       : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                              : 99;
      if (digit >= base) {
        break;
      }
      number = number * base + digit;
    }
    return negative ? static_cast<UINT>(-static_cast<LONG>(number)) : number;
  }

  BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) override {
    if (!section || !fileName) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string path = Path(fileName);
    IniText ini;
    Load(path, ini);
    std::size_t begin = 0, end = 0;
    bool hasSection = FindSection(ini, section, begin, end);
    if (!key) {
      if (hasSection) {
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                        ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
      }
      return Save(path, ini);
    }
    std::size_t at = end;
    bool replace = false;
    if (hasSection) {
      for (std::size_t i = begin + 1; i < end; ++i) {
        std::u16string k, v;
        if (KeyOf(ini.lines[i], k, v) && SameName(k, key)) {
          at = i;
          replace = true;
          break;
        }
      }
    }
    if (!value) {
      if (replace) {
        ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(at));
      }
      return Save(path, ini);
    }
    std::u16string line = std::u16string(key) + u"=" + value;
    if (replace) {
      ini.lines[at] = line;
    } else if (hasSection) {
      // After the section's last entry, before the blank lines that part it from the next.
      while (at > begin + 1 && TrimIni(ini.lines[at - 1]).empty()) {
        --at;
      }
      ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    } else {
      ini.lines.push_back(u"[" + std::u16string(section) + u"]");
      ini.lines.push_back(line);
    }
    return Save(path, ini);
  }

 private:
  // A bare file name is in the Windows folder, as on Windows.
  std::u16string Path(LPCWSTR fileName) {
    std::u16string name = fileName ? fileName : u"win.ini";
    if (name.find_first_of(u"\\/:") != std::u16string::npos) {
      return name;
    }
    return FromUtf8(ctx_.machine.windowsDirectory) + u"\\" + name;
  }

  static DWORD CopyList(const std::vector<std::u16string> &list, LPWSTR buffer, DWORD bufferChars) {
    std::u16string all;
    for (const auto &item : list) {
      all += item;
      all.push_back(0);
    }
    if (all.size() + 1 <= bufferChars) {
      all.copy(buffer, all.size());
      buffer[all.size()] = 0;
      return static_cast<DWORD>(all.size());
    }
    // Cut: what fits, closed by two zeros.
    std::size_t n = bufferChars >= 2 ? bufferChars - 2 : 0;
    all.copy(buffer, n);
    buffer[n] = 0;
    if (bufferChars >= 2) {
      buffer[n + 1] = 0;
    }
    return static_cast<DWORD>(n);
  }

  bool Load(const std::u16string &path, IniText &ini) {
    IFiles &files = ctx_.system->files();
    HANDLE file = files.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      return false;
    }
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (files.ReadFile(file, chunk, sizeof chunk, &got) && got > 0) {
      bytes.append(chunk, got);
    }
    ctx_.system->kernel().CloseHandle(file);
    std::u16string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
      ini.unicode = true;
      for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
      }
    } else if (!bytes.empty()) {
      text.resize(bytes.size());
      int n = ctx_.system->text().MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                      text.data(), static_cast<int>(text.size()));
      text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    std::u16string line;
    for (char16_t c : text) {
      if (c == u'\n') {
        ini.lines.push_back(line);
        line.clear();
      } else if (c != u'\r') {
        line.push_back(c);
      }
    }
    if (!line.empty()) {
      ini.lines.push_back(line);
    }
    return true;
  }

  // Through a temporary file beside it, moved over the old one: a failed write leaves
  // the old file as it was.
  BOOL Save(const std::u16string &path, const IniText &ini) {
    std::u16string text;
    for (const auto &line : ini.lines) {
      text += line + u"\r\n";
    }
    std::string bytes;
    if (ini.unicode) {
      bytes = "\xFF\xFE";
      for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
      }
    } else if (!text.empty()) {
      std::string narrow(text.size() * 4, '\0');
      int n = ctx_.system->text().WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                      narrow.data(), static_cast<int>(narrow.size()), nullptr,
                                                      nullptr);
      bytes.assign(narrow.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    IFiles &files = ctx_.system->files();
    IKernel &kernel = ctx_.system->kernel();
    std::u16string temp = path + u".cvtmp";
    HANDLE file = files.CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      return FALSE;
    }
    DWORD written = 0;
    BOOL ok = files.WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written) &&
              files.FlushFileBuffers(file);
    DWORD error = kernel.GetLastError();
    kernel.CloseHandle(file);
    if (!ok || !files.MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      error = ok ? kernel.GetLastError() : error;
      files.DeleteFileW(temp.c_str());
      return Fail(error);
    }
    return TRUE;
  }

  SimContext &ctx_;
};

}  // namespace

std::unique_ptr<IProfile> MakeProfile(SimContext &ctx) {
  return std::make_unique<SimProfile>(ctx);
}

}  // namespace win::sim
