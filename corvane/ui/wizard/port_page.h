#pragma once
// The port page: the spooler's ports that suit a printer, with their types, one of them
// selected for the wizard; new ports through the create-port dialog, the selected one
// configured through its monitor, and a TCP/IP port's number offered the model's default.

#include "foundation/ostring_array.h"
#include "platform/win_bluetooth.h"
#include "ui/framework/list_ctrl.h"
#include "ui/wizard/model_info_exchange.h"
#include "ui/wizard/new_port_dialog.h"
#include "ui/wizard/wizard_page.h"

class CInstallPage_Connection : public CWizardPage {
 public:
  static constexpr int kDialog = 137;
  static constexpr int kConfigurePort = 1019;
  static constexpr int kCreatePort = 1020;
  static constexpr int kPorts = 1021;
  // The result of a port's configuration: wParam nonzero on success, lParam the error.
  static constexpr win::UINT WM_CONFIGUREPORT_DONE = 0xBE02;

  CInstallPage_Connection();

  const OString &GetSelectedPort() const { return selectedPort_; }
  int GetDefaultPortNumber() const { return defaultPortNumber_; }
  CNewPort &GetNewPortDialog() { return newPort_; }

  // The serial port a Bluetooth device of that address was given; false when none.
  static bool FindBluetoothComPort(const win::BLUETOOTH_ADDRESS &address, OString &port);
  static void SetMonitorDefaultPortNumber(int number);

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;
  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override;
  bool OnMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT &result) override;

 private:
  bool EnsureSpooler();
  void FillPortList();
  void ScanParallelPorts();
  void CreatePort();
  void ConfigurePort();
  void CheckDefaultPortNumber(const OString &port, const OString &model);

  OString selectedPort_;
  OStringArray parallelPorts_;
  bool oldWindows_ = false;
  int defaultPortNumber_ = 9100;
  CNewPort newPort_;
  CListCtrl list_;
  ModelInfoExchange modelInfo_;
};
