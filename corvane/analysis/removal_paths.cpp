#include "analysis/removal_paths.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/driver_file_names.h"
#include "analysis/installation_manager.h"
#include "foundation/ostring_array.h"
#include "foundation/regex_match.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

namespace removal_paths {

bool IsAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Names Windows opens as devices in any folder, with or without an extension.
bool IsDeviceName(const std::u16string &segment) {
  std::u16string stem = segment.substr(0, segment.find(u'.'));
  while (!stem.empty() && stem.back() == u' ') {
    stem.pop_back();
  }
  std::string upper;
  for (char16_t c : stem) {
    upper += static_cast<char>(c >= u'a' && c <= u'z' ? c - 32 : (c < 0x80 ? c : '_'));
  }
  for (const char *name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == name) {
      return true;
    }
  }
  return upper.size() == 4 && (upper.rfind("COM", 0) == 0 || upper.rfind("LPT", 0) == 0) && upper[3] >= '0' &&
         upper[3] <= '9';
}

// A shell folder without creating it; "" when the system has none.
OString ShellFolder(int csidl) {
  char16_t buffer[win::MAX_PATH + 1] = {};
  if (win::systemInfo().SHGetFolderPathW(nullptr, csidl, nullptr, 0, buffer) < 0 || buffer[0] == 0) {
    return OString("");
  }
  OString normalised;
  return NormaliseRemovalPath(OString(buffer), normalised) ? normalised : OString("");
}

// Whether the path is the folder itself (when allowed) or lies below it, ignoring case.
bool IsWithin(const OString &path, const OString &folder, bool folderItself) {
  const int length = folder.GetLength();
  if (length == 0 || path.GetLength() < length || path.Left(length).CompareNoCase(folder) != 0) {
    return false;
  }
  if (path.GetLength() == length) {
    return folderItself;
  }
  return path.GetWide()[length] == u'\\';
}

OString Parent(const OString &path) {
  const int slash = path.ReverseFind(u'\\');
  return slash > 0 ? path.Left(slash) : OString("");
}

OString LastSegment(const OString &path) {
  return path.Mid(path.ReverseFind(u'\\') + 1);
}

// The spooler's folders of each processor family; their driver files and package
// subfolders belong to the drivers.
std::vector<OString> SpoolerArchitectureFolders() {
  const OString drivers = GetSystemDirectoryPath() + "\\spool\\drivers";
  return {drivers + "\\w32x86", drivers + "\\x64", drivers + "\\WIN40"};
}

// The firm's program and data folders, the driver store's package folders.
std::vector<OString> FirmFolders() {
  std::vector<OString> folders;
  for (int csidl : {win::CSIDL_PROGRAM_FILES, win::CSIDL_PROGRAM_FILESX86, win::CSIDL_COMMON_APPDATA}) {
    const OString folder = ShellFolder(csidl);
    if (folder.GetLength() > 0) {
      folders.push_back(folder + "\\Tavrine");
    }
  }
  const OString native = GetProgramFilesPath();
  OString normalised;
  if (NormaliseRemovalPath(native, normalised)) {
    folders.push_back(normalised + "\\Tavrine");
  }
  return folders;
}

bool IsFirmFileName(const OString &name) {
  for (const char *shared : kSharedSystemFileNames) {
    if (name.CompareNoCase(OString(shared)) == 0) {
      return false;  // another maker's copy in the system directory
    }
  }
  OStringArray names;
  AddMonitorFileNames(names);
  GetDriverFileNames(names);
  AddTavrineFileNames(names);
  for (int i = 0; i < names.GetSize(); ++i) {
    if (IsFileNamePattern(names[i]) ? MatchFileNamePattern(name, names[i])
                                    : name.CompareNoCase(names[i]) == 0) {
      return true;
    }
  }
  return false;
}

