#include "foundation/system_utils.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "foundation/ofile.h"
#include "platform/win_security.h"
#include "platform/win_strings.h"
#include "platform/win_system.h"

namespace {

const char16_t *SecurityOf(std::uint8_t kind) {
  switch (kind) {
    case 0:
      return nullptr;
    case 1:
      return u"D:(A;OICI;FR;;;WD)(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
    case 2:
      return u"D:(A;OICI;FA;;;WD)(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
    default:
      return u"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
  }
}

OString VersionText(const OString &path, const char16_t *const *queries, int count) {
  win::IVersion &ver = win::version();
  win::DWORD handle = 0;
  win::DWORD size = ver.GetFileVersionInfoSizeW(path.GetWide(), &handle);
  if (size == 0) {
    return OString("");
  }
  std::vector<std::uint8_t> block(size);
  if (!ver.GetFileVersionInfoW(path.GetWide(), handle, size, block.data())) {
    return OString("");
  }
  for (int i = 0; i < count; ++i) {
    void *value = nullptr;
    win::UINT length = 0;
    if (ver.VerQueryValueW(block.data(), queries[i], &value, &length)) {
      return length ? OString(std::u16string(static_cast<const char16_t *>(value), length).c_str())
                    : OString("");
    }
  }
  return OString("");
}

}  // namespace

bool StartProcess(const OString &commandLine, std::uint16_t show, win::HANDLE *processHandle) {
  win::STARTUPINFOW startup;
  startup.dwFlags = win::STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  win::PROCESS_INFORMATION info;
  win::IKernel &kernel = win::kernel();
  if (!kernel.CreateProcessW(nullptr, commandLine.GetWide(), win::FALSE, 0, nullptr, nullptr, &startup,
                             &info)) {
    return false;
  }
  kernel.CloseHandle(info.hThread);
  if (processHandle) {
    *processHandle = info.hProcess;
  } else {
    kernel.CloseHandle(info.hProcess);
  }
  return true;
}

bool IsWow64() {
  // Asked once per system (one per process; tests make several simulated ones). The
  // system is held weakly: a new one made where a freed one stood is asked again.
  static std::mutex guard;
  static std::weak_ptr<win::ISystem> askedOn;
  static bool answer = false;
  std::lock_guard<std::mutex> lock(guard);
  const std::shared_ptr<win::ISystem> current = win::currentSystem();
  if (askedOn.lock() != current) {
    win::BOOL wow64 = win::FALSE;
    win::IKernel &kernel = win::kernel();
    answer = kernel.IsWow64Process(kernel.GetCurrentProcess(), &wow64) && wow64;
    askedOn = current;
  }
  return answer;
}

void DisableWow64FsRedirection(void **savedState) {
  if (IsWow64()) {
    win::files().Wow64DisableWow64FsRedirection(savedState);
  }
}

void RevertWow64FsRedirection(void *savedState) {
  if (IsWow64()) {
    win::files().Wow64RevertWow64FsRedirection(savedState);
  }
}

void OWow64RedirectionGuard::DisableWow64FsRedirection() {
  if (!disabled_ && IsWow64()) {
    disabled_ = win::files().Wow64DisableWow64FsRedirection(&previous_) != 0;
  }
}

void OWow64RedirectionGuard::RevertWow64FsRedirection() {
  if (disabled_) {
    win::files().Wow64RevertWow64FsRedirection(previous_);
    disabled_ = false;
  }
}

OString GetFileNameFromPath(const OString &path) {
  int at = path.ReverseFind(u'\\');
  return at < 0 ? path : path.Mid(at + 1);
}

OString GetSystemDirectoryPath() {
  char16_t buffer[win::MAX_PATH + 1] = {};
  win::files().GetSystemDirectoryW(buffer, win::MAX_PATH);
  return OString(buffer);
}

OString GetWindowsDirectoryPath() {
  char16_t buffer[win::MAX_PATH + 1] = {};
  win::files().GetWindowsDirectoryW(buffer, win::MAX_PATH);
  return OString(buffer);
}

