#include "ui/wizard/remove_list_pages.h"

#include <algorithm>
#include <string>

#include "analysis/driver_element.h"
#include "analysis/installation_manager.h"
#include "analysis/port_element.h"
#include "analysis/printer_element.h"
#include "engine/engine_log.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"
#include "platform/win_user.h"
#include "ui/app_strings.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kListDetails = 1u << 28;
constexpr std::uint32_t kNoPrivileges = 123;
constexpr std::uint32_t kPrintingPreferencesText = 109;
constexpr int kCheckRoom = 18;  // the check list's box and the gap before the text

void ListLog(const char *context, const char *method, const OString &text) {
  const std::string where = std::string(context) + "::" + method;
  engine_log::Write(where.c_str(), text, kListDetails);
}

// The driver element of a printer, or null.
DriverElement *DriverOf(InstallationManager &map, const PrinterElement &printer) {
  return dynamic_cast<DriverElement *>(map.GetElement(printer.GetDriverKey()));
}

// A driver's name with " [version]" for the firm's drivers that carry one.
OString WithVersion(const OString &name, DriverElement *driver) {
  if (driver && driver->IsTavrineDriver()) {
    const OString version = driver->GetDriverVersion();
    if (version.GetLength() > 0) {
      return name + " [" + version + "]";
    }
  }
  return name;
}

}  // namespace

// The common rules of the list pages.

CRemoveListPage::CRemoveListPage(int dialog, std::uint32_t title, std::uint32_t subtitle, const char *context,
                                 const char *pageName)
    : CWizardPage(dialog), context_(context), pageName_(pageName) {
  SetHeaderTitle(LoadResString(title).GetWide());
  SetHeaderSubTitle(LoadResString(subtitle).GetWide());
}

win::BOOL CRemoveListPage::OnInitDialog() {
  const OString page = OString("Remove ") + pageName_ + " Page";
  ListLog(context_, "OnInitDialog", page + " Intializing ...");
  BindControl(kList, list_);
  Wizard().EnsureAnalyzed();
  Fill();
  ListLog(context_, "OnInitDialog", page + " Intialized");
  return win::TRUE;
}

void CRemoveListPage::ActiveLog() const {
  ListLog(context_, "OnSetActive", OString("Remove ") + pageName_ + " Page Active");
}

