#pragma once
// The Plug and Play page: the present USB or parallel printers without a queue, each with
// the package's models for its hardware id; choosing one puts the wizard into Plug and
// Play mode with the device's model, port and hardware id.

#include <atomic>
#include <memory>
#include <vector>

#include "analysis/port_element.h"
#include "ui/framework/list_ctrl.h"
#include "ui/wizard/wizard_page.h"

class Installer_Model;

class CInstallPage_PNP : public CWizardPage {
 public:
  static constexpr int kDialog = 114;
  static constexpr int kPnpRadio = 1038;
  static constexpr int kOtherRadio = 1039;
  static constexpr int kList = 1037;

  CInstallPage_PNP();

  // The port as Windows names it: a colon after a parallel or serial port.
  static OString PortWithColon(const OString &port);

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override;
  void OnDestroy() override;

 private:
  void FillList();
  void TakeRow(int row);

  std::atomic<bool> keepGoing_{true};
  std::vector<std::unique_ptr<PNP_Printer>> devices_;
  std::vector<Installer_Model *> matched_;
  int selectedIndex_ = 0;
  CListCtrl list_;
};
