#include "ui/wizard/dir_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/win_shell.h"
#include "platform/win_system.h"
#include "platform/win_user.h"

namespace {

constexpr int kDirOk = 1;
constexpr int kDirCancel = 2;

// Opens the tree on the start folder and shows the folder under the cursor.
int CORVANE_SHELL_CALLBACK DirDialogCallback(void *window, win::UINT message, std::intptr_t lParam,
                                             std::intptr_t data) {
  auto *dialog = static_cast<win::HWND>(window);
  if (message == win::BFFM_INITIALIZED) {
    win::user().SendMessageW(dialog, win::BFFM_SETSELECTIONW, win::TRUE, static_cast<win::LPARAM>(data));
  } else if (message == win::BFFM_SELCHANGED) {
    win::WCHAR folder[win::MAX_PATH] = {};
    if (win::shell().SHGetPathFromIDListW(reinterpret_cast<const win::ITEMIDLIST *>(lParam), folder)) {
      win::user().SendMessageW(dialog, win::BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<win::LPARAM>(folder));
    }
  }
  return 0;
}

}  // namespace

int CDirDialog::DoModal(win::HWND owner) {
  // The buffer is the start folder and, later, the result: a longer start folder is cut
  // to what it holds.
  win::WCHAR buffer[win::MAX_PATH] = {};
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(path.GetLength()), win::MAX_PATH - 1);
  std::memcpy(buffer, path.GetWide(), length * sizeof(win::WCHAR));
  const std::u16string shownTitle(title.GetWide());
  win::BROWSEINFOW info;
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = buffer;
  info.lpszTitle = shownTitle.c_str();
  info.ulFlags = win::BIF_RETURNONLYFSDIRS | win::BIF_STATUSTEXT | win::BIF_EDITBOX;
  info.lpfn = &DirDialogCallback;
  info.lParam = reinterpret_cast<std::intptr_t>(buffer);
  win::ITEMIDLIST *chosen = win::shell().SHBrowseForFolderW(&info);
  if (!chosen) {
    return kDirCancel;
  }
  const bool hasPath = win::shell().SHGetPathFromIDListW(chosen, buffer) != 0;
  win::shell().ILFree(chosen);
  if (!hasPath) {
    return kDirCancel;
  }
  path = OString(buffer);
  return kDirOk;
}
