#include "ui/wizard/upgrade_list_pages.h"

#include "analysis/driver_element.h"
#include "analysis/installation_manager.h"
#include "analysis/printer_element.h"
#include "analysis/windows_version_flags.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/installer_driver.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_kernel.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "platform/win_user.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"
#include "ui/wizard/dir_dialog.h"
#include "ui/wizard/manage_wizard.h"
#include "ui/wizard/wizard_strings.h"

namespace {

constexpr std::uint32_t kUpgradePrintersText = 133;
constexpr std::uint32_t kPrintersSelectedText = 134;
constexpr std::uint32_t kChooseUpgradeFolder = 172;
constexpr std::uint32_t kPlugToUpgrade = 186;
constexpr std::uint32_t kUpgradeTitle = 319;
constexpr std::uint32_t kUpgradeSubtitle = 320;
constexpr std::uint32_t kModelColumnText = 322;
constexpr std::uint32_t kProviderColumnText = 332;
constexpr std::uint32_t kPlatformX86 = 2;
constexpr std::uint32_t kPlatformAmd64 = 4;

// The last write time of an existing file opened for shared reading; false when it
// cannot be opened or read.
bool LastWriteTime(const OString &path, std::uint64_t &time) {
  win::HANDLE file = win::files().CreateFileW(path.GetWide(), win::GENERIC_READ, win::FILE_SHARE_READ,
                                              nullptr, win::OPEN_EXISTING, 0, nullptr);
  if (file == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  win::FILETIME written{};
  const bool read = win::files().GetFileTime(file, nullptr, nullptr, &written) != 0;
  win::kernel().CloseHandle(file);
  time = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  return read;
}

}  // namespace

int CompareModelWithInstalledDriver(Installer_Model &model, const DriverElement &driver) {
  int result = CompareDriverVersions(model.GetDriverVersion(), driver.GetDriverVersion());
  if (result != 0) {
    return result;
  }
  // The same version: the package's configuration file may still be the newer build.
  Installer_Driver *packaged = model.GetDriver();
  std::uint64_t installedTime = 0;
  std::uint64_t packageTime = 0;
  if (packaged && LastWriteTime(driver.GetConfigFile(), installedTime) &&
      LastWriteTime(packaged->GetConfigFilePath(), packageTime)) {
    result = packageTime < installedTime ? -1 : packageTime > installedTime ? 1 : 0;
  }
  return result;
}

bool WaitForUsbPrinterConnected(win::HWND owner, const PrinterElement &printer) {
  while (printer.IsOnUsbPort() && !printer.IsConnection() && !printer.IsUsbDevicePresent()) {
    OString text = LoadResString(kPlugToUpgrade);
    text.Replace(OString("%1"), printer.GetName());
    if (win::systemInfo().MessageBoxW(owner, text.GetWide(),
                                      LoadResString(app_strings::kWizardTitle).GetWide(),
                                      win::MB_RETRYCANCEL | win::MB_ICONWARNING) == win::IDCANCEL) {
      return false;
    }
  }
  return true;
}

// What both lists share.

CUpgradeListPage::CUpgradeListPage(int dialog) : CWizardPage(dialog) {
  SetHeaderTitle(LoadResString(kUpgradeTitle).GetWide());
  SetHeaderSubTitle(LoadResString(kUpgradeSubtitle).GetWide());
}

void CUpgradeListPage::InsertColumns() {
  BindControl(kList, list_);
  list_.SetExtendedStyle(win::LVS_EX_CHECKBOXES | win::LVS_EX_FULLROWSELECT);
  list_.InsertColumn(0, LoadResString(kModelColumnText).GetWide(), 200);
  list_.InsertColumn(1, LoadResString(kProviderColumnText).GetWide(), 80);
  list_.InsertColumn(2, LoadResString(wizard_strings::kInstalledColumnText).GetWide(), 80);
  list_.InsertColumn(3, LoadResString(wizard_strings::kAvailableColumnText).GetWide(), 80);
  list_.FitFirstColumn(4);
}

int CUpgradeListPage::AddEntry(PrinterElement &printer, const DriverElement &driver, Installer_Model &model) {
  // Sorted ascending by the printer's name.
  int index = 0;
  while (index < list_.GetItemCount() &&
         OString(list_.GetItemText(index, 0).c_str()).CompareNoCase(printer.GetName()) <= 0) {
    ++index;
  }
  index = list_.InsertItem(index, printer.GetName().GetWide(), reinterpret_cast<win::LPARAM>(&printer));
  if (index >= 0) {
    list_.SetItemText(index, 1, driver.GetProvider().GetWide());
    list_.SetItemText(index, 2, driver.GetDriverVersion().GetWide());
    list_.SetItemText(index, 3, model.GetDriverVersion().GetWide());
    list_.SetCheck(index, true);
  }
  return index;
}

PrinterElement *CUpgradeListPage::PrinterAt(int index) const {
  return reinterpret_cast<PrinterElement *>(list_.GetItemData(index));
}

int CUpgradeListPage::TickedCount() const {
  int count = 0;
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    count += list_.GetCheck(i) ? 1 : 0;
  }
  return count;
}

