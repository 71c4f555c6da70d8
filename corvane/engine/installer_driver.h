#pragma once
// Installer_Driver: the printer driver one model's install section describes: its files,
// versions, provider and the folders its files come from and go to, read from the INF
// on first use; it copies its files and registers itself in the spooler's driver key.

#include <cstdint>

#include "analysis/file_paths.h"
#include "engine/installer_file_list.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;
class InfFile;
class SourceDisksFilesIndex;

class Installer_Driver {
 public:
  Installer_Driver(Installer *owner, const OString &infPath, const OString &installSection);
  Installer_Driver(const Installer_Driver &) = delete;
  Installer_Driver &operator=(const Installer_Driver &) = delete;

  // Reads everything from the INF once; an INF that cannot be opened leaves the driver
  // unloaded (and is tried again).
  void Load();
  bool IsLoaded() const { return loaded_; }
  // The most files an install section may copy: a driver has a few dozen, a list beyond
  // this is a hostile or broken package, refused (no files, Install fails) with an error.
  static constexpr int kMostFiles = 10000;
  bool IsRefused() const { return refused_; }
  // Why the driver is refused, in words (a file name or folder of its INF that would
  // reach outside its folders, too many files); "" when it is not.
  const OString &GetRefusal() const { return refusal_; }

  const OString &GetInfPath() const { return infPath_; }
  const OString &GetInstallSection() const { return installSection_; }
  OString GetConfigFilePath();
  OString GetDate();
  OString GetVersion();
  OString GetProvider();
  OString GetConfigFile();
  OString GetDataFile();
  OString GetDriverFile();
  OString GetHelpFile();
  OString GetMonitorName();
  // SourceDisksNames bits of the INF (1 undecorated, 2 ".x86", 4 ".amd64").
  std::uint32_t GetPlatformBits();
  // Source and target paths of the files, in list order.
  void GetFiles(OStringArray &sources, OStringArray &targets);
  const Installer_FileList &GetFileList() const { return files_; }

  // The upper 32 bits of the driver file's fixed file version; -1 when unreadable.
  int GetVersionNumber();
  void ReadVersionNumber();
  // The version text packed as a driver version (a.b.c.d: a<<48 | b<<32 | c<<16 | d).
  std::uint64_t GetVersionQuad();
  static std::uint64_t PackVersionQuad(const OString &version);
  // Cuts up to `most` trailing all-zero components (each with its dot); the first stays.
  static OString TrimZeroComponents(const OString &version, int most);

  // Copies the files and writes the spooler's driver key under the driver name.
  bool Install(const OString &driverName, const OString &manufacturerName, const OString &hardwareId);
  // The installer as the file list's owner and "66000" as its target folder.
  void ResetFileList();

 private:
  // The lines of the install section as this system reads it.
  void ReadInstallLines(InfFile &inf, OStringArray &lines);
  void ReadCopyFilesSection(InfFile &inf, const OString &section, const OStringArray &sourceDiskLines,
                            const SourceDisksFilesIndex &sourceDisksFiles, const OString &baseFolder);
  OString BaseFolder() const;
  // Refuses the driver (the first reason is kept) when the name is no plain file name.
  void CheckName(const OString &name);
  // Refuses the driver when the source folder is not the package folder or below it.
  void CheckSourceFolder(const OString &folder, const OString &baseFolder);
  // The same for a path below the package folder ("\x64", "sub\dir").
  void CheckPackageSubFolder(const OString &below);
  // Refuses the driver for any disk path or file name of the INF's source-disk sections
  // that reaches outside the package.
  void CheckSourceDisks(InfFile &inf);
  void Refuse(const OString &text);

  bool loaded_ = false;
  bool refused_ = false;
  OString refusal_;
  int versionNumber_ = -1;
  OString infPath_;
  OString installSection_;
  OString configFile_, dataFile_, helpFile_, driverFile_;
  OString monitorName_;
  OString configFileSourcePath_;
  OString version_;
  OString date_;
  OString provider_;
  std::uint32_t platformBits_ = 0;
  Installer *owner_ = nullptr;
  Installer_FileList files_;
};
