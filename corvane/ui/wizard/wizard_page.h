#pragma once
// The base of the wizard's pages: the shared state is the wizard's (the sheet), and a
// page logs its activation under its own context.

#include "ui/framework/property_page.h"

class CManageWizard;

class CWizardPage : public CPropertyPage {
 public:
  // The page's dialog comes from the resource module in use (the user's language).
  explicit CWizardPage(int templateId);

 protected:
  CManageWizard &Wizard() const;
  // The user moved back or on: every page's Back and Next record the direction.
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
};

// A page whose screen is not built yet: it passes itself over in the direction of travel.
class CPlaceholderPage : public CWizardPage {
 public:
  using CWizardPage::CWizardPage;

 protected:
  win::BOOL OnSetActive() override;
};
