#include "engine/app_folders.h"

#include "analysis/registry_key.h"
#include "foundation/oresource_file.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

OString GetWizardTempDirectory() {
  // Tickets, settings files and the help page of an elevated program live here: only a
  // folder that administrators own is used.
  return GetTrustedCommonAppDataFolder(OString("Tavrine\\Corvane\\Temp"));
}

OString GetIniFilePath() {
  OString path = GetProgramPath();
  int dot = path.ReverseFind(u'.');
  return dot >= 0 ? path.Left(dot) + ".ini" : OString("");
}

OString GetResourceArchivePath() {
  return OResourceFile::ArchivePathFor(GetProgramPath());
}

OString GetProgramPath() {
  char16_t buffer[win::MAX_PATH + 1] = {};
  win::DWORD n = win::kernel().GetModuleFileNameW(nullptr, buffer, win::MAX_PATH);
  buffer[n <= win::MAX_PATH ? n : win::MAX_PATH] = 0;
  return OString(buffer);
}

OString GetProgramFolder() {
  OString path = GetProgramPath();
  int slash = path.ReverseFind(u'\\');
  return slash >= 0 ? path.Left(slash) : OString("");
}

OString GetDriverDirectory() {
  OString folder = GetProgramFolder();
  win::WIN32_FIND_DATAW found;
  OString pattern = folder + "\\*.inf";
  win::HANDLE find = win::files().FindFirstFileW(pattern.GetWide(), &found);
  if (find && find != win::INVALID_HANDLE_VALUE) {
    win::files().FindClose(find);
    return folder;
  }
  // The registry profile of the program: Software\<company>\<program name>\<section>.
  OString name = GetFileNameFromPath(GetProgramPath());
  int dot = name.ReverseFind(u'.');
  if (dot >= 0) {
    name = name.Left(dot);
  }
  RegistryKey key(win::HKEY_CURRENT_USER, "Software\\Tavrine Scientific\\" + name + "\\Corvane");
  return key.QueryString(OString("InstallDirectory"), OString(""));
}
