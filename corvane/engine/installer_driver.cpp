#include "engine/installer_driver.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "analysis/driver_files.h"
#include "analysis/inf_file.h"
#include "analysis/registry_key.h"
#include "engine/engine_log.h"
#include "engine/inf_file_names.h"
#include "engine/installer.h"
#include "engine/installer_monitor.h"
#include "engine/windows_version_flags.h"
#include "foundation/oexception.h"
#include "foundation/ofile_version.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace installer_driver {

const char kInstallContext[] = "Installer_Driver::Install";

// The key before the first "=" and the value after it, both as written.
bool SplitInstallLine(const OString &line, OString &key, OString &value) {
  const int equals = line.Find('=');
  if (equals < 0) {
    return false;
  }
  key = line.Left(equals);
  value = line.Mid(equals + 1);
  return true;
}

// A component made of zeros only ("0", "00").
bool IsZeroComponent(const OString &component) {
  if (component.GetLength() == 0) {
    return false;
  }
  const char16_t *text = component.GetWide();
  for (int i = 0; i < component.GetLength(); ++i) {
    if (text[i] != u'0') {
      return false;
    }
  }
  return true;
}

// The leading decimal digits of a text as a number; none give 0.
std::uint64_t LeadingNumber(const OString &text) {
  std::uint64_t value = 0;
  const char16_t *p = text.GetWide();
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    value = (value * 10 + static_cast<std::uint64_t>(*p - u'0')) & 0xFFFF;
  }
  return value;
}

void SetDword(win::HKEY key, const char16_t *name, win::DWORD value) {
  win::registry().RegSetValueExW(key, name, 0, win::REG_DWORD, reinterpret_cast<const win::BYTE *>(&value),
                                 sizeof value);
}

void SetBytes(win::HKEY key, const char16_t *name, win::DWORD type, const void *bytes, std::size_t size) {
  win::registry().RegSetValueExW(key, name, 0, type, static_cast<const win::BYTE *>(bytes),
                                 static_cast<win::DWORD>(size));
}

win::HKEY CreateKey(const OString &path) {
  win::HKEY key = nullptr;
  win::DWORD disposition = 0;
  const win::LONG result = win::registry().RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, path.GetWide(), 0,
                                                           nullptr, win::REG_OPTION_NON_VOLATILE,
                                                           win::KEY_ALL_ACCESS, nullptr, &key, &disposition);
  return result == win::ERROR_SUCCESS ? key : nullptr;
}

}  // namespace installer_driver

Installer_Driver::Installer_Driver(Installer *owner, const OString &infPath, const OString &installSection)
    : infPath_(infPath), installSection_(installSection), owner_(owner) {
  files_.SetOwner(owner);
}

OString Installer_Driver::BaseFolder() const {
  const int slash = infPath_.ReverseFind('\\');
  return slash < 0 ? OString("") : infPath_.Left(slash);
}

void Installer_Driver::ReadInstallLines(InfFile &inf, OStringArray &lines) {
  lines.RemoveAll();
  if (IsWindows64Bit()) {
    inf.GetSectionLines(installSection_ + ".NTamd64", lines);
  } else if (IsWindowsNT()) {
    inf.GetSectionLines(installSection_ + ".NT", lines);
  }
  if (lines.GetSize() == 0) {
    inf.GetSectionLines(installSection_, lines);
  }
}

