/*
 * Decides which pages the wizard shows, holds the state its pages share and supplies the ticket
 * for the chosen action. The constructor builds the table pages, and ChooseStart makes the first
 * sequence from the command line, a ticket file or the installed printers. On the choice page,
 * Next calls a Setup method, which rebuilds the sequence through ReplaceSequence. Questions about
 * installed drivers go through EnsureAnalyzed and keep their answers behind flags. GetTicket loads
 * or builds the ticket, so the action and the pages' choices must be settled before its first
 * call.
 */
#include "ui/wizard/manage_wizard.h"

#include <algorithm>
#include <atomic>

#include "analysis/driver_element.h"
#include "analysis/inf_file.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "analysis/printer_names.h"
#include "analysis/saved_settings.h"
#include "analysis/windows_version_flags.h"
#include "engine/app_folders.h"
#include "engine/cmd_line_interpreter.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/ticket_line.h"
#include "foundation/current_directory.h"
#include "foundation/encodings.h"
#include "foundation/system_utils.h"
#include "foundation/version_strings.h"
#include "platform/win_files.h"
#include "platform/win_modules.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"
#include "platform/win_user.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"
#include "ui/wizard/left_run_page.h"
#include "ui/wizard/manage_page_introduction.h"
#include "ui/wizard/wizard_strings.h"

namespace {

constexpr std::uint32_t kWizardDetails = 1u << 28;

// A ticket file the engine saved to resume a run after a restart: CV*.tmp in the
// program's temporary folder.
bool IsOwnResumeTicket(const OString &path) {
  // Not GetWizardTempDirectory: that makes the folder, and a run that fails leaves none.
  char16_t common[win::MAX_PATH + 1] = {};
  // A negative result or an empty path leaves the folder unknown. The answer is then no, and the
  // destructor keeps a resumed run's ticket file.
  if (win::systemInfo().SHGetFolderPathW(nullptr, win::CSIDL_COMMON_APPDATA, nullptr, 0, common) < 0 ||
      common[0] == 0) {
    return false;
  }
  const OString folder = OString(common) + "\\Tavrine\\Corvane\\Temp";
  const int slash = path.ReverseFind('\\');
  // The whole parent folder has to match, so a file in a subfolder of Temp does not count. Case is
  // ignored, as Windows paths usually do.
  if (folder.GetLength() == 0 || slash < 0 || path.Left(slash).CompareNoCase(folder) != 0) {
    return false;
  }
  OString name = path.Mid(slash + 1);
  // Lower-casing comes before the two tests, so CV1A.TMP becomes cv1a.tmp and passes both the
  // prefix and the suffix check.
  name.MakeLower();
  return name.Left(2) == OString("cv") && name.Right(4) == OString(".tmp");
}
constexpr std::uint32_t kUnplugToRemove = 130;

// The page table: dialog numbers of the pages behind the choice page.
constexpr int kModelPage = 134;
constexpr int kConnectionTypePage = 178;
constexpr int kPortPage = 137;
constexpr int kIdentificationPage = 136;
constexpr int kInstallUpgradeListPage = 206;
constexpr int kInstallSummaryPage = 135;
constexpr int kRemovalMethodPage = 107;
constexpr int kRemovePrintersPage = 108;
constexpr int kRemoveDriversPage = 109;
constexpr int kRemovePortsPage = 113;
constexpr int kRemoveComponentsPage = 110;
constexpr int kRemoveFilesPage = 112;
constexpr int kRemovalSummaryPage = 111;
constexpr int kUpgradeModelPage = 143;
constexpr int kUpgradeSummaryPage = 146;
constexpr int kPnpPage = 114;
constexpr int kThirdPartyToolsPage = 207;
constexpr int kComponentProgressPage = 208;
constexpr int kProgressPage = 148;
constexpr int kRestartPage = 149;
constexpr int kResultPage = 151;
constexpr int kIncompletePrinterPage = 176;
constexpr int kIncompleteDriverPage = 175;
constexpr int kIncompleteComponentPage = 177;

// The constructor builds one page for each id listed here, and PageOf searches only those. A new
// page id must be added here before AddPageOf or a header setter may use it. The choice page and
// the earlier run's page are separate members and do not belong in this table.
constexpr int kAllPages[] = {kModelPage,
                             kConnectionTypePage,
                             kPortPage,
                             kIdentificationPage,
                             kInstallUpgradeListPage,
                             kInstallSummaryPage,
                             kRemovalMethodPage,
                             kRemovePrintersPage,
                             kRemoveDriversPage,
                             kRemovePortsPage,
                             kRemoveComponentsPage,
                             kRemoveFilesPage,
                             kRemovalSummaryPage,
                             kUpgradeModelPage,
                             kUpgradeSummaryPage,
                             kPnpPage,
                             kThirdPartyToolsPage,
                             kComponentProgressPage,
                             kProgressPage,
                             kRestartPage,
                             kResultPage,
                             kIncompletePrinterPage,
                             kIncompleteDriverPage,
                             kIncompleteComponentPage};

void WizardLog(const char *context, const char *text) {
  engine_log::Write(context, OString(text), kWizardDetails);
}

// The arguments of the program's command line: the start tests look at them only, never
// at the program's own path.
OString WizardArguments(const OString &commandLine) {
  return commandLine.Mid(CommandLineArgumentsStart(commandLine));
}

}  // namespace

