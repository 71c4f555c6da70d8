/*
 * Links the application with the desktop runner in both directions: it tells the runner whether
 * documents are unsaved, and it answers the runner's calls. It also carries the update check from
 * its set-up, through the notice that an update was found, to the quit that precedes an install.
 * One shared State keeps the bridge, the updater and the flags that stop work from being done
 * twice, with the sync timer and the wake hooks beside it. The unsaved state comes from the
 * LabelEditorDocuments in the service locator, which must be registered before the bridge is
 * started.
 */
#include "shell/desktop_runner_link.h"

#include "core/app_config.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "core/timer.h"
#include "i18n/app_localization.h"
#include "link/globals_error_log.h"
#include "shell/app_process.h"
#include "shell/dialog_tips.h"
#include "shell/label_editor_documents.h"
#include "shell/show_dialog_tips.h"
#include "shell/tips.h"

#include <QCoreApplication>

namespace desktop_runner_link {

namespace {

WakeHooks g_wake;
std::unique_ptr<core::Timer> g_syncTimer;

QString what(const std::exception &e) {
  return QString::fromUtf8(e.what());
}

void showTip(const QString &key) {
  shell::ShowDialogTips(shell::Tips::customTips(QStringLiteral("0x000"), true, i18n::tr(key)),
                        QStringLiteral("tips"))
      .show();
}

// Turns the runner's two failure answers into exceptions. As this is a coroutine, they do not
// leave the call itself but stay in the returned task until it is awaited.
QCoro::Task<> push(app_entry::UtilityChannel *channel, bool value) {
  const app_entry::MethodResult result =
      channel->invokeOnRunner(QStringLiteral("setHasUnsavedDocuments"), value);
  if (result.kind == app_entry::MethodResult::Kind::NotImplemented) {
    throw MissingPluginError(
        "No implementation found for method setHasUnsavedDocuments on channel ZANTOR/Utility");
  }
  if (result.kind == app_entry::MethodResult::Kind::Error) {
    throw std::runtime_error((result.errorCode + QStringLiteral(": ") + result.errorMessage).toStdString());
  }
  co_return;
}

// Quits only when the save reports true; a save that returns false or throws leaves the program
// running with its documents open. The exception is caught here because the button callback drops
// the task, so nobody else would see it.
QCoro::Task<> saveThenQuit(LabelEditorDocuments *documents) {
  try {
    QCoro::Task<bool> saving = documents->saveAllUnsavedFileTabs();
    const bool saved = co_await std::move(saving);
    if (saved)
      DesktopUpdaterListener::quitForUpdate();
  } catch (const std::exception &e) {
    globals::errorLogs(QStringLiteral("[autoUpdater] save-before-update failed: ") + what(e) + "\r\n");
  }
}

}  // namespace

State &state() {
  static State s;
  return s;
}

void resetState() {
  // The bridge goes with the old state and the timer right after it, before the event loop could
  // run the timer's slot on a bridge that no longer exists.
  state() = State{};
  g_syncTimer.reset();
  g_wake = {};
}

void setWakeHooks(WakeHooks hooks) {
  g_wake = std::move(hooks);
}

void startUnsavedDocumentsBridge(app_entry::UtilityChannel *channel) {
  State &s = state();
  // A repeated call keeps the first bridge and the channel it was given.
  if (s.unsavedDocumentsBridge)
    return;
  auto *documents = core::ServiceLocator::instance().tryFind<LabelEditorDocuments>();
  if (!documents) {
    globals::errorLogs(
        QStringLiteral("[unsavedDocumentsBridge] controller missing: no LabelEditorDocuments registered"));
    return;
  }
  // The QPointer becomes null when the documents object is destroyed, so the probe throws an error
  // instead of reading freed memory.
  QPointer<LabelEditorDocuments> source(documents);
  s.unsavedDocumentsBridge = std::make_unique<UnsavedDocumentsBridge>(
      UnsavedDocumentsBridge::Callbacks{.probe =
                                            [source] {
                                              if (!source)
                                                throw std::runtime_error("the label editor is gone");
                                              return source->hasAnyUnsavedChanges();
                                            },
                                        .push = [channel](bool value) { return push(channel, value); },
                                        .log = [](const QString &line) { globals::errorLogs(line); }});
  UnsavedDocumentsBridge *bridge = s.unsavedDocumentsBridge.get();
  QObject::connect(documents, &LabelEditorDocuments::changed, documents, [bridge] { bridge->sync(); });
  g_syncTimer = std::make_unique<core::Timer>();
  g_syncTimer->setInterval(2000);
  QObject::connect(g_syncTimer.get(), &core::Timer::timeout, [bridge] { bridge->sync(); });
  g_syncTimer->start();
  bridge->start();
}

QString resolveUpdateFeedURL() {
  return core::AppConfig::current()->value(QStringLiteral("updateFeedUrl")).value_or(QString());
}

QCoro::Task<> initializeDesktopUpdater(app_entry::DesktopUpdater *updater) {
  State &s = state();
  // The first flag covers the two-second wait below, during which a second call could arrive; the
  // second makes a finished set-up final. A failure clears the first and leaves the second unset,
  // so a later call tries again.
  if (s.desktopUpdaterInitializing || s.desktopUpdaterInitialized)
    co_return;
  // Stored before anything can fail, so checkForUpdatesNow() and updateCheckNotInThisBuild() reach
  // the updater even when this set-up does not complete.
  s.updater = updater;
  if (const std::optional<QString> reason = updater ? updater->notInThisBuild() : std::nullopt) {
    sdk_func::info(QStringLiteral("[autoUpdater] no update check in this build: ") + *reason);
    s.desktopUpdaterInitialized = true;  // nothing to set up, and nothing to say again
    co_return;
  }
  s.desktopUpdaterInitializing = true;
  // Stays null on success, which is what the test after the catch looks for.
  QString failure;
  try {
    if (!updater)
      throw std::runtime_error("the update library is not available");
    // The listener is attached before the check is started, so it is in place for the events the
    // check raises.
    updater->addListener(&desktopUpdaterListener());
    updater->setScheduledCheckInterval(3600);
    const QString feed = resolveUpdateFeedURL();
    sdk_func::printConsole(QStringLiteral("[autoUpdater] ZANTOR_BUILD_CHANNEL=prod feedURL=") + feed);
    if (feed.isEmpty())
      throw std::runtime_error("no update feed address is configured (updateFeedUrl)");
    updater->setFeedURL(feed);
    co_await core::clock().delay(2000);
    updater->checkForUpdatesInBackground();
    // Marks that the check was asked for, not that it has finished.
    state().desktopUpdaterInitialized = true;
  } catch (const std::exception &e) {
    failure = what(e);
  }
  if (!failure.isNull()) {
    globals::errorLogs(QStringLiteral("[autoUpdater init] ") + failure + QStringLiteral("\r\n"));
  }
  state().desktopUpdaterInitializing = false;
}

void checkForUpdatesNow() {
  app_entry::DesktopUpdater *updater = state().updater;
  if (!updater) {
    throw std::runtime_error("the update library is not available");
  }
  updater->checkForUpdates();
}

std::optional<QString> updateCheckNotInThisBuild() {
  const app_entry::DesktopUpdater *updater = state().updater;
  // None is also the answer when no updater was handed over, so it does not prove that a check is
  // possible; checkForUpdatesNow() throws in that case.
  return updater ? updater->notInThisBuild() : std::nullopt;
}

// A probe that fails counts as nothing unsaved and is only logged. The cost is a missing notice,
// as the quit path makes its own check.
bool hasUnsavedLabelTabs() {
  try {
    auto *documents = core::ServiceLocator::instance().tryFind<LabelEditorDocuments>();
    if (!documents)
      throw std::runtime_error("no LabelEditorDocuments registered");
    return documents->hasAnyUnsavedChanges();
  } catch (const std::exception &e) {
    globals::errorLogs(QStringLiteral("[autoUpdater] unsaved-probe failed: ") + what(e));
    return false;
  }
}

DesktopUpdaterListener &desktopUpdaterListener() {
  static DesktopUpdaterListener listener;
  return listener;
}

void DesktopUpdaterListener::onUpdaterUpdateAvailable() {
  State &s = state();
  // The flag is set only when a tip is really shown, so an update found while all is saved does
  // not use it up. The runner's blocked-install call shares it, and the user sees at most one of
  // the two tips until the state is reset.
  if (s.unsavedUpdateNoticeShown || !hasUnsavedLabelTabs())
    return;
  s.unsavedUpdateNoticeShown = true;
  showTip(QStringLiteral("updateFoundSaveBeforeInstall"));
}

// Quits at once when nothing is unsaved, and also when the check itself fails, so a broken probe
// cannot hold up the update. Otherwise it returns with the prompt open, and the quit depends on
// the button chosen.
void DesktopUpdaterListener::onUpdaterBeforeQuitForUpdate() {
  LabelEditorDocuments *documents = nullptr;
  bool unsaved = false;
  try {
    documents = core::ServiceLocator::instance().tryFind<LabelEditorDocuments>();
    if (!documents)
      throw std::runtime_error("no LabelEditorDocuments registered");
    unsaved = documents->hasAnyUnsavedChanges();
  } catch (const std::exception &e) {
    globals::errorLogs(QStringLiteral("[autoUpdater] unsaved-check failed: ") + what(e) + "\r\n");
    quitForUpdate();
    return;
  }
  if (!unsaved) {
    quitForUpdate();
    return;
  }
  QPointer<LabelEditorDocuments> source(documents);
  shell::ShowDialogTips prompt(
      shell::Tips::customTips(QStringLiteral("0x000"), true, i18n::tr(QStringLiteral("updateUnsavedOnQuit"))),
      QStringLiteral("cancel"), [source] {
        // The documents may be gone by the time the user answers; then neither a save nor a quit
        // follows.
        if (source)
          saveThenQuit(source);
      });
  // The third button quits without saving. It can be added only to the dialog with a cancel
  // button, and the cast also yields null when no dialog came back.
  if (auto *dialog = qobject_cast<shell::DialogTipsWithCancel *>(prompt.showDialog())) {
    dialog->addThirdButton(i18n::tr(QStringLiteral("noButton")), [] { quitForUpdate(); });
  }
}

void DesktopUpdaterListener::quitForUpdate() {
  // quitApplication() turns the close guard off first, so the home page does not ask again on the
  // way out.
  app_process::quitApplication(0);
}

app_entry::MethodResult handleChannelCall(const QString &method, const QVariant &argument) {
  State &s = state();
  if (method == QLatin1String("openFile")) {
    sdk_func::printConsole(QStringLiteral("Received file path: ") + argument.toString());
  } else if (method == QLatin1String("onSystemWake")) {
    // A call without an argument is logged and passed on as "native".
    const QString source =
        argument.isValid() && !argument.isNull() ? argument.toString() : QStringLiteral("native");
    globals::errorLogs(QStringLiteral("[Desktop.wake] 收到系统唤醒通知 source=") + source);
    // The hook is optional, and calling an empty std::function would throw.
    if (g_wake.onSystemWake)
      g_wake.onSystemWake(source);
  } else if (method == QLatin1String("onSystemWillSleep")) {
    globals::errorLogs(QStringLiteral("[Desktop.wake] 收到系统即将休眠通知"));
    if (g_wake.noteSystemWillSleep)
      g_wake.noteSystemWillSleep();
  } else if (method == QLatin1String("onUpdateBlockedByUnsavedDocuments")) {
    if (s.unsavedUpdateNoticeShown) {
      globals::errorLogs(
          QStringLiteral("[autoUpdater] install blocked by unsaved tabs (notice already shown)"));
    } else {
      s.unsavedUpdateNoticeShown = true;
      showTip(QStringLiteral("updateBlockedByUnsavedTabs"));
    }
  }
  return app_entry::MethodResult::success();
}

void installChannelHandler(app_entry::UtilityChannel &channel) {
  channel.setAppHandler(handleChannelCall);
}

}  // namespace desktop_runner_link
