#include "shell/app_process.h"

#include <QCoreApplication>
#include <QPointer>

namespace app_process {

namespace {
QPointer<QMainWindow> g_window;
std::function<void(int)> g_exit;
bool g_closeGuard = false;
}  // namespace

void setMainWindow(QMainWindow *window) {
  g_window = window;
}
QMainWindow *mainWindow() {
  return g_window;
}

void setExitHook(std::function<void(int)> hook) {
  g_exit = std::move(hook);
}

void exitProcess(int code) {
  if (g_exit) {
    g_exit(code);
  } else {
    QCoreApplication::exit(code);
  }
}

void setCloseGuard(bool on) {
  g_closeGuard = on;
}
bool closeGuard() {
  return g_closeGuard;
}

void quitApplication(int code) {
  setCloseGuard(false);
  try {
    if (g_window)
      g_window->hide();
  } catch (...) {
  }
  exitProcess(code);
}

}  // namespace app_process
