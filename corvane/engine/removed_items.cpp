#include "engine/removed_items.h"

#include <algorithm>

#include "engine/engine_log.h"
#include "engine/rollback_record.h"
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

bool WriteWhole(const OString &path, const std::string &bytes) {
  win::IFiles &files = win::files();
  win::HANDLE file = files.CreateFileW(path.GetWide(), win::GENERIC_WRITE, 0, nullptr, win::CREATE_NEW,
                                       win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::DWORD done = 0;
  const bool ok =
      bytes.empty() || (files.WriteFile(file, bytes.data(), static_cast<win::DWORD>(bytes.size()), &done) &&
                        done == bytes.size());
  const win::DWORD error = win::kernel().GetLastError();
  win::kernel().CloseHandle(file);
  win::kernel().SetLastError(error);
  return ok;
}

// Whether the file holds these bytes now (a kept file the run did not write over).
bool HoldsBytes(const OString &path, const std::string &bytes) {
  win::HANDLE file = win::files().CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                              nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  std::string now;
  const bool read = ReadWhole(file, now);
  win::kernel().CloseHandle(file);
  return read && now == bytes;
}

// The bytes under a temporary name beside the file, then moved over it: a write that
// fails (a full disk) leaves no file cut short. The Windows error, or ERROR_SUCCESS.
win::DWORD WriteThroughTemporary(const OString &path, const std::string &bytes) {
  win::IFiles &files = win::files();
  const OString temporary = path + ".putback";
  files.SetFileAttributesW(temporary.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
  files.DeleteFileW(temporary.GetWide());
  if (WriteWhole(temporary, bytes) &&
      files.MoveFileExW(temporary.GetWide(), path.GetWide(), win::MOVEFILE_REPLACE_EXISTING)) {
    return win::ERROR_SUCCESS;
  }
  const win::DWORD error = win::kernel().GetLastError();
  files.DeleteFileW(temporary.GetWide());
  return error != win::ERROR_SUCCESS ? error : win::ERROR_WRITE_FAULT;
}

// Both times: a file written back is a new file to the volume, and would otherwise read
// as made by the put-back.
void RestoreTimeAndAttributes(const OString &path, const win::FILETIME &created, const win::FILETIME &written,
                              win::DWORD attributes) {
  win::IFiles &files = win::files();
  win::HANDLE handle = files.CreateFileW(path.GetWide(), win::GENERIC_WRITE, win::FILE_SHARE_READ, nullptr,
                                         win::OPEN_EXISTING, 0, nullptr);
  if (handle != win::INVALID_HANDLE_VALUE) {
    files.SetFileTime(handle, &created, nullptr, &written);
    win::kernel().CloseHandle(handle);
  }
  files.SetFileAttributesW(path.GetWide(), attributes);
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
                      files.GetFileTime(file, &kept.created, nullptr, &kept.written);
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

RemovedItems::Failures RemovedItems::PutBack() const {
  using removed_items::kContext;
  Failures failures;
  {
    OWow64RedirectionGuard native;
    win::IFiles &files = win::files();
    // First what the run left: files it made go, and kept files holding other bytes now
    // are cleared, so that the old bytes find the room they had.
    std::vector<const File *> toWrite;
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
      files.SetFileAttributesW(file->path.GetWide(), win::FILE_ATTRIBUTE_NORMAL);
      if (file->existed && removed_items::HoldsBytes(file->path, file->bytes)) {
        removed_items::RestoreTimeAndAttributes(file->path, file->created, file->written, file->attributes);
        continue;
      }
      files.DeleteFileW(file->path.GetWide());
      if (file->existed) {
        toWrite.push_back(&*file);
      }
    }
    for (const File *file : toWrite) {
      const win::DWORD error = removed_items::WriteThroughTemporary(file->path, file->bytes);
      if (error == win::ERROR_SUCCESS) {
        removed_items::RestoreTimeAndAttributes(file->path, file->created, file->written, file->attributes);
        engine_log::Write(kContext, "File put back: " + file->path, OEventLog::kInfo);
      } else {
        engine_log::Write(kContext, "File not put back: " + file->path + " error code:" + OString::Hex(error),
                          OEventLog::kError);
        failures.files.Add(file->path);
      }
    }
  }
  ORegistry registry(win::KEY_WOW64_64KEY);
  for (auto tree = trees_.rbegin(); tree != trees_.rend(); ++tree) {
    if (!registry.ImportText((*tree)->lines, 0)) {
      engine_log::Write(kContext, "Registry key not put back: " + (*tree)->aliasPath, OEventLog::kError);
      failures.keys.Add((*tree)->aliasPath);
    }
  }
  return failures;
}

void RemovedItems::Write(RecordWriter &out) const {
  out.Number(static_cast<std::uint32_t>(trees_.size()));
  for (const auto &tree : trees_) {
    out.Text(tree->aliasPath);
    out.Texts(tree->lines);
  }
  out.Number(static_cast<std::uint32_t>(files_.size()));
  for (const File &file : files_) {
    out.Text(file.path);
    out.Number(file.existed ? 1 : 0);
    out.Bytes(file.bytes);
    out.Number(file.attributes);
    out.Number(file.written.dwLowDateTime);
    out.Number(file.written.dwHighDateTime);
  }
}

bool RemovedItems::Read(RecordReader &in) {
  Clear();
  std::uint32_t count = 0;
  if (!in.Number(count)) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    auto tree = std::make_unique<Tree>();
    if (!in.Text(tree->aliasPath) || !in.Texts(tree->lines)) {
      return false;
    }
    trees_.push_back(std::move(tree));
  }
  if (!in.Number(count)) {
    return false;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    File file;
    std::uint32_t existed = 0;
    if (!in.Text(file.path) || !in.Number(existed) || !in.Bytes(file.bytes) || !in.Number(file.attributes) ||
        !in.Number(file.written.dwLowDateTime) || !in.Number(file.written.dwHighDateTime) || existed > 1) {
      return false;
    }
    file.existed = existed == 1;
    files_.push_back(std::move(file));
  }
  return true;
}

void RemovedItems::ForEachKept(
    const std::function<void(const OString &file)> &file,
    const std::function<void(const OString &aliasPath, const OStringArray &lines)> &tree) const {
  for (const File &kept : files_) {
    file(kept.path);
  }
  for (const auto &kept : trees_) {
    tree(kept->aliasPath, kept->lines);
  }
}
