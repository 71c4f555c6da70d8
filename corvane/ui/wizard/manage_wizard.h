#pragma once
// CManageWizard: the wizard sheet that owns every page and the state they share. At
// construction it chooses its start from the command line (interactive, install only,
// or an unattended run that goes straight to the progress page); the choice page then
// replaces the pages behind it by the sequence of the chosen action.

#include <memory>
#include <vector>

#include "analysis/installation_manager.h"
#include "engine/installer_undo.h"
#include "engine/port_monitors.h"
#include "engine/script.h"
#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "platform/win_bluetooth.h"
#include "ui/framework/property_sheet.h"
#include "ui/wizard/install_printer.h"

class Installer;
class CCorvaneApp;
class CWizardPage;
class CManagePage_Introduction;
class CManagePage_LeftRun;
class PrinterElement;
class DriverElement;
class Installer_Model;

// The page of a dialog number of the page table (a placeholder where the page's screen
// is not built yet).
std::unique_ptr<CWizardPage> MakeWizardPage(int dialogId);

// Whether the driver is one the removal of everything takes: an empty filter or "Tavrine"
// (any case) means the firm's drivers, else the driver's manufacturer is one of the
// comma-separated names (case ignored).
bool DriverMatchesFilter(DriverElement *driver, const OString &filter);

class CManageWizard : public CPropertySheet {
 public:
  // The actions of the choice page.
  static constexpr int kInstall = 0;
  static constexpr int kUpgrade = 1;
  static constexpr int kRemove = 2;

  CManageWizard(Installer *installer, win::HWND parent, int startPage, bool autodetect);
  ~CManageWizard() override;

  void SetAction(int value);
  void SetInstallOnly(bool flag);
  void SetupInstallPages();
  void SetupUpgradePages();
  void SetupRemovePages();
  void ResetForNextPrinter();
  void SetProgressHeader();

  // Passes over the current page in the direction the user is moving.
  void SkipPage();
  void PressFinish();
  win::HWND SheetWindow() const;
  bool IsIncomplete() const { return incompleteReason >= 1 && incompleteReason <= 3; }
  void SetTitleFont(win::HWND control);

  void EnsureAnalyzed();
  bool HasUpgradableDriver();
  int GetTavrineDriverCount();
  void BuildUsbPrinterList(const OStringArray &printerKeys);
  // Whether the printer is, or looks like, a queue of a USB printer (after
  // BuildUsbPrinterList).
  bool MatchesUsbPrinterList(const OString &printerKey);
  bool HaveSameDriver(const PrinterElement &a, const PrinterElement &b);
  // While the printer's USB device is present, asks the user to unplug it (Retry or
  // Cancel); false when the user cancels.
  bool WaitForUsbDisconnect(const PrinterElement &printer);
  // Whether the printer of that name is the one on the chosen port (USB or Plug and
  // Play only); refresh looks the printer on the port up again.
  bool IsPrinterOnChosenPort(const OString &name, bool refresh);
  // The install ticket from the pages' choices.
  void BuildInstallTicket(Script &ticket);
  // How many installed printers the install ticket upgrades or makes again along with the
  // new printer: the upgrade list's ticks and the printers of other drivers of the model's
  // name (the printer the new one replaces on its port not among them).
  int CountPrintersToUpgrade();
  // The upgrade ticket of the printer keys (the install upgrade selection when empty):
  // in place when the installed and the new driver have the same files, else removed and
  // installed again; replaced is the printer on the chosen port and what it becomes.
  void BuildUpgradeTicket(Script &ticket, const OStringArray &keys, const InstallPrinter *replaced);
  // The removal ticket: a remove line for every key of the removal selections.
  void BuildRemoveTicket(Script &ticket);
  // Selects for removal everything the drivers the "/driver" filter names brought in.
  bool ProcessRemoveAllDrivers();
  // The unattended upgrade of the printers of the "/oem" driver family into the ticket.
  void PrepareOemUpgrade();
  // Every removal selection, in the order printers, drivers, status monitors, ports,
  // components, files, directories.
  void AllRemovalSelections(OStringArray &all) const;
  // 0 when the installed driver's files are the model's, byte for byte.
  int CompareInstalledDriverFiles(const DriverElement &driver, Installer_Model &model);
  // The package's model an installed driver is upgraded to: by name for the firm's
  // drivers, else by hardware id; null when the package has none.
  Installer_Model *PackageModelOf(DriverElement &driver);
  // Adds to list the keys of the printers (that open) of the driver key, but skipped.
  void AddPrintersOfDriver(const OString &driverKey, const OStringArray &printerKeys, const OString &skipped,
                           OStringArray &list);
  void SaveSettings();
  // The ticket of this run: as it stands, else read from the ticket file, else built for
  // the action (once per run).
  Script &GetTicket();
  // A run that failed: the settings files the ticket saved for the printers it was to
  // make again, and the data folders made for them, go again.
  void DiscardSavedSettings();
  OString GetVendor() const { return vendor; }
  void SetBluetoothDevice(const win::BLUETOOTH_DEVICE_INFO &device) { bluetoothDevice = device; }
  // The number of analyses made so far (each EnsureAnalyzed that had to analyse).
  int GetAnalysisCount() const { return analysisCount_; }
  // The pages of the current sequence, by dialog id, for the pages that look for a
  // neighbour; null when the sheet does not hold one.
  CWizardPage *FindPage(int dialogId) const;

