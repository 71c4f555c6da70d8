// What the simulated system tells about itself, from its machine description.
#include <nlohmann/json.hpp>

#include <cstring>

#include "platform/linux/sim_answers.h"
#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_user_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// FormatMessageW compares code for equality and takes the first entry that matches, so the table
// needs no sorting, and a second entry with the same code would never be reached.
struct SystemMessage {
  DWORD code;
  const char *text;
};

// The system's message texts of the codes this system meets, with the line break that
// Windows ends them with.
constexpr SystemMessage kMessages[] = {
    {0, "The operation completed successfully.\r\n"},
    {1, "Incorrect function.\r\n"},
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {8, "Not enough memory resources are available to process this command.\r\n"},
    {14, "Not enough memory resources are available to complete this operation.\r\n"},
    {32, "The process cannot access the file because it is being used by another process.\r\n"},
    {80, "The file exists.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {122, "The data area passed to a system call is too small.\r\n"},
    {123, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {145, "The directory is not empty.\r\n"},
    {183, "Cannot create a file when that file already exists.\r\n"},
    {193, "%1 is not a valid Win32 application.\r\n"},
    {234, "More data is available.\r\n"},
    {259, "No more data is available.\r\n"},
    {267, "The directory name is invalid.\r\n"},
    {487, "Attempt to access invalid address.\r\n"},
    {534, "Arithmetic result exceeded 32 bits.\r\n"},
    {1001, "Recursion too deep; the stack overflowed.\r\n"},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {1060, "The specified service does not exist as an installed service.\r\n"},
    {1062, "The service has not been started.\r\n"},
    {1287, "Insufficient information exists to identify the cause of failure.\r\n"},
    {1359, "An internal error occurred.\r\n"},
    {1460, "This operation returned because the timeout period expired.\r\n"},
    {1722, "The RPC server is unavailable.\r\n"},
    {1734, "The array bounds are invalid.\r\n"},
    {1796, "The specified port is unknown.\r\n"},
    {1797, "The printer driver is unknown.\r\n"},
    {1801, "The printer name is invalid.\r\n"},
    {1802, "The printer already exists.\r\n"},
    {1812, "The specified image file did not contain a resource section.\r\n"},
    {1813, "The specified resource type cannot be found in the image file.\r\n"},
    {1814, "The specified resource name cannot be found in the image file.\r\n"},
};

struct KnownFolder {
  int csidl;
  std::string MachineDescription::*field;
  const char *suffix;
};

// Holds no copy of the machine description: each answer is read from ctx_.machine at the time of
// the call, so a changed description shows at the next call. The file and user areas are likewise
// fetched through ctx_.system inside the methods that need them, not in the constructor.
class SimSystemInfo : public ISystemInfo {
 public:
  // The ui folder is made up front because the message box, message and restart logs below are all
  // appended there.
  explicit SimSystemInfo(SimContext &ctx) : ctx_(ctx) { MakeDirs(ctx_.root + "/ui"); }

  // The caller must fill in dwOSVersionInfoSize before the call; a null pointer or a size not
  // accepted here fails before anything is written.
  BOOL GetVersionExW(OSVERSIONINFOEXW *info) override {
    if (!info ||
        (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW) && info->dwOSVersionInfoSize != 276)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    const auto &m = ctx_.machine;
    info->dwMajorVersion = m.majorVersion;
    info->dwMinorVersion = m.minorVersion;
    info->dwBuildNumber = m.buildNumber;
    info->dwPlatformId = m.platformId;
    // szCSDVersion has room for 128 characters, so the text is cut at 127 to leave one for the
    // terminator.
    std::u16string sp = FromUtf8(m.servicePack).substr(0, 127);
    // The array is cleared first because u16string::copy writes no terminator; the zero after the
    // copied text comes from this memset.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    sp.copy(info->szCSDVersion, sp.size());
    info->wServicePackMajor = m.servicePackMajor;
    info->wServicePackMinor = m.servicePackMinor;
    info->wSuiteMask = m.suiteMask;
    info->wProductType = m.productType;
    info->wReserved = 0;
    return TRUE;
  }

  // The first pair with the index wins if the description lists it twice. An index that is not
  // listed cannot be told from one listed with the value 0, and no error is set for it.
  int GetSystemMetrics(int index) override {
    for (auto &[i, v] : ctx_.machine.systemMetrics) {
      if (i == index) {
        return v;
      }
    }
    return 0;
  }

  // The architecture follows Windows and not programBits: a 32-bit program on an x64 machine still
  // gets PROCESSOR_ARCHITECTURE_AMD64. Only these three fields are written; the others keep what
  // the caller had in them.
  void GetNativeSystemInfo(SYSTEM_INFO *info) override {
    info->wProcessorArchitecture =
        ctx_.machine.Is64BitWindows() ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = 4096;
    info->dwNumberOfProcessors = 2;
  }

  UINT GetACP() override { return ctx_.machine.codePage; }
  UINT GetOEMCP() override { return ctx_.machine.oemCodePage; }
  LCID GetUserDefaultLCID() override { return ctx_.machine.lcid; }

  // The locale argument is not looked at: every locale gets the machine's own language and
  // country. The length returned counts the terminator, both when asking for the size and after a
  // copy.
  int GetLocaleInfoW(LCID locale, DWORD type, LPWSTR buffer, int bufferChars) override {
    std::string value;
    // The low word names the item; the mask drops option flags in the high bits, such as
    // LOCALE_NOUSEROVERRIDE, which would otherwise match no case.
    switch (type & 0xFFFF) {
      case LOCALE_SABBREVLANGNAME:
        value = ctx_.machine.languageAbbreviation;
        break;
      case LOCALE_SISO639LANGNAME:
        value = ctx_.machine.isoLanguage;
        break;
      case LOCALE_SISO3166CTRYNAME:
        value = ctx_.machine.isoCountry;
        break;
      default:
        Fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string text = FromUtf8(value);
    // A size of 0 asks how much room is needed, so it is answered before the buffer is checked and
    // buffer may be null. For "ENU" the answer is 4; a buffer of 3 characters then fails below and
    // one of 4 is enough.
    if (bufferChars == 0) {
      return static_cast<int>(text.size() + 1);
    }
    if (!buffer || static_cast<std::size_t>(bufferChars) <= text.size()) {
      Fail(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    CopyToBuffer(text, buffer, static_cast<DWORD>(bufferChars));
    return static_cast<int>(text.size() + 1);
  }

  BOOL GetComputerNameW(LPWSTR buffer, DWORD *chars) override {
    return Name(ctx_.machine.computerName, buffer, chars);
  }
  BOOL GetUserNameW(LPWSTR buffer, DWORD *chars) override {
    BOOL ok = Name(ctx_.machine.userName, buffer, chars);
    // On failure Name has already stored the needed size with the terminator included, so adding
    // one is right only after a success.
    if (ok) {
      ++*chars;  // GetUserName counts the terminator
    }
    return ok;
  }

  HRESULT SHGetFolderPathW(void *, int csidl, HANDLE, DWORD, LPWSTR path) override {
    if (!path) {
      return E_INVALIDARG;
    }
    // Set before anything can fail, so a caller that ignores the result finds an empty string and
    // not old contents.
    path[0] = 0;
    const auto &m = ctx_.machine;
    std::string folder;
    // The low byte names the folder; CSIDL_FLAG_CREATE lies above it and is tested further down.
    switch (csidl & 0xFF) {
      case CSIDL_COMMON_APPDATA:
        folder = m.commonAppData;
        break;
      case CSIDL_APPDATA:
        // An empty profile must stay empty here. With the suffix added it would pass the empty
        // check below and become a path without a drive.
        folder = m.userProfile.empty() ? "" : m.userProfile + "\\AppData\\Roaming";
        break;
      case CSIDL_LOCAL_APPDATA:
        folder = m.userProfile.empty() ? "" : m.userProfile + "\\AppData\\Local";
        break;
      case CSIDL_WINDOWS:
        folder = m.windowsDirectory;
        break;
      case CSIDL_SYSTEM:
        folder = m.windowsDirectory + "\\System32";
        break;
      case CSIDL_SYSTEMX86:
        folder = m.windowsDirectory + (m.Is64BitWindows() ? "\\SysWOW64" : "\\System32");
        break;
      case CSIDL_PROGRAM_FILES:
        // This one depends on the program's width, the x86 case below on Windows alone. On x64 a
        // 32-bit program gets "C:\Program Files (x86)" from both, while a 64-bit program gets
        // "C:\Program Files" here.
        folder = (m.IsWow64()) ? "C:\\Program Files (x86)" : "C:\\Program Files";
        break;
      case CSIDL_PROGRAM_FILESX86:
        folder = m.Is64BitWindows() ? "C:\\Program Files (x86)" : "C:\\Program Files";
        break;
      case CSIDL_PROGRAM_FILES_COMMON:
        folder =
            std::string(m.IsWow64() ? "C:\\Program Files (x86)" : "C:\\Program Files") + "\\Common Files";
        break;
      case CSIDL_COMMON_DOCUMENTS:
        folder = "C:\\Users\\Public\\Documents";
        break;
      default:
        return E_INVALIDARG;
    }
    if (folder.empty()) {
      return E_FAIL;
    }
    std::u16string wide = FromUtf8(folder);
    IFiles &files = ctx_.system->files();
    if (!files.PathFileExistsW(wide.c_str())) {
      if (!(csidl & CSIDL_FLAG_CREATE)) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
      }
      // Create the folder and its missing parents.
      for (std::size_t at = wide.find(u'\\', 3);; at = wide.find(u'\\', at + 1)) {
        // The search starts at index 3, past "C:\", so the drive root is never created. For
        // "C:\Users\Tester\AppData" the separators at 8 and 15 give "C:\Users" and
        // "C:\Users\Tester", and npos then gives the whole path.
        std::u16string part = wide.substr(0, at);
        // The result is ignored because parents that already exist make the call fail; the check
        // after the loop decides whether the folder is there.
        files.CreateDirectoryW(part.c_str(), nullptr);
        // Tested after the creation, since the round with npos makes the last folder. It must also
        // end the loop there: npos + 1 wraps to 0 and the search would begin again.
        if (at == std::u16string::npos) {
          break;
        }
      }
      if (!files.PathFileExistsW(wide.c_str())) {
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
      }
    }
    // The caller's buffer is taken to hold MAX_PATH characters, terminator included, so the
    // longest path that passes has 259.
    if (wide.size() >= MAX_PATH) {
      return E_FAIL;
    }
    CopyToBuffer(wide, path, MAX_PATH);
    return S_OK;
  }

  // Source, language and insert arguments are not used. A text with an insert, such as that of
  // code 193, comes back with its "%1" in place.
  DWORD FormatMessageW(DWORD flags, const void *, DWORD messageId, DWORD, LPWSTR buffer, DWORD bufferChars,
                       void *) override {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & 0x00000100)) {
      Fail(ERROR_INVALID_PARAMETER);  // only system texts into the caller's buffer
      return 0;
    }
    for (const auto &m : kMessages) {
      if (m.code == messageId) {
        std::u16string text = FromUtf8(m.text);
        // The line break counts towards the length: "Access is denied." with its break is 19
        // characters and needs a buffer of at least 20.
        if (!buffer || bufferChars <= text.size()) {
          Fail(ERROR_INSUFFICIENT_BUFFER);
          return 0;
        }
        return CopyToBuffer(text, buffer, bufferChars);
      }
    }
    Fail(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }

  int MessageBoxW(void *window, LPCWSTR text, LPCWSTR caption, UINT type) override {
    // The answer is settled before the box is logged, and a failing log write does not change it.
    int answer = AnswerMessageBox(ctx_.root, ToUtf8(text), type);
    nlohmann::ordered_json record;
    // A box owned by a window of the program is recorded with its owner's title.
    IUser &user = ctx_.system->user();
    HWND owner = static_cast<HWND>(window);
    if (owner && user.IsWindow(owner)) {
      WCHAR title[256] = {};
      user.GetWindowTextW(owner, title, 256);
      // ordered_json keeps the order of insertion, so the owner, when there is one, comes first in
      // the record.
      record["owner"] = ToUtf8(title);
    }
    record["caption"] = ToUtf8(caption);
    record["text"] = ToUtf8(text);
    record["type"] = type;
    record["answer"] = MessageBoxAnswerName(answer);
    AppendShared(ctx_.root + "/ui/messagebox.log",
                 record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    return answer;
  }

  BOOL SendNotifyMessageW(void *window, UINT message, std::uintptr_t wParam, std::intptr_t lParam) override {
    // A window of this process gets the message: at once on its own thread, queued
    // without waiting from another. Broadcasts and windows unknown here are recorded.
    IUser &user = ctx_.system->user();
    HWND target = static_cast<HWND>(window);
    // HWND_BROADCAST is a marker and no real window, so it is ruled out before IsWindow is asked.
    // A null window also falls through to the log, where it is recorded as "window".
    if (window != HWND_BROADCAST && target && user.IsWindow(target)) {
      WindowObject state;
      auto *sim = dynamic_cast<SimUser *>(&user);
      // The window's thread is read from a snapshot. If the user area is not a SimUser or the
      // snapshot fails, the message is posted instead, which never waits for the receiver.
      if (sim && sim->Snapshot(target, state) && state.thread == ctx_.system->kernel().GetCurrentThreadId()) {
        user.SendMessageW(target, message, wParam, lParam);
        return TRUE;
      }
      return user.PostMessageW(target, message, wParam, lParam);
    }
    nlohmann::ordered_json record;
    record["window"] = window == HWND_BROADCAST ? "HWND_BROADCAST" : "window";
    record["message"] = message;
    record["wParam"] = wParam;
    record["lParam"] = lParam;
    return AppendShared(ctx_.root + "/ui/messages.log", record.dump() + "\n") ? TRUE
                                                                              : Fail(ERROR_WRITE_FAULT);
  }

  BOOL ExitWindowsEx(UINT flags, DWORD reason) override {
    {
      // The lock covers just the reading of the privilege flag and is released before the log is
      // written, so file access does not hold up other users of the state.
      std::lock_guard<std::mutex> lock(ctx_.stateMutex);
      if (!ctx_.shutdownPrivilegeEnabled) {
        return Fail(ERROR_PRIVILEGE_NOT_HELD);
      }
    }
    // The request is recorded; the system goes on (winsim restart carries out what a
    // restart does).
    nlohmann::ordered_json record;
    record["flags"] = flags;
    record["reason"] = reason;
    if (!AppendShared(ctx_.root + "/ui/restart.log", record.dump() + "\n")) {
      return Fail(ERROR_WRITE_FAULT);
    }
    return TRUE;
  }

 private:
  // chars is the buffer size on entry and a length on return, counted in UTF-16 units. For
  // "CORVANE-SIM", 11 characters long, a size of 11 fails and sets chars to 12. A null buffer
  // takes the same path, which lets a caller ask for the size first.
  static BOOL Name(const std::string &value, LPWSTR buffer, DWORD *chars) {
    if (!chars) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string text = FromUtf8(value);
    if (!buffer || *chars <= text.size()) {
      *chars = static_cast<DWORD>(text.size() + 1);
      return Fail(ERROR_INSUFFICIENT_BUFFER);  // ERROR_BUFFER_OVERFLOW for the computer name
    }
    *chars = CopyToBuffer(text, buffer, *chars);
    return TRUE;
  }

  SimContext &ctx_;
};

}  // namespace

// The object keeps a reference to ctx, which must outlive it. The class is local to this file, so
// callers can reach it only through ISystemInfo.
std::unique_ptr<ISystemInfo> MakeSystemInfo(SimContext &ctx) {
  return std::make_unique<SimSystemInfo>(ctx);
}

}  // namespace win::sim
