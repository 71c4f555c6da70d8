#include "ui/wizard/components_page.h"

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/port_monitors.h"
#include "platform/win_system.h"
#include "ui/app_strings.h"
#include "ui/wizard/manage_wizard.h"
#include "ui/wizard/wizard_strings.h"

namespace {

constexpr std::uint32_t kComponentDetails = 0x10000000;
constexpr std::uint32_t kInstallComponents = 135;
constexpr std::uint32_t kComponentsRequired = 136;
constexpr std::uint32_t kComponentColumnText = 137;
constexpr std::uint32_t kRequiredColumnText = 138;
constexpr std::uint32_t kInstallingComponents = 154;
constexpr std::uint32_t kPleaseWait = 118;
constexpr int kSheetCancelButton = 2;
constexpr win::UINT kChecked = 0x2000;  // the second state image: the box is checked

const char kFirmMonitorRow[] = "Tavrine Scientific Port";

struct Description {
  const char *name;
  std::uint32_t text;
};
constexpr Description kDescriptions[] = {
    {kFirmMonitorRow, 148},
    {"CNUS Network Port", 149},
    {"CIDC TCPIP PortMonitor", 150},
    {"TTN Network Port", 151},
};

OString DescriptionOf(const OString &name) {
  for (const Description &d : kDescriptions) {
    if (name == OString(d.name)) {
      return LoadResString(d.text);
    }
  }
  return OString();
}

void Log(const char *context, const char *text) {
  engine_log::Write(context, OString(text), kComponentDetails);
}

OString ToolKey(const CManageWizard &wizard) {
  return wizard.manufacturer + "/" + wizard.modelName;
}

}  // namespace

// The components page.

CInstallPage_ThirdPartyTools::CInstallPage_ThirdPartyTools() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kInstallComponents).GetWide());
  SetHeaderSubTitle(LoadResString(kComponentsRequired).GetWide());
}

win::BOOL CInstallPage_ThirdPartyTools::OnInitDialog() {
  const char *context = "CInstallPage_ThirdPartyTools::OnInitDialog";
  Log(context, "Third Party Tool Page Initializing ...");
  BindControl(kList, list_);
  list_.SetExtendedStyle(win::LVS_EX_CHECKBOXES | win::LVS_EX_FULLROWSELECT);
  list_.InsertColumn(kComponentColumn, LoadResString(kComponentColumnText).GetWide(), 225);
  list_.InsertColumn(kRequiredColumn, LoadResString(kRequiredColumnText).GetWide(), 75, win::LVCFMT_CENTER);
  list_.InsertColumn(kInstalledColumn, LoadResString(wizard_strings::kInstalledColumnText).GetWide(), 75,
                     win::LVCFMT_CENTER);
  list_.InsertColumn(kAvailableColumn, LoadResString(wizard_strings::kAvailableColumnText).GetWide(), 75,
                     win::LVCFMT_CENTER);
  list_.FitFirstColumn(kAvailableColumn + 1);
  Log(context, "Third Party Tool Page Initialized");
  return win::TRUE;
}

void CInstallPage_ThirdPartyTools::FillList() {
  CManageWizard &wizard = Wizard();
  list_.DeleteAllItems();
  const OString key = ToolKey(wizard);
  const auto range = GetThirdPartyToolTable().equal_range(std::u16string(key.GetWide()));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.isInstalled && it->second.isInstalled(wizard.driverFolder)) {
      continue;
    }
    const int row = list_.InsertItem(list_.GetItemCount(), it->second.monitorName.GetWide());
    list_.SetItemText(row, kRequiredColumn, LoadResString(wizard_strings::kYes).GetWide());
    list_.SetItemText(row, kInstalledColumn, LoadResString(wizard_strings::kNo).GetWide());
    list_.SetItemText(row, kAvailableColumn, u"");
  }
  // The firm's monitor helps with other port numbers and TLS; it is never required.
  ModelDefaultPorts *ports =
      wizard.installer ? &wizard.installer->GetManufacturers().GetModelDefaultPorts() : nullptr;
  ModelsSupportTLS *tls =
      wizard.installer ? &wizard.installer->GetManufacturers().GetModelsSupportTLS() : nullptr;
  const bool wanted =
      (ports && ports->GetPort(wizard.modelName) != 9100) || (tls && tls->Contains(wizard.modelName));
  if (wanted && !TcpPortMonitorIsCurrent(wizard.driverFolder)) {
    OString packaged, installed;
    GetTcpPortMonitorVersions(wizard.driverFolder, packaged, installed);
    const int row = list_.InsertItem(list_.GetItemCount(), OString(kFirmMonitorRow).GetWide());
    list_.SetItemText(row, kRequiredColumn, LoadResString(wizard_strings::kNo).GetWide());
    list_.SetItemText(row, kInstalledColumn,
                      (installed.GetLength() > 0 ? installed : LoadResString(wizard_strings::kNo)).GetWide());
    list_.SetItemText(row, kAvailableColumn, packaged.GetWide());
  }
}

void CInstallPage_ThirdPartyTools::UpdateButtons() {
  const OString yes = LoadResString(wizard_strings::kYes);
  bool missing = false;
  for (int row = 0; row < list_.GetItemCount() && !missing; ++row) {
    const bool checked =
        (list_.GetItemState(row, win::LVIS_STATEIMAGEMASK) & win::LVIS_STATEIMAGEMASK) == kChecked;
    missing = !checked && OString(list_.GetItemText(row, kRequiredColumn).c_str()) == yes;
  }
  SetWizardButtons(missing ? win::PSWIZB_BACK : win::PSWIZB_BACK | win::PSWIZB_NEXT);
}

