#pragma once
// InstallUndo: what an install run changed, taken back when the install fails. What it
// added is found by comparing the system with what it held at Capture (printers,
// drivers of each environment, monitors, ports, the driver store's OEM INFs, the files
// of the spooler's driver folders and the firm's files in the system directory, the
// program's data folders); only what the run added goes, nothing that was there. What
// the ticket removed or overwrote for the install since Capture (printers with their
// share and settings, drivers, files, per-user devmodes) was kept and is put back, and
// so is the default printer.
// Everything it holds is written to the rollback record (rollback_record.h) before the
// change it covers, so that the next run finishes the undo of a run that was ended.

#include <vector>

#include "engine/removed_items.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

class Installer;
class RecordReader;
class RecordWriter;

// The program's data folders (below the common application data) a run made: listed at
// Capture, and those made since removed again (deepest first, only when empty).
class DataFoldersMade {
 public:
  void Capture();
  void RemoveMade() const;
  bool IsCaptured() const { return captured_; }
  void Assign(const DataFoldersMade &other);
  void Write(RecordWriter &out) const;
  bool Read(RecordReader &in);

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
  // Forgets the capture and everything kept, and removes the rollback record (the
  // change is over).
  void Release();
  // The names the install will add: what is new since Capture goes only under these
  // names (and those of kept printers and drivers), never what another program added
  // meanwhile. Drivers and monitors by name, ports by port name.
  void WillAdd(const OStringArray &printers, const OStringArray &drivers, const OStringArray &ports,
               const OStringArray &monitors);
  // The run is about to trust the package's publisher certificate (its serial): a run
  // that finishes this one's undo takes it out of the trusted publishers again.
  void WillTrustPublisher(const OString &serial);
  // The whole registration of each driver of these names that is there now, to be
  // written over by the install: its keys in every environment and version with every
  // value, and the files of the driver-store folder its INF path names.
  void KeepRegistrations(const OStringArray &driverNames);
  // The program's data folders there when the run began (the record keeps them): the
  // run that finishes this one's undo removes those it made, when empty.
  void SetRunStartFolders(const DataFoldersMade &startFolders);
  // False once the rollback record could not be written: what was kept since is known
  // to this run only, and a change it covers must not go ahead.
  bool IsRecorded() const { return recorded_; }

  // Before the ticket removes it for the install: kept to be put back. A kept printer
  // or driver no longer counts as there at Capture, so that one of its name that the
  // install made is taken away before the kept one returns.
  void KeepPrinter(const OString &name);
  // The bytes of every file of the driver folders and the system directory (as listed at
  // Capture) with one of the names: an install that writes over them gets them back.
  void KeepFilesNamed(const OStringArray &names);
  void KeepDriver(const OString &name);
  bool KeepFile(const OString &path);
  void KeepRegistryTree(const OString &aliasPath);
  // The printers and drivers the last Undo put back.
  const OStringArray &GetPutBackPrinters() const { return putBackPrinters_; }
  const OStringArray &GetPutBackDrivers() const { return putBackDrivers_; }
  // What the last Undo could not put back (files, registry keys): the run is not whole.
  const RemovedItems::Failures &GetNotPutBack() const { return notPutBack_; }

  // What the start of a run did with a rollback record it found (the lock held, so no
  // live run owns it): none there; the undo of the run that wrote it finished, with what
  // it put back and what it could not; or the record refused, with the reason (nothing of
  // it applied, the file set aside).
  struct LeftRun {
    enum Outcome { kNone, kFinished, kRefused } outcome = kNone;
    OStringArray printers, drivers;
    RemovedItems::Failures notPutBack;
    OString reason;
  };
  static void FinishLeftRun(Installer &installer, LeftRun &left);

 private:
  void Save();
  void Write(RecordWriter &out) const;
  bool Read(RecordReader &in);
  // Whether every kept file lies in the system's own folders and every kept key tree is
  // one an install keeps (a record is outside input).
  bool KeepsOnlyWhatARunKeeps(OString &reason) const;

  OStringArray printers_;
  OStringArray drivers_;  // "<environment>\n<name>"
  OStringArray monitors_;
  OStringArray ports_;
  OStringArray oemInfs_;
  OStringArray files_;
  OStringArray oldFolders_;
  std::vector<OString> driverFolders_;  // as at Capture
  DataFoldersMade folders_;
  DataFoldersMade startFolders_;
  RemovedItems kept_;
  OStringArray keptPrinters_;
  OStringArray keptDrivers_;
  OStringArray putBackPrinters_;
  OStringArray putBackDrivers_;
  RemovedItems::Failures notPutBack_;
  OStringArray addPrinters_, addDrivers_, addPorts_, addMonitors_;
  OString defaultPrinter_;
  OString trustedSerial_;
  bool captured_ = false;
  bool recorded_ = true;
  bool wroteRecord_ = false;
};