CManageWizard::CManageWizard(Installer *installerIn, win::HWND parent, int startPage, bool autodetect)
    : CPropertySheet(LoadResString(app_strings::kWizardTitle).GetWide(), parent, startPage),
      installer(installerIn),
      autoDetect(autodetect),
      introduction_(std::make_unique<CManagePage_Introduction>()) {
  // pages_ owns the pages for the wizard's whole life, and the sheet is handed plain pointers. A
  // page that ReplaceSequence takes out of the sheet therefore still exists and can be added again
  // later.
  for (int id : kAllPages) {
    pages_.push_back(MakeWizardPage(id));
  }
  if (engine_log::IsEnabled(kWizardDetails)) {
    WizardLog("CManageWizard::CManageWizard", std::string(114, '-').c_str());
    WizardLog("CManageWizard::CManageWizard", "Corvane Started");
  }
  win::HMODULE resources = GetResourceModule();
  if (!resources) {
    // A null module name gives the running program's own module, which then serves as the source
    // of the bitmaps.
    resources = win::modules().GetModuleHandleW(nullptr);
  }
  SetWatermark(win::user().LoadBitmapW(resources, win::MAKEINTRESOURCEW(144)));
  SetHeaderBitmap(win::user().LoadBitmapW(resources, win::MAKEINTRESOURCEW(145)));
  SetWizardMode();
  // The two USEHBM flags tell the property sheet that the watermark and header are bitmap handles,
  // as loaded above, and not resource ids.
  SetFlags(GetFlags() | win::PSH_WATERMARK | win::PSH_HEADER | win::PSH_USEHBMWATERMARK |
           win::PSH_USEHBMHEADER);
  // Comes last because it adds pages and sets their headers, which needs pages_ to be filled.
  ChooseStart();
}

CManageWizard::~CManageWizard() {
  // A ticket handed over stays, but one this program saved for its own resumption (its
  // CV*.tmp in the program's temporary folder) has served once the resumed run is over.
  if (ticketFile.GetLength() > 0 && (!resumeMode || IsOwnResumeTicket(ticketFile))) {
    // Outside resume mode the named ticket file is deleted whatever its folder; in resume mode
    // only one that passes IsOwnResumeTicket is.
    win::files().DeleteFileW(ticketFile.GetWide());
  }
  // Pages share this one font for their title controls, so it is freed with the wizard and not by
  // a page.
  if (titleFont_) {
    win::user().DeleteObject(titleFont_);
  }
}

CCorvaneApp &CManageWizard::App() const {
  return *TheCorvaneApp();
}

