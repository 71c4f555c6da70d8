// The real Windows system: the areas over the Windows calls, and the default system
// of the Windows build.
#include "platform/windows/real_internal.h"

// clang-format off: these need <windows.h> first
#include <dbghelp.h>
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

namespace win::real {
namespace {

static_assert(sizeof(win::OSVERSIONINFOEXW) == sizeof(::OSVERSIONINFOEXW), "version info layout");

class RealEventLog : public IEventLog {
 public:
  HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source) override {
    return H(::RegisterEventSourceW(W(server), W(source)));
  }
  BOOL DeregisterEventSource(HANDLE source) override { return ::DeregisterEventSource(H(source)); }
  BOOL ReportEventW(HANDLE source, WORD type, WORD category, DWORD id, const void *sid, WORD count,
                    DWORD dataSize, LPCWSTR *strings, const void *data) override {
    return ::ReportEventW(H(source), type, category, id, const_cast<PSID>(sid), count, dataSize,
                          reinterpret_cast<LPCWSTR_ *>(strings), const_cast<void *>(data));
  }
  void OutputDebugStringW(LPCWSTR text) override { ::OutputDebugStringW(W(text)); }

 private:
  using LPCWSTR_ = const wchar_t *;
};

class RealClock : public IClock {
 public:
  ULONGLONG GetTickCount64() override { return ::GetTickCount64(); }
  DWORD GetTickCount() override { return ::GetTickCount(); }
  BOOL QueryPerformanceCounter(LARGE_INTEGER *count) override {
    return ::QueryPerformanceCounter(reinterpret_cast<::LARGE_INTEGER *>(count));
  }
  BOOL QueryPerformanceFrequency(LARGE_INTEGER *frequency) override {
    return ::QueryPerformanceFrequency(reinterpret_cast<::LARGE_INTEGER *>(frequency));
  }
  void GetSystemTimeAsFileTime(FILETIME *time) override { ::GetSystemTimeAsFileTime(F(time)); }
  void Sleep(DWORD ms) override { ::Sleep(ms); }
  LONG TimeZoneBiasMinutes() override {
    ::TIME_ZONE_INFORMATION tz{};
    DWORD which = ::GetTimeZoneInformation(&tz);
    return tz.Bias + (which == TIME_ZONE_ID_DAYLIGHT ? tz.DaylightBias : tz.StandardBias);
  }
};

class RealSystemInfo : public ISystemInfo {
 public:
  BOOL GetVersionExW(OSVERSIONINFOEXW *info) override {
    return ::GetVersionExW(reinterpret_cast<::OSVERSIONINFOW *>(info));
  }
  int GetSystemMetrics(int index) override { return ::GetSystemMetrics(index); }
  void GetNativeSystemInfo(SYSTEM_INFO *info) override {
    ::SYSTEM_INFO si{};
    ::GetNativeSystemInfo(&si);
    info->wProcessorArchitecture = si.wProcessorArchitecture;
    info->dwPageSize = si.dwPageSize;
    info->dwNumberOfProcessors = si.dwNumberOfProcessors;
  }
  UINT GetACP() override { return ::GetACP(); }
  UINT GetOEMCP() override { return ::GetOEMCP(); }
  LCID GetUserDefaultLCID() override { return ::GetUserDefaultLCID(); }
  int GetLocaleInfoW(LCID locale, DWORD type, LPWSTR buffer, int chars) override {
    return ::GetLocaleInfoW(locale, type, W(buffer), chars);
  }
  BOOL GetComputerNameW(LPWSTR buffer, DWORD *chars) override {
    return ::GetComputerNameW(W(buffer), reinterpret_cast<::DWORD *>(chars));
  }
  BOOL GetUserNameW(LPWSTR buffer, DWORD *chars) override {
    using Fn = ::BOOL(WINAPI *)(LPWSTR_, ::LPDWORD);
    ::HMODULE advapi = ::LoadLibraryW(L"advapi32.dll");
    auto fn = advapi
                  ? reinterpret_cast<Fn>(reinterpret_cast<void *>(::GetProcAddress(advapi, "GetUserNameW")))
                  : nullptr;
    ::BOOL ok = fn ? fn(W(buffer), reinterpret_cast<::DWORD *>(chars)) : FALSE;
    if (advapi) {
      ::FreeLibrary(advapi);
    }
    return ok;
  }
  HRESULT SHGetFolderPathW(void *window, int csidl, HANDLE token, DWORD flags, LPWSTR path) override {
    return ::SHGetFolderPathW(static_cast<::HWND>(window), csidl, H(token), flags, W(path));
  }
  DWORD FormatMessageW(DWORD flags, const void *source, DWORD id, DWORD language, LPWSTR buffer, DWORD chars,
                       void *arguments) override {
    return ::FormatMessageW(flags, source, id, language, W(buffer), chars, static_cast<va_list *>(arguments));
  }
  int MessageBoxW(void *window, LPCWSTR text, LPCWSTR caption, UINT type) override {
    return ::MessageBoxW(static_cast<::HWND>(window), W(text), W(caption), type);
  }
  BOOL ExitWindowsEx(UINT flags, DWORD reason) override { return ::ExitWindowsEx(flags, reason); }
  BOOL SendNotifyMessageW(void *window, UINT message, std::uintptr_t wParam, std::intptr_t lParam) override {
    return ::SendNotifyMessageW(static_cast<::HWND>(window), message, wParam, lParam);
  }

