#pragma once
// The install summary: the settings the new printer will get. Its Finish starts the run
// on the progress page instead of closing the wizard.

#include "ui/wizard/wizard_page.h"

class CInstallPage_Summary : public CWizardPage {
 public:
  static constexpr int kDialog = 135;
  static constexpr int kTitle = 1036;
  static constexpr int kName = 1027;
  static constexpr int kShareName = 1026;
  static constexpr int kPort = 1025;
  static constexpr int kDefault = 1024;
  static constexpr int kManufacturer = 1023;
  static constexpr int kModel = 1022;
  static constexpr int kVersion = 1012;
  static constexpr int kUpgradeCount = 1028;

  CInstallPage_Summary();

 protected:
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::BOOL OnWizardFinish() override;
};