// "oem<digits>.inf" or its precompiled "oem<digits>.pnf".
bool IsOemInfName(const OString &name) {
  const std::u16string text(name.GetWide());
  if (text.size() < 8) {
    return false;
  }
  OString start(text.substr(0, 3).c_str());
  OString end(text.substr(text.size() - 4).c_str());
  if (start.CompareNoCase(OString("oem")) != 0 ||
      (end.CompareNoCase(OString(".inf")) != 0 && end.CompareNoCase(OString(".pnf")) != 0)) {
    return false;
  }
  for (std::size_t i = 3; i < text.size() - 4; ++i) {
    if (text[i] < u'0' || text[i] > u'9') {
      return false;
    }
  }
  return true;
}

}  // namespace removal_paths

bool NormaliseRemovalPath(const OString &path, OString &normalised) {
  using removal_paths::IsAsciiLetter;
  std::u16string text(path.GetWide());
  for (char16_t &c : text) {
    if (c == u'/') {
      c = u'\\';
    }
  }
  // "X:\" and nothing else: "\\server\share", "\\?\", "\\.\" and "C:name" are refused.
  if (text.size() < 3 || !IsAsciiLetter(text[0]) || text[1] != u':' || text[2] != u'\\') {
    return false;
  }
  std::vector<std::u16string> segments;
  std::size_t at = 3;
  while (at <= text.size()) {
    std::size_t end = text.find(u'\\', at);
    if (end == std::u16string::npos) {
      end = text.size();
    }
    const std::u16string segment = text.substr(at, end - at);
    at = end + 1;
    if (segment.empty() || segment == u".") {
      continue;
    }
    if (segment == u"..") {
      if (segments.empty()) {
        return false;  // above the drive's root
      }
      segments.pop_back();
      continue;
    }
    for (char16_t c : segment) {
      if (c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
          c == u'|') {
        return false;
      }
    }
    // Windows drops trailing dots and blanks, so "Tavrine." would be another name for a folder.
    if (segment.back() == u'.' || segment.back() == u' ' || removal_paths::IsDeviceName(segment)) {
      return false;
    }
    segments.push_back(segment);
  }
  std::u16string result = text.substr(0, 2);
  result[0] = static_cast<char16_t>(result[0] >= u'a' ? result[0] - 32 : result[0]);
  for (const std::u16string &segment : segments) {
    result += u'\\';
    result += segment;
  }
  if (segments.empty()) {
    result += u'\\';
  }
  normalised = OString(result.c_str());
  return true;
}

bool IsRemovableFolder(const OString &normalised) {
  using removal_paths::IsWithin;
  if (InstallationManager().IsSpoolDriverFolder(normalised)) {
    return false;
  }
  for (const OString &folder : removal_paths::SpoolerArchitectureFolders()) {
    if (IsWithin(normalised, folder, false)) {
      return true;
    }
  }
  if (IsWithin(normalised, GetSystemDirectoryPath() + "\\DriverStore\\FileRepository", false)) {
    return true;
  }
  for (const OString &folder : removal_paths::FirmFolders()) {
    if (IsWithin(normalised, folder, true)) {
      return true;
    }
  }
  return false;
}

bool IsRemovableFile(const OString &normalised) {
  using removal_paths::IsWithin;
  const OString folder = removal_paths::Parent(normalised);
  const OString name = removal_paths::LastSegment(normalised);
  if (folder.GetLength() == 0 || name.GetLength() == 0) {
    return false;
  }
  for (const OString &spooler : removal_paths::SpoolerArchitectureFolders()) {
    if (IsWithin(folder, spooler, true)) {
      return true;
    }
  }
  if (IsRemovableFolder(folder)) {
    return true;
  }
  if (folder.CompareNoCase(GetSystemDirectoryPath()) == 0) {
    return removal_paths::IsFirmFileName(name);
  }
  const OString windows = GetWindowsDirectoryPath();
  if (folder.CompareNoCase(windows + "\\INF") == 0) {
    return removal_paths::IsOemInfName(name);
  }
  return folder.CompareNoCase(windows + "\\Fonts") == 0 && name.CompareNoCase(OString("tbarfont.ttf")) == 0;
}
