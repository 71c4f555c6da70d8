/*
 * Lets the user pick a printer model from the INF files of a driver folder. LoadDirectory fills
 * the manufacturer list and selects its first row; the list's change notice reaches OnNotify,
 * which calls ManufacturerSelected to fill the models, and selecting a model leads to
 * ModelSelected in the same way. ModelSelected keeps the version text and platform bits, and
 * OnWizardNext tests those bits before it copies the chosen names into the wizard. In Plug and
 * Play mode the page is passed over.
 */
#include "ui/wizard/model_page.h"

#include "analysis/windows_version_flags.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/installer_driver.h"
#include "platform/win_system.h"
#include "ui/corvane_app.h"
#include "ui/wizard/dir_dialog.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kModelDetails = 0x10000000;
constexpr std::uint32_t kChooseDriverFolder = 172;
constexpr std::uint32_t kModelPageTitle = 317;
constexpr std::uint32_t kModelPageSubtitle = 318;
constexpr std::uint32_t kManufacturerColumn = 321;
constexpr std::uint32_t kModelListColumn = 322;
constexpr std::uint32_t kModelPlatformX86 = 2;
constexpr std::uint32_t kModelPlatformAmd64 = 4;
constexpr int kModelListGap = 10;

// The manufacturer an entry of the catalogue shows: that of its first model.
OString EntryManufacturer(Installer_Manufacturer &entry) {
  // An entry without models has no first model to ask, so its name is empty.
  Installer_Model *first = entry.GetModelCount() > 0 ? entry.GetModel(0) : nullptr;
  return first ? first->GetManufacturerName() : OString();
}

// GetWindowRect answers in screen coordinates, while moving a child window takes those of its
// parent's client area; both corners are converted for that.
win::RECT ModelClientRect(win::HWND page, win::HWND control) {
  win::RECT rect{};
  win::user().GetWindowRect(control, &rect);
  win::POINT topLeft{rect.left, rect.top};
  win::POINT bottomRight{rect.right, rect.bottom};
  win::user().ScreenToClient(page, &topLeft);
  win::user().ScreenToClient(page, &bottomRight);
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// Changing the state from code raises the same LVN_ITEMCHANGED notice as a click, so this call
// also runs the page's selection handlers. Selecting a row that is already selected does not run
// them again.
void SelectItem(const CListCtrl &list, int item) {
  list.SetItemState(item, win::LVIS_SELECTED | win::LVIS_FOCUSED, win::LVIS_SELECTED | win::LVIS_FOCUSED);
  list.EnsureVisible(item);
}

}  // namespace

CInstallPage_Model::CInstallPage_Model() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kModelPageTitle).GetWide());
  SetHeaderSubTitle(LoadResString(kModelPageSubtitle).GetWide());
}

win::BOOL CInstallPage_Model::OnInitDialog() {
  const char *context = "CInstallPage_Model::OnInitDialog";
  engine_log::Write(context, OString("Model Page Initializing ..."), kModelDetails);
  CManageWizard &wizard = Wizard();
  BindControl(kManufacturers, manufacturers_);
  BindControl(kModels, models_);
  manufacturers_.InsertColumn(0, LoadResString(kManufacturerColumn).GetWide());
  models_.InsertColumn(0, LoadResString(kModelListColumn).GetWide());

  // The folder is the wizard's own, else the application's driver directory, else the current
  // directory.
  OString folder = wizard.driverFolder;
  if (folder.GetLength() == 0) {
    folder = TheCorvaneApp()->GetDriverDirectory();
  }
  if (folder.GetLength() == 0) {
    win::WCHAR current[win::MAX_PATH + 1] = {};
    // When the buffer is too small the call returns the size it needs, which is above MAX_PATH,
    // and the folder stays empty.
    if (win::files().GetCurrentDirectoryW(win::MAX_PATH, current) <= win::MAX_PATH) {
      folder = OString(current);
    }
  }
  LoadDirectory(folder);

  if (!wizard.pnpMode) {
    const OString manufacturer = TheCorvaneApp()->GetSettingString(OString("Manufacturer"), OString());
    const OString model = TheCorvaneApp()->GetSettingString(OString("Model"), OString());
    // Both saved names are needed. They go into the wizard even when the lists do not hold them;
    // leaving the page with Next replaces them by the selection.
    if (manufacturer.GetLength() > 0 && model.GetLength() > 0) {
      wizard.manufacturer = manufacturer;
      wizard.modelName = model;
      // Exact names only: a name in another case selects nothing.
      for (int i = 0; i < manufacturers_.GetItemCount(); ++i) {
        if (OString(manufacturers_.GetItemText(i, 0).c_str()) == manufacturer) {
          SelectItem(manufacturers_, i);
        }
      }
      // This search has to follow the manufacturer's, because selecting a manufacturer empties and
      // refills the model list.
      for (int i = 0; i < models_.GetItemCount(); ++i) {
        if (OString(models_.GetItemText(i, 0).c_str()) == model) {
          SelectItem(models_, i);
        }
      }
    }
  }
  FitColumn(manufacturers_);
  FitColumn(models_);
  engine_log::Write(context, OString("Model Page Initialized"), kModelDetails);
  return win::TRUE;
}

