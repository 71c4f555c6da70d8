#pragma once

// What every script-page test sets up and puts back: a working directory of its own
// (the page writes its pictures there), the main-menu record at the script page, and
// no script controller left from another test.

#include "command/cmd_scripts_console.h"
#include "core/service_locator.h"
#include "link/globals.h"

#include <QTemporaryDir>

namespace files_sim {

class ScriptPageGlobals {
 public:
  ScriptPageGlobals() : _savedWorkingDirectory(globals::workingDirectory) {
    globals::workingDirectory = work.path();
    globals::mainMenuIndex = 2;
    core::ServiceLocator::instance().remove<QvScriptController>({}, true);
  }
  ~ScriptPageGlobals() {
    core::ServiceLocator::instance().remove<QvScriptController>({}, true);
    globals::workingDirectory = _savedWorkingDirectory;
    globals::mainMenuIndex = 0;
  }
  ScriptPageGlobals(const ScriptPageGlobals &) = delete;
  ScriptPageGlobals &operator=(const ScriptPageGlobals &) = delete;

  QTemporaryDir work;

 private:
  QString _savedWorkingDirectory;
};

}  // namespace files_sim