bool GetCommonAppDataPath(OString &path) {
  char16_t buffer[win::MAX_PATH + 1] = {};
  if (win::systemInfo().SHGetFolderPathW(nullptr, win::CSIDL_COMMON_APPDATA | win::CSIDL_FLAG_CREATE, nullptr,
                                         0, buffer) < 0) {
    return false;
  }
  path = OString(buffer);
  return true;
}

OString GetDriversTempDirectory() {
  OString folder = GetTrustedCommonAppDataFolder(OString("Tavrine\\Drivers\\Temp"));
  if (folder.GetLength() > 0) {
    return folder;
  }
  char16_t buffer[win::MAX_PATH + 1] = {};
  win::files().GetTempPathW(win::MAX_PATH, buffer);
  return OString(buffer);
}

bool CreateSecuredDirectory(const OString &path, std::uint8_t kind) {
  win::SECURITY_ATTRIBUTES security;
  security.lpSecurityDescriptorSddl = SecurityOf(kind);
  const win::SECURITY_ATTRIBUTES *attributes = kind == 0 ? nullptr : &security;
  win::IFiles &files = win::files();
  win::IKernel &kernel = win::kernel();
  if (files.CreateDirectoryW(path.GetWide(), attributes) ||
      kernel.GetLastError() == win::ERROR_ALREADY_EXISTS) {
    return true;
  }
  int last = path.ReverseFind(u'\\');
  if (last > 3 && CreateSecuredDirectory(path.Left(last), kind)) {
    return files.CreateDirectoryW(path.GetWide(), attributes) ||
           kernel.GetLastError() == win::ERROR_ALREADY_EXISTS;
  }
  return false;
}

