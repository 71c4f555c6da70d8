#pragma once

#include <QString>

#include <functional>

// The program's own files that cannot be written in this run: the first setting that
// cannot be stored is said once in the window (the shell installs the handler), with
// the application log's own failure named in the same notice. The console keeps its
// line per failed entry; this only gathers what the window says.
namespace core {

struct StorageProblem {
  QString settingsFolder;  // where the setting could not be stored
  QString logFolder;       // where the application log could not be written; empty when it could
};

// Any thread. Only the first setting failure of a run reaches the handler.
void noteSettingNotStored(const QString &folder);
void noteLogNotWritten(const QString &folder);

// Called once per run, on the main thread, for the first setting that cannot be stored;
// a failure noted before the handler is installed reaches it when it is installed.
using StorageProblemHandler = std::function<void(const StorageProblem &)>;
void setStorageProblemHandler(StorageProblemHandler handler);

// Forgets what was noted and said, and the handler (tests).
void resetStorageProblems();

}  // namespace core