// Makes the single column as wide as the client area. A vertical scroll bar narrows that area, so
// the fit is done after the rows are in.
void CInstallPage_Model::FitColumn(const CListCtrl &list) const {
  win::RECT client{};
  win::user().GetClientRect(list.GetSafeHwnd(), &client);
  list.SetColumnWidth(0, client.right - client.left);
}

void CInstallPage_Model::LoadDirectory(const OString &folder) {
  CManageWizard &wizard = Wizard();
  wizard.driverFolder = folder;
  win::user().SetWindowTextW(GetDlgItem(kSource), folder.GetWide());
  // The catalogue read below is the one this call loads. Without an installer both lists stay
  // empty and ShowButtons offers only Back.
  if (wizard.installer) {
    wizard.installer->LoadInfDirectory(folder);
  }
  models_.DeleteAllItems();
  manufacturers_.DeleteAllItems();
  selectedManufacturer_ = OString();
  selectedModel_ = OString();
  int entries = 0;
  if (wizard.installer) {
    Installer_ManufacturerList &catalogue = wizard.installer->GetManufacturers();
    entries = catalogue.GetSize();
    for (int i = 0; i < entries; ++i) {
      manufacturers_.InsertItem(manufacturers_.GetItemCount(),
                                EntryManufacturer(*catalogue.GetAt(i)).GetWide());
    }
  }
  // One manufacturer: its models alone, over the width of both lists.
  const win::HWND page = GetSafeHwnd();
  const win::RECT left = ModelClientRect(page, manufacturers_.GetSafeHwnd());
  win::RECT right = ModelClientRect(page, models_.GetSafeHwnd());
  const int height = right.bottom - right.top;
  // This counts catalogue entries, not different names: two INF files of one manufacturer give two
  // entries, and both lists stay visible.
  const bool single = entries == 1;
  win::user().ShowWindow(manufacturers_.GetSafeHwnd(), single ? win::SW_HIDE : win::SW_SHOW);
  // With the left list spanning 20 to 120, the models start at 130, or at 20 when the left list is
  // hidden. The right edge stays where it was.
  right.left = single ? left.left : left.right + kModelListGap;
  right.top = left.top;
  right.bottom = left.top + height;
  models_.MoveWindow(right);
  if (manufacturers_.GetItemCount() > 0) {
    // Needed even when the list is hidden, since the models are filled only in answer to this
    // selection.
    SelectItem(manufacturers_, 0);
  }
}

void CInstallPage_Model::ManufacturerSelected(int item) {
  CManageWizard &wizard = Wizard();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  models_.DeleteAllItems();
  selectedManufacturer_ = OString(manufacturers_.GetItemText(item, 0).c_str());
  if (wizard.installer) {
    // Entries of the same name from several INF files share one model list.
    Installer_ManufacturerList &catalogue = wizard.installer->GetManufacturers();
    for (int i = 0; i < catalogue.GetSize(); ++i) {
      Installer_Manufacturer &entry = *catalogue.GetAt(i);
      if (EntryManufacturer(entry) != selectedManufacturer_) {
        continue;
      }
      for (int m = 0; m < entry.GetModelCount(); ++m) {
        models_.InsertItem(models_.GetItemCount(), entry.GetModel(m)->GetName().GetWide());
      }
    }
  }
  if (models_.GetItemCount() > 0) {
    SelectItem(models_, 0);
  }
  // The new rows may have brought or removed a scroll bar, which changes the width available.
  FitColumn(models_);
}

OString ModelVersionText(Installer_Model &model) {
  const OString version = model.GetDriverVersion();
  const OString date = model.GetDriverDate();
  return version.GetLength() == 0 ? date : version + " (" + date + ")";
}

