/*
 * Prepares the update library in three steps: setting the app version, turning on the automatic
 * check when no choice is stored, and installing the unsaved-document callback. Each step loads
 * the library for itself, and a failed load is only noted. logSkippedSteps writes those notes as
 * one line, so it has to be called after the steps.
 */
#include "runner/update_preparation.h"

#include "core/sdk_log.h"
#include "runner/build_info.h"

#include <cstdio>

namespace runner {

using platform::update::LoadFailure;
using platform::update::UpdateLibrary;
using platform::update::UpdateSettings;

UpdatePreparation::UpdatePreparation(platform::update::UpdateLibraryLoader &loader,
                                     const platform::update::UpdateSettings &settings, DebugOut debugOut,
                                     DebugOut logOnly)
    : _loader(loader), _settings(settings), _debugOut(std::move(debugOut)), _logOnly(std::move(logOnly)) {}

UpdatePreparation::DebugOut UpdatePreparation::standardDebugOut() {
  return [](const QString &line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
  };
}

UpdatePreparation::DebugOut UpdatePreparation::applicationLogOut() {
  return [](const QString &line) {
    sdk_func::_log(sdk_func::LogLevel::Info, line, std::nullopt, std::nullopt, true);
  };
}

void UpdatePreparation::log(const QString &line) const {
  // Without an output the line is dropped.
  if (_debugOut) {
    _debugOut(line);
  }
}

// Returns null on failure and leaves two notes for logSkippedSteps: the cause, where a later
// failure replaces an earlier one, and the step's consequence, which is added to a list in call
// order.
std::unique_ptr<UpdateLibrary> UpdatePreparation::load(const QString &consequence) {
  auto result = _loader.load();
  if (result.library) {
    return std::move(result.library);
  }
  // Said once, by logSkippedSteps, in this system's terms: every step meets the same
  // missing library.
  switch (result.failure) {
    case LoadFailure::ProgramPathUnknown:
      _loadFailure = QStringLiteral("the program's own path cannot be read from /proc/self/exe");
      break;
    case LoadFailure::NoDirectory:
      _loadFailure = QStringLiteral("the program's path has no folder");
      break;
    case LoadFailure::NotLoadable:
      // Makes logSkippedSteps write to the log-only output instead of the debug output.
      _noLibrary = true;
      _loadFailure = QStringLiteral("no loadable update library (") +
                     QLatin1String(platform::update::kUpdateLibraryFileName) +
                     QStringLiteral(") in the program's folder");
      break;
  }
  _skipped.append(consequence);
  return nullptr;
}

void UpdatePreparation::logSkippedSteps() {
  if (_skipped.isEmpty()) {
    return;
  }
  // With two steps skipped, the line ends in "app version left as is, unsaved-document guard not
  // installed."
  const QString line = QStringLiteral("[WinSparkle] ") + _loadFailure +
                       QStringLiteral(": this build has no update check; ") +
                       _skipped.join(QStringLiteral(", ")) + QStringLiteral(".");
  if (_noLibrary) {
    if (_logOnly) {
      _logOnly(line);
    }
  } else {
    log(line);
  }
  // Emptied so that another call writes nothing until a further step is skipped.
  _skipped.clear();
}

void UpdatePreparation::setUpdaterAppDetails(const QString &buildVersion) {
  // Keeps the text before the first plus sign: "1.4.2+87" becomes "1.4.2", while "+87" becomes
  // empty and ends the step before the library is loaded.
  const QString version = buildVersion.section(u'+', 0, 0);
  if (version.isEmpty()) {
    log(QStringLiteral("[WinSparkle] build version is empty; app version left as is."));
    return;
  }
  auto library = load(QStringLiteral("app version left as is"));
  if (!library) {
    return;
  }
  if (!library->setAppDetails(QString::fromUtf8(kCompanyName), QString::fromUtf8(kApplicationName),
                              version)) {
    log(QStringLiteral("[WinSparkle] win_sparkle_set_app_details missing; app version left as is."));
    return;  // the library is freed with `library`
  }
  log(QStringLiteral("[WinSparkle] app version set to ") + version +
      QStringLiteral(" (build suffix stripped)."));
  // Moved out of the local variable, which would otherwise free the library on return.
  _kept.push_back(std::move(library));
}

void UpdatePreparation::enableAutomaticUpdateCheckOnFirstRun() {
  // Any stored value is the user's choice and stays; so does one that cannot be read.
  if (_settings.readCheckForUpdates() != UpdateSettings::Read::NotFound) {
    return;
  }
  auto library = load(QStringLiteral("skip default enable"));
  if (!library) {
    return;
  }
  if (library->setAutomaticCheckForUpdates(1)) {
    log(QStringLiteral("[WinSparkle] automatic update check defaulted to ON (first run)."));
  } else {
    log(QStringLiteral(
        "[WinSparkle] win_sparkle_set_automatic_check_for_updates missing; skip default enable."));
  }
  // The first-run step frees the library again in both cases.
}

void UpdatePreparation::installUnsavedDocumentGuard(platform::update::CanShutdownCallback callback) {
  auto library = load(QStringLiteral("unsaved-document guard not installed"));
  if (!library) {
    return;
  }
  if (!library->setCanShutdownCallback(callback)) {
    log(QStringLiteral(
        "[WinSparkle] win_sparkle_set_can_shutdown_callback missing; unsaved-document guard not installed."));
    return;
  }
  log(QStringLiteral("[WinSparkle] unsaved-document guard installed."));
  // The library holds the callback and has to stay loaded to call it, so it is kept beyond this
  // step.
  _kept.push_back(std::move(library));
}

}  // namespace runner