win::BOOL CInstallPage_ThirdPartyTools::OnSetActive() {
  CManageWizard &wizard = Wizard();
  Log("CInstallPage_ThirdPartyTools::OnSetActive", "Third Party Tool Page Active");
  SetWizardButtons(win::PSWIZB_BACK);
  // Only a network or serial printer chosen by hand needs these.
  if (wizard.pnpMode || wizard.connectionType != 1) {
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  FillList();
  if (list_.GetItemCount() == 0) {
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  const OString yes = LoadResString(wizard_strings::kYes);
  bool required = false;
  for (int row = 0; row < list_.GetItemCount() && !required; ++row) {
    required = OString(list_.GetItemText(row, kRequiredColumn).c_str()) == yes &&
               OString(list_.GetItemText(row, kInstalledColumn).c_str()) != yes;
  }
  if (!required) {
    SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  }
  win::user().SetWindowTextW(GetDlgItem(kDescription), u"");
  return CWizardPage::OnSetActive();
}

bool CInstallPage_ThirdPartyTools::OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) {
  if (id != kList || header.code != win::LVN_ITEMCHANGED) {
    return CWizardPage::OnNotify(id, header, result);
  }
  const auto &change = reinterpret_cast<const win::NMLISTVIEW &>(header);
  if (list_.GetNextItem(-1, win::LVNI_SELECTED) < 0) {
    win::user().SetWindowTextW(GetDlgItem(kDescription), u"");
  }
  if ((change.uNewState & win::LVIS_SELECTED) && change.iItem >= 0) {
    const OString name(list_.GetItemText(change.iItem, kComponentColumn).c_str());
    win::user().SetWindowTextW(GetDlgItem(kDescription), DescriptionOf(name).GetWide());
  }
  // A check box toggled.
  if ((change.uChanged & win::LVIF_STATE) && change.uOldState != 0 && change.uNewState != 0) {
    UpdateButtons();
  }
  result = 0;
  return true;
}

win::LRESULT CInstallPage_ThirdPartyTools::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::LRESULT CInstallPage_ThirdPartyTools::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  for (int row = 0; row < list_.GetItemCount(); ++row) {
    if ((list_.GetItemState(row, win::LVIS_STATEIMAGEMASK) & win::LVIS_STATEIMAGEMASK) != kChecked) {
      continue;
    }
    ThirdPartyTool tool;
    if (GetComponent(OString(list_.GetItemText(row, kComponentColumn).c_str()), tool)) {
      wizard.thirdPartyTools.push_back(std::move(tool));
    }
  }
  wizard.movingBack = false;
  return 0;
}

bool CInstallPage_ThirdPartyTools::GetComponent(const OString &name, ThirdPartyTool &tool) const {
  if (name == OString(kFirmMonitorRow)) {
    tool.monitorName = name;
    tool.isInstalled = [](const OString &folder) { return TcpPortMonitorIsCurrent(folder); };
    tool.install = [](const OString &folder) { return InstallTcpPortMonitor(folder); };
    return true;
  }
  const OString key = ToolKey(Wizard());
  const auto range = GetThirdPartyToolTable().equal_range(std::u16string(key.GetWide()));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.monitorName == name) {
      tool = it->second;
      return true;
    }
  }
  return false;
}

// The component progress page.

CInstallPage_ProgressComponent::CInstallPage_ProgressComponent() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kInstallingComponents).GetWide());
  SetHeaderSubTitle(LoadResString(kPleaseWait).GetWide());
}

CInstallPage_ProgressComponent::~CInstallPage_ProgressComponent() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

win::BOOL CInstallPage_ProgressComponent::OnSetActive() {
  CManageWizard &wizard = Wizard();
  SetWizardButtons(win::PSWIZB_CANCEL);
  Log("CInstallPage_ProgressComponent::OnSetActive", "Progress Component Page Active");
  if (wizard.thirdPartyTools.empty()) {
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  win::user().EnableWindow(win::user().GetDlgItem(GetSheetWindow(), kSheetCancelButton), win::FALSE);
  bar_ = GetDlgItem(kBar);
  status_ = GetDlgItem(kStatus);
  if (thread_.joinable()) {
    thread_.join();
  }
  thread_ = std::thread(&CInstallPage_ProgressComponent::InstallThread, this);
  return win::TRUE;
}

void CInstallPage_ProgressComponent::InstallThread(CInstallPage_ProgressComponent *page) {
  CManageWizard &wizard = page->Wizard();
  std::vector<ThirdPartyTool> &tools = wizard.thirdPartyTools;
  win::IUser &user = win::user();
  const win::HWND cancel = user.GetDlgItem(page->GetSheetWindow(), kSheetCancelButton);
  user.SendMessageW(page->bar_, win::PBM_SETRANGE32, 0, static_cast<win::LPARAM>(tools.size() + 2));
  user.SendMessageW(page->bar_, win::PBM_SETSTEP, 1, 0);
  user.SendMessageW(page->bar_, win::PBM_STEPIT, 0, 0);
  while (!tools.empty()) {
    const OString name = tools.front().monitorName;
    user.SetWindowTextW(page->status_, (OString("Installing component ") + name).GetWide());
    const bool installed = tools.front().install && tools.front().install(wizard.driverFolder);
    user.SendMessageW(page->bar_, win::PBM_STEPIT, 0, 0);
    if (!installed) {
      // The user can only cancel now; what was installed before stays.
      user.EnableWindow(cancel, win::TRUE);
      user.SetWindowTextW(page->status_, (OString("Install component ") + name + " failed.").GetWide());
      page->SetWizardButtons(win::PSWIZB_CANCEL);
      return;
    }
    tools.erase(tools.begin());
  }
  user.SendMessageW(page->bar_, win::PBM_STEPIT, 0, 0);
  user.EnableWindow(cancel, win::TRUE);
  page->SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  wizard.SkipPage();
}