// The order of the tests is the order of precedence: autodetection, a ticket file, removal, OEM
// upgrade, and last the interactive start. The first match returns, so with both a ticket file and
// a remove argument the ticket wins. In the unattended branches the action is set before
// SetProgressHeader, which picks its title from it.
void CManageWizard::ChooseStart() {
  const OString commandLine(win::kernel().GetCommandLineW());
  const OString arguments = WizardArguments(commandLine);
  const auto has = [&](const char *text) { return arguments.Find(text) >= 0; };
  if (autoDetect) {
    action = kInstall;
    SetProgressHeader();
    SetRestartHeaders();
    AddPageOf(kProgressPage);
    AddPageOf(kRestartPage);
    if (has("/postinstall")) {
      AddPageOf(kResultPage);
    }
    return;
  }
  vendor = GetCommandLineSwitchValue(commandLine, OString("/vendor"));
  if (FindTicketFile(commandLine, ticketFile)) {
    // SaveSettings stored this value in the earlier run; without one it reads as 0.
    action = App().GetSettingInt(OString("Action"), 0);
    resumeMode = true;
    SetProgressHeader();
    SetRestartHeaders();
    AddPageOf(kProgressPage);
    AddPageOf(kRestartPage);
    AddPageOf(kResultPage);
    return;
  }
  // The text noremove itself contains remove, so the first test alone would start a removal for
  // it.
  if (has("remove") && !has("noremove")) {
    removeFromCommandLine = true;
    action = kRemove;
    SetProgressHeader();
    SetRestartHeaders();
    AddPageOf(kProgressPage);
    AddPageOf(kRestartPage);
    return;
  }
  if (IsOemUpgradeCommandLine(commandLine)) {
    oemUpgrade = true;
    action = kUpgrade;
    SetProgressHeader();
    SetRestartHeaders();
    AddPageOf(kProgressPage);
    AddPageOf(kRestartPage);
    return;
  }
  // Added before the printer test, so the report page leads both the install-only sequence and the
  // one with the choice page.
  if (App().GetLeftRunReport().GetLength() > 0) {
    leftRun_ = std::make_unique<CManagePage_LeftRun>();
    AddPage(leftRun_.get());
  }
  OStringArray printers;
  GetPrinterNames(printers);
  // With no printers there is nothing to choose between, so the choice page is left out and
  // SetAction will hold the action at install.
  if (printers.GetSize() == 0) {
    installOnly = true;
    analyzed = false;
    SetupInstallPages();
    return;
  }
  AddPage(introduction_.get());
  // This page only stands behind the choice page for now. Next there calls a Setup method, and
  // ReplaceSequence removes it before adding the real sequence.
  AddPageOf(kModelPage);
}

// While installOnly is set, a request for another action is turned into install rather than
// refused.
void CManageWizard::SetAction(int value) {
  action = installOnly ? kInstall : value;
}

void CManageWizard::SetInstallOnly(bool flag) {
  installOnly = flag;
  if (flag) {
    // Clearing the flag makes the next EnsureAnalyzed call run the analysis again.
    analyzed = false;
  }
}

void CManageWizard::SetProgressHeader() {
  const std::uint32_t titles[] = {wizard_strings::kInstallingDrivers, wizard_strings::kUpgradingDrivers,
                                  wizard_strings::kRemovingDrivers};
  CWizardPage *progress = PageOf(kProgressPage);
  // The action is an index into titles, so install, upgrade and remove must be numbered 0, 1 and 2
  // in that order. A resumed run takes its action from a saved setting; a value outside the range
  // leaves the title as it was.
  if (action >= 0 && action <= 2) {
    progress->SetHeaderTitle(LoadResString(titles[action]).GetWide());
  }
  progress->SetHeaderSubTitle(LoadResString(wizard_strings::kPleaseWait).GetWide());
}

void CManageWizard::SetRestartHeaders() {
  CWizardPage *restart = PageOf(kRestartPage);
  restart->SetHeaderTitle(LoadResString(wizard_strings::kRestartSystem).GetWide());
  restart->SetHeaderSubTitle(LoadResString(wizard_strings::kRestartNeeded).GetWide());
}

CWizardPage *CManageWizard::PageOf(int dialogId) const {
  for (const auto &page : pages_) {
    if (page->GetTemplateId() == dialogId) {
      return page.get();
    }
  }
  return nullptr;
}

// A page that was built but is not in the current sequence gives null, unlike with PageOf. The
// choice page, 133, is tested by itself because it is not in pages_.
CWizardPage *CManageWizard::FindPage(int dialogId) const {
  CWizardPage *page = dialogId == 133 ? introduction_.get() : PageOf(dialogId);
  return page && GetPageIndex(page) >= 0 ? page : nullptr;
}

void CManageWizard::AddPageOf(int dialogId) {
  AddPage(PageOf(dialogId));
}

