#include "shell/app_main.h"

#include "cloud/zantor_http_client.h"
#include "core/app_folders.h"
#include "core/app_layout.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "label_editor/utils/id_editor.h"
#include "link/globals.h"
#include "link/globals_compat.h"
#include "link/globals_error_log.h"
#include "link/msg_isolate_worker.h"
#include "link/uncaught_errors.h"
#include "mobile_label_editor/setup/editor_unit.h"
#include "shell/app_lifecycle_source.h"
#include "shell/app_process.h"
#include "shell/cloud_account_startup.h"
#include "shell/cloud_base_address.h"
#include "shell/controller_registration.h"
#include "shell/desktop_runner_link.h"
#include "shell/global_error_logging.h"
#include "shell/label_editor_documents.h"
#include "shell/menu_page_controller.h"
#include "shell/min_window.h"
#include "shell/my_app.h"
#include "shell/overlay_controllers.h"
#include "shell/phone_close_guard.h"
#include "shell/phone_layout.h"
#include "shell/printer_services_startup.h"
#include "shell/storage_problem_notice.h"
#include "shell/video_debug.h"
#include "shell/widgets/ui_style.h"
#include "shell/worker_manager.h"
#include "transport/report_listener.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace app_main {

namespace {

std::function<void(const QString &)> g_observer;

void step(const QString &name) {
  if (g_observer)
    g_observer(name);
}

void applyTitleBar(app_entry::AppStart start, bool retry) {
  const QString error =
      start.applyTitleBarStyle ? start.applyTitleBarStyle() : QStringLiteral("title bar style not available");
  if (!retry) {
    if (error.isEmpty()) {
      sdk_func::printConsole(QStringLiteral("窗口边框和标题栏已强制设置"));
    } else {
      sdk_func::printConsole(QStringLiteral("设置窗口边框和标题栏失败: ") + error);
      core::clock().callAfter(200, start.mainWindow, [start] { applyTitleBar(start, true); });
    }
  } else {
    sdk_func::printConsole(error.isEmpty() ? QStringLiteral("窗口边框和标题栏重试设置成功")
                                           : QStringLiteral("窗口边框和标题栏重试设置失败: ") + error);
  }
}

void initializeVideo() {
  QLibrary mpv(QStringLiteral("mpv"), 2);
  if (mpv.load()) {
    video_debug::videoDebugLog(QStringLiteral("libmpv: ") + mpv.fileName());
  } else {
    const QString error = mpv.errorString();
    sdk_func::printConsole(QStringLiteral("video playback unavailable: ") + error);
    video_debug::videoDebugLog(QStringLiteral("libmpv: unavailable (") + error +
                               QStringLiteral(") <none, fell back to loader lookup>"));
  }
}

// The phone layout's lifecycle reaches the status listener (the desktop layout keeps
// its own: the runner's sleep and wake calls).
void followPhoneLifecycle(QMainWindow &window) {
  auto *source = new AppLifecycleSource(&window);
  if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    source->follow(*application, window);
  }
  QObject::connect(source, &AppLifecycleSource::lifecycleStateChanged, &window, &forwardPhoneLifecycleState);
  new PhoneCloseGuard(window, *source);
}

}  // namespace

void setStepObserver(std::function<void(const QString &)> observer) {
  g_observer = std::move(observer);
}

StartupZnteOpenGate &startupZnteOpenGate() {
  static StartupZnteOpenGate gate;
  return gate;
}

QString singleInstancePipeName() {
  // The same 32 characters in every run, so a second start finds the first.
  static const QString name = IDEditor::generateRandomString();
  return name;
}

QStringList argumentConsoleLines(const QStringList &arguments) {
  QStringList lines;
  for (const QString &argument : arguments) {
    const QString path = QString(argument).replace('\\', '/');
    const QString last = path.section('/', -1);
    if (last.contains(QLatin1String(".zntu")))
      lines << QStringLiteral("打印机配置文件：") + path;
    else if (last.contains(QLatin1String(".znte")))
      lines << QStringLiteral("标签模板文件：") + path;
    else if (last.contains(QLatin1String(".zntv")))
      lines << QStringLiteral("视觉校验文件：") + path;
  }
  return lines;
}

QCoro::Task<> onSecondWindow(QStringList arguments) {
  sdk_func::info(QStringLiteral("onSecondWindow: ") + arguments.join(QStringLiteral(", ")));
  if (arguments.isEmpty() || !arguments.first().toLower().endsWith(QLatin1String(".znte")))
    co_return;
  const QString path = arguments.first();
  QString failure;
  try {
    QCoro::Task<> opening = startupZnteOpenGate().runAfterReady<void>([path]() -> QCoro::Task<> {
      auto &menu = core::ServiceLocator::instance().find<MenuPageController>();
      auto &documents = core::ServiceLocator::instance().find<LabelEditorDocuments>();
      menu.update_mainMenuSelect(6);
      co_await core::clock().delay(50);
      QCoro::Task<> open = documents.openFileDirectly(path);
      co_await std::move(open);
    });
    co_await std::move(opening);
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isNull()) {
    sdk_func::error(QStringLiteral("onSecondWindow: external .znte open failed"), failure, QString());
  }
}

