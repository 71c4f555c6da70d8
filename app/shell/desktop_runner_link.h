#pragma once

#include "shell/app_entry.h"
#include "shell/unsaved_documents_bridge.h"

#include <qcoro/qcorotask.h>

#include <memory>

// The application's side of the link with the desktop runner: the unsaved-documents
// bridge, the update check's set-up and listener, and the handler of the runner's calls
// on "ZANTOR/Utility".
namespace desktop_runner_link {

struct State {
  std::unique_ptr<UnsavedDocumentsBridge> unsavedDocumentsBridge;
  bool desktopUpdaterInitializing = false;
  bool desktopUpdaterInitialized = false;
  bool unsavedUpdateNoticeShown = false;
  // The plug-in the start-up handed over (null: none).
  app_entry::DesktopUpdater *updater = nullptr;
};
State &state();
// Tests start each case afresh.
void resetState();

// Makes the one bridge (push over channel), syncs it on editor changes and every 2 s,
// and starts it. Without a registered LabelEditorDocuments: one error-log line.
void startUnsavedDocumentsBridge(app_entry::UtilityChannel *channel);

// Sets up the update check once: listener, 3600 s interval, feed address, a background
// check 2 s later. A failure goes to the error log and leaves it uninitialised.
QCoro::Task<> initializeDesktopUpdater(app_entry::DesktopUpdater *updater);
// A check for updates that the user asked for, on the plug-in the start-up handed over.
// Throws std::runtime_error when there is none or it cannot check.
void checkForUpdatesNow();
// Why this build has no update check (the Linux build), or none.
std::optional<QString> updateCheckNotInThisBuild();
// The production appcast address (setting "updateFeedUrl").
QString resolveUpdateFeedURL();

bool hasUnsavedLabelTabs();

// The update listener: the unsaved-documents notice and the quit before an update.
class DesktopUpdaterListener final : public app_entry::UpdaterListener {
 public:
  void onUpdaterUpdateAvailable() override;
  void onUpdaterBeforeQuitForUpdate() override;
  static void quitForUpdate();
};
DesktopUpdaterListener &desktopUpdaterListener();

// The runner's calls: openFile, onSystemWake, onSystemWillSleep,
// onUpdateBlockedByUnsavedDocuments; other names are ignored. Answers success.
app_entry::MethodResult handleChannelCall(const QString &method, const QVariant &argument);
void installChannelHandler(app_entry::UtilityChannel &channel);

// What the wake methods reach (the registered ReportListener's supervisor); unset: only
// the log line is written.
struct WakeHooks {
  std::function<void(const QString &source)> onSystemWake;
  std::function<void()> noteSystemWillSleep;
};
void setWakeHooks(WakeHooks hooks);

}  // namespace desktop_runner_link
