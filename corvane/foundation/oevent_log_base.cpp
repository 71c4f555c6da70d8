#include "foundation/oevent_log_base.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ohash_map.h"
#include "foundation/oregistry.h"
#include "foundation/ostring_array.h"

namespace {

constexpr win::DWORD kEventIdInformation = 0x4FFF0100;
constexpr win::DWORD kEventIdWarning = 0x8FFF0200;
constexpr win::DWORD kEventIdError = 0xCFFF0300;
constexpr std::uint32_t kMaskReloadMs = 5000;
constexpr std::uint32_t kHousekeepingMs = 300000;
constexpr std::uint32_t kIdleMs = 120000;
constexpr std::uint32_t kEchoInformation = 0x08000000;
constexpr std::uint32_t kWriteFile = 0x04000000;
const char16_t kTooLong[] = u" **** Message too long. OEventLogBase truncated it ****";
const char16_t kLogFolder[] = u"C:\\Log Files";

// The process-wide table of shared writers.
struct WriterTable {
  OStringMap<std::shared_ptr<OEventLogBase>> writers;
  OCriticalSection lock;
  std::atomic<std::uint32_t> lastHousekeeping{0};
};

WriterTable &Table() {
  static WriterTable table;
  return table;
}

std::uint32_t Tick() {
  return win::clock().GetTickCount();
}

void Put32(std::uint8_t *at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    at[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
}

std::u16string Wide(const OString &s) {
  return s.GetWide();
}

}  // namespace

std::shared_ptr<OEventLogBase> OEventLogBase::GetShared(const OString &source) {
  WriterTable &table = Table();
  OScopedLock lock(table.lock);
  std::shared_ptr<OEventLogBase> writer = table.writers.Lookup(source, nullptr);
  if (!writer) {
    writer = std::make_shared<OEventLogBase>(source);
    table.writers.SetAt(source, writer);
  }
  return writer;
}

OEventLogBase::OEventLogBase(const OString &source) : source_(source) {
  maskPath_ = OString("LOCAL:DebugLogMasks\\") + source;
  mask_ = ReadMask();
  maskReadTime_ = Tick();
  ORegistry registry;
  std::uint32_t mask = mask_.load();
  registry.SetValue(maskPath_, &mask, 4, static_cast<int>(win::REG_DWORD));
}

OEventLogBase::~OEventLogBase() {
  if (eventSource_ && sourceSystem_) {
    sourceSystem_->eventLog().DeregisterEventSource(eventSource_);
  }
}

std::uint32_t OEventLogBase::ReadMask() {
  ORegistry registry;
  std::uint32_t value = 0;
  return registry.GetValue(maskPath_, &value, 4) == 4 ? value : kDefaultMask;
}

bool OEventLogBase::IsEnabled(std::uint32_t mask) {
  std::uint32_t readTime = maskReadTime_.load();
  std::uint32_t now = Tick();
  if (now - readTime > kMaskReloadMs) {
    if (maskPath_.GetLength() > 0) {
      maskReadTime_ = Tick();
      mask_ = ReadMask();
    }
    WriterTable &table = Table();
    if (now - table.lastHousekeeping.load() > kHousekeepingMs) {
      DropIdleWriters();
      table.lastHousekeeping = now;
    }
  }
  return (mask_.load() & mask) != 0;
}

bool OEventLogBase::Write(const OString &text, std::uint32_t mask) {
  win::WORD type = (mask & 0x80000000)   ? win::EVENTLOG_ERROR_TYPE
                   : (mask & 0x40000000) ? win::EVENTLOG_WARNING_TYPE
                                         : win::EVENTLOG_INFORMATION_TYPE;
  if (type != win::EVENTLOG_INFORMATION_TYPE || IsEnabled(kEchoInformation)) {
    OString echo = DebugPrefix(Tick()) + text + "\n";
    win::eventLog().OutputDebugStringW(echo.GetWide());
  }
  return WriteEvent(type, text, mask);
}

bool OEventLogBase::WriteEvent(win::WORD type, const OString &text, std::uint32_t mask) {
  OScopedLock lock(lock_);
  std::uint8_t record[56] = {};
  Put32(record, 3);
  Put32(record + 8, Tick());
  win::LARGE_INTEGER counter{};
  win::clock().QueryPerformanceCounter(&counter);
  Put32(record + 16, static_cast<std::uint32_t>(counter.QuadPart));
  Put32(record + 20, static_cast<std::uint32_t>(static_cast<std::uint64_t>(counter.QuadPart) >> 32));
  Put32(record + 24, mask);
  Put32(record + 32, win::kernel().GetCurrentThreadId());
  Put32(record + 40, win::kernel().GetCurrentProcessId());
  bool reported = false;
  if (eventSource_ && sourceSystem_ != win::currentSystem()) {
    // The source was registered on a system that is no longer the current one (tests
    // make one after another in a process): register it anew where messages now go.
    sourceSystem_->eventLog().DeregisterEventSource(eventSource_);
    eventSource_ = nullptr;
    sourceSystem_.reset();
  }
  if (!eventSource_) {
    RegisterSource(source_);
    eventSource_ = win::eventLog().RegisterEventSourceW(nullptr, source_.GetWide());
    if (eventSource_) {
      sourceSystem_ = win::currentSystem();
    }
  }
  if (eventSource_) {
    win::DWORD id = type == win::EVENTLOG_ERROR_TYPE     ? kEventIdError
                    : type == win::EVENTLOG_WARNING_TYPE ? kEventIdWarning
                                                         : kEventIdInformation;
    std::u16string message = Wide(text);
    if (message.size() > static_cast<std::size_t>(kMaxEventChars)) {
      message = message.substr(0, kMaxEventChars) + kTooLong;
    }
    win::LPCWSTR strings[1] = {message.c_str()};
    reported =
        win::eventLog().ReportEventW(eventSource_, type, 0, id, nullptr, 1, sizeof record, strings, record);
  }
  if (IsEnabled(kWriteFile)) {
    WriteEventToFile(text, record);
  }
  return reported;
}

bool OEventLogBase::RegisterSource(const OString &source) {
  win::IRegistry &reg = win::registry();
  std::u16string path = u"SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\" + Wide(source);
  win::HKEY key = nullptr;
  win::DWORD disposition = 0;
  if (reg.RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                          win::KEY_READ | win::KEY_WRITE, nullptr, &key,
                          &disposition) != win::ERROR_SUCCESS) {
    return false;
  }
  if (disposition == win::REG_CREATED_NEW_KEY) {
    char16_t system[win::MAX_PATH + 1] = {};
    win::files().GetSystemDirectoryW(system, win::MAX_PATH);
    std::u16string file = std::u16string(system) + u"\\Tavrine_EventMessages.dll";
    auto bytes = static_cast<win::DWORD>((file.size() + 1) * 2);
    win::DWORD types = 7, categories = 2;
    reg.RegSetValueExW(key, u"EventMessageFile", 0, win::REG_SZ,
                       reinterpret_cast<const win::BYTE *>(file.c_str()), bytes);
    reg.RegSetValueExW(key, u"TypesSupported", 0, win::REG_DWORD, reinterpret_cast<win::BYTE *>(&types), 4);
    reg.RegSetValueExW(key, u"CategoryMessageFile", 0, win::REG_SZ,
                       reinterpret_cast<const win::BYTE *>(file.c_str()), bytes);
    reg.RegSetValueExW(key, u"CategoryCount", 0, win::REG_DWORD, reinterpret_cast<win::BYTE *>(&categories),
                       4);
    std::u16string other = u"SYSTEM\\CurrentControlSet\\Services\\Eventlog\\System\\" + Wide(source);
    reg.RegDeleteKeyW(win::HKEY_LOCAL_MACHINE, other.c_str());
  }
  reg.RegCloseKey(key);
  return true;
}