QCoro::Task<> main(app_entry::AppStart start) {
  QMainWindow *window = start.mainWindow;
  app_process::setMainWindow(window);
  QString layoutProblem;
  const core::AppLayout layout = core::appLayout(&layoutProblem);
  if (!layoutProblem.isEmpty()) {
    sdk_func::info(QStringLiteral("[ZANTOR] ") + layoutProblem);
  }
  bool phone = layout == core::AppLayout::phone;
  if (phone && !phone_layout::isProvided()) {
    sdk_func::info(QStringLiteral("[ZANTOR] no phone screens in this build: the desktop layout is used"));
    phone = false;
  }
  if (start.exitProcess)
    app_process::setExitHook(start.exitProcess);

  step(QStringLiteral("uiBindings"));
  step(QStringLiteral("installGlobalErrorLogging"));
  global_error_logging::installGlobalErrorLogging();
  step(QStringLiteral("localeData"));
  step(QStringLiteral("editorUnitPreference"));
  EditorUnitPreference::instance().load();  // every screen starts with the stored unit
  step(QStringLiteral("setMinWindow"));
  min_window::setMinWindow(*window, phone ? core::AppLayout::phone : core::AppLayout::desktop);
  step(QStringLiteral("initializeAllWorkers"));
  WorkerManager::setStart(QStringLiteral("MsgIsolateWorker.start"),
                          [] { return MsgIsolateWorker::instance().start(); });
  printer_services_startup::registerWorkerStarts();
  WorkerManager::initializeAllWorkers();  // not awaited
  step(QStringLiteral("workingDirectory"));
  // The user's state and cache folders: nothing lands in the folder the program was started from.
  globals::workingDirectory = core::appStateFolder();
  globals::cacheDirectory = core::appCacheFolder();

  step(QStringLiteral("cloudBaseCheck"));
  const QString cloudBase = cloud_base_address::configured();
  std::optional<QString> cloudBaseProblem = cloud_base_address::baseConfigurationError(cloudBase);
  if (cloudBaseProblem && ZantorHttpClient::baseIsLocal(cloudBase) &&
      cloud_base_address::localBaseAllowed()) {
    globals::errorLogs(
        QStringLiteral("[API_BASE] cloudAllowLocalBase is set: the cloud base on this machine (") +
        cloudBase + QStringLiteral(") is allowed for development"));
    cloudBaseProblem.reset();
  }
  if (const auto &reason = cloudBaseProblem) {
    std::fprintf(stderr, "%s\n", (QStringLiteral("[ZANTOR] ") + *reason).toUtf8().constData());
    std::fflush(stderr);
    globals::errorLogs(QStringLiteral("[API_BASE] ") + *reason);
    co_await core::clock().delay(300);
    app_process::exitProcess(78);
    co_return;
  }

  step(QStringLiteral("singleInstance"));
  if (start.singleInstance) {
    const bool first = start.singleInstance(start.arguments, singleInstancePipeName(),
                                            [](const QStringList &arguments) { onSecondWindow(arguments); });
    if (!first) {
      app_process::exitProcess(0);
      co_return;
    }
  }

  step(QStringLiteral("showWindow"));
  shell::overlay_host::setRoot(window);
  window->setWindowTitle(QStringLiteral("ZANTOR"));
  window->show();
  window->activateWindow();
  for (const QString &line : argumentConsoleLines(start.arguments))
    sdk_func::printConsole(line);
  if (!start.arguments.isEmpty()) {
    sdk_func::info(QStringLiteral("打开文件了"));
    globals::startupFilePath = start.arguments.first();
  }
  core::clock().callAfter(100, window, [start] { applyTitleBar(start, false); });

  step(QStringLiteral("initializeVideo"));
  initializeVideo();

  step(QStringLiteral("loadCompatibilityMode"));
  {
    QCoro::Task<> loading = globals::loadCompatibilityMode();
    co_await std::move(loading);
  }
  step(QStringLiteral("loadCompatPrinterSettings"));
  {
    QCoro::Task<> loading = globals::loadCompatPrinterSettings();
    co_await std::move(loading);
  }

  step(QStringLiteral("initializeControllers"));
  if (phone && phone_layout::start().registerServices) {
    phone_layout::start().registerServices();
  }
  if (phone) {
    phone_layout::registerAddedServices();
  }
  printer_services_startup::setPhoneLayout(phone);
  printer_services_startup::registerServices();
  printer_services_startup::provideControllers();
  cloud_account_startup::provideController();
  controller_registration::initializeControllers();
  if (phone && phone_layout::start().registerControllers) {
    phone_layout::start().registerControllers();
  }
  printer_services_startup::registerAfterControllers();
  cloud_account_startup::startAfterControllers();
  ui_widgets::setUiFontFamily(globals::fontFamily());
  ui_widgets::setNonChineseLanguage(globals::isNonChineseLanguage);

  step(QStringLiteral("runApp"));
  MyApp::applyDarkTheme();
  linux_font_theme::withLinuxFontFallback();
  if (phone) {
    window->setCentralWidget(phone_layout::start().makeRoot());
    followPhoneLifecycle(*window);
  } else if (auto *menu = core::ServiceLocator::instance().tryFind<MenuPageController>()) {
    window->setCentralWidget(new MyApp(*menu));
  }

  // From here the window can say that a setting cannot be kept (one noted earlier in
  // the start-up is said now).
  storage_problem_notice::install();

  step(QStringLiteral("startUnsavedDocumentsBridge"));
  desktop_runner_link::startUnsavedDocumentsBridge(start.channel);

  step(QStringLiteral("registerDesktopUpdater"));
  app_entry::DesktopUpdater *updater = start.updater;
  core::clock().callAfter(0, window, [updater] { desktop_runner_link::initializeDesktopUpdater(updater); });

  step(QStringLiteral("installChannelHandler"));
  desktop_runner_link::installChannelHandler(*start.channel);
}

}  // namespace app_main
