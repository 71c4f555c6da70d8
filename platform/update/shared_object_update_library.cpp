#include "platform/update/shared_object_update_library.h"

#include <QFile>

#include <dlfcn.h>
#include <unistd.h>

#include <cwchar>
#include <string>
#include <vector>

namespace platform::update {

namespace {

// The library's entry points take wide, NUL-terminated strings.
using SetAppDetailsFn = void (*)(const wchar_t *, const wchar_t *, const wchar_t *);
using SetAutomaticCheckFn = void (*)(int);
using SetCanShutdownFn = void (*)(CanShutdownCallback);

struct DlCloser {
  void operator()(void *handle) const {
    if (handle) {
      dlclose(handle);
    }
  }
};

class SharedObjectUpdateLibrary : public UpdateLibrary {
 public:
  explicit SharedObjectUpdateLibrary(std::unique_ptr<void, DlCloser> handle) : _handle(std::move(handle)) {}

  bool setAppDetails(const QString &company, const QString &appName, const QString &version) override {
    auto fn = reinterpret_cast<SetAppDetailsFn>(dlsym(_handle.get(), "win_sparkle_set_app_details"));
    if (!fn) {
      return false;
    }
    const std::wstring c = company.toStdWString();
    const std::wstring a = appName.toStdWString();
    const std::wstring v = version.toStdWString();
    fn(c.c_str(), a.c_str(), v.c_str());
    return true;
  }

  bool setAutomaticCheckForUpdates(int state) override {
    auto fn = reinterpret_cast<SetAutomaticCheckFn>(
        dlsym(_handle.get(), "win_sparkle_set_automatic_check_for_updates"));
    if (!fn) {
      return false;
    }
    fn(state);
    return true;
  }

  bool setCanShutdownCallback(CanShutdownCallback callback) override {
    auto fn =
        reinterpret_cast<SetCanShutdownFn>(dlsym(_handle.get(), "win_sparkle_set_can_shutdown_callback"));
    if (!fn) {
      return false;
    }
    fn(callback);
    return true;
  }

  bool checkUpdateWithUI() override {
    using CheckWithUiFn = void (*)();
    auto fn = reinterpret_cast<CheckWithUiFn>(dlsym(_handle.get(), "win_sparkle_check_update_with_ui"));
    if (!fn) {
      return false;
    }
    fn();
    return true;
  }

 private:
  std::unique_ptr<void, DlCloser> _handle;
};

}  // namespace

SharedObjectUpdateLibraryLoader::SharedObjectUpdateLibraryLoader(QString programPath)
    : _programPath(std::move(programPath)) {}

std::optional<QString> SharedObjectUpdateLibraryLoader::runningProgramPath() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // A result that fills the buffer may have been cut short.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) {
    return std::nullopt;
  }
  return QFile::decodeName(QByteArray(buffer.data(), static_cast<int>(n)));
}

std::optional<QString> SharedObjectUpdateLibraryLoader::folderOf(const QString &path) {
  const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  if (cut < 0) {
    return std::nullopt;
  }
  return path.left(cut + 1);
}

LoadResult SharedObjectUpdateLibraryLoader::load() {
  LoadResult result;
  std::optional<QString> program = _programPath.isEmpty() ? runningProgramPath() : _programPath;
  if (!program) {
    result.failure = LoadFailure::ProgramPathUnknown;
    return result;
  }
  const std::optional<QString> folder = folderOf(*program);
  if (!folder) {
    result.failure = LoadFailure::NoDirectory;
    return result;
  }
  const QByteArray libraryPath = QFile::encodeName(*folder + QLatin1String(kUpdateLibraryFileName));
  // A full path, so the system loader never searches elsewhere for it.
  std::unique_ptr<void, DlCloser> handle(dlopen(libraryPath.constData(), RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    result.failure = LoadFailure::NotLoadable;
    return result;
  }
  result.library = std::make_unique<SharedObjectUpdateLibrary>(std::move(handle));
  return result;
}

}  // namespace platform::update