void CUpgradeListPage::ShowCount() {
  const int count = TickedCount();
  win::user().CheckDlgButton(GetSafeHwnd(), kSelectAll, count > 0 ? win::BST_CHECKED : 0);
  OString text = LoadResString(count > 0 ? kPrintersSelectedText : kUpgradePrintersText);
  text.Replace(OString("%1"), OString(static_cast<unsigned>(count)));
  win::user().SetWindowTextW(GetDlgItem(kSelectAll), text.GetWide());
}

Installer_Model *CUpgradeListPage::ModelFor(DriverElement &driver, bool byManufacturer) {
  Installer *installer = Wizard().installer;
  if (!installer) {
    return nullptr;
  }
  if (driver.IsTavrineDriver()) {
    return byManufacturer ? installer->FindModel(driver.GetManufacturer(), driver.GetName())
                          : installer->FindModel(driver.GetName());
  }
  return installer->FindModelByHardwareId(driver.GetHardwareId());
}

bool CUpgradeListPage::OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) {
  if (id != kList || (header.code != win::LVN_ITEMCHANGING && header.code != win::LVN_ITEMCHANGED)) {
    return CWizardPage::OnNotify(id, header, result);
  }
  const auto &change = reinterpret_cast<const win::NMLISTVIEW &>(header);
  result = 0;
  if (filling_ || !(change.uChanged & win::LVIF_STATE) || change.iItem < 0) {
    return true;
  }
  if (header.code == win::LVN_ITEMCHANGING) {
    result = RefusesChange(change) ? win::TRUE : win::FALSE;
    return true;
  }
  // A tick the user changed (not an entry being put in, which has no state image yet).
  const win::UINT mask = win::LVIS_STATEIMAGEMASK;
  if ((change.uOldState & mask) != 0 && ((change.uOldState ^ change.uNewState) & mask) != 0) {
    Update();
  }
  return true;
}

bool CUpgradeListPage::OnCommand(int id, win::WORD code, win::HWND control) {
  if (id == kSelectAll && code == win::BN_CLICKED) {
    // The box's click has reversed it: the entries follow.
    const bool tick = win::user().IsDlgButtonChecked(GetSafeHwnd(), kSelectAll) == win::BST_CHECKED;
    filling_ = true;
    for (int i = 0; i < list_.GetItemCount(); ++i) {
      if (!KeepsTick(i)) {
        list_.SetCheck(i, tick);
      }
    }
    filling_ = false;
    Update();
    return true;
  }
  return CWizardPage::OnCommand(id, code, control);
}

// The install sequence's list.

CInstallPage_UpgradeList::CInstallPage_UpgradeList() : CUpgradeListPage(kDialog) {}

win::BOOL CInstallPage_UpgradeList::OnInitDialog() {
  CManageWizard &wizard = Wizard();
  InsertColumns();
  driverFolder_ = wizard.driverFolder;
  modelName_ = wizard.modelName;
  wizard.EnsureAnalyzed();
  filling_ = true;
  Populate();
  Update();
  filling_ = false;
  return win::TRUE;
}