  // The first model an INF of the driver folder lists for the device id; "" when none.
  OString FindModelForDeviceId(const OString &deviceId);
  // The printers to install from the Plug and Play printers present (USB first, then
  // parallel); true when there is at least one.
  bool PrepareAutodetect();

  static OString MakeUniquePrinterName(const OString &name, const OStringArray &existing);
  static void AppendSwitchFromKey(OString &line, const OString &elementKey);
  static void StripFolders(OStringArray &texts);
  static bool AddUnique(OStringArray &texts, const OString &text);
  static bool ContainsText(const OStringArray &texts, const OString &text);

  // The shared state, in the wizard's order.
  Installer *installer;
  InstallationManager installationManager;
  std::vector<InstallPrinter> printersToInstall;
  int connectionType = 1;
  int action = kInstall;
  int removalMethod = 1;
  int incompleteReason = 0;
  bool movingBack = false;
  bool analyzed = false;
  bool pnpMode = false;
  bool autoDetect = false;
  bool removeFromCommandLine = false;
  bool restartRequired = false;
  bool resumeMode = false;
  bool installOnly = false;
  bool postInstallPending = false;
  bool driverCountKnown = false;
  int tavrineDriverCount = 0;
  bool upgradableKnown = false;
  bool hasUpgradable = false;
  bool oemUpgrade = false;
  OString vendor;
  OString ticketFile;
  Script ticket;
  bool ticketBuilt = false;  // the ticket of this run was built
  // The data folders there before the ticket was built (before the wizard was made, for
  // the unattended starts): a run that fails removes those made since.
  DataFoldersMade ticketFolders;
  // The printers and drivers a failed run put back (what its ticket had removed).
  OStringArray putBackPrinters;
  OStringArray putBackDrivers;
  // What it could not put back: the run is not whole again.
  RemovedItems::Failures notPutBack;
  // Why the driver package was refused, in words; "" when it was not.
  OString refusal;
  // The ticket's lines as the run left them, each with its mark (";" done, "!" failed).
  OStringArray lineResults;
  // The printers of remove lines that were not there: the result page says so.
  OStringArray absentPrinters;
  bool showResults = false;
  OString failedLine;
  // The error of an install pass that failed as a whole, at no printer; 0 otherwise.
  win::HRESULT runFailure = 0;
  OString modelName;
  OString manufacturer;
  OString portName;
  OString driverFolder;
  OString pnpHardwareId;
  OString printerOnPort;
  OStringArray usbPrinters;
  OStringArray installUpgradeSelection;  // printer keys the install upgrade list ticked
  OStringArray upgradeSelection;         // printer keys the upgrade pages ticked
  // The removal selections (element keys), each filled by its removal page.
  OStringArray removePrinters;
  OStringArray removeDrivers;
  OStringArray removeStatusMonitors;
  OStringArray removePorts;
  OStringArray removeComponents;
  OStringArray removeFiles;
  OStringArray removeDirectories;
  std::vector<ThirdPartyTool> thirdPartyTools;  // the checked components, still to install
  win::BLUETOOTH_DEVICE_INFO bluetoothDevice;
  OString printerName;        // the identification page's name
  bool useAsDefault = false;  // the identification page's choice
  OString shareName;          // the identification page's share name ("" when not shared)

 private:
  CCorvaneApp &App() const;
  void ChooseStart();
  void SetRestartHeaders();
  // Removes every page behind the first (the choice page when the sheet has it) and adds
  // the pages of a sequence, progress, restart and result last.
  void ReplaceSequence(const std::vector<int> &dialogIds, bool withResult = true);
  void AddPageOf(int dialogId);
  CWizardPage *PageOf(int dialogId) const;

  std::unique_ptr<CManagePage_Introduction> introduction_;
  // First, when the start took back a run that had been ended (the app's report).
  std::unique_ptr<CManagePage_LeftRun> leftRun_;
  std::vector<std::unique_ptr<CWizardPage>> pages_;  // every other page, by dialog id
  win::HFONT titleFont_ = nullptr;
  int analysisCount_ = 0;
};
