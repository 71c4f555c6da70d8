/*
 * Builds the list of files to bring to the system and copies them. Folder ids are turned into
 * paths when a folder is set, Add joins those folders with file names into source and target
 * pairs, and CopyFiles works through the pairs in order. The installer passed to CopyFiles holds
 * the targets handled so far, so drivers that share a file copy it once. A target in use is moved
 * aside by Copy, which leaves its reason in the thread's last error for the caller to log.
 */
#include "engine/installer_file_list.h"

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_driver.h"
#include "engine/printer_queue.h"
#include "engine/windows_version_flags.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace installer_file_list {

constexpr int kFolderChars = 520;

// Adds a backslash only where the folder lacks one: "C:\" and "a.dll" give "C:\a.dll", and "C:\x"
// gives "C:\x\a.dll".
OString JoinFolder(const OString &folder, const OString &name) {
  if (folder.GetLength() > 0 && folder.Right(1) == "\\") {
    return folder + name;
  }
  return folder + "\\" + name;
}

OString PrintProcessorDirectory() {
  char16_t buffer[kFolderChars] = {};
  win::DWORD needed = 0;
  if (!win::spooler().GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<win::BYTE *>(buffer),
                                                  sizeof buffer, &needed)) {
    return OString("");
  }
  return OString(buffer);
}

}  // namespace installer_file_list

OString Installer_File::GetFileName() const {
  const int slash = target_.ReverseFind('\\');
  return slash < 0 ? target_ : target_.Mid(slash + 1);
}

bool Installer_File::Copy() {
  win::IFiles &files = win::files();
  win::IKernel &kernel = win::kernel();
  const int slash = target_.ReverseFind('\\');
  const OString folder = slash < 0 ? OString("") : target_.Left(slash);
  // Makes the missing parent folders too; the two "exists" results mean the folder is already
  // there and count as success.
  const int made = win::shell().SHCreateDirectoryExW(nullptr, folder.GetWide(), nullptr);
  if (made != static_cast<int>(win::ERROR_SUCCESS) && made != static_cast<int>(win::ERROR_FILE_EXISTS) &&
      made != static_cast<int>(win::ERROR_ALREADY_EXISTS)) {
    kernel.SetLastError(static_cast<win::DWORD>(made));
    return false;
  }
  // A read-only target would make the overwrite fail, so its attributes are cleared first.
  files.SetFileAttributesW(target_.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
  OString movedAside;
  bool copied = false;
  if (RenameToDeleteFile(target_, movedAside)) {
    copied = files.CopyFileW(source_.GetWide(), target_.GetWide(), win::FALSE) != 0;
    // Saved at once, because the moves and the delete below set the last error themselves; it is
    // put back for the caller afterwards.
    const win::DWORD copyError = kernel.GetLastError();
    if (!copied && movedAside.GetLength() > 0) {
      // The new file did not land: the old one goes back rather than leaving none.
      if (files.MoveFileExW(movedAside.GetWide(), target_.GetWide(), 0)) {
        movedAside = OString("");
      }
    }
    if (movedAside.GetLength() > 0 && !files.DeleteFileW(movedAside.GetWide())) {
      // A null destination with this flag has Windows delete the file at the next restart, for a
      // moved file that is still open.
      files.MoveFileExW(movedAside.GetWide(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT);
      delayed_ = true;
    }
    kernel.SetLastError(copyError);
  }
  if (copied) {
    files.SetFileAttributesW(target_.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
    return true;
  }
  if (kernel.GetLastError() == win::ERROR_FILE_EXISTS) {
    const bool same = FilesAreIdentical(source_, target_);
    // The comparison may change the last error, so 80 is set again for callers that read it.
    kernel.SetLastError(win::ERROR_FILE_EXISTS);
    return same;
  }
  return false;
}

// Each entry becomes a new object, so the copy owns its files and their delayed flags start false;
// the owner is a shared pointer that the list does not own.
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
  // The id is resolved when the folder is set, so the owner and the driver version number must be
  // set before "66000" is; version 3 on NT gives the driver directory followed by "\3".
  if (text == "66000" && owner_) {
    OString folder = owner_->GetPrinterDriverDirectory();
    if (IsWindowsNT()) {
      folder += "\\";
      folder += driverVersionNumber_;
    }
    return folder;
  }
  if (text == "66001") {
    return installer_file_list::PrintProcessorDirectory();
  }
  // For example 16422,"Acme\Tools" loses its quotes, becomes \Acme\Tools and is appended to the
  // Program Files path.
  if (text.Find("16422,") >= 0) {
    OString rest = text;
    rest.Replace(OString("\""), OString(""));
    rest.Replace(OString("16422,"), OString("\\"));
    return GetProgramFilesPath() + rest;
  }
  // Text that is no known id is returned unchanged, which is how plain folder paths get through.
  return text;
}

void Installer_FileList::Add(const OString &sourceName, const OString &targetName) {
  if (sourceFolder_.GetLength() == 0 || targetFolder_.GetLength() == 0) {
    engine_log::Write("Installer_FileList::Add",
                      "No " + OString(sourceFolder_.GetLength() == 0 ? "source" : "target") + " folder for " +
                          sourceName + ", file skipped.",
                      OEventLog::kError);
    return;
  }
  const OString source = installer_file_list::JoinFolder(sourceFolder_, sourceName);
  const OString target =
      installer_file_list::JoinFolder(targetFolder_, targetName.GetLength() > 0 ? targetName : sourceName);
  // A set of the pairs listed: a long list stays linear to build.
  if (!listed_.insert(std::u16string(source.GetWide()) + u'\n' + target.GetWide()).second) {
    return;
  }
  files_.push_back(std::make_unique<Installer_File>(source, target));
}

bool Installer_FileList::CopyFiles(Installer *installer) {
  const char *context = "Installer_FileList::CopyFiles";
  if (files_.empty()) {
    return true;
  }
  // Without this, a 32-bit process on 64-bit Windows would have its System32 paths sent to
  // SysWOW64.
  OWow64RedirectionGuard redirection;
  // Targets that already match are marked before anything is copied, so the second loop passes
  // over them and leaves files in use alone.
  for (const auto &file : files_) {
    if (!installer->IsHandledFile(file->GetTargetPath()) &&
        FilesAreIdentical(file->GetTargetPath(), file->GetSourcePath())) {
      installer->AddHandledFile(file->GetTargetPath());
    }
  }
  for (const auto &file : files_) {
    if (installer->IsHandledFile(file->GetTargetPath())) {
      continue;
    }
    if (!file->Copy()) {
      engine_log::Write(
          context,
          "Copying " + file->GetSourcePath() + " to " + file->GetTargetPath() + " - " + GetLastErrorText(),
          OEventLog::kError);
      // Files copied before the failure stay in place and stay marked as handled; taking them back
      // is not done here.
      return false;
    }
    if (file->IsDelayed()) {
      engine_log::Write(context, "Incrementing delay move count for file " + file->GetTargetPath(),
                        OEventLog::kInfo);
      installer->AddDelayedFile();
    }
    installer->AddHandledFile(file->GetTargetPath());
    engine_log::Write(context, "Copied " + file->GetTargetPath(), OEventLog::kInfo);
  }
  return true;
}