 private:
  using LPWSTR_ = wchar_t *;
};

class RealText : public IText {
 public:
  int MultiByteToWideChar(UINT cp, DWORD flags, const char *text, int bytes, LPWSTR out, int chars) override {
    return ::MultiByteToWideChar(cp, flags, text, bytes, W(out), chars);
  }
  int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR text, int chars, char *out, int bytes,
                          const char *defaultChar, BOOL *usedDefault) override {
    return ::WideCharToMultiByte(cp, flags, W(text), chars, out, bytes, defaultChar,
                                 reinterpret_cast<::BOOL *>(usedDefault));
  }
  int LCMapStringW(LCID locale, DWORD flags, LPCWSTR text, int chars, LPWSTR out, int outChars) override {
    return ::LCMapStringW(locale, flags, W(text), chars, W(out), outChars);
  }
};

class RealVersion : public IVersion {
 public:
  DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD *handle) override {
    return ::GetFileVersionInfoSizeW(W(path), reinterpret_cast<::DWORD *>(handle));
  }
  BOOL GetFileVersionInfoW(LPCWSTR path, DWORD handle, DWORD size, void *data) override {
    return ::GetFileVersionInfoW(W(path), handle, size, data);
  }
  BOOL VerQueryValueW(const void *block, LPCWSTR sub, void **buffer, UINT *length) override {
    return ::VerQueryValueW(block, W(sub), buffer, reinterpret_cast<::UINT *>(length));
  }
};

// Faults reach the thread's translator through a vectored handler: mingw-w64 has no
// _set_se_translator. Only processor faults are translated, never C++ exceptions or
// the debugger's notifications.
thread_local SeTranslator tTranslator = nullptr;
thread_local EXCEPTION_RECORD tRecord;
thread_local EXCEPTION_POINTERS tPointers;

bool IsFault(DWORD code) {
  switch (code) {
    case 0x80000002:
    case 0xC0000005:
    case 0xC0000006:
    case 0xC000001D:
    case 0xC000008D:
    case 0xC000008E:
    case 0xC000008F:
    case 0xC0000090:
    case 0xC0000091:
    case 0xC0000092:
    case 0xC0000093:
    case 0xC0000094:
    case 0xC0000095:
    case 0xC0000096:
    case 0xC00000FD:
      return true;
    default:
      return false;
  }
}