void CInstallPage_Model::ModelSelected(int item) {
  CManageWizard &wizard = Wizard();
  selectedModel_ = OString(models_.GetItemText(item, 0).c_str());
  if (wizard.installer) {
    Installer_ManufacturerList &catalogue = wizard.installer->GetManufacturers();
    for (int i = 0; i < catalogue.GetSize(); ++i) {
      Installer_Manufacturer &entry = *catalogue.GetAt(i);
      // The entry without models is passed over here because the search below reads model 0
      // unconditionally.
      if (EntryManufacturer(entry) != selectedManufacturer_ || entry.GetModelCount() == 0) {
        continue;
      }
      // The first model of that name; the search ends on the last model otherwise.
      int m = 0;
      // With models A, B and C, a search for C stops at index 2, and so does one for D; the name
      // test after the loop tells them apart.
      while (m + 1 < entry.GetModelCount() && entry.GetModel(m)->GetName() != selectedModel_) {
        ++m;
      }
      Installer_Model &model = *entry.GetModel(m);
      if (model.GetName() != selectedModel_) {
        continue;
      }
      versionText_ = ModelVersionText(model);
      Installer_Driver *driver = model.GetDriver();
      // A model without a driver gets no platform bits, so OnWizardNext refuses it on either kind
      // of Windows.
      platformBits_ = driver ? driver->GetPlatformBits() : 0;
    }
  }
  win::user().SetWindowTextW(GetDlgItem(kVersion), versionText_.GetWide());
}

bool CInstallPage_Model::OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) {
  if ((id == kManufacturers || id == kModels) && header.code == win::LVN_ITEMCHANGED) {
    const auto &change = reinterpret_cast<const win::NMLISTVIEW &>(header);
    // Only a row going from unselected to selected counts. The notice for the row losing its
    // selection, and changes of focus alone, are swallowed without refilling anything.
    if ((change.uChanged & win::LVIF_STATE) && (change.uNewState & win::LVIS_SELECTED) &&
        !(change.uOldState & win::LVIS_SELECTED) && change.iItem >= 0) {
      if (id == kManufacturers) {
        ManufacturerSelected(change.iItem);
      } else {
        ModelSelected(change.iItem);
      }
    }
    result = 0;
    return true;
  }
  if (id == kModels && header.code == win::LVN_ITEMACTIVATE) {
    // SkipPage follows the direction of movement, so an earlier Back must be cleared before a
    // double-click or Enter on a model can lead forward.
    Wizard().movingBack = false;
    Wizard().SkipPage();
    result = 0;
    return true;
  }
  return CWizardPage::OnNotify(id, header, result);
}

// Next is offered only when the folder gave at least one manufacturer.
void CInstallPage_Model::ShowButtons() {
  SetWizardButtons(manufacturers_.GetItemCount() == 0 ? win::PSWIZB_BACK
                                                      : win::PSWIZB_BACK | win::PSWIZB_NEXT);
}

win::BOOL CInstallPage_Model::OnSetActive() {
  engine_log::Write("CInstallPage_Model::OnSetActive", OString("Model Page Active"), kModelDetails);
  if (Wizard().pnpMode) {
    Wizard().SkipPage();
  }
  ShowButtons();
  return CWizardPage::OnSetActive();
}

bool CInstallPage_Model::OnCommand(int id, win::WORD code, win::HWND control) {
  if (id == kBrowse && code == win::BN_CLICKED) {
    Browse();
    return true;
  }
  return CWizardPage::OnCommand(id, code, control);
}

void CInstallPage_Model::Browse() {
  CDirDialog picker;
  picker.title = LoadResString(kChooseDriverFolder);
  picker.path = Wizard().driverFolder;
  // 1 is the dialog's OK; any other result keeps the present folder and selection.
  if (picker.DoModal(GetSafeHwnd()) == 1) {
    LoadDirectory(picker.path);
    // The new folder may hold no manufacturers, or be the first to hold some, so Next is decided
    // again.
    ShowButtons();
  }
}

win::LRESULT CInstallPage_Model::OnWizardBack() {
  // Recorded so that pages which pass over themselves, as this one does in Plug and Play mode,
  // continue backwards.
  Wizard().movingBack = true;
  return 0;
}

win::LRESULT CInstallPage_Model::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  // The lists were not used in this mode, so neither the platform test nor the copying of names
  // applies.
  if (wizard.pnpMode) {
    return 0;
  }
  const bool is64 = IsWindows64Bit();
  // The bits are a mask: 2 stands for x86 and 4 for amd64. A driver with 6 passes on both systems,
  // while one with 2 is refused on 64-bit Windows because 2 & 4 is 0. Returning -1 keeps the user
  // on this page with the wizard's names unchanged.
  if (is64 && !(platformBits_ & kModelPlatformAmd64)) {
    win::systemInfo().MessageBoxW(GetSafeHwnd(), u"You cannot install a 32-bit driver on a 64-bit OS",
                                  nullptr, win::MB_ICONERROR);
    return -1;
  }
  if (!is64 && !(platformBits_ & kModelPlatformX86)) {
    win::systemInfo().MessageBoxW(GetSafeHwnd(), u"You cannot install a 64-bit driver on a 32-bit OS",
                                  nullptr, win::MB_ICONERROR);
    return -1;
  }
  wizard.movingBack = false;
  wizard.manufacturer = selectedManufacturer_;
  wizard.modelName = selectedModel_;
  return 0;
}