namespace {

// Whether the folder's owner is Administrators or SYSTEM. A system without owners
// (no security functions) trusts every folder.
bool OwnedByAdministrators(const OString &folder) {
  win::ISecurity &security = win::security();
  void *owner = nullptr;
  void *descriptor = nullptr;
  win::DWORD error =
      security.GetNamedSecurityInfoW(folder.GetWide(), win::SE_FILE_OBJECT, win::OWNER_SECURITY_INFORMATION,
                                     &owner, nullptr, nullptr, nullptr, &descriptor);
  if (error == win::ERROR_CALL_NOT_IMPLEMENTED) {
    return true;
  }
  bool trusted = false;
  win::LPWSTR text = nullptr;
  if (error == win::ERROR_SUCCESS && owner && security.ConvertSidToStringSidW(owner, &text) && text) {
    std::u16string sid(text);
    trusted = sid == win::SID_ADMINISTRATORS || sid == win::SID_LOCAL_SYSTEM;
    security.LocalFree(text);
  }
  if (descriptor) {
    security.LocalFree(descriptor);
  }
  return trusted;
}

bool IsFolder(const OString &path) {
  win::DWORD attributes = win::files().GetFileAttributesW(path.GetWide());
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

OString GetTrustedCommonAppDataFolder(const OString &relative) {
  OString path;
  if (!GetCommonAppDataPath(path) || path.GetLength() == 0) {
    return OString("");
  }
  OStringArray parts;
  parts.Split(relative, u"\\");
  win::SECURITY_ATTRIBUTES security;
  security.lpSecurityDescriptorSddl = SecurityOf(3);
  win::IFiles &files = win::files();
  for (int i = 0; i < parts.GetSize(); ++i) {
    if (parts[i].GetLength() == 0) {
      continue;
    }
    path += "\\" + parts[i];
    if (IsFolder(path)) {
      if (OwnedByAdministrators(path)) {
        continue;
      }
      // Someone else's folder: set aside with what it holds, never used or deleted.
      OString aside;
      for (int attempt = 0;; ++attempt) {
        aside = path + ".untrusted-" + OString::Hex(static_cast<std::uint32_t>(attempt));
        if (files.GetFileAttributesW(aside.GetWide()) == win::INVALID_FILE_ATTRIBUTES) {
          break;
        }
        if (attempt > 1000) {
          return OString("");
        }
      }
      if (!files.MoveFileExW(path.GetWide(), aside.GetWide(), 0)) {
        return OString("");
      }
    }
    if (!files.CreateDirectoryW(path.GetWide(), &security) || !OwnedByAdministrators(path)) {
      return OString("");
    }
  }
  return path;
}

OString CreateUniqueTempFile(const OString &prefix) {
  static std::mutex drawLock;
  static std::unique_ptr<std::mt19937> generator;
  const OString base = GetDriversTempDirectory();
  OString folder = base;
  if (folder.GetLength() == 0 || folder.Right(1) != "\\") {
    folder += "\\";
  }
  win::IFiles &files = win::files();
  // A folder that refuses every new file would make the draws go on for ever: give up
  // after a few failures that are not a taken name.
  for (int failures = 0; failures < 8;) {
    std::uint32_t number = 0;
    {
      std::lock_guard<std::mutex> lock(drawLock);
      if (!generator) {
        std::random_device source;
        generator = std::make_unique<std::mt19937>(source());
      }
      number = static_cast<std::uint32_t>((*generator)());
    }
    OString name = folder + prefix + OString::Hex(number) + ".tmp";
    win::HANDLE file = files.CreateFileW(name.GetWide(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW,
                                         win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != win::INVALID_HANDLE_VALUE) {
      win::kernel().CloseHandle(file);
      return name;
    }
    if (win::kernel().GetLastError() != win::ERROR_FILE_EXISTS &&
        win::kernel().GetLastError() != win::ERROR_ALREADY_EXISTS) {
      ++failures;
    }
  }
  return OString("");
}

bool SetPathAttributes(const OString &path, std::uint32_t attributes) {
  return win::files().SetFileAttributesW(path.GetWide(),
                                         attributes ? attributes : win::FILE_ATTRIBUTE_NORMAL) != 0;
}

bool GetFileLastWriteTime(const OString &path, win::FILETIME &time) {
  OFile file;
  if (!file.Open(path, 0)) {
    return false;
  }
  win::files().GetFileTime(file.GetHandle(), nullptr, nullptr, &time);
  file.Close();
  return true;
}

bool ReadTextFileLines(const OString &path, OStringArray &lines) {
  OFile file;
  if (!file.Open(path, 0)) {
    return false;
  }
  std::string bytes(file.GetSize(), '\0');
  bytes.resize(bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  file.Close();
  // A byte-order mark says how the text is written and is no part of it.
  const auto starts = [&](const char *mark) { return bytes.rfind(mark, 0) == 0; };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool little = starts("\xFF\xFE");
    std::u16string line;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto low = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      const auto high = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      const auto c = static_cast<char16_t>(low | (high << 8));
      if (c == u'\n') {
        lines.Add(OString(line.c_str()));
        line.clear();
      } else if (c != u'\r' && c != 0) {
        line.push_back(c);
      }
    }
    if (!line.empty()) {
      lines.Add(OString(line.c_str()));
    }
    return true;
  }
  std::size_t i = starts("\xEF\xBB\xBF") ? 3 : 0;
  std::string line;
  for (; i < bytes.size(); ++i) {
    const char byte = bytes[i];
    if (byte == 0 || byte == '\r') {
      continue;
    }
    if (byte == '\n') {
      lines.Add(OString(line.c_str()));
      line.clear();
    } else {
      line.push_back(byte);
    }
  }
  if (!line.empty()) {
    lines.Add(OString(line.c_str()));
  }
  return true;
}

const char *GetLanguageAbbreviation(const char *code) {
  struct Entry {
    const char *prefix;
    const char *result;
  };
  static const Entry kTable[] = {
      {"chs", "chs"}, {"zhi", "chs"}, {"cht", "cht"}, {"zhh", "cht"}, {"zhm", "cht"}, {"cs", "csy"},
      {"da", "dan"},  {"de", "deu"},  {"el", "ell"},  {"en", "enu"},  {"es", "esp"},  {"fi", "fin"},
      {"fr", "fra"},  {"hu", "hun"},  {"it", "ita"},  {"jpn", "jpn"}, {"ko", "kor"},  {"nl", "nld"},
      {"no", "nor"},  {"pl", "plk"},  {"ptg", "ptg"}, {"pt", "ptb"},  {"ru", "rus"},  {"sv", "sve"},
      {"th", "tha"},  {"tr", "trk"}};
  if (!code) {
    return "enu";
  }
  for (const auto &entry : kTable) {
    std::size_t i = 0;
    for (; entry.prefix[i]; ++i) {
      char c = code[i];
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c + 32);
      }
      if (c != entry.prefix[i]) {
        break;
      }
    }
    if (!entry.prefix[i]) {
      return entry.result;
    }
  }
  return "enu";
}

