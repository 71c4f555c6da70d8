// Version resources of the simulated system, read from the files themselves: the
// RT_VERSION resource of a PE image, queried as Windows' version library does.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

class SimVersion : public IVersion {
 public:
  explicit SimVersion(SimContext &ctx) : ctx_(ctx) {}

  DWORD GetFileVersionInfoSizeW(LPCWSTR path, DWORD *handle) override {
    if (handle) {
      *handle = 0;
    }
    std::vector<BYTE> block;
    if (!Load(path, block)) {
      return 0;
    }
    return static_cast<DWORD>(block.size());
  }

  BOOL GetFileVersionInfoW(LPCWSTR path, DWORD, DWORD size, void *data) override {
    std::vector<BYTE> block;
    if (!data) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!Load(path, block)) {
      return FALSE;
    }
    std::memcpy(data, block.data(), std::min<std::size_t>(size, block.size()));
    return TRUE;
  }

  BOOL VerQueryValueW(const void *block, LPCWSTR subBlock, void **buffer, UINT *length) override {
    return QueryVersionValue(block, subBlock, buffer, length) ? TRUE : FALSE;
  }

 private:
  bool Load(LPCWSTR path, std::vector<BYTE> &block) {
    if (!path) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    WinPath parsed;
    DWORD error = 0;
    std::string host;
    bool exists = false, parentExists = false;
    if (!ctx_.Parse(path, parsed, error)) {
      return Fail(error);
    }
    if (!ctx_.Host(ctx_.Redirect(parsed), host, exists, parentExists) || !exists) {
      return Fail(parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    }
    // A folder opens as no file does on Windows: access denied (and a stream on it
    // throws at the first read).
    std::error_code folderError;
    if (std::filesystem::is_directory(host, folderError)) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    std::ifstream in(host, std::ios::binary);
    if (!in) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    std::vector<BYTE> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD result = ExtractVersionResource(image, block);
    if (result != ERROR_SUCCESS) {
      return Fail(result);
    }
    return true;
  }

  SimContext &ctx_;
};

}  // namespace

std::unique_ptr<IVersion> MakeVersion(SimContext &ctx) {
  return std::make_unique<SimVersion>(ctx);
}

}  // namespace win::sim
