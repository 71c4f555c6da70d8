// Modules of the simulated system: PE files read for their resources (no code runs
// here, so every library is a resource library).
#include <filesystem>
#include <fstream>
#include <iterator>

#include <map>

#include "platform/linux/sim_internal.h"
#include "platform/linux/sim_version_resource.h"
#include "platform/win_strings.h"

namespace win {
// A resource found in a module; kept with the module so its data stays in place.
struct ResourceObject {
  std::vector<BYTE> data;
};
}  // namespace win

namespace win::sim {
namespace {

// The resources handed out, by the address of their data, so that a reader given only
// the address (a dialog template) knows where the data ends.
std::mutex resourceSizesMutex;
// Never destroyed: modules are freed by the system's own end, after statics are gone.
std::map<const void *, std::size_t> &ResourceSizes() {
  static auto *sizes = new std::map<const void *, std::size_t>;
  return *sizes;
}

class ModuleImage : public KernelObject {
 public:
  ~ModuleImage() override {
    std::lock_guard<std::mutex> lock(resourceSizesMutex);
    for (const auto &[key, resource] : found) {
      ResourceSizes().erase(resource->data.data());
    }
  }
  std::vector<BYTE> image;
  std::mutex mutex;  // guards found
  std::map<std::pair<std::u16string, std::u16string>, std::unique_ptr<ResourceObject>> found;
};

ResourceName ResourceNameOf(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    return ResourceName{static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(name)), {}};
  }
  // "#123" names a number.
  if (name[0] == u'#') {
    DWORD number = 0;
    for (LPCWSTR p = name + 1; *p >= u'0' && *p <= u'9'; ++p) {
      number = number * 10 + static_cast<DWORD>(*p - u'0');
    }
    return ResourceName{number, {}};
  }
  return ResourceName{0, std::u16string(name)};
}

std::u16string ResourceKeyOf(const ResourceName &name) {
  return name.text.empty() ? u"#" + W(std::to_string(name.number)) : name.text;
}

class SimModules : public IModules {
 public:
  explicit SimModules(SimContext &ctx) : ctx_(ctx) {}

  HMODULE LoadLibraryExW(LPCWSTR path, HANDLE, DWORD) override {
    auto module = std::make_shared<ModuleImage>();
    if (!Read(path, module->image)) {
      return nullptr;
    }
    return reinterpret_cast<HMODULE>(ctx_.handles.Add(module));
  }

  BOOL FreeLibrary(HMODULE module) override {
    if (!ctx_.handles.GetAs<ModuleImage>(reinterpret_cast<HANDLE>(module)) || module == program_) {
      return module == program_ && module ? TRUE : Fail(ERROR_INVALID_HANDLE);
    }
    ctx_.handles.Remove(reinterpret_cast<HANDLE>(module));
    return TRUE;
  }

  HMODULE GetModuleHandleW(LPCWSTR name) override {
    if (name) {
      Fail(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!program_) {
      // The program's own module; a program file that is no PE image has no resources.
      auto module = std::make_shared<ModuleImage>();
      std::u16string path;
      {
        std::lock_guard<std::mutex> state(ctx_.stateMutex);
        path = ctx_.programPath;
      }
      if (!Read(path.c_str(), module->image)) {
        // A program built for this system is no PE image: its resources are in a
        // resource library beside it, "<name>.rsrc.dll".
        std::size_t dot = path.find_last_of(u'.');
        std::size_t slash = path.find_last_of(u'\\');
        std::u16string stem = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)
                                  ? path.substr(0, dot)
                                  : path;
        Read((stem + u".rsrc.dll").c_str(), module->image);
      }
      program_ = reinterpret_cast<HMODULE>(ctx_.handles.Add(module));
    }
    return program_;
  }

  HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) override {
    auto image = ctx_.handles.GetAs<ModuleImage>(reinterpret_cast<HANDLE>(module));
    if (!image || !name || !type) {
      Fail(image ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
      return nullptr;
    }
    ResourceName typeName = ResourceNameOf(type), resourceName = ResourceNameOf(name);
    auto key = std::make_pair(ResourceKeyOf(typeName), ResourceKeyOf(resourceName));
    std::lock_guard<std::mutex> lock(image->mutex);
    auto at = image->found.find(key);
    if (at != image->found.end()) {
      return at->second.get();
    }
    auto resource = std::make_unique<ResourceObject>();
    DWORD error = ExtractResource(image->image, typeName, resourceName, resource->data);
    if (error != ERROR_SUCCESS) {
      // A module without any image (a program whose resource library is not beside it)
      // has no resource section; else the type or the name is missing.
      Fail(image->image.empty()                     ? ERROR_RESOURCE_DATA_NOT_FOUND
           : error == ERROR_RESOURCE_TYPE_NOT_FOUND ? ERROR_RESOURCE_TYPE_NOT_FOUND
                                                    : ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    {
      std::lock_guard<std::mutex> sizes(resourceSizesMutex);
      ResourceSizes()[resource->data.data()] = resource->data.size();
    }
    return image->found.emplace(key, std::move(resource)).first->second.get();
  }

  HGLOBAL LoadResource(HMODULE, HRSRC resource) override {
    if (!resource) {
      Fail(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    return resource->data.data();
  }

  void *LockResource(HGLOBAL data) override { return data; }

  DWORD SizeofResource(HMODULE, HRSRC resource) override {
    return resource ? static_cast<DWORD>(resource->data.size()) : 0;
  }

  int LoadStringW(HMODULE module, UINT id, LPWSTR buffer, int bufferChars) override {
    auto image = ctx_.handles.GetAs<ModuleImage>(reinterpret_cast<HANDLE>(module));
    if (!image || !buffer || bufferChars <= 0) {
      Fail(image ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
      return 0;
    }
    buffer[0] = 0;
    std::vector<BYTE> block;
    if (ExtractResource(image->image, 6, id / 16 + 1, block) != ERROR_SUCCESS) {
      Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
      return 0;
    }
    std::size_t at = 0;
    for (UINT entry = 0; entry < 16 && at + 2 <= block.size(); ++entry) {
      std::size_t length = block[at] | (block[at + 1] << 8);
      at += 2;
      if (entry == id % 16) {
        if (length == 0 || at + 2 * length > block.size()) {
          break;
        }
        std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(bufferChars) - 1);
        for (std::size_t i = 0; i < n; ++i) {
          buffer[i] = static_cast<char16_t>(block[at + 2 * i] | (block[at + 2 * i + 1] << 8));
        }
        buffer[n] = 0;
        return static_cast<int>(n);
      }
      at += 2 * length;
    }
    Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }

 private:
  bool Read(LPCWSTR path, std::vector<BYTE> &image) {
    WinPath parsed;
    DWORD error = 0;
    std::string host;
    bool exists = false, parentExists = false;
    if (!path || !ctx_.Parse(path, parsed, error) ||
        !ctx_.Host(ctx_.Redirect(parsed), host, exists, parentExists) || !exists) {
      return Fail(ERROR_MOD_NOT_FOUND);
    }
    std::error_code folderError;
    if (std::filesystem::is_directory(host, folderError)) {
      return Fail(ERROR_ACCESS_DENIED);  // a stream on a folder throws at the first read
    }
    std::ifstream in(host, std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (image.size() < 2 || image[0] != 'M' || image[1] != 'Z') {
      image.clear();
      return Fail(193);  // ERROR_BAD_EXE_FORMAT
    }
    return true;
  }

  SimContext &ctx_;
  std::mutex mutex_;
  HMODULE program_ = nullptr;
};

}  // namespace

std::size_t KnownResourceSize(const void *data) {
  std::lock_guard<std::mutex> lock(resourceSizesMutex);
  auto at = ResourceSizes().find(data);
  return at == ResourceSizes().end() ? 0 : at->second;
}

std::unique_ptr<IModules> MakeModules(SimContext &ctx) {
  return std::make_unique<SimModules>(ctx);
}

}  // namespace win::sim
