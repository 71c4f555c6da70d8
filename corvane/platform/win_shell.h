#pragma once
// The shell (shell32): opening documents and starting programs by verb, telling the
// shell about changes, and making folder trees.

#include <cstdint>

#include "platform/win_types.h"

namespace win {

constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr int CSIDL_PRINTERS = 0x0004;
constexpr LONG SHCNE_ASSOCCHANGED = 0x08000000;
constexpr LONG SHCNE_UPDATEDIR = 0x00001000;
constexpr UINT SHCNF_IDLIST = 0x0000;
constexpr UINT SHCNF_PATHW = 0x0005;
constexpr LONG SHCNE_CREATE = 0x00000002;
constexpr LONG SHCNE_DELETE = 0x00000004;
constexpr LONG SHCNE_UPDATEITEM = 0x00002000;
constexpr UINT SHCNF_PRINTERW = 0x0006;

// The fields of Windows' record that the callers here use.
struct SHELLEXECUTEINFOW {
  ULONG fMask = 0;
  void *hwnd = nullptr;
  LPCWSTR lpVerb = nullptr;
  LPCWSTR lpFile = nullptr;
  LPCWSTR lpParameters = nullptr;
  LPCWSTR lpDirectory = nullptr;
  int nShow = 0;
  std::intptr_t hInstApp = 0;  // above 32 on success
  HANDLE hProcess = nullptr;   // with SEE_MASK_NOCLOSEPROCESS
};

// A shell item list (ITEMIDLIST): opaque to the callers here.
struct ITEMIDLIST;

// The folder picker (SHBrowseForFolderW) and its callback, with Windows' layout and
// calling convention.
#if defined(_WIN32)
#define CORVANE_SHELL_CALLBACK __stdcall
#else
#define CORVANE_SHELL_CALLBACK
#endif
using BFFCALLBACK = int(CORVANE_SHELL_CALLBACK *)(void *window, UINT message, std::intptr_t lParam,
                                                  std::intptr_t data);
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_SETSELECTIONW = 0x0400 + 103;
constexpr UINT BFFM_SETSTATUSTEXTW = 0x0400 + 104;

struct BROWSEINFOW {
  void *hwndOwner = nullptr;
  const ITEMIDLIST *pidlRoot = nullptr;
  LPWSTR pszDisplayName = nullptr;  // MAX_PATH characters: the chosen folder's name
  LPCWSTR lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;
  std::intptr_t lParam = 0;
  int iImage = 0;
};

// Calls fail with ERROR_CALL_NOT_IMPLEMENTED unless a system has them.
class IShell {
 public:
  virtual ~IShell() = default;

  // Above 32 on success, as the HINSTANCE Windows returns.
  virtual std::intptr_t ShellExecuteW(void *window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR directory, int show);
  // "runas" asks for elevation: ERROR_CANCELLED when the user declines.
  virtual BOOL ShellExecuteExW(SHELLEXECUTEINFOW *info);
  virtual void SHChangeNotify(LONG eventId, UINT flags, const void *item1, const void *item2);
  // The item list of a special folder (S_OK), to be freed with ILFree.
  virtual HRESULT SHGetFolderLocation(void *window, int folder, HANDLE token, DWORD reserved,
                                      ITEMIDLIST **list);
  virtual void ILFree(ITEMIDLIST *list);
  // The folder the user picks (an item list to be freed with ILFree), or null when the
  // picker is cancelled.
  virtual ITEMIDLIST *SHBrowseForFolderW(BROWSEINFOW *info);
  // The file-system path of an item list into MAX_PATH characters; FALSE for an item
  // without one (such as the Printers folder).
  virtual BOOL SHGetPathFromIDListW(const ITEMIDLIST *list, LPWSTR path);
  // ERROR_SUCCESS, ERROR_FILE_EXISTS or ERROR_ALREADY_EXISTS (the folder is there), or
  // the error of the part that could not be made.
  virtual int SHCreateDirectoryExW(void *window, LPCWSTR path, const SECURITY_ATTRIBUTES *security);
};

}  // namespace win
