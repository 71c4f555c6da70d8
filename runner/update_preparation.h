#pragma once

#include "platform/update/update_library.h"
#include "platform/update/update_settings.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace runner {

// The runner's three preparations of the desktop update library before the window
// opens: application details, the first-run default for automatic checks, and the
// unsaved-documents guard. Each failure is logged and skipped; the program starts in
// any case. Every line goes to the debug output (not to a file) and begins
// "[WinSparkle] ". A library whose call succeeded stays loaded for the life of this
// object (the process).
class UpdatePreparation {
 public:
  // debugOut receives each log line without its line feed.
  using DebugOut = std::function<void(const QString &line)>;

  UpdatePreparation(platform::update::UpdateLibraryLoader &loader,
                    const platform::update::UpdateSettings &settings, DebugOut debugOut = standardDebugOut());

  // buildVersion: the compiled-in version ("2.4.5+2.4.5"); the library gets the part
  // before the first '+'.
  void setUpdaterAppDetails(const QString &buildVersion);
  void enableAutomaticUpdateCheckOnFirstRun();
  void installUnsavedDocumentGuard(platform::update::CanShutdownCallback callback);

  // Writes each line and a line feed to standard error.
  static DebugOut standardDebugOut();

 private:
  // Loads the library, or logs the failure as "[WinSparkle] <reason>; <consequence>"
  // and answers null.
  std::unique_ptr<platform::update::UpdateLibrary> load(const QString &consequence);
  void log(const QString &line) const;

  platform::update::UpdateLibraryLoader &_loader;
  const platform::update::UpdateSettings &_settings;
  DebugOut _debugOut;
  std::vector<std::unique_ptr<platform::update::UpdateLibrary>> _kept;
};

}  // namespace runner
