// Remove lines: each builds a fresh element of the named kind for the named item and
// asks it to remove itself; the switches are tried in their order and the first removal
// that succeeds ends the line.
#include <memory>

#include "analysis/directory_element.h"
#include "analysis/driver_element.h"
#include "analysis/file_element.h"
#include "analysis/file_element_inf.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "engine/windows_version_flags.h"

bool ScriptEngine::ProcessRemoveLine(const OString &line) {
  const OString driver = GetCommandLineSwitchValue(line, OString("/driver"));
  if (driver.GetLength() > 0 && DriverElement(driver, this).Remove()) {
    OString lower = driver;
    lower.MakeLower();
    removedDrivers_.Add(lower);
    return true;
  }
  if (RemoveFile(line)) {
    return true;
  }
  const OString directory = GetCommandLineSwitchValue(line, OString("/directory"));
  if (directory.GetLength() > 0) {
    return DirectoryElement(directory).Remove();
  }
  return false;
}

bool ScriptEngine::RemoveFile(const OString &line) {
  const OString file = GetCommandLineSwitchValue(line, OString("/file"));
  if (file.GetLength() == 0) {
    return false;
  }
  OString lower = file;
  lower.MakeLower();
  std::unique_ptr<FileElement> element;
  if (lower.Find(u".inf", 1) >= 0) {
    if (installer_) {
      if (IsVistaOrLater()) {
        installer_->StartSpooler();
      } else {
        installer_->StopSpooler();
      }
    }
    auto inf = std::make_unique<FileElementINF>(file);
    inf->SetRemovedDrivers(removedDrivers_);
    inf->SetRemovalMethod(IsVistaOrLater());
    element = std::move(inf);
  } else {
    if (installer_) {
      installer_->StopSpooler();
    }
    element = std::make_unique<FileElement>(file);
  }
  const bool removed = element->Remove();
  if (element->IsDelayMoved()) {
    engine_log::Write("ScriptEngine::RemoveFile",
                      "file element " + file + " is marked for delay move. Incrementing delayMovedFiles",
                      OEventLog::kDetailInfo);
    ++delayedFiles_;
  }
  return removed;
}
