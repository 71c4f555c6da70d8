#pragma once
// What the system tells about itself: version, metrics, code pages and locale, known
// folders, system message texts and message boxes.

#include "platform/win_types.h"

namespace win {

constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOEXW {
  DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  WCHAR szCSDVersion[128] = {};
  WORD wServicePackMajor = 0;
  WORD wServicePackMinor = 0;
  WORD wSuiteMask = 0;
  BYTE wProductType = 0;
  BYTE wReserved = 0;
};

constexpr int SM_TABLETPC = 86;
constexpr int SM_MEDIACENTER = 87;
constexpr int SM_STARTER = 88;
constexpr int SM_SERVERR2 = 89;

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr WORD PROCESSOR_ARCHITECTURE_ARM64 = 12;

struct SYSTEM_INFO {
  WORD wProcessorArchitecture = 0;
  DWORD dwPageSize = 4096;
  DWORD dwNumberOfProcessors = 1;
};

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD LOCALE_SABBREVLANGNAME = 0x0003;
constexpr DWORD LOCALE_SISO639LANGNAME = 0x0059;
constexpr DWORD LOCALE_SISO3166CTRYNAME = 0x005A;

// Known folders (SHGetFolderPathW).
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_SYSTEMX86 = 0x0029;
constexpr int CSIDL_PROGRAM_FILESX86 = 0x002A;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002B;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// SendNotifyMessageW to every top-level window, and the message that says win.ini
// (or a setting) changed.
inline void *const HWND_BROADCAST = reinterpret_cast<void *>(static_cast<std::intptr_t>(0xFFFF));
constexpr UINT WM_WININICHANGE = 0x001A;

constexpr UINT EWX_LOGOFF = 0x00000000;
constexpr UINT EWX_SHUTDOWN = 0x00000001;
constexpr UINT EWX_REBOOT = 0x00000002;
constexpr UINT EWX_FORCE = 0x00000004;
constexpr UINT EWX_FORCEIFHUNG = 0x00000010;

class ISystemInfo {
 public:
  virtual ~ISystemInfo() = default;

  virtual BOOL GetVersionExW(OSVERSIONINFOEXW *info) = 0;
  virtual int GetSystemMetrics(int index) = 0;
  virtual void GetNativeSystemInfo(SYSTEM_INFO *info) = 0;
  virtual UINT GetACP() = 0;
  virtual UINT GetOEMCP() = 0;
  virtual LCID GetUserDefaultLCID() = 0;
  // Characters written with the terminator; 0 on failure (ERROR_INSUFFICIENT_BUFFER).
  virtual int GetLocaleInfoW(LCID locale, DWORD type, LPWSTR buffer, int bufferChars) = 0;
  virtual BOOL GetComputerNameW(LPWSTR buffer, DWORD *chars) = 0;
  virtual BOOL GetUserNameW(LPWSTR buffer, DWORD *chars) = 0;

  // Shell folders: path (MAX_PATH characters) of a CSIDL; CSIDL_FLAG_CREATE creates it.
  virtual HRESULT SHGetFolderPathW(void *window, int csidl, HANDLE token, DWORD flags, LPWSTR path) = 0;

  // The system's text of a message number (FORMAT_MESSAGE_FROM_SYSTEM) into the
  // caller's buffer: characters written without the terminator, 0 when there is none.
  virtual DWORD FormatMessageW(DWORD flags, const void *source, DWORD messageId, DWORD languageId,
                               LPWSTR buffer, DWORD bufferChars, void *arguments) = 0;
  virtual int MessageBoxW(void *window, LPCWSTR text, LPCWSTR caption, UINT type) = 0;
  // Asks Windows to end the session (EWX_REBOOT: restart) for a reason code; needs the
  // shutdown privilege enabled. Fails with ERROR_CALL_NOT_IMPLEMENTED unless a system has it.
  virtual BOOL ExitWindowsEx(UINT flags, DWORD reason);
  virtual BOOL SendNotifyMessageW(void *window, UINT message, std::uintptr_t wParam, std::intptr_t lParam);
};

}  // namespace win
