/*
 * Looks for connected printers that still lack a queue, pairs them with the driver models for
 * their hardware ids and lets the user pick one pair. Each activation rebuilds the list through
 * FillList, and OnSetActive skips the page when no row results. Next and a double-click both go
 * through TakeRow, which copies the row's model, manufacturer, port and hardware id into the
 * wizard for the later pages. The rows point into devices_, so that vector has to live as long as
 * they do.
 */
#include "ui/wizard/pnp_page.h"

#include <algorithm>

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "foundation/system_utils.h"
#include "platform/win_system.h"
#include "platform/win_user.h"
#include "ui/corvane_app.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kPnpDetails = 1u << 28;
constexpr std::uint32_t kModelColumn = 322;
constexpr std::uint32_t kPortColumn = 325;
constexpr std::uint32_t kPnpTitle = 330;
constexpr std::uint32_t kPnpSubtitle = 331;

}  // namespace

CInstallPage_PNP::CInstallPage_PNP() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kPnpTitle).GetWide());
  SetHeaderSubTitle(LoadResString(kPnpSubtitle).GetWide());
}

// "LPT1" becomes "LPT1:", while "USB001" and "LPT1:" come back unchanged.
OString CInstallPage_PNP::PortWithColon(const OString &port) {
  if (port.Find("USB") >= 0 || port.Find(':') >= 0) {
    return port;
  }
  return port + ":";
}

win::BOOL CInstallPage_PNP::OnInitDialog() {
  const char *context = "CInstallPage_PNP::OnInitDialog";
  engine_log::Write(context, OString("PnP Page Initializing ..."), kPnpDetails);
  BindControl(kList, list_);
  list_.InsertColumn(0, LoadResString(kModelColumn).GetWide(), 200);
  list_.InsertColumn(1, LoadResString(kPortColumn).GetWide(), 100);
  // A missing setting counts as 1, which turns the mode on; a value other than 1 turns it off.
  Wizard().pnpMode = TheCorvaneApp()->GetSettingInt(OString("PNPMode"), 1) == 1;
  engine_log::Write(context, OString("PnP Page Initialized"), kPnpDetails);
  return win::TRUE;
}

// Rebuilds devices, matches and rows from nothing. The list is left hidden on every path, and
// OnSetActive shows it again only when it has rows. The rows go before devices_ is cleared,
// because their item data points at those devices.
void CInstallPage_PNP::FillList() {
  CManageWizard &wizard = Wizard();
  list_.DeleteAllItems();
  devices_.clear();
  matched_.clear();
  win::user().ShowWindow(list_.GetSafeHwnd(), win::SW_HIDE);
  // These connection types get no search: the list stays empty and OnSetActive passes over the
  // page.
  if (wizard.connectionType == 1 || wizard.connectionType == 4) {
    return;
  }
  FindPnpPrinters(keepGoing_, devices_, wizard.connectionType == 2);
  struct Row {
    OString model;
    PNP_Printer *device;
  };
  std::vector<Row> rows;
  const OString folder = TheCorvaneApp()->GetDriverDirectory();
  for (const auto &device : devices_) {
    if (wizard.installationManager.FindPrinter(device->description, device->portName)) {
      continue;  // that printer has its queue already
    }
    if (folder.GetLength() == 0 || !wizard.installer) {
      continue;
    }
    wizard.installer->LoadInfDirectory(folder);
    // The lookup adds to matched_, so the entries from this index on belong to the current device.
    // With 2 entries before and 5 after, indexes 2 to 4 become three rows that share one device
    // pointer.
    const std::size_t before = matched_.size();
    wizard.installer->GetModelsForHardwareId(device->hardwareId, matched_);
    for (std::size_t i = before; i < matched_.size(); ++i) {
      OString name = matched_[i]->GetName();
      // Quotes around a model name are dropped here, and TakeRow later searches the installer with
      // this stripped text.
      name.TrimLeft(OString("\"")).TrimRight(OString("\""));
      rows.push_back({name, device.get()});
    }
  }
  // The list shows its rows sorted by model name.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row &a, const Row &b) { return a.model.Compare(b.model) < 0; });
  // The item data is a plain pointer owned by devices_; it is valid until the next FillList or
  // OnDestroy.
  for (const Row &row : rows) {
    const int index = list_.InsertItem(list_.GetItemCount(), row.model.GetWide(),
                                       reinterpret_cast<win::LPARAM>(row.device));
    list_.SetItemText(index, 1, row.device->portName.GetWide());
  }
}

