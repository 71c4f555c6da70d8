#pragma once
// Installer: the engine object that knows the driver package and installs from it; it
// also controls the spooler, runs command-line programs and caches the spooler's
// driver folder. The program has one, used by one thread at a time.

#include <cstdint>
#include <string>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_kernel.h"

class Installer {
 public:
  Installer() = default;
  virtual ~Installer() = default;
  Installer(const Installer &) = delete;
  Installer &operator=(const Installer &) = delete;

  // Empties the scheduled work, the handled files and the known names.
  void Clear();
  // Empties the driver-folder cache, the spooler state, the delayed files, the pipes,
  // the handled files and the known names; keeps the scheduled work, the catalogue and
  // the spooler time-out flag.
  void Reset();

  // The folder whose INF files make the catalogue (always true).
  bool LoadInfDirectory(const OString &folder);
  const OString &GetInfDirectory() const { return infFolder_; }

  // Spooler control: see the source for the rounds and the time-out flag.
  bool StartSpooler();
  bool StopSpooler();
  OString GetSpoolerStateName() const;
  static OString SpoolerStateName(int state);
  int GetSpoolerState() const { return spoolerState_; }
  bool SpoolerTimedOut() const { return spoolerTimedOut_; }

  // Runs a program with its standard output and errors captured, and waits for it;
  // false when it cannot be started. Both pipes are drained while the child runs.
  bool RunCommandLine(const OString &program, const OString &arguments, std::uint16_t show,
                      std::uint32_t *exitCode);
  bool CreateChildProcess(win::PROCESS_INFORMATION &info, const OString &program, const OString &arguments,
                          std::uint16_t show);
  void ReadChildOutput();
  const std::string &GetCapturedOutput() const { return capturedOutput_; }
  const std::string &GetCapturedErrors() const { return capturedErrors_; }

  // Printer-queue helpers.
  bool FindPrinterOnPort(const OString &port, OString &driverName, OString &printerName) const;
  void ResetPrinterProperties(win::HANDLE printer, const OString &newName, const OString &shareName,
                              std::uint32_t attributes);
  OString GetPrinterDriverDirectory();

  // Bookkeeping of the install steps.
  void AddKnownPrinter(const OString &name) { knownPrinters_.Add(name); }
  void AddKnownDriver(const OString &name) { knownDrivers_.Add(name); }
  void AddKnownMonitor(const OString &name) { knownMonitors_.Add(name); }
  void AddHandledFile(const OString &name) { handledFiles_.Add(name); }
  bool IsHandledFile(const OString &name) const;
  int GetDelayedFiles() const { return delayedFiles_; }
  void AddDelayedFile() { ++delayedFiles_; }

 private:
  win::HANDLE outputWrite_ = nullptr, outputRead_ = nullptr;
  win::HANDLE errorWrite_ = nullptr, errorRead_ = nullptr;
  std::string capturedOutput_, capturedErrors_;
  // What the drain threads of the running child collected.
  std::string drainedOutput_, drainedErrors_;
  OStringArray knownPrinters_, knownDrivers_, knownMonitors_;
  OStringArray handledFiles_;
  OString infFolder_;
  OString driverDirectory_;
  int spoolerState_ = 0;
  int delayedFiles_ = 0;
  bool spoolerTimedOut_ = false;
};
