// The file scan of the analysis: the system directory and the spooler's driver folders
// listed once each, sorted, and walked together with the sorted list of the names the
// firm's files can have.
#include <vector>

#include "analysis/directory_element.h"
#include "analysis/driver_file_names.h"
#include "analysis/file_element.h"
#include "analysis/folder_entries.h"
#include "analysis/installation_manager.h"
#include "foundation/regex_match.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace installation_files {

constexpr const char *kSpoolDriverFolders[] = {"\\spool\\drivers\\w32x86",    "\\spool\\drivers\\x64",
                                               "\\spool\\drivers\\WIN40\\0",  "\\spool\\drivers\\w32x86\\2",
                                               "\\spool\\drivers\\w32x86\\3", "\\spool\\drivers\\x64\\3"};

// The order SortStringArray gives: units compared as numbers, ASCII letters folded.
int FoldedCompare(const char16_t *x, const char16_t *y) {
  const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (; *x && fold(*x) == fold(*y); ++x, ++y) {
  }
  return static_cast<int>(fold(*x)) - static_cast<int>(fold(*y));
}

// The part of a name pattern before its first special character of regular expressions.
OString LiteralStart(const OString &pattern) {
  const std::u16string_view special = u".[]()*+?{}|^$\\";
  const char16_t *text = pattern.GetWide();
  int length = 0;
  while (text[length] && special.find(text[length]) == std::u16string_view::npos) {
    ++length;
  }
  return pattern.Left(length);
}

bool BeginsWith(const OString &text, const OString &start) {
  return text.GetLength() >= start.GetLength() &&
         FoldedCompare(text.Left(start.GetLength()).GetWide(), start.GetWide()) == 0;
}

// The first of the sorted entries that is not below the text.
int FirstNotBelow(const OStringArray &entries, const OString &text) {
  int low = 0, high = entries.GetSize();
  while (low < high) {
    const int middle = (low + high) / 2;
    if (FoldedCompare(entries[middle].GetWide(), text.GetWide()) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

}  // namespace installation_files

void InstallationManager::ScanFiles() {
  OWow64RedirectionGuard redirection;
  OStringArray folders;
  GetDriverFolders(folders);
  OStringArray names;
  AddMonitorFileNames(names);
  GetDriverFileNames(names);
  AddTavrineFileNames(names);
  for (const char *name : kSharedSystemFileNames) {
    names.Add(OString(name));
  }
  SortStringArray(names);
  for (int i = 0; i < folders.GetSize(); ++i) {
    OStringArray entries;
    ForEachFolderEntry(folders[i], "*.*", [&](const OString &name, bool) { entries.Add(name); });
    if (entries.GetSize() > 0) {
      SortStringArray(entries);
    }
    MatchFolderFiles(folders[i], entries, names);
  }
  AddBarcodeFont();
  const OString packages = GetPackageFolder();
  AddFolderTree(packages);
  AddDirectoryElement(packages);
}

void InstallationManager::GetDriverFolders(OStringArray &folders) const {
  const OString system = GetSystemDirectoryPath();
  folders.Add(system);
  for (const char *folder : installation_files::kSpoolDriverFolders) {
    folders.Add(system + folder);
  }
  AddSubfolders(system + "\\spool\\drivers\\w32x86", folders);
  AddSubfolders(system + "\\spool\\drivers\\x64", folders);
}

void InstallationManager::AddSubfolders(const OString &folder, OStringArray &folders) const {
  ForEachFolderEntry(folder, "*.*", [&](const OString &name, bool isFolder) {
    if (isFolder && name.GetLength() > 1) {
      folders.Add(folder + "\\" + name);
    }
  });
}

void InstallationManager::MatchFolderFiles(const OString &folder, const OStringArray &entries,
                                           const OStringArray &names) {
  using installation_files::FoldedCompare;
  const int count = entries.GetSize();
  std::vector<bool> matched(static_cast<std::size_t>(count), false);
  // Plain names: one walk over both sorted lists, ignoring case.
  for (int entry = 0, name = 0; entry < count && name < names.GetSize();) {
    if (IsFileNamePattern(names[name])) {
      ++name;
      continue;
    }
    const int order = FoldedCompare(entries[entry].GetWide(), names[name].GetWide());
    if (order == 0) {
      matched[static_cast<std::size_t>(entry)] = true;
    }
    entry += order <= 0 ? 1 : 0;
    name += order >= 0 ? 1 : 0;
  }
  // Patterns match whole names, case and all ("Defaults.*.sds" takes neither
  // "MyDefaults.1.sds" nor "defaults.1.sds"). Each is tried on every entry that begins
  // with its literal start: entries between its matches that do not match must not
  // hide the later ones, as they would in the walk.
  for (int name = 0; name < names.GetSize(); ++name) {
    if (!IsFileNamePattern(names[name])) {
      continue;
    }
    const OString start = installation_files::LiteralStart(names[name]);
    int entry = installation_files::FirstNotBelow(entries, start);
    for (; entry < count && installation_files::BeginsWith(entries[entry], start); ++entry) {
      if (MatchFileNamePattern(entries[entry], names[name])) {
        matched[static_cast<std::size_t>(entry)] = true;
      }
    }
  }
  std::vector<OString> matches;
  for (int entry = 0; entry < count; ++entry) {
    if (matched[static_cast<std::size_t>(entry)]) {
      matches.push_back(folder + "\\" + entries[entry]);
    }
  }
  DirectoryElement *directory = nullptr;
  if (!IsSpoolDriverFolder(folder)) {
    const win::DWORD attributes = win::files().GetFileAttributesW(folder.GetWide());
    const bool readOnly =
        attributes == win::INVALID_FILE_ATTRIBUTES || (attributes & win::FILE_ATTRIBUTE_READONLY) != 0;
    if (!readOnly && (count == 0 || (!matches.empty() && static_cast<int>(matches.size()) == count))) {
      directory = AddDirectoryElement(folder);
    }
  }
  for (const OString &path : matches) {
    FileElement *file = AddFileElement(path);
    if (file && directory) {
      file->AddRelatedItem(directory->GetKey());
    }
  }
}

bool InstallationManager::IsSpoolDriverFolder(const OString &folder) const {
  const OString system = GetSystemDirectoryPath();
  for (const char *spool : installation_files::kSpoolDriverFolders) {
    if (folder.CompareNoCase(system + spool) == 0) {
      return true;
    }
  }
  return false;
}

void InstallationManager::AddFolderTree(const OString &folder) {
  ForEachFolderEntry(folder, "*.*", [&](const OString &name, bool isFolder) {
    if (isFolder) {
      AddFolderTree(folder + "\\" + name);
    } else {
      AddFileElement(folder + "\\" + name);
    }
  });
}

void InstallationManager::AddBarcodeFont() {
  const OString font = GetWindowsDirectoryPath() + "\\Fonts\\tbarfont.ttf";
  if (SearchFinds(font)) {
    AddFileElement(font);
  }
}
