#pragma once

#include <QString>

#include <memory>

namespace platform::update {

// The update library's can-shutdown callback, asked on one of the library's own
// threads before it closes the program to install an update: non-zero lets it.
using CanShutdownCallback = int (*)();

// One loaded desktop update library. Each entry point may be absent from the
// library: the call then does nothing and answers false. The library stays loaded
// for as long as this object lives.
class UpdateLibrary {
 public:
  virtual ~UpdateLibrary() = default;

  // Names the application for the library (company, application name, version).
  virtual bool setAppDetails(const QString &company, const QString &appName, const QString &version) = 0;
  // 1 turns the automatic update checks on.
  virtual bool setAutomaticCheckForUpdates(int state) = 0;
  virtual bool setCanShutdownCallback(CanShutdownCallback callback) = 0;
  // Checks for an update now, with the library's own dialogs.
  virtual bool checkUpdateWithUI() { return false; }
};

// Why the library beside the program could not be loaded.
enum class LoadFailure {
  ProgramPathUnknown,  // the program's own path could not be read
  NoDirectory,         // the program path has no folder part
  NotLoadable,         // no loadable library at <program folder>/WinSparkle.dll
};

struct LoadResult {
  std::unique_ptr<UpdateLibrary> library;  // null when loading failed
  LoadFailure failure = LoadFailure::NotLoadable;
};

// Locates and loads the update library in the program's own folder. Every call
// loads it afresh; dropping the result frees it again.
class UpdateLibraryLoader {
 public:
  virtual ~UpdateLibraryLoader() = default;
  virtual LoadResult load() = 0;
};

// The library's file name in the program folder.
inline constexpr const char *kUpdateLibraryFileName = "WinSparkle.dll";

}  // namespace platform::update