void CManageWizard::ReplaceSequence(const std::vector<int> &dialogIds, bool withResult) {
  // The pages before the chosen action's stay: the earlier run's and the choice page.
  int keep = 0;
  // Counts the leading pages to keep and stops at the first other one. With the earlier run's page
  // and the choice page in front, keep is 2; in an install-only start without a report it is 0.
  while (keep < GetPageCount() &&
         (GetPage(keep) == introduction_.get() || (leftRun_ && GetPage(keep) == leftRun_.get()))) {
    ++keep;
  }
  // Removing from the end keeps the indexes of the leading pages unchanged. An upgrade behind two
  // kept pages then has 2 + 2 + 2 = 6 pages, before the optional result page.
  while (GetPageCount() > keep) {
    RemovePage(GetPageCount() - 1);
  }
  for (int id : dialogIds) {
    AddPageOf(id);
  }
  // The Setup methods set the action before calling here, so the progress title fits the new
  // sequence even if another action was chosen earlier.
  SetProgressHeader();
  SetRestartHeaders();
  AddPageOf(kProgressPage);
  AddPageOf(kRestartPage);
  if (withResult) {
    AddPageOf(kResultPage);
  }
}

void CManageWizard::SetupInstallPages() {
  action = kInstall;
  ReplaceSequence({kConnectionTypePage, kPnpPage, kModelPage, kThirdPartyToolsPage, kComponentProgressPage,
                   kPortPage, kIdentificationPage, kInstallUpgradeListPage, kInstallSummaryPage});
}

// The three incomplete pages come after the removal summary and before progress. Like the other
// pages, they are in the sheet from the start of the sequence.
void CManageWizard::SetupRemovePages() {
  action = kRemove;
  ReplaceSequence({kRemovalMethodPage, kRemovePrintersPage, kRemoveDriversPage, kRemovePortsPage,
                   kRemoveComponentsPage, kRemoveFilesPage, kRemovalSummaryPage, kIncompletePrinterPage,
                   kIncompleteDriverPage, kIncompleteComponentPage});
}

void CManageWizard::SetupUpgradePages() {
  action = kUpgrade;
  ReplaceSequence({kUpgradeModelPage, kUpgradeSummaryPage});
}

// Starts a fresh install run in the same wizard. The kept pages go too, so ReplaceSequence finds
// nothing to keep and the run opens directly on the connection type page.
void CManageWizard::ResetForNextPrinter() {
  while (GetPageCount() > 0) {
    RemovePage(GetPageCount() - 1);
  }
  // The ticket, its built flag and its file name are cleared together, because GetTicket builds
  // anew only when all three are empty or unset.
  ticket.Clear();
  ticketBuilt = false;
  ticketFile = "";
  printersToInstall.clear();
  pnpMode = false;
  autoDetect = false;
  removeFromCommandLine = false;
  restartRequired = false;
  movingBack = false;
  resumeMode = false;
  showResults = false;
  incompleteReason = 0;
  // Dropping the two known flags makes GetTavrineDriverCount and HasUpgradableDriver work out
  // their answers again after the install just done.
  driverCountKnown = false;
  tavrineDriverCount = 0;
  upgradableKnown = false;
  hasUpgradable = false;
  pnpHardwareId = "";
  printerOnPort = "";
  if (installer) {
    installer->Reset();
  }
  SetupInstallPages();
}

win::HWND CManageWizard::SheetWindow() const {
  if (GetSafeHwnd()) {
    return GetSafeHwnd();
  }
  // The sheet's own window is known to the object only after the first page's
  // activation; the pages know it as their parent before that.
  for (int i = 0; i < GetPageCount(); ++i) {
    if (GetPage(i)->GetSafeHwnd()) {
      return GetPage(i)->GetSheetWindow();
    }
  }
  return nullptr;
}

// The button press is posted, not sent, so it is handled after the current message handler has
// returned. The direction follows movingBack: a page that skips itself while the user goes back
// must press Back, or the user would be thrown forward again. Without a sheet window nothing
// happens.
void CManageWizard::SkipPage() {
  if (win::HWND sheet = SheetWindow()) {
    win::user().PostMessageW(sheet, win::PSM_PRESSBUTTON, movingBack ? win::PSBTN_BACK : win::PSBTN_NEXT, 0);
  }
}

void CManageWizard::PressFinish() {
  if (win::HWND sheet = SheetWindow()) {
    win::user().PostMessageW(sheet, win::PSM_PRESSBUTTON, win::PSBTN_FINISH, 0);
  }
}