void OEventLogBase::WriteEventToFile(const OString &text, const std::uint8_t (&record)[56]) {
  win::IFiles &files = win::files();
  if (!folderCreated_) {
    files.CreateDirectoryW(kLogFolder, nullptr);
    folderCreated_ = true;
  }
  // A link or junction in place of the folder would send the lines elsewhere.
  win::DWORD folder = files.GetFileAttributesW(kLogFolder);
  if (folder != win::INVALID_FILE_ATTRIBUTES && (folder & win::FILE_ATTRIBUTE_REPARSE_POINT)) {
    win::eventLog().OutputDebugStringW(
        u"OEventLogBase: the log folder C:\\Log Files is a link; line not written\n");
    return;
  }
  if (filePath_.GetLength() == 0) {
    OString name = source_;
    name.Replace(OString(" "), OString("_"));
    filePath_ = OString(kLogFolder) + u"\\" + name + ".txt";
  }
  OMutex mutex(OString("Tavrine Software File Log Mutex for ") + source_, 10000);
  OScopedLock hold(mutex);
  if (!mutex.Owned()) {
    // Not obtained within 10 s: writing now could mix this line into another's.
    win::eventLog().OutputDebugStringW(
        u"OEventLogBase: the log file's mutex was not obtained; line not written\n");
    return;
  }
  win::HANDLE file =
      files.CreateFileW(filePath_.GetWide(), win::GENERIC_WRITE, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                        nullptr, win::OPEN_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    win::eventLog().OutputDebugStringW(
        (u"OEventLogBase: cannot open the log file " + Wide(filePath_) + u"; line not written\n").c_str());
    return;
  }
  win::SYSTEMTIME now;
  win::clock().GetLocalTime(&now);
  std::uint32_t mask = std::uint32_t(record[24]) | std::uint32_t(record[25]) << 8 |
                       std::uint32_t(record[26]) << 16 | std::uint32_t(record[27]) << 24;
  std::uint32_t thread = std::uint32_t(record[32]) | std::uint32_t(record[33]) << 8 |
                         std::uint32_t(record[34]) << 16 | std::uint32_t(record[35]) << 24;
  OString line = FormatLocalTime(now) + ", " + source_ + ", " + CategoryName(mask) + ", Thread:0x" +
                 OString::Hex(thread) + ", " + text + "\n";
  std::u16string wide = Wide(line);
  int bytes = win::text().WideCharToMultiByte(win::CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                              nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) {
    win::text().WideCharToMultiByte(win::CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                                    bytes, nullptr, nullptr);
  }
  // Text mode of the C run time: every line feed is written as CR LF.
  std::string out;
  out.reserve(narrow.size() + 8);
  for (char c : narrow) {
    if (c == '\n') {
      out.push_back('\r');
    }
    out.push_back(c);
  }
  files.SetFilePointer(file, 0, nullptr, win::FILE_END);
  win::DWORD written = 0;
  files.WriteFile(file, out.data(), static_cast<win::DWORD>(out.size()), &written);
  win::kernel().CloseHandle(file);
}

