#pragma once

#include <QMainWindow>

#include <functional>

// The application's hold on its process: the main window, its close guard and the exit.
namespace app_process {

void setMainWindow(QMainWindow *window);
QMainWindow *mainWindow();

// Ends the process with a code (QCoreApplication::exit unless a hook is set).
void setExitHook(std::function<void(int)> hook);
void exitProcess(int code);

// While the guard is on, closing the window asks the home page first.
void setCloseGuard(bool on);
bool closeGuard();

// Turns the close guard off, hides the window (failures ignored) and ends with code.
void quitApplication(int code);

}  // namespace app_process
