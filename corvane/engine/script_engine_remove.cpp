// Remove lines: each builds a fresh element of the named kind for the named item and
// asks it to remove itself; the switches are tried in their order and the first removal
// that succeeds ends the line.
//
// /file and /directory values are taken only inside the folders of the firm's drivers
// and packages: a ticket or a command line can name any path.
//
// A printer line for a printer that is not there succeeds: the printer element counts a
// printer the spooler does not know as removed, so a second run of a ticket whose
// printer went in the first one does not end in a failure.
#include <memory>

#include "analysis/component_element.h"
#include "analysis/directory_element.h"
#include "analysis/driver_element.h"
#include "analysis/file_element.h"
#include "analysis/file_element_inf.h"
#include "analysis/monitor_element.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "analysis/removal_paths.h"
#include "analysis/settings_element.h"
#include "engine/engine_log.h"
#include "engine/engine_strings.h"
#include "engine/installer.h"
#include "engine/script_engine.h"
#include "engine/ticket_line.h"
#include "engine/windows_version_flags.h"
#include "foundation/system_utils.h"

bool ScriptEngine::ProcessRemoveLine(const OString &line) {
  if (installer_ && InstallsLater()) {
    // On the way to an install: one change with it, taken back as a whole when it fails.
    installer_->BeginChange();
    if (KeepForUndo(line) == RemovalUndo::kWaits) {
      engine_log::Write("ScriptEngine::ProcessRemoveLine", "Waiting for the install to succeed: " + line,
                        OEventLog::kDetailInfo);
      waitingRemovals_.Add(line);
      return true;
    }
  }
  return RemoveElement(line);
}

bool ScriptEngine::InstallsLater() const {
  for (int i = 0; i < GetCount(); ++i) {
    const OString &line = (*this)[i];
    if (line.GetLength() > 0 && line.GetWide()[0] != u';' &&
        GetCommandCode(line.GetWide()[0] == u'!' ? line.Mid(1) : line) == ticket_line::kInstall) {
      return true;
    }
  }
  return false;
}

ScriptEngine::RemovalUndo ScriptEngine::KeepForUndo(const OString &line) {
  InstallUndo &undo = installer_->GetUndo();
  const OString printer = GetCommandLineSwitchValue(line, OString("/printer"));
  if (printer.GetLength() > 0) {
    undo.KeepPrinter(printer);
    return RemovalUndo::kKept;
  }
  const OString driver = GetCommandLineSwitchValue(line, OString("/driver"));
  if (driver.GetLength() > 0) {
    undo.KeepDriver(driver);
    return RemovalUndo::kKept;
  }
  const OString named = GetCommandLineSwitchValue(line, OString("/file"));
  if (named.GetLength() > 0) {
    OString file;
    if (!NormaliseRemovalPath(named, file) || !IsRemovableFile(file)) {
      return RemovalUndo::kAsTicketSays;  // refused by the removal itself: nothing goes
    }
    OString lower = file;
    lower.MakeLower();
    // A driver package leaves the driver store for good; so may a file that cannot be read.
    return lower.Find(u".inf", 1) < 0 && undo.KeepFile(file) ? RemovalUndo::kKept : RemovalUndo::kWaits;
  }
  const OString component = GetCommandLineSwitchValue(line, OString("/component"));
  if (component.GetLength() > 0) {
    if (line.Find(u"Devmode: ") < 0 || line.Find(u"Tavrine Driver Settings") >= 0) {
      return RemovalUndo::kWaits;  // an automation program unregistered, settings of every printer
    }
    OStringArray keys;
    SettingsElement::GetUserDevmodeKeys(keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
      undo.KeepRegistryTree(keys[i]);
    }
    return RemovalUndo::kKept;
  }
  // Ports, monitors, status monitors and folders: a ticket for an install holds none of
  // its own; one that names them gets them removed at once, as every ticket does.
  return RemovalUndo::kAsTicketSays;
}

