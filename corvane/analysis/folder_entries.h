#pragma once
// A folder's entries as the analysis walks them: every match of a search pattern in the
// folder but "." and "..", with whether it is a subfolder, in the order found.

#include <string_view>

#include "foundation/ostring.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

// Whether a search for the path finds it.
inline bool SearchFinds(const OString &path) {
  win::WIN32_FIND_DATAW data;
  win::HANDLE find = win::files().FindFirstFileW(path.GetWide(), &data);
  if (find == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::files().FindClose(find);
  return true;
}

// Calls visit(entry name, is folder) for each entry of folder\pattern.
template <class Visit>
void ForEachFolderEntry(const OString &folder, const char *pattern, Visit visit) {
  win::IFiles &files = win::files();
  win::WIN32_FIND_DATAW data;
  const OString search = folder + "\\" + pattern;
  win::HANDLE find = files.FindFirstFileW(search.GetWide(), &data);
  if (find == win::INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const std::u16string_view name(data.cFileName);
    if (name != u"." && name != u"..") {
      visit(OString(data.cFileName), (data.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0);
    }
  } while (files.FindNextFileW(find, &data));
  files.FindClose(find);
}
