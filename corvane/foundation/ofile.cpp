#include "foundation/ofile.h"

#include "platform/win_system.h"

OFile::~OFile() {
  Close();
}

std::uint32_t OFile::WriteRaw(const void *data, std::uint32_t count) {
  if (handle_ == nullptr) {
    return 0;
  }
  win::DWORD written = 0;
  if (!win::files().WriteFile(handle_, data, count, &written)) {
    return 0;
  }
  return written;
}

bool OFile::Open(const OString &path, unsigned mode) {
  // An open file is closed first, so its handle and pending bytes are not lost.
  Close();
  path_ = path;
  const bool write = (mode & OFileMode::kReadWrite) != 0;
  const win::DWORD access = write ? (win::GENERIC_READ | win::GENERIC_WRITE) : win::GENERIC_READ;
  win::DWORD share = 0;
  switch (mode & OFileMode::kShareMask) {
    case OFileMode::kShareNone:
      share = 0;
      break;
    case OFileMode::kShareRead:
      share = win::FILE_SHARE_READ;
      break;
    case OFileMode::kShareWrite:
      share = win::FILE_SHARE_WRITE;
      break;
    default:
      share = win::FILE_SHARE_READ | win::FILE_SHARE_WRITE;
      break;
  }
  const win::DWORD disposition = (mode & OFileMode::kCreate) != 0 ? win::OPEN_ALWAYS : win::OPEN_EXISTING;
  win::HANDLE handle = win::files().CreateFileW(path_.GetWide(), access, share, nullptr, disposition,
                                                win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == win::INVALID_HANDLE_VALUE || handle == nullptr) {
    return false;
  }
  handle_ = handle;
  if (write) {
    if ((mode & OFileMode::kAppend) != 0) {
      Seek(0, win::FILE_END);
    } else {
      win::files().SetEndOfFile(handle_);
    }
  }
  return true;
}

void OFile::Close() {
  if (handle_ != nullptr) {
    Flush();
    win::kernel().CloseHandle(handle_);
    handle_ = nullptr;
  }
}

std::uint32_t OFile::Seek(std::int32_t distance, std::uint32_t method) {
  if (handle_ == nullptr) {
    return 0;
  }
  Flush();
  return win::files().SetFilePointer(handle_, distance, nullptr, method);
}

std::uint32_t OFile::GetSize() {
  if (handle_ == nullptr) {
    return 0;
  }
  return win::files().GetFileSize(handle_, nullptr);
}

std::uint32_t OFile::Read(void *buffer, std::uint32_t count) {
  if (handle_ == nullptr) {
    return 0;
  }
  win::DWORD read = 0;
  if (!win::files().ReadFile(handle_, buffer, count, &read)) {
    return 0;
  }
  return read;
}
