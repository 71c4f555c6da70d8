#pragma once
// InstallUndo: what an install run added to the system, found by comparing it with what
// the system held before the run (printers, drivers of each environment, monitors,
// ports, the driver store's OEM INFs, the files of the spooler's driver folders and the
// firm's files in the system directory, the program's data folder), and taken back
// when a silent install fails. Only what the run added goes; nothing that was there.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;

// The program's data folders (below the common application data) a run made: listed at
// Capture, and those made since removed again (deepest first, only when empty).
class DataFoldersMade {
 public:
  void Capture();
  void RemoveMade() const;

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

 private:
  OStringArray printers_;
  OStringArray drivers_;  // "<environment>\n<name>"
  OStringArray monitors_;
  OStringArray ports_;
  OStringArray oemInfs_;
  OStringArray files_;
  DataFoldersMade folders_;
  OString defaultPrinter_;
  bool captured_ = false;
};
