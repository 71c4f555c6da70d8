// The shell of the simulated system: documents opened are recorded (nothing shows
// them here), "runas" starts the program like CreateProcessW unless the user declines.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/linux/sim_answers.h"
#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

// What the simulated shell hands out as a special folder's item list.
// A folder the picker gave is an item list of its file-system path (folder -1).
struct SimItemList {
  static constexpr std::uint32_t kMagic = 0x4C444953;  // "SIDL"
  std::uint32_t magic;
  int folder;
  std::u16string path;
};

class SimShell : public IShell {
 public:
  explicit SimShell(SimContext &ctx) : ctx_(ctx) { MakeDirs(ctx_.root + "/ui"); }

  std::intptr_t ShellExecuteW(void *, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                              int show) override {
    SHELLEXECUTEINFOW info;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpDirectory = directory;
    info.nShow = show;
    ShellExecuteExW(&info);
    return info.hInstApp;
  }

  BOOL ShellExecuteExW(SHELLEXECUTEINFOW *info) override {
    if (!info || !info->lpFile) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    std::u16string verb = FoldCase(info->lpVerb ? info->lpVerb : u"open");
    // What was asked is recorded: a document or page opened, or a program started
    // elevated (with whether the user declined).
    nlohmann::ordered_json record;
    record["verb"] = ToUtf8(info->lpVerb ? info->lpVerb : u"open");
    record["file"] = ToUtf8(info->lpFile);
    record["parameters"] = ToUtf8(info->lpParameters);
    record["directory"] = ToUtf8(info->lpDirectory);
    record["show"] = info->nShow;
    if (verb == u"RUNAS") {
      record["declined"] = ctx_.machine.elevationDeclined;
    }
    const bool recorded =
        AppendShared(ctx_.root + "/ui/shell.log",
                     record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    if (verb != u"RUNAS") {
      if (!recorded) {
        info->hInstApp = 0;
        return Fail(ERROR_WRITE_FAULT);
      }
      info->hInstApp = 42;
      LastError() = ERROR_SUCCESS;
      return TRUE;
    }
    if (ctx_.machine.elevationDeclined) {
      info->hInstApp = 5;  // SE_ERR_ACCESSDENIED
      return Fail(ERROR_CANCELLED);
    }
    // The program quoted, its parameters after it, started in the given folder.
    std::u16string line = u"\"" + std::u16string(info->lpFile) + u"\"";
    if (info->lpParameters && *info->lpParameters) {
      line += u" " + std::u16string(info->lpParameters);
    }
    STARTUPINFOW startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(info->nShow);
    PROCESS_INFORMATION pi;
    IKernel &kernel = ctx_.system->kernel();
    if (!kernel.CreateProcessW(nullptr, line.c_str(), FALSE, 0, nullptr, info->lpDirectory, &startup, &pi)) {
      DWORD error = kernel.GetLastError();
      info->hInstApp = error == ERROR_FILE_NOT_FOUND ? 2 : 31;  // SE_ERR_FNF, SE_ERR_NOASSOC
      return Fail(error);
    }
    kernel.CloseHandle(pi.hThread);
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
      info->hProcess = pi.hProcess;
    } else {
      kernel.CloseHandle(pi.hProcess);
    }
    info->hInstApp = 42;
    LastError() = ERROR_SUCCESS;
    return TRUE;
  }

