#include "analysis/directory_element.h"

#include "analysis/analysis_log.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

DirectoryElement::DirectoryElement(const OString &path) : InstallationElement(OString("directory")) {
  SetName(path);
}

void DirectoryElement::CollectEmptyDirectories(const OString &path, OStringArray &folders) {
  win::IFiles &files = win::files();
  win::WIN32_FIND_DATAW found;
  win::HANDLE find = files.FindFirstFileW((path + u"\\*.*").GetWide(), &found);
  bool holdsFile = false;
  if (find != win::INVALID_HANDLE_VALUE) {
    do {
      const OString name(found.cFileName);
      if (name == "." || name == "..") {
        continue;
      }
      if (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) {
        CollectEmptyDirectories(path + u"\\" + name, folders);
      } else {
        holdsFile = true;
      }
    } while (files.FindNextFileW(find, &found));
    files.FindClose(find);
  }
  if (!holdsFile) {
    folders.Add(path);
  }
}

bool DirectoryElement::Remove() {
  if (analysis_log::IsEnabled(OEventLog::kDetailInfo)) {
    analysis_log::Write("DirectoryElement::Remove", "Remove Directory \"" + GetName() + "\"",
                        OEventLog::kDetailInfo);
  }
  OStringArray folders;
  CollectEmptyDirectories(GetName(), folders);
  for (int i = 0; i < folders.GetSize(); ++i) {
    win::files().RemoveDirectoryW(folders[i].GetWide());
  }
  return true;
}