win::BOOL CInstallPage_PNP::OnSetActive() {
  CManageWizard &wizard = Wizard();
  if (wizard.installOnly) {
    SetWizardButtons(win::PSWIZB_NEXT);
    GetSheet()->SetTitle(TheCorvaneApp()->GetWizardTitle().GetWide());
  } else {
    SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  }
  engine_log::Write("CInstallPage_PNP::OnSetActive", OString("PnP Page Active"), kPnpDetails);
  FillList();
  if (!devices_.empty() && list_.GetItemCount() > 0) {
    win::user().ShowWindow(list_.GetSafeHwnd(), win::SW_SHOW);
    // The index starts at 0, so the first row is preselected on the first visit. It is -1 after
    // Next was pressed without a selected row, and then nothing is preselected.
    if (selectedIndex_ >= 0) {
      list_.SetItemState(selectedIndex_, win::LVIS_SELECTED, win::LVIS_SELECTED);
    }
    win::user().CheckDlgButton(GetSafeHwnd(), kPnpRadio, win::BST_CHECKED);
    win::user().CheckDlgButton(GetSafeHwnd(), kOtherRadio, 0);
  } else {
    wizard.SkipPage();
  }
  return CWizardPage::OnSetActive();
}

// Writes the row's choice into the wizard. The model comes from the row's text, because one device
// can have several rows with different models.
void CInstallPage_PNP::TakeRow(int row) {
  CManageWizard &wizard = Wizard();
  auto *device = reinterpret_cast<PNP_Printer *>(list_.GetItemData(row));
  const OString model(list_.GetItemText(row, 0).c_str());
  selectedIndex_ = row;
  wizard.pnpMode = true;
  wizard.modelName = model;
  // Without an installer or a matching model the manufacturer is left empty, but the model name is
  // still set.
  Installer_Model *found = wizard.installer ? wizard.installer->FindModel(model) : nullptr;
  wizard.manufacturer = found ? found->GetManufacturerName() : OString("");
  if (device) {
    wizard.portName = PortWithColon(device->portName);
    wizard.pnpHardwareId = device->hardwareId;
  }
}

win::LRESULT CInstallPage_PNP::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  wizard.movingBack = false;
  const bool pnpChosen = win::user().IsDlgButtonChecked(GetSafeHwnd(), kPnpRadio) == win::BST_CHECKED;
  if (pnpChosen && list_.GetSafeHwnd() && list_.GetItemCount() > 0) {
    const int row = list_.GetNextItem(-1, win::LVNI_SELECTED);
    // Next with no row selected does not hold the user here: it turns the mode off and goes on as
    // if the other option had been chosen.
    if (row < 0) {
      selectedIndex_ = -1;
      wizard.pnpMode = false;
      return 0;
    }
    TakeRow(row);
    return 0;
  }
  wizard.pnpMode = false;
  return 0;
}

win::LRESULT CInstallPage_PNP::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

bool CInstallPage_PNP::OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) {
  // Clicking in the list implies the Plug and Play option, so the two radio buttons are set to
  // match.
  if (id == kList && header.code == win::NM_CLICK) {
    win::user().CheckDlgButton(GetSafeHwnd(), kPnpRadio, win::BST_CHECKED);
    win::user().CheckDlgButton(GetSafeHwnd(), kOtherRadio, 0);
    result = 0;
    return true;
  }
  if (id == kList && header.code == win::LVN_ITEMACTIVATE) {
    const auto &activate = reinterpret_cast<const win::NMITEMACTIVATE &>(header);
    if (activate.iItem >= 0) {
      Wizard().movingBack = false;
      // The row must be taken before the page is skipped, so that the wizard already has the
      // device's data when it moves on.
      TakeRow(activate.iItem);
      Wizard().SkipPage();
    }
    result = 0;
    return true;
  }
  return CWizardPage::OnNotify(id, header, result);
}

void CInstallPage_PNP::OnDestroy() {
  devices_.clear();
  matched_.clear();
}
