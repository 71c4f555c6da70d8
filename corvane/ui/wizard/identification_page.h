#pragma once
// The identification page: the new printer's name and share name, proposed unique among
// the system's printers, whether it becomes the default printer, and the checks of both
// names before the wizard goes on.

#include "foundation/ostring_array.h"
#include "ui/wizard/wizard_page.h"

class CInstallPage_Identification : public CWizardPage {
 public:
  static constexpr int kDialog = 136;
  static constexpr int kPrinterName = 1013;
  static constexpr int kDefault = 1014;
  static constexpr int kShareName = 1016;
  static constexpr int kShared = 1018;
  static constexpr int kNotShared = 1019;

  CInstallPage_Identification();

  bool IsPrinterNameInUse(const OString &name);
  bool IsShareNameInUse(const OString &name);

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;

 private:
  void SharingChanged();
  void UpdateButtons();
  OString Text(int id) const;
  bool Refuse(std::uint32_t stringId);

  OStringArray printerNames_;
  OStringArray shareNames_;
  bool shared_ = false;
};
