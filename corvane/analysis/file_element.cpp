#include "analysis/file_element.h"

#include "analysis/analysis_log.h"
#include "analysis/file_paths.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_system.h"

namespace file_element {

constexpr const char *kRemoveContext = "FileElement::Remove";

void LogRemoval(const OString &text) {
  if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
    analysis_log::Write(kRemoveContext, text, OEventLog::kDetailInfo);
  }
}

}  // namespace file_element

FileElement::FileElement(const OString &path) : InstallationElement(OString("file")) {
  SetName(path);
}

OString FileElement::GetFileName() const {
  return GetFileNameFromPath(GetName());
}

bool FileElement::Remove() {
  using namespace file_element;
  OWow64RedirectionGuard native;
  win::IFiles &files = win::files();
  const OString &path = GetName();
  files.SetFileAttributesW(path.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
  OString moved;
  if (RenameToDeleteFile(path, moved)) {
    if (moved.GetLength() > 0 && !files.DeleteFileW(moved.GetWide())) {
      LogRemoval("Unable to delete " + moved + " marking for delay move");
      files.MoveFileExW(moved.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
    }
    // The path is free at once, whatever happens to the ".del" file.
    return true;
  }
  if (files.DeleteFileW(path.GetWide())) {
    return true;
  }
  const win::DWORD error = win::kernel().GetLastError();
  if (error == win::ERROR_FILE_NOT_FOUND) {
    return true;
  }
  if (!files.MoveFileExW(path.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT)) {
    // Neither deleted nor scheduled: the file stays, and the caller must know.
    LogRemoval("Unable to delete " + path + " or to mark it for delay move, GetLastError: 0x" +
               OString::Hex(win::kernel().GetLastError()));
    return false;
  }
  delayMoved_ = true;
  return true;
}