void Installer_Driver::Load() {
  InfFile inf(IsWindows64Bit());
  if (!inf.Open(infPath_)) {
    return;
  }
  OStringArray sourceDiskLines, sourceDisksFiles;
  platformBits_ = CollectSourceDiskLines(inf, sourceDiskLines);
  inf.GetSourceDisksFiles(sourceDisksFiles);
  const OString base = BaseFolder();
  OStringArray lines;
  ReadInstallLines(inf, lines);
  std::unique_ptr<SourceDisksFilesIndex> disks;  // made for the first CopyFiles
  provider_ = inf.GetValue(OString("Version"), OString("Provider"), OString(""));
  provider_.TrimLeft(OString(" \""));
  provider_.TrimRight(OString(" \""));
  OString driverVer;
  bool haveDriverVer = false;
  for (int i = 0; i < lines.GetSize(); ++i) {
    OString key, value;
    if (!installer_driver::SplitInstallLine(lines[i], key, value)) {
      continue;
    }
    if (key.CompareNoCase(OString("DriverVer")) == 0) {
      driverVer = value;
      haveDriverVer = true;
    } else if (key.CompareNoCase(OString("ConfigFile")) == 0) {
      configFile_ = value;
    } else if (key.CompareNoCase(OString("DataFile")) == 0) {
      dataFile_ = value;
    } else if (key.CompareNoCase(OString("HelpFile")) == 0) {
      helpFile_ = value;
    } else if (key.CompareNoCase(OString("DriverFile")) == 0) {
      driverFile_ = value;
    } else if (key.CompareNoCase(OString("LanguageMonitor")) == 0) {
      auto monitor = std::make_unique<Installer_Monitor>(owner_);
      const OString folder =
          ResolveSourceFolder(LookupSourceDiskId(value, sourceDisksFiles), sourceDiskLines, base);
      monitor->Parse(folder, value);
      if (monitor->GetFile().GetLength() > 0) {
        CheckName(monitor->GetFile());
        CheckSourceFolder(folder, base);
      }
      monitorName_ = monitor->GetName();
      if (owner_) {
        owner_->GetCatalogueMonitors().AddUnique(monitor);  // a monitor left here is deleted
      }
    } else if (key.CompareNoCase(OString("CopyFiles")) == 0) {
      OStringArray sections;
      sections.Split(value, u",");
      if (!disks) {
        disks = std::make_unique<SourceDisksFilesIndex>(sourceDisksFiles);
      }
      for (int s = 0; s < sections.GetSize(); ++s) {
        // "@file" copies one file on the driver store's road: its name is checked too.
        if (sections[s].GetLength() > 0 && sections[s].GetWide()[0] == u'@') {
          CheckName(sections[s].Mid(1));
        }
        ReadCopyFilesSection(inf, sections[s], sourceDiskLines, *disks, base);
      }
    }
  }
  CheckSourceDisks(inf);
  // The names the spooler loads from the driver folder.
  for (const OString *name : {&configFile_, &dataFile_, &helpFile_, &driverFile_}) {
    if (name->GetLength() > 0) {
      CheckName(*name);
    }
  }
  if (!haveDriverVer) {
    driverVer = inf.GetValue(OString("Version"), OString("DriverVer"), OString(""));
  }
  const int comma = driverVer.Find(',');
  date_ = comma < 0 ? driverVer : driverVer.Left(comma);
  version_ = comma < 0 ? OString("") : driverVer.Mid(comma + 1);
  const bool dispatcher = IsV3ConfigDispatcher(configFile_);
  version_ = TrimZeroComponents(version_, dispatcher ? 1 : 2);
  configFileSourcePath_ =
      ResolveSourceFolder(LookupSourceDiskId(configFile_, sourceDisksFiles), sourceDiskLines, base) + "\\" +
      configFile_;
  if (configFile_.GetLength() > 0 && !dispatcher) {
    const OString productVersion = GetFileProductVersion(configFileSourcePath_);
    if (productVersion.GetLength() > 0) {
      version_ = productVersion;
    }
  }
  if (refused_ && refusal_.GetLength() == 0) {
    OString text = "The install section " + installSection_ + " copies more than ";
    text += kMostFiles;
    text += " files; the driver is refused.";
    Refuse(text);
  }
  if (refused_) {
    files_.DeleteAll();
  }
  loaded_ = true;
}

void Installer_Driver::Refuse(const OString &text) {
  refused_ = true;
  if (refusal_.GetLength() == 0) {
    refusal_ = text;
    engine_log::WriteAlways("Installer_Driver::Load", text, OEventLog::kError);
  }
}

void Installer_Driver::CheckName(const OString &name) {
  const OString reason = inf_file_names::NameRefusal(name);
  if (reason.GetLength() > 0) {
    Refuse(infPath_ + " names '" + name + "', which is not a plain file name: " + reason + ".");
  }
}

