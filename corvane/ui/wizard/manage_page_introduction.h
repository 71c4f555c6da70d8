#pragma once
// The choice page: install, upgrade or remove. Its Next puts the chosen action's pages
// behind it. Upgrade is offered only when an installed driver can be upgraded.

#include "ui/wizard/wizard_page.h"

class CManagePage_Introduction : public CWizardPage {
 public:
  static constexpr int kDialog = 133;
  static constexpr int kTitle = 1035;
  static constexpr int kInstallRadio = 1007;
  static constexpr int kUpgradeRadio = 1008;
  static constexpr int kRemoveRadio = 1002;

  CManagePage_Introduction();

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardNext() override;

 private:
  win::POINT ClientPosition(int id) const;
  win::POINT upgradePlace_{};
  win::POINT removePlace_{};
};