// The first call creates the font and later calls reuse it. A null control still creates the font
// but receives no message.
void CManageWizard::SetTitleFont(win::HWND control) {
  if (!titleFont_) {
    // 12 points at the system's 96 pixels per inch.
    const int height = -16;
    titleFont_ = win::user().CreateFontW(height, 0, 0, 0, win::FW_BOLD, 0, 0, 0,
                                         CodePageToCharset(static_cast<int>(win::systemInfo().GetACP())), 0,
                                         0, 0, 0, u"Verdana");
  }
  if (control && titleFont_) {
    win::user().SendMessageW(control, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(titleFont_), win::TRUE);
  }
}

// The analysis runs on first need and is then shared by the driver count and the upgrade test.
// Code that reads installationManager for installed elements should call this first.
void CManageWizard::EnsureAnalyzed() {
  if (!analyzed) {
    installationManager.Analyze();
    ++analysisCount_;
    analyzed = true;
  }
}

int CManageWizard::GetTavrineDriverCount() {
  if (!driverCountKnown) {
    EnsureAnalyzed();
    OStringArray keys;
    installationManager.GetElementKeys(OString("driver"), keys);
    // Set to zero here because the member itself is the counter, and the flag is raised only after
    // the loop has finished.
    tavrineDriverCount = 0;
    for (int i = 0; i < keys.GetSize(); ++i) {
      auto *driver = dynamic_cast<DriverElement *>(installationManager.GetElement(keys[i]));
      if (driver && driver->IsTavrineDriver()) {
        ++tavrineDriverCount;
      }
    }
    driverCountKnown = true;
  }
  return tavrineDriverCount;
}

// Collects element keys, not printer names, for printers whose port element is found and has a USB
// port name. The analysis must have run before this, and MatchesUsbPrinterList depends on the list
// made here.
void CManageWizard::BuildUsbPrinterList(const OStringArray &printerKeys) {
  usbPrinters.RemoveAll();
  for (int i = 0; i < printerKeys.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(installationManager.GetElement(printerKeys[i]));
    if (!printer) {
      break;
    }
    engine_log::Write("CManageWizard::BuildUsbPrinterList",
                      "Getting printer info from name: " + printer->GetName(), kWizardDetails);
    engine_log::Write("CManageWizard::BuildUsbPrinterList", OString("Getting port"), kWizardDetails);
    InstallationElement *port = installationManager.FindElement(printer->GetPortName(), OString("port"));
    if (port && IsUsbPortName(port->GetName())) {
      AddUnique(usbPrinters, printerKeys[i]);
    }
  }
}

// Works out once whether an installed driver can be upgraded and keeps the answer until
// ResetForNextPrinter. A Tavrine driver counts when the installer has the same model in a newer
// version; another maker's driver counts when its hardware id leads to a model. The search stops
// at the first hit.
bool CManageWizard::HasUpgradableDriver() {
  if (upgradableKnown) {
    return hasUpgradable;
  }
  const char *context = "CManageWizard::HasUpgradableDriver";
  WizardLog(context, "Analyzing");
  EnsureAnalyzed();
  WizardLog(context, "Getting installer");
  // Set before the installer test, so a false answer for a missing installer is kept as well.
  upgradableKnown = true;
  hasUpgradable = false;
  if (!installer) {
    return false;
  }
  // Driver files are loaded only if the installer knows no manufacturers yet. The folder is the
  // chosen one, else the application's driver directory, else the current directory.
  if (installer->GetManufacturers().GetSize() == 0) {
    OString folder = driverFolder.GetLength() > 0 ? driverFolder : App().GetDriverDirectory();
    if (folder.GetLength() == 0) {
      char16_t current[win::MAX_PATH] = {};
      win::files().GetCurrentDirectoryW(win::MAX_PATH, current);
      folder = current;
    }
    installer->LoadInfDirectory(folder);
  }
  OStringArray printerKeys;
  installationManager.GetElementKeys(OString("printer"), printerKeys);
  WizardLog(context, "Building USB Printer List");
  // Has to come before the loop, which asks MatchesUsbPrinterList about other makers' drivers.
  BuildUsbPrinterList(printerKeys);
  OStringArray otherHardwareIds;
  for (int i = 0; i < printerKeys.GetSize() && !hasUpgradable; ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(installationManager.GetElement(printerKeys[i]));
    // Connections to printers shared by another machine are passed over and do not make an upgrade
    // available.
    if (!printer || printer->IsConnection()) {
      continue;
    }
    auto *driver = dynamic_cast<DriverElement *>(installationManager.GetElement(printer->GetDriverKey()));
    if (!driver) {
      continue;
    }
    const bool ours = driver->IsTavrineDriver();
    if (!ours && MatchesUsbPrinterList(printerKeys[i])) {
      continue;
    }
    if (ours) {
      Installer_Model *model = installer->FindModel(driver->GetManufacturer(), driver->GetName());
      // Only a result below zero counts, so installed 2.1 against an offered 2.3 is upgradable,
      // while an equal version is not.
      if (model && CompareVersionStrings(driver->GetDriverVersion(), model->GetDriverVersion(), true) < 0) {
        hasUpgradable = true;
      }
    } else {
      // These ids are merely collected here and looked up after the loop, and only when no Tavrine
      // driver has already given the answer.
      otherHardwareIds.Add(driver->GetHardwareId());
    }
  }
  for (int i = 0; i < otherHardwareIds.GetSize() && !hasUpgradable; ++i) {
    hasUpgradable = installer->FindModelByHardwareId(otherHardwareIds[i]) != nullptr;
  }
  return hasUpgradable;
}

