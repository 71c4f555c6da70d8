// The analysis of the firm's driver packages: the printer INF files of the Windows INF
// folder (before Vista), and the package folder a printer was installed from with the
// common folder beside it.
#include <vector>

#include "analysis/directory_element.h"
#include "analysis/driver_element.h"
#include "analysis/file_element.h"
#include "analysis/file_element_inf.h"
#include "analysis/folder_entries.h"
#include "analysis/inf_file.h"
#include "analysis/installation_manager.h"
#include "analysis/windows_version_flags.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_profile.h"
#include "platform/win_system.h"

namespace installation_packages {

constexpr win::DWORD kClassChars = 80;

// Calls visit(full path, is folder) for each entry of folder\pattern.
template <class Visit>
void ForEachFound(const OString &folder, const char *pattern, Visit visit) {
  ForEachFolderEntry(folder, pattern,
                     [&](const OString &name, bool isFolder) { visit(folder + "\\" + name, isFolder); });
}

bool IsPrinterInf(const OString &path) {
  char16_t text[kClassChars] = {};
  win::profile().GetPrivateProfileStringW(u"Version", u"Class", u"Unknown", text, kClassChars,
                                          path.GetWide());
  return OString(text).CompareNoCase(OString("Printer")) == 0;
}

OString Lower(const OString &text) {
  OString lower = text;
  lower.MakeLower();
  return lower;
}

// Whether the name is one of the language files' copies for another language: a
// language file of its length that differs from it only where the language stands.
bool HasLanguageVariant(const OString &name, const std::vector<OString> &languageFiles,
                        const OString &language) {
  for (const OString &file : languageFiles) {
    const int at = file.Find(language.GetWide());
    if (file.GetLength() != name.GetLength() || at < 0) {
      continue;
    }
    const int after = at + language.GetLength();
    if (name.Left(at) == file.Left(at) && name.Mid(after) == file.Mid(after)) {
      return true;
    }
  }
  return false;
}

}  // namespace installation_packages

void InstallationManager::ScanInfFiles() {
  using namespace installation_packages;
  if (IsVistaOrLater()) {
    return;
  }
  const OString inf = GetWindowsDirectoryPath() + "\\inf";
  ForEachFound(inf, "oem*.inf", [&](const OString &path, bool) {
    if (IsPrinterInf(path)) {
      AddInfPackage(path);
    }
  });
  ForEachFound(inf + "\\other", "*.inf", [&](const OString &path, bool) {
    if (IsPrinterInf(path) && !FindElement(path, OString("file"))) {
      Store(std::make_unique<FileElementINF>(path));
    }
  });
}

FileElementINF *InstallationManager::AddInfPackage(const OString &path) {
  {
    InfFile inf(IsWindows64Bit());
    if (!inf.Open(path) || !inf.HasTvtLanguageMonitor()) {
      return nullptr;
    }
  }
  if (InstallationElement *found = FindElement(path, OString("file"))) {
    return dynamic_cast<FileElementINF *>(found);
  }
  FileElementINF *package = Store(std::make_unique<FileElementINF>(path));
  LinkFirmDrivers(package->GetKey());
  return package;
}

void InstallationManager::ScanPackageFolder(const OString &folder, const OString &printLanguage,
                                            DriverElement &driver) {
  using namespace installation_packages;
  std::vector<OString> subfolders, files, languageFiles;
  const OString language = Lower(printLanguage);
  ForEachFound(folder, "*.*", [&](const OString &path, bool isFolder) {
    if (isFolder) {
      subfolders.push_back(path);
      return;
    }
    files.push_back(path);
    const OString name = Lower(GetFileNameFromPath(path));
    if (name.Find(language.GetWide()) >= 0) {
      languageFiles.push_back(name);
    }
  });
  DirectoryElement *packageDirectory = AddDirectoryElement(folder);
  for (const OString &subfolder : subfolders) {
    ForEachFound(subfolder, "*.*", [&](const OString &path, bool isFolder) {
      if (isFolder) {
        return;
      }
      if (FileElement *file = AddFileElement(path)) {
        driver.AddRelatedItem(file->GetKey());
      }
    });
  }
  for (const OString &path : files) {
    FileElement *file = AddFileElement(path);
    if (!file) {
      continue;
    }
    const OString name = Lower(file->GetFileName());
    // Of a file kept once per print language, only the printer's language's copy is the
    // driver's.
    const bool linked = driver.GetName() == "Universal Driver" ||
                        !HasLanguageVariant(name, languageFiles, language) ||
                        name.Find(language.GetWide()) >= 0;
    if (linked) {
      driver.AddRelatedItem(file->GetKey());
    }
    if (packageDirectory) {
      file->AddRelatedItem(packageDirectory->GetKey());
    }
  }
}

void InstallationManager::ScanCommonFolder(const OString &packagePath, DriverElement &driver) {
  OString path = packagePath;
  int slash = path.ReverseFind(u'\\');
  if (slash < 0) {
    return;
  }
  if (slash > 0) {
    const OString packages = path.Left(slash);
    if (packages != packageFolder_) {
      packageFolder_ = packages;
    }
    path = packages;
  }
  slash = path.ReverseFind(u'\\');
  if (slash < 0) {
    return;
  }
  const OString common = path.Left(slash) + "\\Common";
  DirectoryElement *commonDirectory = AddDirectoryElement(common);
  installation_packages::ForEachFound(common, "*.*", [&](const OString &file, bool isFolder) {
    if (isFolder) {
      return;
    }
    if (FileElement *element = AddFileElement(file)) {
      driver.AddRelatedItem(element->GetKey());
      if (commonDirectory) {
        element->AddRelatedItem(commonDirectory->GetKey());
      }
    }
  });
}
