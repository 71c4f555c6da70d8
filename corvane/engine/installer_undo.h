#pragma once
// InstallUndo: what an install run changed, taken back when the install fails. What it
// added is found by comparing the system with what it held at Capture (printers,
// drivers of each environment, monitors, ports, the driver store's OEM INFs, the files
// of the spooler's driver folders and the firm's files in the system directory, the
// program's data folders); only what the run added goes, nothing that was there. What
// the ticket removed or overwrote for the install since Capture (printers with their
// share and settings, drivers, files, per-user devmodes) was kept and is put back, and
// so is the default printer.

#include <vector>

#include "engine/removed_items.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;

// The program's data folders (below the common application data) a run made: listed at
// Capture, and those made since removed again (deepest first, only when empty).
class DataFoldersMade {
 public:
  void Capture();
  void RemoveMade() const;
  bool IsCaptured() const { return captured_; }

 private:
  OStringArray existing_;
  bool captured_ = false;
};

class InstallUndo {
 public:
  // Lists what the system holds now.
  void Capture();
  // Removes what is there now and was not at Capture, last made first; logs each step.
  // The spooler is stopped while the files go (it holds the monitors it loaded).
  void Undo(Installer &installer);
  bool IsCaptured() const { return captured_; }
  // Forgets the capture and everything kept (the change is over).
  void Release();

  // Before the ticket removes it for the install: kept to be put back. A kept printer
  // or driver no longer counts as there at Capture, so that one of its name that the
  // install made is taken away before the kept one returns.
  void KeepPrinter(const OString &name);
  // The bytes of every file of the driver folders and the system directory (as listed at
  // Capture) with one of the names: an install that writes over them gets them back.
  void KeepFilesNamed(const OStringArray &names);
  void KeepDriver(const OString &name);
  bool KeepFile(const OString &path) { return kept_.KeepFile(path); }
  void KeepRegistryTree(const OString &aliasPath) { kept_.KeepRegistryTree(aliasPath); }
  // The printers and drivers the last Undo put back.
  const OStringArray &GetPutBackPrinters() const { return putBackPrinters_; }
  const OStringArray &GetPutBackDrivers() const { return putBackDrivers_; }
  // What the last Undo could not put back (files, registry keys): the run is not whole.
  const RemovedItems::Failures &GetNotPutBack() const { return notPutBack_; }

 private:
  OStringArray printers_;
  OStringArray drivers_;  // "<environment>\n<name>"
  OStringArray monitors_;
  OStringArray ports_;
  OStringArray oemInfs_;
  OStringArray files_;
  OStringArray oldFolders_;
  std::vector<OString> driverFolders_;  // as at Capture
  DataFoldersMade folders_;
  RemovedItems kept_;
  OStringArray keptPrinters_;
  OStringArray keptDrivers_;
  OStringArray putBackPrinters_;
  OStringArray putBackDrivers_;
  RemovedItems::Failures notPutBack_;
  OString defaultPrinter_;
  bool captured_ = false;
};