// Asks again for as long as the device is present. Retry repeats the check, Cancel returns false,
// and a printer that is already unplugged returns true without a message.
bool CManageWizard::WaitForUsbDisconnect(const PrinterElement &printer) {
  while (printer.IsUsbDevicePresent()) {
    OString text = LoadResString(kUnplugToRemove);
    text.Replace(OString("%1"), printer.GetName());
    if (win::systemInfo().MessageBoxW(SheetWindow(), text.GetWide(),
                                      LoadResString(app_strings::kWizardTitle).GetWide(),
                                      win::MB_RETRYCANCEL | win::MB_ICONWARNING) == win::IDCANCEL) {
      return false;
    }
  }
  return true;
}

bool CManageWizard::MatchesUsbPrinterList(const OString &printerKey) {
  // A printer that is itself in the list needs no comparison of driver files.
  if (ContainsText(usbPrinters, printerKey)) {
    return true;
  }
  auto *printer = dynamic_cast<PrinterElement *>(installationManager.GetElement(printerKey));
  bool answer = false;
  for (int i = 0; i < usbPrinters.GetSize(); ++i) {
    auto *usb = dynamic_cast<PrinterElement *>(installationManager.GetElement(usbPrinters[i]));
    if (printer && usb) {
      answer = HaveSameDriver(*printer, *usb);
    }
  }
  return answer;
}

namespace {

// The driver's files without folders, sorted, joined and lower-cased: two drivers with
// the same files give the same text.
bool WizardDriverFiles(const DriverElement &driver, OString &joined) {
  OStringArray files;
  driver.GetDependentFiles(files);
  files.Add(driver.GetConfigFile());
  files.Add(driver.GetDataFile());
  files.Add(driver.GetHelpFile());
  files.Add(driver.GetDriverPath());
  // Folders are cut off before sorting. Otherwise C:\1\b.dll and C:\2\a.dll would sort by folder,
  // and the same files kept in other places could join in another order. Here the text becomes
  // a.dllb.dll.
  CManageWizard::StripFolders(files);
  SortStringArray(files);
  joined = "";
  for (int i = 0; i < files.GetSize(); ++i) {
    joined += files[i];
  }
  joined.MakeLower();
  return true;
}

}  // namespace

// Compares drivers by their file names, not by driver name or version. If neither printer has a
// driver element, the printer names decide; if just one has, the answer is no.
bool CManageWizard::HaveSameDriver(const PrinterElement &a, const PrinterElement &b) {
  auto *driverA = dynamic_cast<DriverElement *>(installationManager.GetElement(a.GetDriverKey()));
  auto *driverB = dynamic_cast<DriverElement *>(installationManager.GetElement(b.GetDriverKey()));
  if (!driverA && !driverB) {
    return a.GetName().CompareNoCase(b.GetName()) == 0;
  }
  if (!driverA || !driverB) {
    return false;
  }
  OStringArray filesA;
  OStringArray filesB;
  driverA->GetDependentFiles(filesA);
  driverB->GetDependentFiles(filesB);
  // Unequal counts settle the matter before the lists are built, sorted and joined.
  if (filesA.GetSize() != filesB.GetSize()) {
    return false;
  }
  OString joinedA;
  OString joinedB;
  WizardDriverFiles(*driverA, joinedA);
  WizardDriverFiles(*driverB, joinedB);
  return joinedA == joinedB;
}

