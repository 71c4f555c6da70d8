#pragma once
// Installer: the engine object that knows the driver package and installs from it; it
// also controls the spooler, runs command-line programs and caches the spooler's
// driver folder. The program has one, used by one thread at a time.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/installer_catalogue.h"
#include "engine/installer_monitor.h"
#include "engine/installer_undo.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_kernel.h"
#include "platform/win_registry.h"

class Installer {
 public:
  Installer() = default;
  virtual ~Installer();
  Installer(const Installer &) = delete;
  Installer &operator=(const Installer &) = delete;

  // Empties the scheduled work, the handled files and the known names.
  void Clear();
  // Empties the driver-folder cache, the spooler state, the delayed files, the pipes,
  // the handled files and the known names; keeps the scheduled work, the catalogue and
  // the spooler time-out flag.
  void Reset();

  // Loads the catalogue of the folder's INF files (always true); the folder already
  // loaded, with manufacturers, is not read again.
  bool LoadInfDirectory(const OString &folder);
  const OString &GetInfDirectory() const { return infFolder_; }
  // Adds the manufacturers of one INF; false when it is not a printer INF.
  bool LoadInfFile(const OString &path);

  // The catalogue model of that name, else of its equivalent name.
  Installer_Model *FindModel(const OString &modelName);
  // The same within the manufacturer whose line contains the text.
  Installer_Model *FindModel(const OString &manufacturer, const OString &modelName);
  Installer_Model *FindModelByHardwareId(const OString &hardwareId) const;
  int GetModelsForHardwareId(const OString &hardwareId, std::vector<Installer_Model *> &models) const;
  // By name only, no equivalents.
  bool HasModel(const OString &modelName) const;
  // The first equivalent of the name (keys compare exactly); "" when none.
  OString GetEquivalentModelName(const OString &modelName);
  // The text before / after the first "="; "" for an empty line or one without "=".
  static OString GetLineKey(const OString &line);
  static OString GetLineValue(const OString &line);

  // The work to install. flags: 1 make default, 2 print directly to the port, 4
  // bidirectional support off. A model the catalogue lacks is ignored.
  void AddPrinterToInstall(const OString &modelName, const OString &printerName, const OString &port,
                           const OString &shareName, std::uint32_t flags, bool pnp, bool ppd);
  Installer_Model *AddDriverToInstall(const OString &modelName);
  void AddMonitorToInstall(const OString &monitorName);

  Installer_ManufacturerList &GetManufacturers() { return manufacturers_; }
  Installer_MonitorList &GetCatalogueMonitors() { return catalogueMonitors_; }
  Installer_ModelList &GetPrintersToInstall() { return printersToInstall_; }
  Installer_ModelList &GetDriversToInstall() { return driversToInstall_; }
  Installer_MonitorList &GetMonitorsToInstall() { return monitorsToInstall_; }
  const OStringArray &GetModelEquivalents() const { return modelEquivalents_; }

  // Carries out the scheduled monitors, drivers and printers by the path of the running
  // Windows; negative on failure, E_FAIL when fewer printers were made than asked for.
  // A failure takes back what the call added, from the command line and in the wizard.
  win::HRESULT Install(bool fromCommandLine);
  // The install roads of the running Windows, in their order; adds to count.
  win::HRESULT InstallByWindowsVersion(int &count);
  // Takes back what the last Install added (and the publisher trust it gave), when a
  // printer it reported made cannot be opened; with a change begun, also puts back what
  // the ticket removed for the install.
  void UndoInstall();
  // A ticket that removes on its way to an install is one change: what the system holds
  // now is captured before the first removal (Install captures no more), and what each
  // removal takes is kept in the undo, so that a failed install puts all of it back.
  // Clear ends the change.
  void BeginChange();
  bool IsChangeBegun() const { return changeBegun_; }
  // The printer whose step failed in the last Install; "" when the failure was not one
  // printer's (a monitor, a driver alone) or there was none.
  const OString &GetFailedPrinter() const { return failedPrinter_; }
  InstallUndo &GetUndo() { return undo_; }
  // Why the last Install or upgrade refused the driver package before changing anything
  // (a file name of its INF that is no plain name, ...); "" when none was refused.
  const OString &GetRefusal() const { return refusal_; }
  // True when the model's driver is refused for its INF (read now when needed); the
  // first refusal of a run is kept for GetRefusal and logged.
  bool RefuseDriverOf(Installer_Model &model);
  // The classic steps: monitors, drivers (refused by Windows and driver version, the
  // spooler stopped around the registration on NT), then the printers; adds to count.
  // The error of the step that failed (E_FAIL for a refused driver), S_OK otherwise.
  win::HRESULT Install_WindowsVersion5(int &count);
  // Vista and later: Plug and Play printers (and drivers alone) installed from the
  // package with pnputil; the queue Windows makes is adopted. Adds to count.
  win::HRESULT Install_WindowsVersion6Pnp(int &count);
  // Windows 7 and later: the other drivers and printers through the driver store.
  win::HRESULT Install_WindowsVersion6(int &count);
  // The model's driver for the environment ("" for the system's own) from the driver
  // store; `uploaded` holds "inf;stored" for each package this run has uploaded, so a
  // package shared by several models is uploaded once. E_NOTIMPL without the spooler's
  // package functions.
  win::HRESULT InstallDriverFromStore(Installer_Model &model, OStringArray &uploaded,
                                      const OString &environment);
  // After a Plug and Play install: the printer and driver each new printer supersedes
  // are removed (through the removal hooks), then the outdated OEM INFs of its provider.
  void ReplacePreviousPrinters();
  // Selects the new driver on the USB device that the old driver serves; the old
  // driver's provider, or "".
  OString SelectUsbPrintDriver(const OString &newDriverName, const OString &oldDriverName);
  // Removes the printer OEM INFs of the provider (the same provider, ignoring case)
  // whose DriverVer does not hold the version; pnputil "-d" only.
  void RemoveOutdatedOemInfs(const OString &provider, const OString &version);
  // Makes the system trust the publisher certificate of the INF folder
  // ("TavrinePublisher.cer") when it does not yet and the certificate verifies.
  void TrustPublisherCertificate();
  // Reads the certificate's serial number into the serial text (lower-case hex, least
  // significant byte first); false when the file cannot be read or decoded.
  bool ReadPublisherCertificate();
  // Whether the machine's TrustedPublisher store lists the certificate's serial.
  bool IsPublisherCertificateTrusted();
  // Takes the certificate out of the TrustedPublisher store again when this run put it
  // there (TrustPublisherCertificate).
  void UntrustPublisherCertificate();
  // The undo of a run that was ended: the publisher certificate its record says it trusted
  // (by serial) leaves the trusted publishers again.
  void UntrustPublisherOfEndedRun(const OString &serial);
  const OString &GetPublisherCertificatePath() const { return certificatePath_; }
  const OString &GetPublisherCertificateSerial() const { return certificateSerial_; }
  // Tells the shell that the default printer moved away from the remembered one, and
  // that the Printers folder changed.
  void NotifyShellOfDefaultPrinter(const OString &rememberedDefault);

