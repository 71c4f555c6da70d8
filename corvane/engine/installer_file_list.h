#pragma once
// Installer_File and Installer_FileList: the files a driver or a monitor brings, each a
// source path in the package and a target path on the system, with the folders the
// next files come from and go to.

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;

// One file to copy.
class Installer_File {
 public:
  Installer_File(const OString &source, const OString &target) : source_(source), target_(target) {}

  const OString &GetSourcePath() const { return source_; }
  const OString &GetTargetPath() const { return target_; }
  // The target path's part after its last backslash.
  OString GetFileName() const;
  bool IsDelayed() const { return delayed_; }
  void SetDelayed(bool delayed) { delayed_ = delayed; }
  // Copies the source over the target; a target in use is moved aside and deleted at
  // the next restart (the delayed flag). A target left as it was because it equals the
  // source counts as copied (last error 80).
  bool Copy();

 private:
  OString source_;
  OString target_;
  bool delayed_ = false;
};

// The files of one driver or monitor, owned, in the order added.
class Installer_FileList {
 public:
  Installer_FileList() = default;
  // The entries are copied; the current folders start empty.
  Installer_FileList(const Installer_FileList &other);
  Installer_FileList &operator=(const Installer_FileList &) = delete;

  void SetOwner(Installer *owner) { owner_ = owner; }
  Installer *GetOwner() const { return owner_; }
  void SetDriverVersionNumber(int number) { driverVersionNumber_ = number; }
  // Folder ids ("11" the system folder, ...) or folder paths.
  void SetSourceFolder(const OString &text) { sourceFolder_ = ResolveFolderId(text); }
  void SetTargetFolder(const OString &text) { targetFolder_ = ResolveFolderId(text); }
  const OString &GetSourceFolder() const { return sourceFolder_; }
  const OString &GetTargetFolder() const { return targetFolder_; }
  OString ResolveFolderId(const OString &text) const;

  // Adds source folder + source name and target folder + target name (the source name
  // when the target name is empty), unless the same pair is listed already. Nothing is
  // added (an error is logged) while either folder is empty: the file would go to, or
  // come from, the current directory.
  void Add(const OString &sourceName, const OString &targetName);
  // Copies every file whose target the installer has not handled in this run (targets
  // already equal to their sources are only noted); stops at the first failure.
  bool CopyFiles(Installer *installer);
  int GetSize() const { return static_cast<int>(files_.size()); }
  const Installer_File &GetAt(int index) const { return *files_[static_cast<std::size_t>(index)]; }
  void DeleteAll() {
    files_.clear();
    listed_.clear();
  }

 private:
  std::vector<std::unique_ptr<Installer_File>> files_;
  std::unordered_set<std::u16string> listed_;  // "<source>\n<target>" of each file, for Add
  OString sourceFolder_;
  OString targetFolder_;
  Installer *owner_ = nullptr;
  int driverVersionNumber_ = -1;
};
