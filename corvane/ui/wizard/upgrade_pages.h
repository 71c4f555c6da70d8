#pragma once
// The upgrade sequence's summary: the printers the upgrade selection holds.

#include "foundation/ostring.h"
#include "ui/wizard/wizard_page.h"

class CManageWizard;

class CUpgradePage_Summary : public CWizardPage {
 public:
  static constexpr int kDialog = 146;
  static constexpr int kTitle = 1036;
  static constexpr int kText = 1003;

  CUpgradePage_Summary();

  // "Printers:" and one indented line per selected printer, or the text that none was.
  static OString SummaryText(const CManageWizard &wizard);

 protected:
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::BOOL OnWizardFinish() override;
};