void CInstallPage_UpgradeList::Populate() {
  CManageWizard &wizard = Wizard();
  InstallationManager &map = wizard.installationManager;
  if (wizard.installer) {
    wizard.installer->LoadInfDirectory(driverFolder_);
  }
  list_.DeleteAllItems();
  fixedCount_ = 0;
  OStringArray keys;
  map.GetElementKeys(OString("printer"), keys);
  SortStringArray(keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(map.GetElement(keys[i]));
    if (!printer || printer->IsConnection() || wizard.IsPrinterOnChosenPort(printer->GetName(), true)) {
      continue;
    }
    auto *driver = dynamic_cast<DriverElement *>(map.GetElement(printer->GetDriverKey()));
    if (!driver || (wizard.MatchesUsbPrinterList(keys[i]) && !driver->IsTavrineDriver())) {
      continue;
    }
    Installer_Model *model = ModelFor(*driver, true);
    if (!model) {
      continue;
    }
    // A printer of the model being installed gets the new driver anyway: it is listed
    // fixed, when it can be opened.
    const bool fixed = driver->GetName() == modelName_;
    if (fixed) {
      win::HANDLE handle = nullptr;
      if (!win::spooler().OpenPrinterW(printer->GetName().GetWide(), &handle, nullptr)) {
        continue;
      }
      win::spooler().ClosePrinter(handle);
    }
    if (CompareModelWithInstalledDriver(*model, *driver) <= 0) {
      continue;
    }
    const int index = AddEntry(*printer, *driver, *model);
    if (fixed && index >= 0) {
      list_.SetItemData(index, 0);
      ++fixedCount_;
    }
  }
}

win::BOOL CInstallPage_UpgradeList::OnSetActive() {
  CManageWizard &wizard = Wizard();
  wizard.installUpgradeSelection.RemoveAll();
  if (wizard.driverFolder.CompareNoCase(driverFolder_) != 0 || wizard.modelName != modelName_) {
    driverFolder_ = wizard.driverFolder;
    modelName_ = wizard.modelName;
    filling_ = true;
    Populate();
    filling_ = false;
  }
  if (list_.GetItemCount() > 0) {
    Update();
  } else {
    wizard.SkipPage();
  }
  return CWizardPage::OnSetActive();
}

bool CInstallPage_UpgradeList::RefusesChange(const win::NMLISTVIEW &change) const {
  // A fixed entry stays ticked.
  return !PrinterAt(change.iItem) && ((change.uOldState ^ change.uNewState) & win::LVIS_STATEIMAGEMASK) != 0;
}

bool CInstallPage_UpgradeList::KeepsTick(int index) const {
  return PrinterAt(index) == nullptr;
}

void CInstallPage_UpgradeList::Update() {
  ShowCount();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
}

win::LRESULT CInstallPage_UpgradeList::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  OStringArray &selection = wizard.installUpgradeSelection;
  selection.RemoveAll();
  const win::HWND owner = GetSafeHwnd();
  bool answer = true;
  bool stopped = false;
  for (int i = 0; i < list_.GetItemCount() && !stopped; ++i) {
    PrinterElement *printer = PrinterAt(i);
    if (!printer || !list_.GetCheck(i)) {
      continue;
    }
    answer = WaitForUsbPrinterConnected(owner, *printer);
    if (answer) {
      selection.Add(printer->GetKey());
    } else {
      stopped = true;
    }
  }
  if (stopped && fixedCount_ == 0) {
    return -1;
  }
  // The printers of the model being installed.
  InstallationManager &map = wizard.installationManager;
  OStringArray keys;
  map.GetElementKeys(OString("printer"), keys);
  SortStringArray(keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(map.GetElement(keys[i]));
    auto *driver = printer ? dynamic_cast<DriverElement *>(map.GetElement(printer->GetDriverKey())) : nullptr;
    Installer_Model *model = driver ? ModelFor(*driver, false) : nullptr;
    if (!model || model->GetName() != modelName_) {
      continue;
    }
    if (fixedCount_ > 0) {
      selection.Add(keys[i]);
      --fixedCount_;
    }
    answer = WaitForUsbPrinterConnected(owner, *printer);
    if (!answer) {
      return -1;
    }
  }
  if (!answer) {
    return -1;
  }
  wizard.movingBack = false;
  return 0;
}

// The upgrade sequence's page.

CUpgradePage_Model::CUpgradePage_Model() : CUpgradeListPage(kDialog) {}

