#pragma once

#include "platform/update/update_library.h"

#include <optional>

namespace platform::update {

// Loads the update library from the program's folder with the system loader
// (dlopen) and resolves its three C entry points by name. A Linux desktop ships no
// such library, so on a normal install this reports NotLoadable and the program
// runs on without automatic updates.
class SharedObjectUpdateLibraryLoader : public UpdateLibraryLoader {
 public:
  // programPath: the path to locate the library beside; empty means the running
  // program (/proc/self/exe).
  explicit SharedObjectUpdateLibraryLoader(QString programPath = {});

  LoadResult load() override;

  // The running program's absolute path, or nothing when it cannot be read.
  static std::optional<QString> runningProgramPath();
  // The folder part of a path, up to and including its last '/' or '\'; nothing
  // when the path has neither.
  static std::optional<QString> folderOf(const QString &path);

 private:
  QString _programPath;
};

}  // namespace platform::update