  void SHChangeNotify(LONG eventId, UINT flags, const void *item1, const void *) override {
    nlohmann::ordered_json record;
    record["event"] = eventId;
    record["flags"] = flags;
    const UINT type = flags & 0xFF;
    std::string item;
    if (item1 && (type == SHCNF_PATHW || type == SHCNF_PRINTERW)) {
      item = ToUtf8(static_cast<LPCWSTR>(item1));
    } else if (item1 && type == SHCNF_IDLIST) {
      // A folder's item list made by SHGetFolderLocation: named by its CSIDL.
      const auto *list = static_cast<const SimItemList *>(item1);
      if (list->magic == SimItemList::kMagic) {
        item = list->folder < 0 ? Utf16ToUtf8(list->path) : "csidl:" + std::to_string(list->folder);
      }
    }
    record["item"] = item;
    AppendShared(ctx_.root + "/ui/shell.log",
                 record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
  }

  HRESULT SHGetFolderLocation(void *, int folder, HANDLE, DWORD, ITEMIDLIST **list) override {
    if (!list) {
      return E_INVALIDARG;
    }
    *list = reinterpret_cast<ITEMIDLIST *>(new SimItemList{SimItemList::kMagic, folder, {}});
    return S_OK;
  }

  // The user's choice comes from the answer queue (an existing folder, else the picker
  // is cancelled); the callback hears BFFM_INITIALIZED, then BFFM_SELCHANGED for the
  // choice. Every picker is recorded in ui/shell.log.
  ITEMIDLIST *SHBrowseForFolderW(BROWSEINFOW *info) override {
    if (!info) {
      LastError() = ERROR_INVALID_PARAMETER;
      return nullptr;
    }
    void *const dialog = reinterpret_cast<void *>(std::uintptr_t{0xB0F});
    if (info->lpfn) {
      info->lpfn(dialog, BFFM_INITIALIZED, 0, info->lParam);
    }
    const std::string title = ToUtf8(info->lpszTitle);
    std::string answer;
    SimItemList *chosen = nullptr;
    if (AnswerFolderPicker(ctx_.root, title, answer)) {
      // The folder as the drive spells it.
      WinPath parsed;
      DWORD error = 0;
      std::string host;
      bool exists = false, parentExists = false;
      struct stat st {};
      if (ctx_.Parse(FromUtf8(answer), parsed, error) && ctx_.Host(parsed, host, exists, parentExists) &&
          exists && ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::u16string path = parsed.Text().substr(0, 3);
        std::string below = host.substr(std::min(host.size(), ctx_.DriveRoot(parsed.drive).size() + 1));
        for (char &c : below) {
          c = c == '/' ? '\\' : c;
        }
        chosen = new SimItemList{SimItemList::kMagic, -1, path + FromUtf8(below)};
      }
    }
    nlohmann::ordered_json record;
    record["call"] = "SHBrowseForFolderW";
    record["title"] = title;
    record["flags"] = info->ulFlags;
    record["folder"] = chosen ? Utf16ToUtf8(chosen->path) : std::string();
    AppendShared(ctx_.root + "/ui/shell.log",
                 record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    if (!chosen) {
      LastError() = ERROR_CANCELLED;
      return nullptr;
    }
    if (info->pszDisplayName) {
      std::u16string name = chosen->path.substr(chosen->path.rfind(u'\\') + 1);
      CopyToBuffer(name.empty() ? chosen->path : name, info->pszDisplayName, MAX_PATH);
    }
    if (info->lpfn) {
      info->lpfn(dialog, BFFM_SELCHANGED, reinterpret_cast<std::intptr_t>(chosen), info->lParam);
    }
    LastError() = ERROR_SUCCESS;
    return reinterpret_cast<ITEMIDLIST *>(chosen);
  }

  BOOL SHGetPathFromIDListW(const ITEMIDLIST *list, LPWSTR path) override {
    const auto *item = reinterpret_cast<const SimItemList *>(list);
    if (!item || !path || item->magic != SimItemList::kMagic) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    if (item->folder >= 0 || item->path.size() >= MAX_PATH) {
      path[0] = 0;
      return FALSE;  // a virtual folder has no file-system path
    }
    CopyToBuffer(item->path, path, MAX_PATH);
    return TRUE;
  }

  void ILFree(ITEMIDLIST *list) override { delete reinterpret_cast<SimItemList *>(list); }

  int SHCreateDirectoryExW(void *, LPCWSTR path, const SECURITY_ATTRIBUTES *security) override {
    IFiles &files = ctx_.system->files();
    WinPath parsed;
    DWORD error = 0;
    if (!path || !ctx_.Parse(path, parsed, error)) {
      return static_cast<int>(path ? error : ERROR_BAD_PATHNAME);
    }
    DWORD attrs = files.GetFileAttributesW(parsed.Text().c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES) {
      return static_cast<int>((attrs & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
    }
    WinPath partial = parsed;
    partial.parts.clear();
    for (const auto &part : parsed.parts) {
      partial.parts.push_back(part);
      std::u16string folder = partial.Text();
      if (files.GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES &&
          !files.CreateDirectoryW(folder.c_str(), security)) {
        return static_cast<int>(ctx_.system->kernel().GetLastError());
      }
    }
    return static_cast<int>(ERROR_SUCCESS);
  }

 private:
  SimContext &ctx_;
};

}  // namespace

std::unique_ptr<IShell> MakeShell(SimContext &ctx) {
  return std::make_unique<SimShell>(ctx);
}

}  // namespace win::sim