void Installer_Driver::CheckSourceDisks(InfFile &inf) {
  // The whole package goes to Windows on the driver store's road: every disk and file the
  // source-disk sections list, not only those of this install section.
  for (const char *decoration : {"", ".x86", ".amd64"}) {
    OStringArray lines;
    inf.GetSectionLines(OString("SourceDisksNames") + decoration, lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
      OString key, value;
      OStringArray fields;
      if (installer_driver::SplitInstallLine(lines[i], key, value)) {
        fields.Split(value, u",");
      }
      if (fields.GetSize() > 3) {
        CheckPackageSubFolder(fields[3]);
      }
    }
    inf.GetSectionLines(OString("SourceDisksFiles") + decoration, lines);
    for (int i = 0; i < lines.GetSize(); ++i) {
      OString name, value;
      OStringArray fields;
      if (!installer_driver::SplitInstallLine(lines[i], name, value)) {
        continue;
      }
      name.TrimLeft(OString(" \t"));
      name.TrimRight(OString(" \t"));
      CheckName(name);
      fields.Split(value, u",");
      if (fields.GetSize() > 1) {
        CheckPackageSubFolder(fields[1]);
      }
    }
  }
}

void Installer_Driver::CheckSourceFolder(const OString &folder, const OString &baseFolder) {
  // ResolveSourceFolder gives the package folder or the package folder, "\" and a disk's path.
  CheckPackageSubFolder(folder.Mid(baseFolder.GetLength()));
}

void Installer_Driver::CheckPackageSubFolder(const OString &below) {
  const OString reason = inf_file_names::SubFolderRefusal(below);
  if (reason.GetLength() > 0) {
    Refuse(infPath_ + " takes files from '" + below + "', which is not a folder of the package: " + reason +
           ".");
  }
}

void Installer_Driver::ReadCopyFilesSection(InfFile &inf, const OString &section,
                                            const OStringArray &sourceDiskLines,
                                            const SourceDisksFilesIndex &sourceDisksFiles,
                                            const OString &baseFolder) {
  OStringArray destinations;
  inf.GetSectionLines(OString("DestinationDirs"), destinations);
  OString folder, defaultFolder("66000");
  bool own = false;
  for (int i = 0; i < destinations.GetSize(); ++i) {
    OString key, value;
    if (!installer_driver::SplitInstallLine(destinations[i], key, value)) {
      continue;
    }
    if (key.CompareNoCase(section) == 0) {
      folder = value;
      own = true;
    } else if (key.CompareNoCase(OString("DefaultDestDir")) == 0) {
      defaultFolder = value;
    }
  }
  files_.SetOwner(owner_);
  files_.SetDriverVersionNumber(GetVersionNumber());
  const OString &destination = own ? folder : defaultFolder;
  // A folder below Program Files stays below it.
  const int programFiles = destination.Find(u"16422,");
  if (programFiles >= 0) {
    OString below = destination.Mid(programFiles + 6);
    below.Replace(OString("\""), OString(""));
    const OString reason = inf_file_names::SubFolderRefusal(below);
    if (reason.GetLength() > 0) {
      Refuse(infPath_ + " puts files in '" + below +
             "', which is not a folder below Program Files: " + reason + ".");
    }
  }
  files_.SetTargetFolder(destination);
  OStringArray lines;
  inf.GetSectionLines(section, lines);
  if (refused_ || files_.GetSize() + lines.GetSize() > kMostFiles) {
    refused_ = true;
    return;
  }
  std::unordered_map<std::u16string, OString> diskFolders;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const OString &line = lines[i];
    OString target, source;
    const int comma = line.Find(',');
    if (comma < 0) {
      target = source = line;
    } else {
      target = line.Left(comma);
      const int next = line.Find(u",", comma + 1);
      source = next < 0 ? line.Mid(comma + 1) : line.Mid(comma + 1, next - comma - 1);
      if (source.GetLength() == 0) {
        source = target;
      }
    }
    // The disks' folders once each: a package has a few disks and may list many files.
    const OString disk = sourceDisksFiles.Lookup(source);
    auto folderOf = diskFolders.find(disk.GetWide());
    if (folderOf == diskFolders.end()) {
      folderOf =
          diskFolders.emplace(disk.GetWide(), ResolveSourceFolder(disk, sourceDiskLines, baseFolder)).first;
    }
    CheckName(source);
    CheckName(target.GetLength() > 0 ? target : source);
    CheckSourceFolder(folderOf->second, baseFolder);
    files_.SetSourceFolder(folderOf->second);
    files_.Add(source, target);
  }
}

int Installer_Driver::GetVersionNumber() {
  if (versionNumber_ == -1) {
    ReadVersionNumber();
  }
  return versionNumber_;
}

