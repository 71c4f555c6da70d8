/*
 * Routes each open request to the callback last stored by the matching setter.
 */
#include "firmware/ui/firmware_page_windows.h"

#include "core/sdk_log.h"

namespace firmware_page_windows {

namespace {

// The function-local static is built on first use, so a setter finds it ready however early it
// runs. Until one is set, the function is empty.
std::function<void(const PathMenuRequest &)> &pathMenuOpener() {
  static std::function<void(const PathMenuRequest &)> opener;
  return opener;
}

std::function<void()> &releaseNotesOpener() {
  static std::function<void()> opener;
  return opener;
}

}  // namespace

// The last opener set wins; passing an empty one brings back the logged no-op.
void setPathMenuOpener(std::function<void(const PathMenuRequest &)> opener) {
  pathMenuOpener() = std::move(opener);
}

void setReleaseNotesOpener(std::function<void()> opener) {
  releaseNotesOpener() = std::move(opener);
}

void openPathMenu(const PathMenuRequest &request) {
  if (!pathMenuOpener()) {
    sdk_func::info(QStringLiteral("[firmware page] the folder menu is not in this build"));
    return;
  }
  pathMenuOpener()(request);
}

void openReleaseNotes() {
  if (!releaseNotesOpener()) {
    sdk_func::info(QStringLiteral("[firmware page] the release notes are not in this build"));
    return;
  }
  releaseNotesOpener()();
}

}  // namespace firmware_page_windows
