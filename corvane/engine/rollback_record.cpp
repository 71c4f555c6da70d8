#include "engine/rollback_record.h"

#include <cstring>

#include "foundation/crc32.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"

namespace rollback_record_detail {

constexpr char kMagic[8] = {'C', 'V', 'R', 'O', 'L', 'L', 'B', 'K'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 4;
// A record holds the driver files an install writes over: a few megabytes.
constexpr std::uint32_t kLargestPayload = 512u * 1024u * 1024u;

void PutNumber(std::string &out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

std::uint32_t GetNumber(const char *bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

constexpr const char *kFolder = "Tavrine\\Corvane";

// The folder, made (for administrators alone) when make is set; an existing one that
// someone else owns is set aside, so that nobody can plant a record.
OString Folder(bool make) {
  if (!make) {
    char16_t common[win::MAX_PATH + 1] = {};
    if (win::systemInfo().SHGetFolderPathW(nullptr, win::CSIDL_COMMON_APPDATA, nullptr, 0, common) < 0 ||
        common[0] == 0) {
      return OString();
    }
    const OString plain = OString(common) + "\\" + kFolder + "\\Rollback.dat";
    if (win::files().GetFileAttributesW(plain.GetWide()) == win::INVALID_FILE_ATTRIBUTES) {
      return OString();
    }
  }
  return GetTrustedCommonAppDataFolder(OString(kFolder));
}

OString PathIn(const OString &folder) {
  return folder.GetLength() > 0 ? folder + "\\Rollback.dat" : OString();
}

bool ReadWholeFile(const OString &path, std::string &bytes, bool &missing) {
  win::IFiles &files = win::files();
  win::HANDLE file = files.CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ, nullptr,
                                       win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    const win::DWORD error = win::kernel().GetLastError();
    missing = error == win::ERROR_FILE_NOT_FOUND || error == win::ERROR_PATH_NOT_FOUND;
    return false;
  }
  missing = false;
  win::DWORD high = 0;
  const win::DWORD size = files.GetFileSize(file, &high);
  bool ok = high == 0 && size <= kLargestPayload + kHeaderBytes + 4;
  if (ok) {
    bytes.assign(size, '\0');
    win::DWORD read = 0;
    ok = size == 0 || (files.ReadFile(file, bytes.data(), size, &read) && read == size);
  }
  win::kernel().CloseHandle(file);
  return ok;
}

}  // namespace rollback_record_detail

void RecordWriter::Number(std::uint32_t value) {
  rollback_record_detail::PutNumber(data_, value);
}

void RecordWriter::Text(const OString &text) {
  const int length = text.GetLength();
  Number(static_cast<std::uint32_t>(length));
  const char16_t *wide = text.GetWide();
  for (int i = 0; i < length; ++i) {
    data_.push_back(static_cast<char>(wide[i] & 0xFF));
    data_.push_back(static_cast<char>(wide[i] >> 8));
  }
}

void RecordWriter::Texts(const OStringArray &texts) {
  Number(static_cast<std::uint32_t>(texts.GetSize()));
  for (int i = 0; i < texts.GetSize(); ++i) {
    Text(texts[i]);
  }
}

void RecordWriter::Bytes(const std::string &bytes) {
  Number(static_cast<std::uint32_t>(bytes.size()));
  data_ += bytes;
}

bool RecordReader::Take(std::size_t bytes, std::string_view &out) {
  if (!ok_ || bytes > data_.size() - at_) {
    ok_ = false;
    return false;
  }
  out = data_.substr(at_, bytes);
  at_ += bytes;
  return true;
}

bool RecordReader::Number(std::uint32_t &value) {
  std::string_view bytes;
  if (!Take(4, bytes)) {
    return false;
  }
  value = rollback_record_detail::GetNumber(bytes.data());
  return true;
}

bool RecordReader::Text(OString &text) {
  std::uint32_t length = 0;
  std::string_view bytes;
  if (!Number(length) || !Take(std::size_t{length} * 2, bytes)) {
    return false;
  }
  std::u16string wide(length, u'\0');
  for (std::uint32_t i = 0; i < length; ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    if (wide[i] == 0) {
      ok_ = false;  // no text of the record holds a terminator
      return false;
    }
  }
  text = OString(wide.c_str());
  return true;
}

bool RecordReader::Texts(OStringArray &texts) {
  std::uint32_t count = 0;
  if (!Number(count)) {
    return false;
  }
  texts.RemoveAll();
  for (std::uint32_t i = 0; i < count; ++i) {
    OString text;
    if (!Text(text)) {
      return false;  // a count beyond the data ends here, at the first text missing
    }
    texts.Add(text);
  }
  return true;
}

bool RecordReader::Bytes(std::string &bytes) {
  std::uint32_t length = 0;
  std::string_view taken;
  if (!Number(length) || !Take(length, taken)) {
    return false;
  }
  bytes.assign(taken.data(), taken.size());
  return true;
}

namespace rollback_record {

OString Path() {
  return rollback_record_detail::PathIn(rollback_record_detail::Folder(false));
}

bool Write(const std::string &payload) {
  using namespace rollback_record_detail;
  const OString path = PathIn(Folder(true));
  if (path.GetLength() == 0 || payload.size() > kLargestPayload) {
    return false;
  }
  std::string framed(kMagic, sizeof kMagic);
  PutNumber(framed, kVersion);
  PutNumber(framed, static_cast<std::uint32_t>(payload.size()));
  framed += payload;
  PutNumber(framed, Crc32Update(payload.data(), payload.size(), 0));
  win::IFiles &files = win::files();
  const OString temporary = path + ".new";
  win::HANDLE file = files.CreateFileW(temporary.GetWide(), win::GENERIC_WRITE, 0, nullptr,
                                       win::CREATE_ALWAYS, win::FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::DWORD written = 0;
  bool ok = files.WriteFile(file, framed.data(), static_cast<win::DWORD>(framed.size()), &written) &&
            written == framed.size() && files.FlushFileBuffers(file);
  win::kernel().CloseHandle(file);
  ok = ok && files.MoveFileExW(temporary.GetWide(), path.GetWide(),
                               win::MOVEFILE_REPLACE_EXISTING | win::MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    files.DeleteFileW(temporary.GetWide());
  }
  return ok;
}

ReadResult Read(std::string &payload, OString &reason) {
  using namespace rollback_record_detail;
  const OString path = Path();
  if (path.GetLength() == 0) {
    return ReadResult::kNone;
  }
  std::string bytes;
  bool missing = false;
  if (!ReadWholeFile(path, bytes, missing)) {
    if (missing) {
      return ReadResult::kNone;
    }
    reason = "it cannot be read";
    return ReadResult::kDamaged;
  }
  if (bytes.size() < kHeaderBytes + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    reason = "it is not a rollback record of this program";
    return ReadResult::kDamaged;
  }
  if (GetNumber(bytes.data() + sizeof kMagic) != kVersion) {
    reason = "it was written by another version of the program";
    return ReadResult::kDamaged;
  }
  const std::uint32_t length = GetNumber(bytes.data() + sizeof kMagic + 4);
  if (bytes.size() != kHeaderBytes + std::size_t{length} + 4) {
    reason = "it is cut short or has bytes after its end";
    return ReadResult::kDamaged;
  }
  payload.assign(bytes, kHeaderBytes, length);
  if (Crc32Update(payload.data(), payload.size(), 0) != GetNumber(bytes.data() + kHeaderBytes + length)) {
    reason = "its contents do not match their checksum";
    return ReadResult::kDamaged;
  }
  return ReadResult::kRead;
}

void PrepareFolder() {
  rollback_record_detail::Folder(true);
}

bool Remove() {
  const OString path = Path();
  if (path.GetLength() == 0) {
    return true;
  }
  win::IFiles &files = win::files();
  files.DeleteFileW((path + ".new").GetWide());
  return files.DeleteFileW(path.GetWide()) ||
         files.GetFileAttributesW(path.GetWide()) == win::INVALID_FILE_ATTRIBUTES;
}

OString SetAside() {
  const OString path = Path();
  const OString aside = path.Left(path.GetLength() - 4) + ".damaged";
  win::files().MoveFileExW(path.GetWide(), aside.GetWide(), win::MOVEFILE_REPLACE_EXISTING);
  return aside;
}

}  // namespace rollback_record
