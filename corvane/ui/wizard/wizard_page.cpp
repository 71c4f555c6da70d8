#include "ui/wizard/wizard_page.h"

#include "foundation/system_utils.h"
#include "ui/wizard/components_page.h"
#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/identification_page.h"
#include "ui/wizard/manage_wizard.h"
#include "ui/wizard/model_page.h"
#include "ui/wizard/pnp_page.h"
#include "ui/wizard/port_page.h"
#include "ui/wizard/remove_list_pages.h"
#include "ui/wizard/remove_pages.h"
#include "ui/wizard/run_pages.h"
#include "ui/wizard/summary_page.h"
#include "ui/wizard/upgrade_list_pages.h"
#include "ui/wizard/upgrade_pages.h"

CWizardPage::CWizardPage(int templateId) : CPropertyPage(templateId, GetResourceModule()) {}

CManageWizard &CWizardPage::Wizard() const {
  return *static_cast<CManageWizard *>(GetSheet());
}

win::LRESULT CWizardPage::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::LRESULT CWizardPage::OnWizardNext() {
  Wizard().movingBack = false;
  return 0;
}

win::BOOL CPlaceholderPage::OnSetActive() {
  Wizard().SkipPage();
  return win::TRUE;
}

std::unique_ptr<CWizardPage> MakeWizardPage(int dialogId) {
  switch (dialogId) {
    case CProgressPage::kDialog:
      return std::make_unique<CProgressPage>();
    case CRestartPage::kDialog:
      return std::make_unique<CRestartPage>();
    case CResultPage::kDialog:
      return std::make_unique<CResultPage>();
    case CInstallPage_PNP::kDialog:
      return std::make_unique<CInstallPage_PNP>();
    case 176:
      return std::make_unique<CIncompletePage>(176, 1);
    case 175:
      return std::make_unique<CIncompletePage>(175, 2);
    case 177:
      return std::make_unique<CIncompletePage>(177, 3);
    default:
      break;
  }
  if (dialogId == CRemovePage_Mode::kDialog) {
    return std::make_unique<CRemovePage_Mode>();
  }
  if (dialogId == CRemovePage_Printers::kDialog) {
    return std::make_unique<CRemovePage_Printers>();
  }
  if (dialogId == CRemovePage_Drivers::kDialog) {
    return std::make_unique<CRemovePage_Drivers>();
  }
  if (dialogId == CRemovePage_Ports::kDialog) {
    return std::make_unique<CRemovePage_Ports>();
  }
  if (dialogId == CRemovePage_Components::kDialog) {
    return std::make_unique<CRemovePage_Components>();
  }
  if (dialogId == CRemovePage_Files::kDialog) {
    return std::make_unique<CRemovePage_Files>();
  }
  if (dialogId == CUpgradePage_Model::kDialog) {
    return std::make_unique<CUpgradePage_Model>();
  }
  if (dialogId == CInstallPage_UpgradeList::kDialog) {
    return std::make_unique<CInstallPage_UpgradeList>();
  }
  if (dialogId == CUpgradePage_Summary::kDialog) {
    return std::make_unique<CUpgradePage_Summary>();
  }
  if (dialogId == CRemovePage_Summary::kDialog) {
    return std::make_unique<CRemovePage_Summary>();
  }
  if (dialogId == CInstallPage_ThirdPartyTools::kDialog) {
    return std::make_unique<CInstallPage_ThirdPartyTools>();
  }
  if (dialogId == CInstallPage_ProgressComponent::kDialog) {
    return std::make_unique<CInstallPage_ProgressComponent>();
  }
  if (dialogId == CInstallPage_Identification::kDialog) {
    return std::make_unique<CInstallPage_Identification>();
  }
  if (dialogId == CInstallPage_Summary::kDialog) {
    return std::make_unique<CInstallPage_Summary>();
  }
  if (dialogId == CInstallPage_Connection::kDialog) {
    return std::make_unique<CInstallPage_Connection>();
  }
  if (dialogId == CInstallPage_Model::kDialog) {
    return std::make_unique<CInstallPage_Model>();
  }
  if (dialogId == CInstallPage_ConnectionType::kDialog) {
    return std::make_unique<CInstallPage_ConnectionType>();
  }
  return std::make_unique<CPlaceholderPage>(dialogId);
}
