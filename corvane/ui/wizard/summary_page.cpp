#include "ui/wizard/summary_page.h"

#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "platform/win_system.h"
#include "ui/corvane_app.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/wizard_strings.h"

namespace {

constexpr std::uint32_t kSummaryDetails = 0x10000000;
constexpr std::uint32_t kNone = 105;
constexpr std::uint32_t kNotShared = 106;

OString OrEmptyText(const OString &value, std::uint32_t emptyText) {
  return value.GetLength() > 0 ? value : "<" + LoadResString(emptyText) + ">";
}

}  // namespace

CInstallPage_Summary::CInstallPage_Summary() : CWizardPage(kDialog) {
  SetExterior(true);
}

win::BOOL CInstallPage_Summary::OnSetActive() {
  CManageWizard &wizard = Wizard();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_FINISH);
  engine_log::Write("CInstallPage_Summary::OnSetActive", OString("Summary Page Active"), kSummaryDetails);
  wizard.SetTitleFont(GetDlgItem(kTitle));
  auto show = [this](int id, const OString &text) {
    win::user().SetWindowTextW(GetDlgItem(id), text.GetWide());
  };
  show(kName, OrEmptyText(wizard.printerName, kNone));
  // A proposed share name counts only when sharing was chosen.
  show(kShareName, OrEmptyText(wizard.shareName, kNotShared));
  show(kPort, OrEmptyText(wizard.portName, kNone));
  show(kDefault, LoadResString(wizard.useAsDefault ? wizard_strings::kYes : wizard_strings::kNo));
  show(kManufacturer, OrEmptyText(wizard.manufacturer, kNone));
  show(kModel, OrEmptyText(wizard.modelName, kNone));
  // The version of the INF the install line's model is taken from (the Plug and Play
  // page passes the model page by, so its list says nothing of this model).
  Installer_Model *model = wizard.installer ? wizard.installer->FindModel(wizard.modelName) : nullptr;
  show(kVersion, OrEmptyText(model ? ModelVersionText(*model) : OString(), kNone));
  OString count;
  // What the run will do: the ticked printers and those of older drivers of the model.
  count.Format(u"%d", wizard.CountPrintersToUpgrade());
  show(kUpgradeCount, count);
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

win::LRESULT CInstallPage_Summary::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::BOOL CInstallPage_Summary::OnWizardFinish() {
  // Finish moves on to the progress page, which runs the install.
  Wizard().SkipPage();
  return win::FALSE;
}
