#pragma once

#include "shell/app_entry.h"
#include "shell/startup_znte_open_gate.h"

#include <qcoro/qcorotask.h>
#include <QStringList>

#include <functional>

class MenuPageController;

// The application's start-up: the steps in their order, from the UI bindings to the
// runner channel's handler. Ends the process with 78 when the cloud base address is
// unusable and with 0 when another instance runs.
namespace app_main {

// Receives the name of each step as it runs (tests record the sequence).
void setStepObserver(std::function<void(const QString &step)> observer);

// The gate for label documents from outside (start arguments, second starts).
StartupZnteOpenGate &startupZnteOpenGate();

// The 32-character pipe name of the single-instance check: the same in every run.
QString singleInstancePipeName();

// The handler of a second start: opens its first argument in the label editor when it
// names a ".znte" document, once the start-up bootstrap has ended.
QCoro::Task<> onSecondWindow(QStringList arguments);

// Debug-console lines for the kinds of documents in the arguments.
QStringList argumentConsoleLines(const QStringList &arguments);

// The whole start-up (awaitable for tests).
QCoro::Task<> main(app_entry::AppStart start);

}  // namespace app_main