void Installer_Driver::ReadVersionNumber() {
  InfFile inf(IsWindows64Bit());
  if (!inf.Open(infPath_)) {
    return;
  }
  OStringArray sourceDiskLines, sourceDisksFiles, lines;
  platformBits_ = CollectSourceDiskLines(inf, sourceDiskLines);
  inf.GetSourceDisksFiles(sourceDisksFiles);
  ReadInstallLines(inf, lines);
  OString driverFile;
  for (int i = 0; i < lines.GetSize(); ++i) {
    OString key, value;
    if (installer_driver::SplitInstallLine(lines[i], key, value) &&
        key.CompareNoCase(OString("DriverFile")) == 0) {
      driverFile = value;
    }
  }
  if (driverFile.GetLength() == 0) {
    return;
  }
  const OString path =
      ResolveSourceFolder(LookupSourceDiskId(driverFile, sourceDisksFiles), sourceDiskLines, BaseFolder()) +
      "\\" + driverFile;
  try {
    OFileVersion version(path);
    if (const win::VS_FIXEDFILEINFO *fixed = version.GetFixedInfo()) {
      versionNumber_ = static_cast<int>(fixed->dwFileVersionMS);
    }
  } catch (const OException &) {
    // an unreadable resource: the number stays unknown and is tried again
  }
}

OString Installer_Driver::TrimZeroComponents(const OString &version, int most) {
  OString result = version;
  for (int cut = 0; cut < most; ++cut) {
    const int dot = result.ReverseFind('.');
    if (dot < 0 || !installer_driver::IsZeroComponent(result.Mid(dot + 1))) {
      break;
    }
    result = result.Left(dot);
  }
  return result;
}

std::uint64_t Installer_Driver::PackVersionQuad(const OString &version) {
  OStringArray parts;
  parts.Split(version, u".");
  std::uint64_t numbers[4] = {};
  for (int i = 0; i < 4 && i < parts.GetSize(); ++i) {
    numbers[i] = installer_driver::LeadingNumber(parts[i]);
  }
  return (((numbers[0] << 16) + numbers[1]) << 32) | ((numbers[2] << 16) + numbers[3]);
}

std::uint64_t Installer_Driver::GetVersionQuad() {
  return PackVersionQuad(GetVersion());
}

#define INSTALLER_DRIVER_GETTER(Name, member) \
  OString Installer_Driver::Name() {          \
    if (!loaded_) {                           \
      Load();                                 \
    }                                         \
    return member;                            \
  }
INSTALLER_DRIVER_GETTER(GetConfigFilePath, configFileSourcePath_)
INSTALLER_DRIVER_GETTER(GetDate, date_)
INSTALLER_DRIVER_GETTER(GetVersion, version_)
INSTALLER_DRIVER_GETTER(GetProvider, provider_)
INSTALLER_DRIVER_GETTER(GetConfigFile, configFile_)
INSTALLER_DRIVER_GETTER(GetDataFile, dataFile_)
INSTALLER_DRIVER_GETTER(GetDriverFile, driverFile_)
INSTALLER_DRIVER_GETTER(GetHelpFile, helpFile_)
INSTALLER_DRIVER_GETTER(GetMonitorName, monitorName_)
#undef INSTALLER_DRIVER_GETTER

std::uint32_t Installer_Driver::GetPlatformBits() {
  if (!loaded_) {
    Load();
  }
  return platformBits_;
}

void Installer_Driver::GetFiles(OStringArray &sources, OStringArray &targets) {
  if (!loaded_) {
    Load();
  }
  for (int i = 0; i < files_.GetSize(); ++i) {
    sources.Add(files_.GetAt(i).GetSourcePath());
    targets.Add(files_.GetAt(i).GetTargetPath());
  }
}

void Installer_Driver::ResetFileList() {
  files_.SetOwner(owner_);
  files_.SetTargetFolder(OString("66000"));
}

