#pragma once
// The components a model needs besides its driver: other makers' port monitors and the
// firm's own TCP/IP port monitor, offered with check boxes (Next only once every required
// one is checked); the next page installs the checked ones on a worker thread.

#include <thread>

#include "ui/framework/list_ctrl.h"
#include "ui/wizard/wizard_page.h"

struct ThirdPartyTool;

class CInstallPage_ThirdPartyTools : public CWizardPage {
 public:
  static constexpr int kDialog = 207;
  static constexpr int kList = 1061;
  static constexpr int kDescription = 1062;
  static constexpr int kComponentColumn = 0;
  static constexpr int kRequiredColumn = 1;
  static constexpr int kInstalledColumn = 2;
  static constexpr int kAvailableColumn = 3;

  CInstallPage_ThirdPartyTools();

  // The rows of the chosen model's components that are not installed (or not current).
  void FillList();
  // The record of the component of that name for the chosen model; false when none.
  bool GetComponent(const OString &name, ThirdPartyTool &tool) const;

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override;

 private:
  // Back and Next when no required row is left unchecked, else Back alone.
  void UpdateButtons();

  CListCtrl list_;
};

class CInstallPage_ProgressComponent : public CWizardPage {
 public:
  static constexpr int kDialog = 208;
  static constexpr int kBar = 1065;
  static constexpr int kStatus = 1066;

  CInstallPage_ProgressComponent();
  ~CInstallPage_ProgressComponent() override;

 protected:
  win::BOOL OnSetActive() override;

 private:
  static void InstallThread(CInstallPage_ProgressComponent *page);

  win::HWND bar_ = nullptr;
  win::HWND status_ = nullptr;
  std::thread thread_;
};
