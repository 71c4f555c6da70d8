// Named shared memory of the simulated system: a file objects/mapping-<name> mapped by
// every process that opens the name. Each handle holds a shared lock on the file, so
// whoever closes the last one (no other lock left) removes it, and a file left behind
// by a process that died is found unlocked and started afresh.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/sim_internal.h"
#include "platform/win_strings.h"

namespace win::sim {
namespace {

class MappingObject : public KernelObject {
 public:
  ~MappingObject() override {
    if (fd < 0) {
      return;
    }
    // The last holder removes the memory.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  int fd = -1;
  std::string path;
  std::size_t size = 0;
};

struct MappedView {
  std::shared_ptr<MappingObject> mapping;  // a view keeps the memory alive
  std::size_t size = 0;
};

std::mutex mappingViewsMutex;
std::map<const void *, MappedView> &MappingViews() {
  static std::map<const void *, MappedView> views;
  return views;
}

// The object's file; names are kept as typed except for the characters a file name
// cannot hold.
bool MappingPath(SimContext &ctx, LPCWSTR name, std::string &path) {
  std::u16string key = name ? name : u"";
  if (key.rfind(u"Local\\", 0) == 0) {
    key.erase(0, 6);
  } else if (key.rfind(u"Global\\", 0) == 0) {
    key.erase(0, 7);
  }
  if (key.empty() || key.size() > 200 || key.find(u'\\') != std::u16string::npos) {
    return false;
  }
  std::string file;
  for (char c : Utf16ToUtf8(key)) {
    file += (c == '/' || c == '\0') ? '_' : c;
  }
  path = ctx.ObjectsDir() + "/mapping-" + file;
  return true;
}

std::shared_ptr<MappingObject> OpenMapping(const std::string &path, bool create, std::size_t size,
                                           bool &existed) {
  MakeDirs(path.substr(0, path.find_last_of('/')));
  auto mapping = std::make_shared<MappingObject>();
  mapping->path = path;
  mapping->fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (mapping->fd < 0) {
    return nullptr;
  }
  // Nobody else holds it: a new object (a file left behind is stale).
  bool alone = ::flock(mapping->fd, LOCK_EX | LOCK_NB) == 0;
  struct stat st {};
  ::fstat(mapping->fd, &st);
  existed = !alone && st.st_size > 0;
  if (!existed) {
    if (!create || ::ftruncate(mapping->fd, 0) != 0 ||
        ::ftruncate(mapping->fd, static_cast<off_t>(size)) != 0) {
      ::close(mapping->fd);
      mapping->fd = -1;
      if (create) {
        ::unlink(path.c_str());
      }
      return nullptr;
    }
  }
  ::flock(mapping->fd, LOCK_SH);
  ::fstat(mapping->fd, &st);
  mapping->size = static_cast<std::size_t>(st.st_size);
  return mapping;
}

}  // namespace

HANDLE SimCreateFileMapping(SimContext &ctx, HANDLE file, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                            LPCWSTR name) {
  std::string path;
  if (file != INVALID_HANDLE_VALUE || protect != PAGE_READWRITE || sizeHigh != 0 || sizeLow == 0 ||
      !MappingPath(ctx, name, path)) {
    Fail(ERROR_INVALID_PARAMETER);  // only the named memory the programs here use
    return nullptr;
  }
  bool existed = false;
  auto mapping = OpenMapping(path, true, sizeLow, existed);
  if (!mapping) {
    Fail(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE handle = ctx.handles.Add(mapping);
  LastError() = existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  return handle;
}

HANDLE SimOpenFileMapping(SimContext &ctx, LPCWSTR name) {
  std::string path;
  if (!MappingPath(ctx, name, path)) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  auto mapping = ::access(path.c_str(), F_OK) == 0 ? OpenMapping(path, false, 0, existed) : nullptr;
  if (!mapping || !existed) {
    Fail(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return ctx.handles.Add(mapping);
}

void *SimMapViewOfFile(SimContext &ctx, HANDLE handle, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) {
  auto mapping = ctx.handles.GetAs<MappingObject>(handle);
  if (!mapping) {
    Fail(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (offsetHigh || offsetLow || bytes > mapping->size) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::size_t size = bytes ? bytes : mapping->size;
  void *view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, mapping->fd, 0);
  if (view == MAP_FAILED) {
    Fail(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(mappingViewsMutex);
  MappingViews()[view] = MappedView{mapping, size};
  return view;
}

BOOL SimUnmapViewOfFile(const void *view) {
  MappedView found;
  {
    std::lock_guard<std::mutex> lock(mappingViewsMutex);
    auto at = MappingViews().find(view);
    if (at == MappingViews().end()) {
      return Fail(ERROR_INVALID_ADDRESS);
    }
    found = std::move(at->second);
    MappingViews().erase(at);
  }
  ::munmap(const_cast<void *>(view), found.size);
  return TRUE;
}

}  // namespace win::sim