bool Installer_Driver::Install(const OString &driverName, const OString &manufacturerName,
                               const OString &hardwareId) {
  using installer_driver::kInstallContext;
  if (!loaded_) {
    Load();
  }
  if (refused_) {
    return false;  // Load said why
  }
  if (owner_ && owner_->IsKnownDriver(driverName)) {
    engine_log::Write(kInstallContext, "Driver already installed.", OEventLog::kWarning);
    return true;
  }
  const bool nt = IsWindowsNT();
  const int number = GetVersionNumber();
  // A driver whose version could not be read would be registered under "Version--1",
  // where the spooler never looks: refuse it instead of writing a broken driver key.
  if (nt && number == -1) {
    engine_log::Write(kInstallContext, "Driver failed to install.", OEventLog::kError);
    return false;
  }
  OString versionKey;
  if (IsWindows64Bit()) {
    versionKey.Format(
        u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-%d\\",
        number);
  } else if (nt) {
    versionKey.Format(
        u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-%d\\",
        number);
  } else {
    versionKey = "System\\CurrentControlSet\\Control\\Print\\Environments\\Windows 4.0\\Drivers\\";
  }
  if (owner_ && !files_.CopyFiles(owner_)) {
    return false;
  }
  if (owner_ && monitorName_.GetLength() > 0) {
    if (Installer_Monitor *monitor = owner_->GetCatalogueMonitors().FindByName(monitorName_)) {
      monitor->Register();
    }
  }
  if (win::HKEY key = installer_driver::CreateKey(versionKey)) {
    SetRegistryString(key, OString("Directory"), OString(number));
    installer_driver::SetDword(key, u"MajorVersion", static_cast<win::DWORD>(number));
    installer_driver::SetDword(key, u"MinorVersion", 0);
    win::registry().RegCloseKey(key);
  }
  win::HKEY key = installer_driver::CreateKey(versionKey + driverName);
  if (!key) {
    engine_log::Write(kInstallContext, "Driver failed to install.", OEventLog::kError);
    return false;
  }
  SetRegistryString(key, OString("Configuration File"), nt ? configFile_ : driverFile_);
  SetRegistryString(key, OString("Data File"), dataFile_);
  SetRegistryString(key, OString("Driver"), driverFile_);
  SetRegistryString(key, OString("Help File"), helpFile_);
  SetRegistryString(key, OString("Monitor"), monitorName_);
  SetRegistryString(key, OString("Datatype"), nt ? OString("") : OString("RAW"));
  if (IsWindows2000OrLater()) {
    OString id = hardwareId;
    id.MakeLower();
    const int comma = id.Find(',');
    SetRegistryString(key, OString("HardwareID"), comma < 0 ? id : id.Left(comma));
    SetRegistryString(key, OString("Manufacturer"), manufacturerName);
    SetRegistryString(key, OString("OEM URL"), OString(""));
    SetRegistryString(key, OString("Provider"), provider_);
    const char16_t noNames[1] = {0};
    installer_driver::SetBytes(key, u"Previous Names", win::REG_MULTI_SZ, noNames, sizeof noNames);
    if (IsVistaOrLater()) {
      SetRegistryString(key, OString("DriverVersion"), version_);
      SetRegistryString(key, OString("DriverDate"), date_);
    } else {
      const std::uint64_t quad = version_.GetLength() > 0 ? GetVersionQuad() : 0;
      const std::uint64_t noDate = 0;
      installer_driver::SetBytes(key, u"DriverVersion", win::REG_BINARY, &quad, sizeof quad);
      installer_driver::SetBytes(key, u"DriverDate", win::REG_BINARY, &noDate, sizeof noDate);
    }
    installer_driver::SetDword(key, u"TempDir", 0);
  }
  installer_driver::SetDword(key, u"Version", nt ? static_cast<win::DWORD>(number) : 0x400);
  if (IsWindowsXPOrLater()) {
    installer_driver::SetDword(key, u"Attributes", 2);
  }
  // The whole list, however long: a cut multi-string would lose its closing nulls.
  std::u16string dependent;
  for (int i = 0; i < files_.GetSize(); ++i) {
    const OString name = files_.GetAt(i).GetFileName();
    dependent.append(name.GetWide(), static_cast<std::size_t>(name.GetLength()));
    dependent.push_back(u'\0');
  }
  dependent.push_back(u'\0');
  installer_driver::SetBytes(key, u"Dependent Files", win::REG_MULTI_SZ, dependent.data(),
                             dependent.size() * sizeof(char16_t));
  win::registry().RegCloseKey(key);
  engine_log::Write(kInstallContext, "Driver installed.", OEventLog::kInfo);
  if (owner_) {
    owner_->AddKnownDriver(driverName);
  }
  return true;
}
