#pragma once

#include "platform/update/update_library.h"
#include "platform/update/update_settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace runner {

// The runner's three preparations of the desktop update library before the window
// opens: application details, the first-run default for automatic checks, and the
// unsaved-documents guard. Each failure is skipped and logged (a library that cannot
// be loaded once, for all steps); the program starts in
// any case. Every line begins "[WinSparkle] " and goes to the debug output (not to a
// file), but one: a build without the library at all (the Linux build) is not a fault,
// and its line goes to the application log only (the application's own
// "[autoUpdater] no update check in this build" line says it there too). A library whose call succeeded stays
// loaded for the life of this object (the process).
class UpdatePreparation {
 public:
  // debugOut receives each log line without its line feed.
  using DebugOut = std::function<void(const QString &line)>;

  UpdatePreparation(platform::update::UpdateLibraryLoader &loader,
                    const platform::update::UpdateSettings &settings, DebugOut debugOut = standardDebugOut(),
                    DebugOut logOnly = applicationLogOut());

  // buildVersion: the compiled-in version ("2.4.5+2.4.5"); the library gets the part
  // before the first '+'.
  void setUpdaterAppDetails(const QString &buildVersion);
  void enableAutomaticUpdateCheckOnFirstRun();
  void installUnsavedDocumentGuard(platform::update::CanShutdownCallback callback);
  // After the steps: one line for every step skipped because the library could not be
  // loaded, "[WinSparkle] <reason>: this build has no update check; <consequences>.".
  void logSkippedSteps();

  // Writes each line and a line feed to standard error.
  static DebugOut standardDebugOut();
  // Writes each line to the application log, without the console.
  static DebugOut applicationLogOut();

 private:
  // Loads the library, or answers null and keeps the reason and the step's consequence
  // for logSkippedSteps.
  std::unique_ptr<platform::update::UpdateLibrary> load(const QString &consequence);
  void log(const QString &line) const;

  platform::update::UpdateLibraryLoader &_loader;
  const platform::update::UpdateSettings &_settings;
  DebugOut _debugOut;
  DebugOut _logOnly;
  bool _noLibrary = false;  // the library is not there at all, as in the Linux build
  std::vector<std::unique_ptr<platform::update::UpdateLibrary>> _kept;
  QString _loadFailure;
  QStringList _skipped;
};

}  // namespace runner
