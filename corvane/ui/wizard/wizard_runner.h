#pragma once
// The wizard as the start-up shows it: one wizard kept across the runs of one program
// start, started by the start-up's choice, its settings saved after "Install Another
// Printer" (then reset for the next printer) and after Finish.

#include <memory>

#include "ui/corvane_app.h"

class CManageWizard;

class WizardRunner {
 public:
  explicit WizardRunner(CCorvaneApp &app);
  ~WizardRunner();
  WizardRunner(const WizardRunner &) = delete;
  WizardRunner &operator=(const WizardRunner &) = delete;

  // One showing of the wizard; how it ended.
  int Run(const WizardStart &start);
  CManageWizard *GetWizard() const { return wizard_.get(); }

 private:
  CCorvaneApp &app_;
  std::unique_ptr<CManageWizard> wizard_;
};
