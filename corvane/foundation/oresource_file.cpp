#include "foundation/oresource_file.h"

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "foundation/crc32.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"

namespace {

constexpr std::uint32_t kEndRecordSize = 22;
constexpr std::uint32_t kDirectoryRecordSize = 46;
constexpr std::uint32_t kLocalHeaderSize = 30;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
// Deflate cannot expand data more than about 1032 to 1: a larger announced size is a
// broken or hostile archive, and is not allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t Get16(const unsigned char *p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}

std::uint32_t Get32(const unsigned char *p) {
  return Get16(p) | (Get16(p + 2) << 16);
}

int CompareFileTimes(const win::FILETIME &a, const win::FILETIME &b) {
  const win::ULONGLONG x = win::FileTimeToU64(a);
  const win::ULONGLONG y = win::FileTimeToU64(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Mode 0x3001: read and write, create when missing, keep the content.
constexpr unsigned kProbeMode = OFileMode::kReadWrite | OFileMode::kCreate | OFileMode::kAppend;

// A new file beside target, for writing the content before it replaces the target.
OString CreateSiblingFile(const OString &target) {
  static std::atomic<std::uint32_t> counter{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::uint32_t seed = win::kernel().GetCurrentProcessId() * 2654435761u + counter.fetch_add(1) +
                               static_cast<std::uint32_t>(win::clock().GetTickCount64());
    char hex[9] = {};
    FormatHex32(seed, hex);
    OString path = target + ".tv#" + hex + ".tmp";
    win::HANDLE handle =
        win::files().CreateFileW(path.GetWide(), win::GENERIC_READ | win::GENERIC_WRITE, 0, nullptr,
                                 win::CREATE_NEW, win::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != win::INVALID_HANDLE_VALUE && handle != nullptr) {
      win::kernel().CloseHandle(handle);
      return path;
    }
    if (win::kernel().GetLastError() != win::ERROR_FILE_EXISTS) {
      return OString();
    }
  }
  return OString();
}

}  // namespace

// ---------------------------------------------------------------------------------
// OResource

bool OResource::ReadEntry() {
  OFile file;
  if (!file.Open(archivePath_, OFileMode::kShareRead)) {
    return false;
  }
  const std::uint32_t archiveSize = file.GetSize();
  const std::uint32_t offset = Get32(directoryRecord_.Data() + 42);
  unsigned char header[kLocalHeaderSize];
  if (offset > archiveSize || file.Seek(static_cast<std::int32_t>(offset), win::FILE_BEGIN) != offset ||
      file.Read(header, kLocalHeaderSize) != kLocalHeaderSize || Get32(header) != kLocalSignature) {
    return false;
  }
  const std::uint32_t compressed = Get32(header + 18);
  const std::uint32_t nameLength = Get16(header + 26);
  // The announced sizes must fit in the archive before anything is allocated for them.
  const std::uint64_t rest = std::uint64_t(archiveSize) - offset - kLocalHeaderSize;
  if (std::uint64_t(nameLength) + compressed > rest) {
    return false;
  }
  const std::uint32_t total = kLocalHeaderSize + nameLength + compressed;
  if (!rawEntry_.Resize(total)) {
    return false;
  }
  std::memcpy(rawEntry_.Data(), header, kLocalHeaderSize);
  if (file.Read(rawEntry_.Data() + kLocalHeaderSize, nameLength + compressed) != nameLength + compressed) {
    rawEntry_.Resize(0);
    return false;
  }
  win::FILETIME local;
  win::DosDateTimeToFileTime(static_cast<win::WORD>(Get16(header + 12)),
                             static_cast<win::WORD>(Get16(header + 10)), &local);
  win::clock().LocalFileTimeToFileTime(&local, &time_);
  return true;
}

bool OResource::LoadData() {
  if (loaded_) {
    return true;
  }
  if (rawEntry_.Count() == 0 && !ReadEntry()) {
    return false;
  }
  const unsigned char *header = rawEntry_.Data();
  const std::uint32_t compressed = Get32(header + 18);
  const std::uint32_t size = Get32(header + 22);
  const std::uint32_t nameLength = Get16(header + 26);
  if (std::uint64_t(size) > std::uint64_t(compressed) * kMaxDeflateRatio + 1024 || !data_.Resize(size)) {
    return false;
  }
  loaded_ = InflateBuffer(header + kLocalHeaderSize + nameLength, compressed, data_.Data(), size);
  return loaded_;
}

// ---------------------------------------------------------------------------------
// OResourceFile

OResourceFile::~OResourceFile() {
  resources_.DeleteAll();
}

bool OResourceFile::AddArchive(const OString &path) {
  OFile file;
  if (!file.Open(path, 0)) {
    return false;
  }
  file.Close();
  pending_.Add(path);
  return true;
}

OString OResourceFile::ArchivePathFor(const OString &programPath) {
  const int dot = programPath.ReverseFind('.');
  if (dot < 0) {
    return OString();
  }
  return programPath.Left(dot) + ".ddz";
}

OResource *OResourceFile::ReadDirectoryRecord(OFile &file, std::uint32_t archiveSize) {
  unsigned char record[kDirectoryRecordSize];
  if (file.Read(record, kDirectoryRecordSize) != kDirectoryRecordSize ||
      Get32(record) != kDirectorySignature) {
    return nullptr;
  }
  const std::uint32_t nameLength = Get16(record + 28);
  if (nameLength > archiveSize) {
    return nullptr;
  }
  auto entry = std::make_unique<OResource>();
  if (!entry->directoryRecord_.Resize(kDirectoryRecordSize + nameLength)) {
    return nullptr;
  }
  std::memcpy(entry->directoryRecord_.Data(), record, kDirectoryRecordSize);
  char *name = reinterpret_cast<char *>(entry->directoryRecord_.Data() + kDirectoryRecordSize);
  if (file.Read(name, nameLength) != nameLength) {
    return nullptr;
  }
  entry->name_.SetNarrow(name, nameLength);
  entry->archivePath_ = currentArchive_;
  return entry.release();
}

void OResourceFile::LoadDirectory() {
  while (pending_.GetSize() > 0) {
    currentArchive_ = pending_[0];
    pending_.RemoveAt(0);
    OFile file;
    if (!file.Open(currentArchive_, OFileMode::kShareRead)) {
      return;
    }
    const std::uint32_t size = file.GetSize();
    unsigned char end[kEndRecordSize];
    if (size < kEndRecordSize ||
        file.Seek(-static_cast<std::int32_t>(kEndRecordSize), win::FILE_END) ==
            win::INVALID_SET_FILE_POINTER ||
        file.Read(end, kEndRecordSize) != kEndRecordSize || Get32(end) != kEndSignature) {
      continue;
    }
    const std::uint32_t count = Get16(end + 10);
    const std::uint32_t directory = Get32(end + 16);
    if (directory > size || file.Seek(static_cast<std::int32_t>(directory), win::FILE_BEGIN) != directory) {
      continue;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      OResource *entry = ReadDirectoryRecord(file, size);
      if (entry == nullptr) {
        return;
      }
      if (resources_.Add(entry) < 0) {
        delete entry;
        return;
      }
    }
  }
}

const OResource *OResourceFile::Find(const OString &name) {
  OScopedLock lock(lock_);
  LoadDirectory();
  for (int i = 0; i < resources_.GetSize(); ++i) {
    OResource *entry = resources_.Get(i);
    if (entry->name_.CompareNoCase(name) == 0) {
      return entry->LoadData() ? entry : nullptr;
    }
  }
  return nullptr;
}

bool OResourceFile::Extract(const OString &name, const OString &target, std::uint32_t flags) {
  const OResource *entry = Find(name);
  if (entry == nullptr) {
    return false;
  }
  return ExtractEntry(*entry, target, flags);
}

bool OResourceFile::ExtractEntry(const OResource &entry, const OString &target, std::uint32_t flags) {
  if ((flags & OResourceFlags::kSkipIfNotOlder) != 0) {
    win::FILETIME written;
    if (GetFileLastWriteTime(target, written) && CompareFileTimes(entry.time_, written) <= 0) {
      return true;
    }
  }
  if ((flags & OResourceFlags::kClearAttributes) != 0) {
    SetPathAttributes(target, 0);
  }
  // The target must be writable now; the content then goes to a file beside it that
  // replaces it whole, so a failed write never leaves a half file behind.
  OFile probe;
  if (probe.Open(target, kProbeMode)) {
    probe.Close();
    const OString sibling = CreateSiblingFile(target);
    bool written = false;
    if (sibling.GetLength() > 0) {
      OFile out;
      if (out.Open(sibling, 4097)) {
        const std::uint32_t size = entry.GetContentSize();
        written = size == 0 || out.Write(entry.GetContent(), size) == size;
        written = (out.GetPending() == 0 || out.Flush() > 0) && written;
        out.Close();
      }
      written = written && win::files().MoveFileExW(sibling.GetWide(), target.GetWide(),
                                                    win::MOVEFILE_REPLACE_EXISTING) != win::FALSE;
      if (!written) {
        win::files().DeleteFileW(sibling.GetWide());
      }
    }
    if (written) {
      if ((flags & OResourceFlags::kTemporary) != 0) {
        SetPathAttributes(target, win::FILE_ATTRIBUTE_TEMPORARY);
      }
      OFile times;
      if (times.Open(target, 8193)) {
        win::files().SetFileTime(times.GetHandle(), &entry.time_, &entry.time_, &entry.time_);
        times.Close();
      }
      return true;
    }
    if ((flags & OResourceFlags::kTemporary) != 0) {
      return false;
    }
  } else if ((flags & OResourceFlags::kTemporary) != 0) {
    return false;
  }
  // The target is in use: the content waits in a temporary file for the next restart.
  const OString temporary = CreateUniqueTempFile(OString("tv#"));
  if (temporary.GetLength() == 0 || !ExtractEntry(entry, temporary, 0)) {
    return false;
  }
  return win::files().MoveFileExW(temporary.GetWide(), target.GetWide(),
                                  win::MOVEFILE_DELAY_UNTIL_REBOOT | win::MOVEFILE_REPLACE_EXISTING) !=
         win::FALSE;
}

bool InflateBuffer(const unsigned char *compressed, std::uint32_t compressedSize, unsigned char *output,
                   std::uint32_t outputSize) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) {
    return false;
  }
  // One spare byte behind the data.
  std::unique_ptr<unsigned char[]> scratch(new unsigned char[std::size_t(compressedSize) + 1]);
  if (compressedSize > 0) {
    std::memcpy(scratch.get(), compressed, compressedSize);
  }
  scratch[compressedSize] = 0;
  unsigned char spare = 0;
  stream.next_in = scratch.get();
  stream.avail_in = compressedSize;
  stream.next_out = outputSize > 0 ? output : &spare;
  stream.avail_out = outputSize;
  const int result = inflate(&stream, Z_FINISH);
  const bool complete = result == Z_STREAM_END || (result == Z_BUF_ERROR && stream.avail_in == 0);
  // A stream that ends short of the announced size would leave undefined bytes behind.
  const bool exact = stream.total_out == outputSize;
  inflateEnd(&stream);
  return complete && exact;
}
