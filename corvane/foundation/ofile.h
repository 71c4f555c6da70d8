#pragma once
// OFile: a Windows file handle opened by a mode word, written through OCore::OStream's
// buffer; reads, seeks and sizes go straight to the handle.

#include <cstdint>

#include "foundation/ostream.h"
#include "foundation/ostring.h"
#include "platform/win_types.h"

// Mode word of OFile::Open.
namespace OFileMode {
constexpr unsigned kReadWrite = 0x0001;
constexpr unsigned kShareMask = 0x00F0;
constexpr unsigned kShareNone = 0x0010;
constexpr unsigned kShareRead = 0x0020;
constexpr unsigned kShareWrite = 0x0030;
constexpr unsigned kCreate = 0x1000;
constexpr unsigned kAppend = 0x2000;
}  // namespace OFileMode

class OFile : public OCore::OStream {
 public:
  OFile() = default;
  ~OFile() override;

  std::uint32_t WriteRaw(const void *data, std::uint32_t count) override;
  // Opens or creates the file; on a file still open, the old one is closed first.
  virtual bool Open(const OString &path, unsigned mode);
  virtual void Close();
  // method: 0 from the start, 1 from the current position, 2 from the end.
  virtual std::uint32_t Seek(std::int32_t distance, std::uint32_t method);
  virtual std::uint32_t GetSize();
  virtual std::uint32_t Read(void *buffer, std::uint32_t count);

  bool IsOpen() const { return handle_ != nullptr; }
  win::HANDLE GetHandle() const { return handle_; }
  const OString &GetPath() const { return path_; }

 private:
  win::HANDLE handle_ = nullptr;
  OString path_;
};
