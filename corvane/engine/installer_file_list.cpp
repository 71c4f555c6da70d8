#include "engine/installer_file_list.h"

#include "engine/installer.h"
#include "engine/windows_version_flags.h"
#include "foundation/system_utils.h"

namespace installer_file_list {

OString JoinFolder(const OString &folder, const OString &name) {
  if (folder.GetLength() > 0 && folder.Right(1) == "\\") {
    return folder + name;
  }
  return folder + "\\" + name;
}

}  // namespace installer_file_list

OString Installer_File::GetFileName() const {
  const int slash = target_.ReverseFind('\\');
  return slash < 0 ? target_ : target_.Mid(slash + 1);
}

Installer_FileList::Installer_FileList(const Installer_FileList &other)
    : owner_(other.owner_), driverVersionNumber_(other.driverVersionNumber_) {
  for (const auto &file : other.files_) {
    files_.push_back(std::make_unique<Installer_File>(file->GetSourcePath(), file->GetTargetPath()));
  }
}

OString Installer_FileList::ResolveFolderId(const OString &text) const {
  if (text == "10") {
    return GetWindowsDirectoryPath();
  }
  if (text == "11" || text == "14" || text == "66002") {
    return GetSystemDirectoryPath();
  }
  if (text == "20") {
    return GetWindowsDirectoryPath() + "\\Fonts";
  }
  if (text == "66000" && owner_) {
    OString folder = owner_->GetPrinterDriverDirectory();
    if (IsWindowsNT()) {
      folder += "\\";
      folder += driverVersionNumber_;
    }
    return folder;
  }
  return text;
}

void Installer_FileList::Add(const OString &sourceName, const OString &targetName) {
  const OString source = installer_file_list::JoinFolder(sourceFolder_, sourceName);
  const OString target =
      installer_file_list::JoinFolder(targetFolder_, targetName.GetLength() > 0 ? targetName : sourceName);
  for (const auto &file : files_) {
    if (file->GetSourcePath() == source && file->GetTargetPath() == target) {
      return;
    }
  }
  files_.push_back(std::make_unique<Installer_File>(source, target));
}
