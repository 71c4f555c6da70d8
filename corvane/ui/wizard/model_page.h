#pragma once
// The model page: the manufacturer and model of the printer, from the catalogue of a
// driver folder the user may change; it shows the driver's version and refuses a driver
// that does not suit the bitness of Windows.

#include "ui/framework/list_ctrl.h"
#include "ui/wizard/wizard_page.h"

class Installer_Model;

// "version (date)" of the model's INF, or its date alone when it gives no version.
OString ModelVersionText(Installer_Model &model);

class CInstallPage_Model : public CWizardPage {
 public:
  static constexpr int kDialog = 134;
  static constexpr int kManufacturers = 1009;
  static constexpr int kModels = 1002;
  static constexpr int kSource = 1043;
  static constexpr int kVersion = 1012;
  static constexpr int kBrowse = 1010;

  CInstallPage_Model();

  // Makes the folder the catalogue's source and refills the lists.
  void LoadDirectory(const OString &folder);
  const OString &GetVersionText() const { return versionText_; }
  std::uint32_t GetPlatformBits() const { return platformBits_; }

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;
  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override;

 private:
  void ManufacturerSelected(int item);
  void ModelSelected(int item);
  void Browse();
  void ShowButtons();
  void FitColumn(const CListCtrl &list) const;

  OString versionText_;
  OString selectedManufacturer_;
  OString selectedModel_;
  std::uint32_t platformBits_ = 0;
  CListCtrl manufacturers_;
  CListCtrl models_;
};
