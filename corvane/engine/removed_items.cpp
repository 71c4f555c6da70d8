#include "engine/removed_items.h"

#include <algorithm>

#include "engine/engine_log.h"
#include "foundation/oregistry.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"

namespace removed_items {

constexpr const char *kContext = "InstallUndo::PutBack";
// A driver file is a few megabytes; a file beyond this is not one the install touches.
constexpr win::DWORD kLargestFile = 256u * 1024u * 1024u;

bool SamePath(const OString &a, const OString &b) {
  return a.CompareNoCase(b) == 0;
}

bool ReadWhole(win::HANDLE file, std::string &bytes) {
  win::IFiles &files = win::files();
  win::DWORD high = 0;
  const win::DWORD size = files.GetFileSize(file, &high);
  if (high != 0 || size > kLargestFile) {
    return false;
  }
  bytes.assign(size, '\0');
  win::DWORD read = 0;
  return size == 0 || (files.ReadFile(file, bytes.data(), size, &read) && read == size);
}

bool WriteWhole(const OString &path, const std::string &bytes, const win::FILETIME &written) {
  win::IFiles &files = win::files();
  win::HANDLE file = files.CreateFileW(path.GetWide(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_ALWAYS,
                                       win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::DWORD done = 0;
  bool ok =
      bytes.empty() || (files.WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &done) &&
                        done == bytes.size());
  ok = ok && files.SetFileTime(file, nullptr, nullptr, &written);
  win::kernel().CloseHandle(file);
  return ok;
}

}  // namespace removed_items

void RemovedItems::KeepRegistryTree(const OString &aliasPath) {
  auto tree = std::make_unique<Tree>();
  tree->aliasPath = aliasPath;
  ORegistry registry(win::KEY_WOW64_64KEY);
  OStringArray subKeys;
  // Flag 1 puts the deletion of the key in front: the put-back replaces whatever stands there.
  if (registry.EnumKeys(aliasPath, subKeys) < 0 || !registry.ExportText(aliasPath, tree->lines, 1)) {
    OString resolved = aliasPath, value;
    tree->lines.RemoveAll();
    if (registry.ResolvePath(resolved, value)) {
      tree->lines.Add(u"[-" + AliasPathToRegPath(resolved) + u"]");
    }
  }
  trees_.push_back(std::move(tree));
}

bool RemovedItems::HasFile(const OString &path) const {
  return std::any_of(files_.begin(), files_.end(),
                     [&](const File &file) { return removed_items::SamePath(file.path, path); });
}

bool RemovedItems::KeepFile(const OString &path) {
  if (HasFile(path)) {
    return true;
  }
  OWow64RedirectionGuard native;
  win::IFiles &files = win::files();
  File kept;
  kept.path = path;
  kept.attributes = files.GetFileAttributesW(path.GetWide());
  kept.existed = kept.attributes != win::INVALID_FILE_ATTRIBUTES;
  if (kept.existed) {
    if (kept.attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
      return false;
    }
    win::HANDLE file = files.CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                         win::OPEN_EXISTING, 0, nullptr);
    if (file == win::INVALID_HANDLE_VALUE) {
      return false;
    }
    const bool read = removed_items::ReadWhole(file, kept.bytes) &&
                      files.GetFileTime(file, nullptr, nullptr, &kept.written);
    win::kernel().CloseHandle(file);
    if (!read) {
      return false;
    }
  }
  files_.push_back(std::move(kept));
  return true;
}

void RemovedItems::Clear() {
  trees_.clear();
  files_.clear();
}

void RemovedItems::PutBack() const {
  using removed_items::kContext;
  {
    OWow64RedirectionGuard native;
    win::IFiles &files = win::files();
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
      if (!file->existed) {
        files.SetFileAttributesW(file->path.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
        files.DeleteFileW(file->path.GetWide());
        continue;
      }
      files.SetFileAttributesW(file->path.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
      if (removed_items::WriteWhole(file->path, file->bytes, file->written)) {
        files.SetFileAttributesW(file->path.GetWide(), file->attributes);
        engine_log::Write(kContext, "File put back: " + file->path, OEventLog::kInfo);
      } else {
        engine_log::Write(
            kContext,
            "File not put back: " + file->path + " error code:" + OString::Hex(win::kernel().GetLastError()),
            OEventLog::kError);
      }
    }
  }
  ORegistry registry(win::KEY_WOW64_64KEY);
  for (auto tree = trees_.rbegin(); tree != trees_.rend(); ++tree) {
    if (!registry.ImportText((*tree)->lines, 0)) {
      engine_log::Write(kContext, "Registry key not put back: " + (*tree)->aliasPath, OEventLog::kError);
    }
  }
}