  // How ReplacePreviousPrinters removes a superseded printer and its driver (by name;
  // true when removed). Unset, they go through their PrinterElement and DriverElement.
  using ElementRemoval = std::function<bool(const OString &name)>;
  void SetPreviousPrinterRemoval(ElementRemoval removePrinter, ElementRemoval removeDriver) {
    removePreviousPrinter_ = std::move(removePrinter);
    removePreviousDriver_ = std::move(removeDriver);
  }

  // Spooler control: see the source for the rounds and the time-out flag.
  bool StartSpooler();
  bool StopSpooler();
  // Starts the spooler when it does not run now, whatever this installer last saw of it
  // (it may have stopped by itself): for work that needs its answers.
  bool EnsureSpoolerRunning();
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
  // Renames and shares the printer (the name and share when given) and adds the
  // attributes; false when the spooler refused it.
  bool ResetPrinterProperties(win::HANDLE printer, const OString &newName, const OString &shareName,
                              std::uint32_t attributes);
  OString GetPrinterDriverDirectory();

  // Bookkeeping of the install steps.
  void AddKnownPrinter(const OString &name) { knownPrinters_.Add(name); }
  void AddKnownDriver(const OString &name) { knownDrivers_.Add(name); }
  void AddKnownMonitor(const OString &name) { knownMonitors_.Add(name); }
  void AddHandledFile(const OString &name) { handledFiles_.Add(name); }
  bool IsHandledFile(const OString &name) const;
  // Whether the name is listed, ignoring case.
  bool IsKnownPrinter(const OString &name) const;
  bool IsKnownDriver(const OString &name) const;
  bool IsKnownMonitor(const OString &name) const;
  const OStringArray &GetKnownPrinters() const { return knownPrinters_; }
  const OStringArray &GetKnownDrivers() const { return knownDrivers_; }
  const OStringArray &GetKnownMonitors() const { return knownMonitors_; }
  int GetDelayedFiles() const { return delayedFiles_; }
  void AddDelayedFile() { ++delayedFiles_; }

 private:
  void LoadModelEquivalents();
  // The names of the printers, drivers and monitors the system has now.
  void AddSystemKnownNames();

  win::HANDLE outputWrite_ = nullptr, outputRead_ = nullptr;
  win::HANDLE errorWrite_ = nullptr, errorRead_ = nullptr;
  std::string capturedOutput_, capturedErrors_;
  // What the drain threads of the running child collected.
  std::string drainedOutput_, drainedErrors_;
  Installer_ModelList printersToInstall_;
  Installer_ModelList driversToInstall_;
  Installer_MonitorList monitorsToInstall_;
  Installer_MonitorList catalogueMonitors_;
  Installer_ManufacturerList manufacturers_;
  OStringArray knownPrinters_, knownDrivers_, knownMonitors_;
  OStringArray handledFiles_;
  OString infFolder_;
  OString certificatePath_;
  OString certificateSerial_;
  bool publisherTrustedByRun_ = false;
  // What an install adds, taken back when it fails.
  InstallUndo undo_;
  bool changeBegun_ = false;
  OString failedPrinter_;
  OString refusal_;
  ElementRemoval removePreviousPrinter_, removePreviousDriver_;
  OString driverDirectory_;
  OStringArray modelEquivalents_;
  int spoolerState_ = 0;
  int delayedFiles_ = 0;
  bool spoolerTimedOut_ = false;
};

// Writes a REG_SZ value of the text with its terminating zero; the registry's result.
win::LONG SetRegistryString(win::HKEY key, const OString &valueName, const OString &text);
