#include "foundation/ofile_version.h"

#include <new>

#include "foundation/oexception.h"
#include "platform/win_system.h"

namespace {
constexpr const char *kStopText = "Internal STOP() issued.";
}

OFileVersion::OFileVersion(const OString &path) : path_(path) {
  win::DWORD handle = 0;
  const win::DWORD size = win::version().GetFileVersionInfoSizeW(path_.GetWide(), &handle);
  if (size == 0) {
    return;
  }
  block_.reset(new (std::nothrow) unsigned char[size]);
  if (!block_) {
    throw OException(static_cast<std::int32_t>(win::ERROR_OUTOFMEMORY), kStopText);
  }
  if (!win::version().GetFileVersionInfoW(path_.GetWide(), 0, size, block_.get())) {
    const auto error = static_cast<std::int32_t>(win::kernel().GetLastError());
    block_.reset();
    throw OException(error, kStopText);
  }
}

OFileVersion::~OFileVersion() = default;

const win::VS_FIXEDFILEINFO *OFileVersion::GetFixedInfo() const {
  if (!block_) {
    return nullptr;
  }
  void *info = nullptr;
  win::UINT length = 0;
  if (!win::version().VerQueryValueW(block_.get(), u"\\", &info, &length) || info == nullptr) {
    return nullptr;
  }
  return static_cast<const win::VS_FIXEDFILEINFO *>(info);
}