OString GetSystemErrorText(std::uint32_t code) {
  std::vector<char16_t> buffer(4096, 0);
  win::DWORD n = win::systemInfo().FormatMessageW(
      win::FORMAT_MESSAGE_FROM_SYSTEM | win::FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer.data(),
      static_cast<win::DWORD>(buffer.size()), nullptr);
  if (n == 0) {
    char text[48];
    std::snprintf(text, sizeof text, "Unknown Error: %d", static_cast<int>(code));
    return OString(text);
  }
  std::u16string text(buffer.data(), n);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  return OString(text.c_str());
}

namespace {
std::atomic<win::HMODULE> gResourceModule{nullptr};
std::atomic<ProgramStringLookup> gProgramStrings{nullptr};
}  // namespace

void SetProgramStrings(ProgramStringLookup lookup) {
  gProgramStrings = lookup;
}

namespace {
// The compiled-in entry, while the program's own resources are the ones in use.
OString ProgramString(std::uint32_t id) {
  ProgramStringLookup lookup = gProgramStrings.load();
  const char *text = !gResourceModule.load() && lookup ? lookup(id) : nullptr;
  return text ? OString(win::Utf8ToUtf16(text).c_str()) : OString("");
}
}  // namespace

void SetResourceModule(win::HMODULE module) {
  gResourceModule = module;
}

win::HMODULE GetResourceModule() {
  win::HMODULE module = gResourceModule.load();
  return module ? module : win::modules().GetModuleHandleW(nullptr);
}

OString LoadResString(std::uint32_t id) {
  win::HMODULE module = GetResourceModule();
  if (!module) {
    return ProgramString(id);
  }
  std::vector<char16_t> buffer(65536, 0);  // the longest entry a string table holds
  int n = win::modules().LoadStringW(module, id, buffer.data(), static_cast<int>(buffer.size()));
  if (n > 0) {
    return OString(buffer.data());
  }
  return ProgramString(id);
}

void SortStringArray(OStringArray &texts) {
  std::vector<OString> items;
  for (int i = 0; i < texts.GetSize(); ++i) {
    items.push_back(texts[i]);
  }
  // The wide texts are compared whatever form each string is in, unit by unit as
  // unsigned numbers with ASCII letters folded: a narrow and a wide copy of one text
  // are equal, and the order is a strict weak order for std::sort.
  auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  std::sort(items.begin(), items.end(), [&](const OString &a, const OString &b) {
    const char16_t *x = a.GetWide();
    const char16_t *y = b.GetWide();
    for (; *x && fold(*x) == fold(*y); ++x, ++y) {
    }
    return fold(*x) < fold(*y);
  });
  for (int i = 0; i < texts.GetSize(); ++i) {
    texts[i] = items[static_cast<std::size_t>(i)];
  }
}

OString GetFileProductVersion(const OString &path) {
  static const char16_t *const kQueries[] = {u"\\StringFileInfo\\000004B0\\ProductVersion",
                                             u"\\StringFileInfo\\040904E4\\ProductVersion"};
  return VersionText(path, kQueries, 2);
}

bool IsTavrineFile(const OString &path) {
  static const char16_t *const kQueries[] = {u"\\StringFileInfo\\000004B0\\CompanyName"};
  OString company = VersionText(path, kQueries, 1);
  return company.Find(u"Tavrine Software") >= 0 || company.Find(u"Tavrine Scientific") >= 0;
}
