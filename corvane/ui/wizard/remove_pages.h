#pragma once
// The removal pages the wizard shows before the removal's progress: the choice of method
// and the summary of what the removal selections hold.

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"
#include "ui/wizard/wizard_page.h"

class InstallationManager;

class CRemovePage_Mode : public CWizardPage {
 public:
  static constexpr int kDialog = 107;
  static constexpr int kRemovePrinters = 1044;
  static constexpr int kRemoveAll = 1045;
  static constexpr int kAdvanced = 1046;

  CRemovePage_Mode();

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardNext() override;
};

class CRemovePage_Summary : public CWizardPage {
 public:
  static constexpr int kDialog = 111;
  static constexpr int kTitle = 1036;
  static constexpr int kText = 1003;

  CRemovePage_Summary();

  // Appends the title and one indented line per element of a non-empty selection.
  static void AppendSection(OString &text, const InstallationManager &map, const OStringArray &keys,
                            const OString &title);
  // The removal selections as the summary lists them (status monitors are not shown).
  static OString SummaryText(const CManageWizard &wizard);
  // The element's name as the summary shows it (driver store paths shortened).
  static OString DisplayName(const OString &name);

 protected:
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::BOOL OnWizardFinish() override;
};