::LONG CALLBACK OnException(::EXCEPTION_POINTERS *info) {
  SeTranslator translator = tTranslator;
  if (!translator || !info || !info->ExceptionRecord || !IsFault(info->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  tRecord.ExceptionCode = info->ExceptionRecord->ExceptionCode;
  tRecord.ExceptionFlags = info->ExceptionRecord->ExceptionFlags;
  tRecord.ExceptionAddress = info->ExceptionRecord->ExceptionAddress;
  tPointers.ExceptionRecord = &tRecord;
  tPointers.ContextRecord = info->ContextRecord;
  tPointers.NativePointers = info;
  translator(tRecord.ExceptionCode, &tPointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

class RealDebug : public IDebug {
 public:
  SeTranslator SetSeTranslator(SeTranslator translator) override {
    static void *handler = ::AddVectoredExceptionHandler(1, OnException);
    (void)handler;
    SeTranslator previous = tTranslator;
    tTranslator = translator;
    return previous;
  }
  BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, DWORD type,
                         const MINIDUMP_EXCEPTION_INFORMATION *exception) override {
    ::MINIDUMP_EXCEPTION_INFORMATION info{};
    if (exception) {
      info.ThreadId = exception->ThreadId;
      info.ExceptionPointers =
          exception->ExceptionPointers
              ? static_cast<::EXCEPTION_POINTERS *>(exception->ExceptionPointers->NativePointers)
              : nullptr;
      info.ClientPointers = exception->ClientPointers;
    }
    return ::MiniDumpWriteDump(H(process), processId, H(file), static_cast<::MINIDUMP_TYPE>(type),
                               exception ? &info : nullptr, nullptr, nullptr);
  }
};

class RealModules : public IModules {
 public:
  HMODULE LoadLibraryExW(LPCWSTR path, HANDLE reserved, DWORD flags) override {
    return reinterpret_cast<HMODULE>(::LoadLibraryExW(W(path), H(reserved), flags));
  }
  BOOL FreeLibrary(HMODULE module) override { return ::FreeLibrary(reinterpret_cast<::HMODULE>(module)); }
  HMODULE GetModuleHandleW(LPCWSTR name) override {
    return reinterpret_cast<HMODULE>(::GetModuleHandleW(W(name)));
  }
  int LoadStringW(HMODULE module, UINT id, LPWSTR buffer, int chars) override {
    return ::LoadStringW(reinterpret_cast<::HINSTANCE>(module), id, W(buffer), chars);
  }
  HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) override {
    return reinterpret_cast<HRSRC>(::FindResourceW(reinterpret_cast<::HMODULE>(module), W(name), W(type)));
  }
  HGLOBAL LoadResource(HMODULE module, HRSRC resource) override {
    return ::LoadResource(reinterpret_cast<::HMODULE>(module), reinterpret_cast<::HRSRC>(resource));
  }
  void *LockResource(HGLOBAL data) override { return ::LockResource(data); }
  DWORD SizeofResource(HMODULE module, HRSRC resource) override {
    return ::SizeofResource(reinterpret_cast<::HMODULE>(module), reinterpret_cast<::HRSRC>(resource));
  }
};

class RealShell : public IShell {
 public:
  std::intptr_t ShellExecuteW(void *window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                              int show) override {
    return reinterpret_cast<std::intptr_t>(
        ::ShellExecuteW(static_cast<::HWND>(window), W(verb), W(file), W(parameters), W(directory), show));
  }
  BOOL ShellExecuteExW(SHELLEXECUTEINFOW *info) override {
    ::SHELLEXECUTEINFOW si{};
    si.cbSize = sizeof si;
    si.fMask = info->fMask;
    si.hwnd = static_cast<::HWND>(info->hwnd);
    si.lpVerb = W(info->lpVerb);
    si.lpFile = W(info->lpFile);
    si.lpParameters = W(info->lpParameters);
    si.lpDirectory = W(info->lpDirectory);
    si.nShow = info->nShow;
    ::BOOL ok = ::ShellExecuteExW(&si);
    info->hInstApp = reinterpret_cast<std::intptr_t>(si.hInstApp);
    info->hProcess = H(si.hProcess);
    return ok;
  }
  void SHChangeNotify(LONG eventId, UINT flags, const void *item1, const void *item2) override {
    ::SHChangeNotify(eventId, flags, item1, item2);
  }
  HRESULT SHGetFolderLocation(void *window, int folder, HANDLE token, DWORD reserved,
                              ITEMIDLIST **list) override {
    ::PIDLIST_ABSOLUTE found = nullptr;
    ::HRESULT result = ::SHGetFolderLocation(static_cast<::HWND>(window), folder,
                                             static_cast<::HANDLE>(token), reserved, &found);
    *list = reinterpret_cast<ITEMIDLIST *>(found);
    return result;
  }
  void ILFree(ITEMIDLIST *list) override { ::ILFree(reinterpret_cast<::PIDLIST_RELATIVE>(list)); }
  ITEMIDLIST *SHBrowseForFolderW(BROWSEINFOW *info) override {
    static_assert(sizeof(win::BROWSEINFOW) == sizeof(::BROWSEINFOW), "folder picker layout");
    return reinterpret_cast<ITEMIDLIST *>(::SHBrowseForFolderW(reinterpret_cast<::BROWSEINFOW *>(info)));
  }
  BOOL SHGetPathFromIDListW(const ITEMIDLIST *list, LPWSTR path) override {
    return ::SHGetPathFromIDListW(reinterpret_cast<::PCIDLIST_ABSOLUTE>(list), W(path));
  }
  int SHCreateDirectoryExW(void *window, LPCWSTR path, const SECURITY_ATTRIBUTES *security) override {
    Security sa(security);
    return ::SHCreateDirectoryExW(static_cast<::HWND>(window), W(path), sa.get());
  }
};

class RealSystem : public ISystem {
 public:
  IKernel &kernel() override { return *kernel_; }
  IRegistry &registry() override { return *registry_; }
  IFiles &files() override { return *files_; }
  IEventLog &eventLog() override { return eventLog_; }
  IClock &clock() override { return clock_; }
  ISystemInfo &systemInfo() override { return systemInfo_; }
  IText &text() override { return text_; }
  IVersion &version() override { return version_; }
  IDebug &debug() override { return debug_; }
  IModules &modules() override { return modules_; }
  IServices &services() override { return *services_; }
  ISecurity &security() override { return *security_; }
  IProfile &profile() override { return *profile_; }
  IShell &shell() override { return shell_; }
  ISpooler &spooler() override { return *spooler_; }
  ISetupApi &setupApi() override { return *setupApi_; }
  ICrypt &crypt() override { return *crypt_; }
  IBluetooth &bluetooth() override { return *bluetooth_; }
  IUser &user() override { return *user_; }
  IImage &image() override { return *image_; }

 private:
  std::unique_ptr<IKernel> kernel_ = MakeKernel();
  std::unique_ptr<IRegistry> registry_ = MakeRegistry();
  std::unique_ptr<IFiles> files_ = MakeFiles();
  std::unique_ptr<IServices> services_ = MakeServices();
  std::unique_ptr<ISecurity> security_ = MakeSecurity();
  std::unique_ptr<IProfile> profile_ = MakeProfile();
  std::unique_ptr<ISpooler> spooler_ = MakeSpooler();
  std::unique_ptr<ISetupApi> setupApi_ = MakeSetupApi();
  std::unique_ptr<ICrypt> crypt_ = MakeCrypt();
  std::unique_ptr<IBluetooth> bluetooth_ = MakeBluetooth();
  std::unique_ptr<IUser> user_ = MakeUser();
  std::unique_ptr<IImage> image_ = MakeImage();
  RealShell shell_;
  RealEventLog eventLog_;
  RealClock clock_;
  RealSystemInfo systemInfo_;
  RealText text_;
  RealVersion version_;
  RealDebug debug_;
  RealModules modules_;
};

}  // namespace
}  // namespace win::real

namespace win {

std::shared_ptr<ISystem> makeDefaultSystem() {
  return std::make_shared<real::RealSystem>();
}

}  // namespace win
