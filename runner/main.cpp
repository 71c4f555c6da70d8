// The desktop runner: prepares the update library, opens the main window with the
// utility channel and starts the application in it.

#include "core/app_layout.h"
#include "platform/update/shared_object_update_library.h"
#include "platform/update/update_settings.h"
#include "runner/build_info.h"
#include "runner/command_line.h"
#include "runner/command_line_usage.h"
#include "runner/dark_title_bar.h"
#include "runner/host_window.h"
#include "runner/single_instance.h"
#include "runner/unavailable_desktop_updater.h"
#include "runner/unsaved_documents_guard.h"
#include "runner/update_preparation.h"
#include "runner/zantor_application.h"

#if defined(ZANTOR_HAVE_APP)
#include "shell/app_entry.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();

  // Answered before any window system is needed, so it works without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", runner::kApplicationName, runner::kBuildVersion);
      return runner::kExitOk;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(runner::commandLineUsage(), stdout);
      return runner::kExitOk;
    }
  }

  runner::ZantorApplication qtApp(argc, argv);
#if defined(ZANTOR_HAVE_APP)
  qtApp.setEventErrorHandler(&app_entry::reportEventError);
#endif
  // Qt has taken its own options out; the program path is never among these. Each file
  // is named against this start's folder before it is opened or handed to the running
  // program, whose folder may be another.
  const runner::CommandLine commandLine =
      runner::parseCommandLine(QCoreApplication::arguments().mid(1), runner::startFolder());
  if (!commandLine.unknownOption.isEmpty()) {
    std::fputs(runner::unknownOptionMessage(commandLine.unknownOption).constData(), stderr);
    return runner::kExitUsage;
  }
  const QStringList &arguments = commandLine.files;
  QCoreApplication::setOrganizationName(QString::fromUtf8(runner::kCompanyName));
  QCoreApplication::setApplicationName(QString::fromUtf8(runner::kApplicationName));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(runner::kBuildVersion));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zantor/zantor.svg")));

  QString layoutProblem;
  const core::AppLayout layout = core::appLayout(&layoutProblem);
  if (!layoutProblem.isEmpty()) {
    std::fprintf(stderr, "[ZANTOR] %s\n", layoutProblem.toUtf8().constData());
  }
  const QSize windowSize = layout == core::AppLayout::phone ? runner::kPhoneWindowSize : runner::kWindowSize;

  platform::update::SharedObjectUpdateLibraryLoader updateLoader;
  platform::update::QSettingsUpdateSettings updateSettings;
  runner::UpdatePreparation updates(updateLoader, updateSettings);
  updates.setUpdaterAppDetails(QString::fromUtf8(runner::kBuildVersion));
  updates.enableAutomaticUpdateCheckOnFirstRun();
  updates.installUnsavedDocumentGuard(&runner::canShutdownForUpdate);
  updates.logSkippedSteps();

  runner::HostWindow window;
  if (!window.create(QString::fromUtf8(runner::kWindowTitle), runner::kWindowOrigin, windowSize, layout)) {
    std::fputs("[ZANTOR] the main window could not be created\n", stderr);
    return runner::kExitWindowFailed;
  }

  // A measuring aid: ZANTOR_FIRST_FRAME_EXIT=1 prints the time to the first frame and ends.
  const bool exitAfterFirstFrame = qEnvironmentVariableIntValue("ZANTOR_FIRST_FRAME_EXIT") == 1;
  QObject::connect(&window, &runner::HostWindow::firstFrame, &qtApp, [&] {
    if (exitAfterFirstFrame) {
      std::fprintf(stderr, "[ZANTOR] first frame after %lld ms\n",
                   static_cast<long long>(sinceStart.elapsed()));
      std::fprintf(stderr, "[ZANTOR] window %d x %d\n", window.width(), window.height());
      QCoreApplication::exit(runner::kExitOk);
    }
  });

  runner::SingleInstance singleInstance;
  runner::UnavailableDesktopUpdater updater(
      QStringLiteral("the Linux build is updated by installing a newer package"));

#if defined(ZANTOR_HAVE_APP)
  app_entry::AppStart start;
  start.arguments = arguments;
  start.mainWindow = &window;
  start.channel = window.channel();
  start.updater = &updater;
  start.singleInstance = [&singleInstance](const QStringList &args, const QString &pipeName,
                                           app_entry::SecondStartHandler onSecondStart) {
    return singleInstance.check(args, pipeName, std::move(onSecondStart));
  };
  start.applyTitleBarStyle = [&window] { return runner::applyDarkTitleBar(window); };
  if (!app_entry::startApplication(std::move(start))) {
    std::fputs("[ZANTOR] the application could not be started\n", stderr);
    return runner::kExitWindowFailed;
  }
#else
  // Built without the application library: the empty window alone.
  (void)arguments;
  window.show();
#endif

  // Closing the main window (the last one) ends the loop with 0.
  return qtApp.exec();
}