win::BOOL CUpgradePage_Model::OnInitDialog() {
  CManageWizard &wizard = Wizard();
  InsertColumns();
  OString folder = wizard.driverFolder;
  if (folder.GetLength() == 0) {
    folder = TheCorvaneApp()->GetDriverDirectory();
  }
  if (folder.GetLength() == 0) {
    char16_t current[win::MAX_PATH] = {};
    win::files().GetCurrentDirectoryW(win::MAX_PATH, current);
    folder = current;
  }
  wizard.EnsureAnalyzed();
  filling_ = true;
  SetSourceFolder(folder);
  Update();
  filling_ = false;
  return win::TRUE;
}

void CUpgradePage_Model::SetSourceFolder(const OString &folder) {
  CManageWizard &wizard = Wizard();
  InstallationManager &map = wizard.installationManager;
  wizard.driverFolder = folder;
  win::user().SetWindowTextW(GetDlgItem(kSource), folder.GetWide());
  if (wizard.installer) {
    wizard.installer->LoadInfDirectory(folder);
  }
  list_.DeleteAllItems();
  OStringArray keys;
  map.GetElementKeys(OString("printer"), keys);
  SortStringArray(keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(map.GetElement(keys[i]));
    auto *driver = printer && !printer->IsConnection()
                       ? dynamic_cast<DriverElement *>(map.GetElement(printer->GetDriverKey()))
                       : nullptr;
    if (!driver || (wizard.MatchesUsbPrinterList(keys[i]) && !driver->IsTavrineDriver())) {
      continue;
    }
    Installer_Model *model = ModelFor(*driver, true);
    if (model && CompareModelWithInstalledDriver(*model, *driver) > 0) {
      AddEntry(*printer, *driver, *model);
      Installer_Driver *packaged = model->GetDriver();
      platformBits_ = packaged ? packaged->GetPlatformBits() : 0;
    }
  }
}

bool CUpgradePage_Model::OnCommand(int id, win::WORD code, win::HWND control) {
  if (id == kBrowse && code == win::BN_CLICKED) {
    CDirDialog picker;
    picker.title = LoadResString(kChooseUpgradeFolder);
    picker.path = Wizard().driverFolder;
    if (picker.DoModal(GetSafeHwnd()) == 1) {
      filling_ = true;
      SetSourceFolder(picker.path);
      filling_ = false;
      Update();
    }
    return true;
  }
  return CUpgradeListPage::OnCommand(id, code, control);
}

bool CUpgradePage_Model::RefusesChange(const win::NMLISTVIEW &change) const {
  // An entry without state (one being put in) is the page's own business.
  return change.uOldState == 0 || change.uNewState == 0;
}

void CUpgradePage_Model::Update() {
  ShowCount();
  SetWizardButtons(TickedCount() > 0 ? win::PSWIZB_BACK | win::PSWIZB_NEXT : win::PSWIZB_BACK);
}

win::BOOL CUpgradePage_Model::OnSetActive() {
  Update();
  Wizard().upgradeSelection.RemoveAll();
  return CWizardPage::OnSetActive();
}

win::LRESULT CUpgradePage_Model::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  const bool is64 = IsWindows64Bit();
  if (is64 && !(platformBits_ & kPlatformAmd64)) {
    win::systemInfo().MessageBoxW(GetSafeHwnd(), u"You cannot install a 32-bit driver on a 64-bit OS",
                                  nullptr, win::MB_ICONERROR);
    return -1;
  }
  if (!is64 && !(platformBits_ & kPlatformX86)) {
    win::systemInfo().MessageBoxW(GetSafeHwnd(), u"You cannot install a 64-bit driver on a 32-bit OS",
                                  nullptr, win::MB_ICONERROR);
    return -1;
  }
  // Rebuilt from the ticks on every Next.
  wizard.upgradeSelection.RemoveAll();
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    PrinterElement *printer = PrinterAt(i);
    if (!printer || !list_.GetCheck(i)) {
      continue;
    }
    if (!WaitForUsbPrinterConnected(GetSafeHwnd(), *printer)) {
      return -1;
    }
    wizard.upgradeSelection.Add(printer->GetKey());
  }
  wizard.movingBack = false;
  return 0;
}