void OEventLogBase::DropIdleWriters() {
  WriterTable &table = Table();
  OScopedLock lock(table.lock);
  std::uint32_t now = Tick();
  OStringArray names;
  names.Append(table.writers.Keys());
  OStringArray idle;
  for (int i = 0; i < names.GetSize(); ++i) {
    std::shared_ptr<OEventLogBase> writer = table.writers.Lookup(names[i], nullptr);
    if (writer && writer.use_count() == 2 && now - writer->maskReadTime_.load() > kIdleMs) {
      idle.Add(names[i]);
    }
  }
  for (int i = 0; i < idle.GetSize(); ++i) {
    table.writers.SetAt(idle[i], nullptr);
    table.writers.RemoveKey(idle[i]);
  }
}

OString OEventLogBase::CategoryName(std::uint32_t mask) {
  switch (mask) {
    case 0x80000000:
      return OString("Errors");
    case 0x40000000:
      return OString("Warnings");
    case 0x20000000:
      return OString("Info");
    case 0x10000000:
      return OString("DetailInfo");
    default:
      break;
  }
  for (int bit = 0; bit <= 22; ++bit) {
    if (mask == (1u << bit)) {
      char name[16];
      std::snprintf(name, sizeof name, "DetailInfo%c", 'A' + bit);
      return OString(name);
    }
  }
  return OString("Unknown");
}

OString OEventLogBase::DebugPrefix(std::uint32_t tick) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010u", tick);
  std::string text(digits);
  return OString((text.substr(0, 7) + "." + text.substr(7) + ": ").c_str());
}

OString OEventLogBase::FormatLocalTime(const win::SYSTEMTIME &t) {
  char text[64];
  std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", t.wMonth, t.wDay, t.wYear, t.wHour,
                t.wMinute, t.wSecond);
  return OString(text);
}
