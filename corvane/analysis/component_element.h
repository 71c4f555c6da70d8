#pragma once
// The firm's software around its drivers: a component as a whole (removed through its
// related elements, so its own removal does nothing), the driver automation library
// (unregistered with regsvr32) and the status monitor of one printer that starts with
// Windows from a Run, RunOnce or RunOnceEx key.

#include "analysis/installation_element.h"
#include "foundation/ostring_array.h"
#include "platform/win_types.h"

class ComponentElement : public InstallationElement {
 public:
  ComponentElement();
};

class AutomationElement : public ComponentElement {
 public:
  explicit AutomationElement(const OString &name);

  const OString &GetLibraryPath() const { return libraryPath_; }
  void SetLibraryPath(const OString &path) { libraryPath_ = path; }

  // Starts regsvr32 to unregister the library silently and gives it a second; true when
  // it started. Without a library path the automation library is looked for where the
  // firm installs it; when there is none, nothing is started and the removal is done.
  bool Remove() override;

 private:
  OString libraryPath_;
};

// Where the firm installs the automation library, in the order looked at:
// System32\tvdal.dll, Windows\tvdal.exe, Windows\tvdal_nc.exe.
void GetAutomationLibraryCandidates(OStringArray &candidates);
// The automation library as the firm installs it (System32\tvdal.dll, Windows\tvdal.exe,
// Windows\tvdal_nc.exe: the last one that exists); "" when there is none.
OString FindAutomationLibrary();

// The Run keys status monitors start from, in the order they are looked at.
struct RunKeyPath {
  win::HKEY root;
  const char *path;
};
extern const RunKeyPath kStatusMonitorRunKeys[4];
// Whether a Run value's text starts a status monitor: "RUNDLL32" in any case and
// ",StatusMonitor " exactly.
bool IsStatusMonitorEntry(const OString &text);

class StatusMonitorElement : public InstallationElement {
 public:
  explicit StatusMonitorElement(const OString &printerName);

  // Closes the printer's running monitors and removes their autostart values; true.
  bool Remove() override;
  void RemoveRunEntries(win::HKEY root, const OString &keyPath, int view);
};