void ScriptEngine::RunWaitingRemovals() {
  for (int i = 0; i < waitingRemovals_.GetSize(); ++i) {
    const OString &ticketLine = waitingRemovals_[i];
    const char16_t mark = ticketLine.GetWide()[0];
    const OString line = mark == u'!' || mark == u';' ? ticketLine.Mid(1) : ticketLine;
    if (!RemoveElement(line)) {
      engine_log::WriteAlways("ScriptEngine::Install", "Removal failed after the install: " + line,
                              OEventLog::kError);
      MarkLine(ticketLine, true);
    }
  }
  waitingRemovals_.RemoveAll();
}

bool ScriptEngine::RemoveElement(const OString &line) {
  const OString printer = GetCommandLineSwitchValue(line, OString("/printer"));
  if (printer.GetLength() > 0) {
    PrinterElement element(printer);
    if (element.Remove()) {
      if (element.WasAbsent()) {
        absentPrinters_.Add(printer);
      }
      return true;
    }
  }
  const OString driver = GetCommandLineSwitchValue(line, OString("/driver"));
  if (driver.GetLength() > 0 && DriverElement(driver, this).Remove()) {
    OString lower = driver;
    lower.MakeLower();
    removedDrivers_.Add(lower);
    return true;
  }
  const OString statusMonitor = GetCommandLineSwitchValue(line, OString("/statusmonitor"));
  if (statusMonitor.GetLength() > 0 && StatusMonitorElement(statusMonitor).Remove()) {
    return true;
  }
  const OString monitor = GetCommandLineSwitchValue(line, OString("/monitor"));
  if (monitor.GetLength() > 0 && MonitorElement(monitor).Remove()) {
    return true;
  }
  if (RemovePort(line) || RemoveFile(line) || RemoveComponent(line)) {
    return true;
  }
  const OString directory = GetCommandLineSwitchValue(line, OString("/directory"));
  if (directory.GetLength() > 0) {
    OString folder;
    return AllowRemoval(directory, true, folder) && DirectoryElement(folder).Remove();
  }
  return false;
}

bool ScriptEngine::AllowRemoval(const OString &path, bool folder, OString &normalised) {
  if (NormaliseRemovalPath(path, normalised) &&
      (folder ? IsRemovableFolder(normalised) : IsRemovableFile(normalised))) {
    return true;
  }
  removalRefused_ = true;
  engine_log::WriteAlways("ScriptEngine::ProcessRemoveLine",
                          LoadResString(engine_strings::kErrorOccurred) + " " + (folder ? "folder" : "file") +
                              " \"" + path + "\" is not one of the driver's and is not removed.",
                          OEventLog::kError);
  return false;
}

bool ScriptEngine::RemoveFile(const OString &line) {
  const OString named = GetCommandLineSwitchValue(line, OString("/file"));
  OString file;
  if (named.GetLength() == 0 || !AllowRemoval(named, false, file)) {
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

bool ScriptEngine::RemovePort(const OString &line) {
  const OString port = GetCommandLineSwitchValue(line, OString("/port"));
  if (port.GetLength() == 0) {
    return false;
  }
  PortElement element(port);
  element.SetMonitorName(GetCommandLineSwitchValue(line, OString("/mname")));
  return element.Remove();
}

bool ScriptEngine::RemoveComponent(const OString &line) {
  const OString component = GetCommandLineSwitchValue(line, OString("/component"));
  if (component.GetLength() == 0) {
    return false;
  }
  if (line.Find(u"Tavrine Driver Settings") >= 0) {
    SettingsElement element(SettingsElement::kSettings66, OString(""));
    element.SetName(component);
    return element.Remove();
  }
  if (line.Find(u"Devmode: ") >= 0) {
    return SettingsElement(SettingsElement::kDevmodes, component).Remove();
  }
  return AutomationElement(component).Remove();
}
