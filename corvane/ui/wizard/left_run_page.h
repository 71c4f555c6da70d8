#pragma once
// The page before Welcome when the start found a run that had been ended in the middle
// of its change: what the start took back for it (or why it could not), before the
// user chooses anything.

#include "ui/wizard/wizard_page.h"

class CManagePage_LeftRun : public CWizardPage {
 public:
  static constexpr int kDialog = 152;
  static constexpr int kTitle = 1035;
  static constexpr int kText = 1003;

  CManagePage_LeftRun();

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
};
