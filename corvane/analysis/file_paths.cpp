#include "analysis/file_paths.h"

#include "analysis/registry_key.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

bool RenameToDeleteFile(const OString &path, OString &newPath) {
  win::IFiles &files = win::files();
  newPath = OString("");
  if (files.GetFileAttributesW(path.GetWide()) == win::INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  OString candidate = path;
  for (int count = 0;; ++count) {
    const int slash = candidate.ReverseFind('\\');
    const int dot = candidate.ReverseFind('.');
    if (dot > slash) {
      candidate = candidate.Left(dot);
    }
    candidate += count;
    candidate += ".del";
    if (files.GetFileAttributesW(candidate.GetWide()) == win::INVALID_FILE_ATTRIBUTES) {
      break;
    }
  }
  newPath = candidate;
  return files.MoveFileExW(path.GetWide(), candidate.GetWide(), 0) != 0;
}

OString GetProgramFilesPath() {
  char16_t buffer[win::MAX_PATH + 1] = {};
  if (win::systemInfo().SHGetFolderPathW(nullptr, win::CSIDL_PROGRAM_FILES, nullptr, 0, buffer) >= 0 &&
      buffer[0] != 0) {
    OString path(buffer);
    path.Replace(OString("(x86)"), OString(" "));
    path.TrimRight(OString(" \t\r\n"));
    return path;
  }
  RegistryKey key(win::HKEY_LOCAL_MACHINE, OString("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                  IsWow64() ? 2 : 0);
  return key.IsOpen() ? key.QueryString(OString("ProgramFilesDir"), OString("")) : OString("");
}