// Returns the first model that an INF file in the driver directory lists for this hardware id. An
// empty text means no directory, no INF file or no match.
OString CManageWizard::FindModelForDeviceId(const OString &deviceId) {
  const OString folder = App().GetDriverDirectory();
  if (folder.GetLength() == 0) {
    return OString("");
  }
  OCurrentDirectory inFolder(folder);
  win::WIN32_FIND_DATAW data{};
  const OString pattern = folder + "\\*.inf";
  win::HANDLE find = win::files().FindFirstFileW(pattern.GetWide(), &data);
  if (find == win::INVALID_HANDLE_VALUE) {
    return OString("");
  }
  OString model;
  // FindFirstFileW has already delivered a file, so the body runs before FindNextFileW is asked.
  // The model test stands first in the condition, so a match ends the search without fetching
  // another file.
  do {
    InfFile inf(IsWindows64Bit());
    if (inf.Open(folder + "\\" + data.cFileName)) {
      OStringArray models;
      inf.FindModelsByHardwareId(deviceId, models);
      if (models.GetSize() > 0) {
        model = models[0];
      }
    }
  } while (model.GetLength() == 0 && win::files().FindNextFileW(find, &data));
  win::files().FindClose(find);
  return model;
}

// Fills printersToInstall from the plug and play devices found and tells whether there is
// something to install. Devices without a matching model in the driver directory are passed over.
bool CManageWizard::PrepareAutodetect() {
  const OString commandLine(win::kernel().GetCommandLineW());
  const bool isDefault = commandLine.Find("/default") >= 0;
  const OString baseName = GetCommandLineSwitchValue(commandLine, OString("/name"));
  printersToInstall.clear();
  std::vector<std::unique_ptr<PNP_Printer>> found;
  std::atomic<bool> keepGoing{true};
  FindPnpPrinters(keepGoing, found, true);
  FindPnpPrinters(keepGoing, found, false);
  OStringArray given;
  for (const auto &printer : found) {
    // Set as soon as a device is found, even if no model turns up for it and the method returns
    // false.
    pnpMode = true;
    OString modelName = FindModelForDeviceId(printer->hardwareId);
    // Surrounding quotes are removed, as the name is compared with the installer's model names
    // below.
    modelName.TrimLeft(OString("\"")).TrimRight(OString("\""));
    if (modelName.GetLength() == 0 || !installer) {
      continue;
    }
    installer->LoadInfDirectory(App().GetDriverDirectory());
    Installer_Model *model = installer->FindModel(modelName);
    if (!model) {
      continue;
    }
    InstallPrinter entry;
    entry.modelName = model->GetName();
    entry.manufacturerName = model->GetManufacturerName();
    // The names already given in this run are passed in, so two devices under /name:"Office"
    // become Office and Office (Copy 1).
    entry.printerName = MakeUniquePrinterName(baseName.GetLength() > 0 ? baseName : model->GetName(), given);
    entry.portName = printer->portName;
    // Windows names parallel and serial ports with a colon; USB ports have none.
    if (entry.portName.Find("USB") < 0 && entry.portName.Find(':') < 0) {
      // LPT1 becomes LPT1: here, while USB001 and a name that already has a colon stay as they
      // are.
      entry.portName += ":";
    }
    entry.isDefault = isDefault ? 1 : 0;
    given.Add(entry.printerName);
    printersToInstall.push_back(entry);
  }
  return !printersToInstall.empty();
}

// A ticket with lines in it is returned as it stands. An empty one is loaded from ticketFile if
// that is named, and otherwise built from the action.
Script &CManageWizard::GetTicket() {
  if (ticket.GetSize() == 0 && ticketFile.GetLength() > 0) {
    ticket.LoadFromFile(ticketFile);
  }
  // The ticket of the chosen action is built once per run from the pages' choices (the
  // unattended upgrade fills it before the first page).
  if (ticket.GetSize() == 0 && ticketFile.GetLength() == 0 && !ticketBuilt) {
    // Raised before building, so choices that yield an empty ticket are not worked through again
    // on later calls.
    ticketBuilt = true;
    // The capture precedes building, and DiscardSavedSettings relies on it to tell a ticket built
    // here from one read from a file.
    if (!ticketFolders.IsCaptured()) {
      ticketFolders.Capture();
    }
    if (action == kInstall) {
      BuildInstallTicket(ticket);
    } else if (action == kRemove) {
      BuildRemoveTicket(ticket);
    } else if (action == kUpgrade && !oemUpgrade) {
      BuildUpgradeTicket(ticket, OStringArray(), nullptr);
    }
  }
  return ticket;
}

