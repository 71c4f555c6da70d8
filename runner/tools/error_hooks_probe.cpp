// A second program for the error-hook tests: the program's application object and the
// application's real start-up, then a widget whose first paint throws and a task nobody
// awaits that throws.
//   error_hooks_probe [--throwing-framework-hook] [--async-only]
// Before the start-up it installs an uncaught-error handler of its own (the handler in
// place before the application's), which prints "previous handler: <text>" and whether
// the log already held the entry ("written before: yes|no"); with
// --throwing-framework-hook also a framework error hook that throws. It prints
// "still running" and ends with 0 once both errors have been delivered.

#include "core/app_layout.h"
#include "core/sdk_log.h"
#include "link/uncaught_errors.h"
#include "printers/printer_page_hooks.h"
#include "runner/host_window.h"
#include "runner/zantor_application.h"
#include "shell/app_entry.h"
#include "shell/global_error_logging.h"

#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <stdexcept>

namespace {

class ThrowingWidget : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent *) override {
    if (painted)
      return;
    painted = true;
    throw std::runtime_error("paint failed on purpose");
  }
};

QCoro::Task<> throwingTask() {
  throw std::runtime_error("detached task failed on purpose");
  co_return;
}

void say(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  runner::ZantorApplication qtApp(argc, argv);
  qtApp.setEventErrorHandler(&app_entry::reportEventError);
  const QStringList args = QCoreApplication::arguments();
  const bool asyncOnly = args.contains(QStringLiteral("--async-only"));

  global_error_logging::setUncaughtErrorHandler([](const QString &text) {
    QFile log(sdk_func::getLogFile());
    const bool written = log.open(QIODevice::ReadOnly) && log.readAll().contains(text.toUtf8());
    say(QStringLiteral("previous handler: ") + text);
    say(QStringLiteral("written before: ") + (written ? QStringLiteral("yes") : QStringLiteral("no")));
  });
  if (args.contains(QStringLiteral("--throwing-framework-hook"))) {
    global_error_logging::setFrameworkErrorHook([](const global_error_logging::FrameworkErrorDetails &) {
      throw std::runtime_error("the earlier hook broke");
    });
  }

  runner::HostWindow window;
  if (!window.create(QStringLiteral("probe"), QPoint(0, 0), QSize(800, 600), core::AppLayout::desktop)) {
    std::fputs("the main window could not be created\n", stderr);
    return 3;
  }
  app_entry::AppStart start;
  start.mainWindow = &window;
  start.channel = window.channel();
  if (!app_entry::startApplication(std::move(start)))
    return 4;

  ThrowingWidget widget;
  QTimer poll;
  int rounds = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The start-up ends by installing the runner channel's handler.
    if (!window.channel()->hasAppHandler()) {
      if (++rounds > 3000)
        QCoreApplication::exit(5);
      return;
    }
    poll.stop();
    if (!asyncOnly) {
      widget.resize(100, 100);
      widget.show();
      widget.repaint();
    }
    printer_hooks::runDetached(throwingTask(), QStringLiteral("probe"));
    QTimer::singleShot(0, [] {
      say(QStringLiteral("still running"));
      QCoreApplication::exit(0);
    });
  });
  poll.start(10);
  return qtApp.exec();
}
