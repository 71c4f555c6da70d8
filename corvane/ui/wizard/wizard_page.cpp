#include "ui/wizard/wizard_page.h"

#include "ui/wizard/connection_type_page.h"
#include "ui/wizard/manage_wizard.h"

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
  if (dialogId == CInstallPage_ConnectionType::kDialog) {
    return std::make_unique<CInstallPage_ConnectionType>();
  }
  return std::make_unique<CPlaceholderPage>(dialogId);
}