// Undoes what building a ticket left on disk: for each printer with an upgrade devmode line it
// deletes the two saved settings files, then has ticketFolders remove what was made.
void CManageWizard::DiscardSavedSettings() {
  if (!ticketFolders.IsCaptured()) {
    return;  // a ticket read from a file: its settings files are an earlier run's
  }
  const OString folder = GetWizardTempDirectory();
  for (int i = 0; i < ticket.GetSize() && folder.GetLength() > 0; ++i) {
    const OString &marked = ticket[i];
    const char16_t mark = marked.GetLength() > 0 ? marked.GetWide()[0] : 0;
    // A leading ; or ! is cut off before the command is read, so marked lines have their settings
    // files deleted too.
    const OString line = mark == u';' || mark == u'!' ? marked.Mid(1) : marked;
    if (ticket_line::GetCommandCode(line) != ticket_line::kUpgradeDevmode) {
      continue;
    }
    const OString printer = GetCommandLineSwitchValue(line, OString("/name"));
    for (const OString &path :
         {SavedDevmodesPath(folder, printer), SavedDriverSettingsPath(folder, printer)}) {
      if (path.GetLength() > 0) {
        win::files().DeleteFileW(path.GetWide());
      }
    }
  }
  ticketFolders.RemoveMade();
}

// Stores the choices for a later start; ChooseStart reads Action back when it resumes from a
// ticket file. Sharing is kept as a yes or no, without the share name.
void CManageWizard::SaveSettings() {
  CCorvaneApp &app = App();
  app.WriteSettingInt(OString("Action"), action);
  app.WriteSettingString(OString("Manufacturer"), manufacturer);
  app.WriteSettingString(OString("Model"), modelName);
  app.WriteSettingString(OString("Port"), portName);
  app.WriteSettingInt(OString("SharePrinter"), shareName.GetLength() > 0 ? 1 : 0);
  app.WriteSettingInt(OString("PNPMode"), pnpMode ? 1 : 0);
  // Without local printers the stored default choice is left untouched instead of being
  // overwritten.
  if (app.HasLocalPrinters()) {
    app.WriteSettingInt(OString("UseAsDefault"), useAsDefault ? 1 : 0);
  }
  if (driverFolder.GetLength() > 0) {
    app.WriteInstallDirectory(driverFolder);
  }
}

// Returns the name unchanged if it is free, else the first free copy number. With Lab and Lab
// (Copy 1) taken, the result is Lab (Copy 2).
OString CManageWizard::MakeUniquePrinterName(const OString &name, const OStringArray &existing) {
  if (!ContainsText(existing, name)) {
    return name;
  }
  for (long copy = 1;; ++copy) {
    OString candidate;
    candidate.Format(u"%s (Copy %ld)", name, copy);
    if (!ContainsText(existing, candidate)) {
      return candidate;
    }
  }
}

// Turns a key such as port#USB001 into the switch /port:"USB001", with a space in front. The split
// is at the first #, so printer#Lab #2 keeps Lab #2 as its value.
void CManageWizard::AppendSwitchFromKey(OString &line, const OString &elementKey) {
  const int hash = elementKey.Find('#');
  const OString name = hash >= 0 ? elementKey.Left(hash) : OString("");
  const OString value = hash >= 0 ? elementKey.Mid(hash + 1) : elementKey;
  line += " /";
  line += name;
  line += ":\"";
  line += value;
  line += "\"";
}

// Changes the texts in place: C:\x\a.dll becomes a.dll, and a text without a backslash stays as it
// is.
void CManageWizard::StripFolders(OStringArray &texts) {
  for (int i = 0; i < texts.GetSize(); ++i) {
    const int slash = texts[i].ReverseFind('\\');
    if (slash >= 0) {
      texts[i] = texts[i].Mid(slash + 1);
    }
  }
}

// The result tells whether the text was added, so false means it was already there.
bool CManageWizard::AddUnique(OStringArray &texts, const OString &text) {
  if (ContainsText(texts, text)) {
    return false;
  }
  texts.Add(text);
  return true;
}

bool CManageWizard::ContainsText(const OStringArray &texts, const OString &text) {
  for (int i = 0; i < texts.GetSize(); ++i) {
    if (texts[i] == text) {
      return true;
    }
  }
  return false;
}
