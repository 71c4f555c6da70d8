#include "ui/wizard/upgrade_pages.h"

#include <cstdint>

#include "analysis/installation_manager.h"
#include "platform/win_user.h"
#include "ui/corvane_app.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kNoPrintersSelected = 108;
constexpr std::uint32_t kPrintersHeading = 141;

}  // namespace

CUpgradePage_Summary::CUpgradePage_Summary() : CWizardPage(kDialog) {
  SetExterior(true);
}

OString CUpgradePage_Summary::SummaryText(const CManageWizard &wizard) {
  const OStringArray &keys = wizard.upgradeSelection;
  if (keys.GetSize() == 0) {
    return LoadResString(kNoPrintersSelected);
  }
  OString text = LoadResString(kPrintersHeading) + ":\r\n";
  for (int i = 0; i < keys.GetSize(); ++i) {
    const InstallationElement *printer = wizard.installationManager.GetElement(keys[i]);
    text += "   " + (printer ? printer->GetName() : keys[i].Mid(keys[i].Find('#') + 1)) + "\r\n";
  }
  return text + "\r\n";
}

win::BOOL CUpgradePage_Summary::OnSetActive() {
  CManageWizard &wizard = Wizard();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_FINISH);
  wizard.SetTitleFont(GetDlgItem(kTitle));
  win::user().SetWindowTextW(GetDlgItem(kText), SummaryText(wizard).GetWide());
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

win::LRESULT CUpgradePage_Summary::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::BOOL CUpgradePage_Summary::OnWizardFinish() {
  // Finish moves on to the progress page, which runs the upgrade.
  Wizard().SkipPage();
  return win::FALSE;
}