win::BOOL CRemoveListPage::OnSetActive() {
  CManageWizard &wizard = Wizard();
  ActiveLog();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  if (wizard.IsIncomplete()) {
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  GreyReferenced();
  if (Skips()) {
    wizard.SkipPage();
  }
  return CWizardPage::OnSetActive();
}

win::LRESULT CRemoveListPage::OnWizardNext() {
  Wizard().movingBack = false;
  OStringArray &selection = Selection();
  selection.RemoveAll();
  GetTickedKeys(selection);
  return 0;
}

win::LRESULT CRemoveListPage::OnWizardBack() {
  Wizard().movingBack = true;
  Selection().RemoveAll();
  RestoreTicks();
  return 0;
}

void CRemoveListPage::RestoreTicks() {
  TickAll();
}

void CRemoveListPage::AddEntry(const OString &text, InstallationElement *element, bool ticked) {
  const int index = list_.AddString(std::u16string(text.GetWide()));
  if (index >= 0) {
    list_.SetItemDataPtr(index, element);
    list_.SetCheck(index, ticked ? 1 : 0);
  }
}

InstallationElement *CRemoveListPage::ElementAt(int index) const {
  return static_cast<InstallationElement *>(list_.GetItemDataPtr(index));
}

void CRemoveListPage::TickAll() {
  for (int i = 0; i < list_.GetCount(); ++i) {
    list_.SetCheck(i, 1);
  }
}

void CRemoveListPage::GetTickedKeys(OStringArray &keys) const {
  for (int i = 0; i < list_.GetCount(); ++i) {
    InstallationElement *element = ElementAt(i);
    if (element && list_.GetCheck(i)) {
      keys.Add(element->GetKey());
    }
  }
}

void CRemoveListPage::GreyReferenced() {
  CManageWizard &wizard = Wizard();
  OStringArray all;
  wizard.AllRemovalSelections(all);
  for (int i = 0; i < list_.GetCount(); ++i) {
    InstallationElement *element = ElementAt(i);
    const bool used = element && wizard.installationManager.IsReferencedByOthers(element->GetKey(), all);
    if (used) {
      list_.SetCheck(i, 0);
    }
    list_.Enable(i, !used);
  }
}

void CRemoveListPage::KeysOf(const char *kind, OStringArray &keys) const {
  Wizard().installationManager.GetElementKeys(OString(kind), keys);
  SortStringArray(keys);
}

// The printers page.

CRemovePage_Printers::CRemovePage_Printers()
    : CRemoveListPage(kDialog, 305, 306, "CRemovePage_Printers", "Printers") {}

OStringArray &CRemovePage_Printers::Selection() {
  return Wizard().removePrinters;
}

void CRemovePage_Printers::Fill() {
  InstallationManager &map = Wizard().installationManager;
  OStringArray keys;
  KeysOf("printer", keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(map.GetElement(keys[i]));
    if (printer) {
      AddEntry(WithVersion(printer->GetName(), DriverOf(map, *printer)), printer, false);
    }
  }
}

void CRemovePage_Printers::TickByOrigin() {
  InstallationManager &map = Wizard().installationManager;
  for (int i = 0; i < list_.GetCount(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(ElementAt(i));
    if (!printer || printer->GetAccessRights() != win::PRINTER_ALL_ACCESS) {
      continue;
    }
    if (DriverElement *driver = DriverOf(map, *printer)) {
      list_.SetCheck(i, driver->IsTavrineDriver() ? 1 : 0);
    }
  }
}

bool CRemovePage_Printers::Skips() {
  CManageWizard &wizard = Wizard();
  if (wizard.removalMethod == 2 || list_.GetCount() == 0) {
    if (wizard.removalMethod == 1) {
      wizard.incompleteReason = 1;
    }
    return true;
  }
  return false;
}

win::BOOL CRemovePage_Printers::OnSetActive() {
  CManageWizard &wizard = Wizard();
  ActiveLog();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  wizard.incompleteReason = 0;
  if (retick_) {
    TickByOrigin();
    retick_ = false;
  }
  GreyReferenced();
  UpdateControls();
  list_.SetFocus();
  if (Skips()) {
    wizard.SkipPage();
  }
  return CWizardPage::OnSetActive();
}

void CRemovePage_Printers::UpdateControls() {
  int ticked = 0;
  for (int i = 0; i < list_.GetCount(); ++i) {
    ticked += list_.GetCheck(i) ? 1 : 0;
  }
  const bool next = Wizard().removalMethod != 1 || ticked > 0;
  SetWizardButtons(next ? win::PSWIZB_BACK | win::PSWIZB_NEXT : win::PSWIZB_BACK);
  const bool every = list_.GetCount() > 0 && ticked == list_.GetCount();
  win::user().CheckDlgButton(GetSafeHwnd(), kSelectAll, every ? win::BST_CHECKED : 0);
}

bool CRemovePage_Printers::OnCommand(int id, win::WORD code, win::HWND control) {
  if (id == kList && code == CCheckListBox::CLBN_CHKCHANGE) {
    UpdateControls();
    return true;
  }
  if (id == kSelectAll && code == win::BN_CLICKED) {
    // The box's own click has toggled it: every entry follows it.
    const bool tick = win::user().IsDlgButtonChecked(GetSafeHwnd(), kSelectAll) == win::BST_CHECKED;
    for (int i = 0; i < list_.GetCount(); ++i) {
      list_.SetCheck(i, tick ? 1 : 0);
    }
    UpdateControls();
    return true;
  }
  return CRemoveListPage::OnCommand(id, code, control);
}

win::LRESULT CRemovePage_Printers::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  wizard.removePrinters.RemoveAll();
  wizard.removeStatusMonitors.RemoveAll();
  for (int i = 0; i < list_.GetCount(); ++i) {
    auto *printer = dynamic_cast<PrinterElement *>(ElementAt(i));
    if (!printer || !list_.GetCheck(i)) {
      continue;
    }
    if (!wizard.WaitForUsbDisconnect(*printer) || !printer->PurgeJobs(GetSafeHwnd())) {
      return -1;
    }
    if (printer->GetAccessRights() == win::PRINTER_ALL_ACCESS) {
      wizard.removePrinters.Add(printer->GetKey());
    } else {
      OString text = LoadResString(kNoPrivileges);
      text.Replace(OString("%1"), printer->GetName());
      win::systemInfo().MessageBoxW(GetSafeHwnd(), text.GetWide(),
                                    LoadResString(app_strings::kWizardTitle).GetWide(), win::MB_ICONWARNING);
    }
  }
  wizard.movingBack = false;
  // Every removal through this page takes the status monitors with it.
  KeysOf("statusmonitor", wizard.removeStatusMonitors);
  return 0;
}

win::LRESULT CRemovePage_Printers::OnWizardBack() {
  Wizard().movingBack = true;
  retick_ = true;
  Wizard().removePrinters.RemoveAll();
  TickAll();
  return 0;
}

// The drivers page.

CRemovePage_Drivers::CRemovePage_Drivers()
    : CRemoveListPage(kDialog, 303, 304, "CRemovePage_Drivers", "Drivers") {}

OStringArray &CRemovePage_Drivers::Selection() {
  return Wizard().removeDrivers;
}

void CRemovePage_Drivers::Fill() {
  InstallationManager &map = Wizard().installationManager;
  OStringArray keys;
  KeysOf("driver", keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    auto *driver = dynamic_cast<DriverElement *>(map.GetElement(keys[i]));
    if (driver) {
      AddEntry(WithVersion(driver->GetName(), driver), driver, false);
    }
  }
  RestoreTicks();
}

void CRemovePage_Drivers::RestoreTicks() {
  CManageWizard &wizard = Wizard();
  for (int i = 0; i < list_.GetCount(); ++i) {
    auto *driver = dynamic_cast<DriverElement *>(ElementAt(i));
    if (!driver) {
      continue;
    }
    bool tick = driver->IsTavrineDriver();
    for (int p = 0; p < wizard.removePrinters.GetSize() && !tick; ++p) {
      InstallationElement *printer = wizard.installationManager.GetElement(wizard.removePrinters[p]);
      tick = printer && printer->ContainsItem(driver->GetKey());
    }
    list_.SetCheck(i, tick ? 1 : 0);
  }
}

bool CRemovePage_Drivers::Skips() {
  const int method = Wizard().removalMethod;
  return method == 1 || method == 2 || list_.GetCount() == 0;
}

// The ports page.

CRemovePage_Ports::CRemovePage_Ports() : CRemoveListPage(kDialog, 307, 308, "CRemovePage_Ports", "Ports") {}

OStringArray &CRemovePage_Ports::Selection() {
  return Wizard().removePorts;
}

void CRemovePage_Ports::Fill() {
  InstallationManager &map = Wizard().installationManager;
  OStringArray keys;
  KeysOf("port", keys);
  for (int i = 0; i < keys.GetSize(); ++i) {
    if (InstallationElement *port = map.GetElement(keys[i])) {
      AddEntry(port->GetName(), port, true);
    }
  }
}

bool CRemovePage_Ports::Skips() {
  const int method = Wizard().removalMethod;
  if (method == 2 || list_.GetCount() == 0) {
    return true;
  }
  if (method != 1) {
    return false;
  }
  // Removing printers asks only about ports the user made: USB ports and those of the
  // firm's monitor go with their printers.
  for (int i = 0; i < list_.GetCount(); ++i) {
    auto *port = dynamic_cast<PortElement *>(ElementAt(i));
    if (port && IsNotUsbPortName(port->GetName()) && !port->IsTavrinePort()) {
      return false;
    }
  }
  return true;
}

// The components page.

CRemovePage_Components::CRemovePage_Components()
    : CRemoveListPage(kDialog, 301, 302, "CRemovePage_Components", "Components") {}

OStringArray &CRemovePage_Components::Selection() {
  return Wizard().removeComponents;
}

void CRemovePage_Components::Fill() {
  InstallationManager &map = Wizard().installationManager;
  for (const char *kind : {"monitor", "component"}) {
    OStringArray keys;
    KeysOf(kind, keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
      InstallationElement *element = map.GetElement(keys[i]);
      if (!element) {
        continue;
      }
      OString text = element->GetName();
      if (text.Left(9) == OString("Devmode: ")) {
        text = LoadResString(kPrintingPreferencesText) + text.Mid(7);
      }
      AddEntry(text, element, true);
    }
  }
}

bool CRemovePage_Components::Skips() {
  const int method = Wizard().removalMethod;
  return method == 1 || method == 2 || list_.GetCount() == 0;
}

// The files page.

CRemovePage_Files::CRemovePage_Files() : CRemoveListPage(kDialog, 309, 310, "CRemovePage_Files", "Files") {}

OStringArray &CRemovePage_Files::Selection() {
  return Wizard().removeFiles;
}

void CRemovePage_Files::Fill() {
  InstallationManager &map = Wizard().installationManager;
  OStringArray keys;
  KeysOf("file", keys);
  win::HDC dc = win::user().GetDC(list_.GetSafeHwnd());
  win::HGDIOBJ font = reinterpret_cast<win::HGDIOBJ>(list_.SendMessage(win::WM_GETFONT));
  win::HGDIOBJ old = dc && font ? win::user().SelectObject(dc, font) : nullptr;
  int widest = 0;
  for (int i = 0; i < keys.GetSize(); ++i) {
    InstallationElement *file = map.GetElement(keys[i]);
    if (!file) {
      continue;
    }
    AddEntry(file->GetName(), file, true);
    win::SIZE size{};
    if (dc && win::user().GetTextExtentPoint32W(dc, file->GetName().GetWide(), file->GetName().GetLength(),
                                                &size)) {
      widest = std::max(widest, static_cast<int>(size.cx));
    }
  }
  if (dc) {
    if (old) {
      win::user().SelectObject(dc, old);
    }
    win::user().ReleaseDC(list_.GetSafeHwnd(), dc);
  }
  // Long paths scroll; the check box and its room stand before the text.
  list_.SetHorizontalExtent(widest > 0 ? widest + kCheckRoom : 0);
}

bool CRemovePage_Files::Skips() {
  const int method = Wizard().removalMethod;
  return method == 1 || method == 2 || list_.GetCount() == 0;
}

win::LRESULT CRemovePage_Files::OnWizardNext() {
  CRemoveListPage::OnWizardNext();
  CManageWizard &wizard = Wizard();
  wizard.removeDirectories.RemoveAll();
  OStringArray all;
  wizard.AllRemovalSelections(all);
  OStringArray directories;
  KeysOf("directory", directories);
  for (int i = 0; i < directories.GetSize(); ++i) {
    InstallationElement *directory = wizard.installationManager.GetElement(directories[i]);
    // The analysis always names the package folder, also where there is none: a folder
    // that is not there is nothing to remove.
    const bool there = directory && win::files().GetFileAttributesW(directory->GetName().GetWide()) !=
                                        win::INVALID_FILE_ATTRIBUTES;
    if (there && !wizard.installationManager.IsReferencedByOthers(directories[i], all)) {
      wizard.removeDirectories.Add(directories[i]);
    }
  }
  return 0;
}
