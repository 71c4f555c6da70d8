#pragma once
// CNewPort: the create-port dialog of the port page. It lists the port monitors the
// chosen model may use and lets the selected one add a port (through the port helper
// under WOW64, else the monitor's own dialog); Close ends it.

#include "foundation/ostring_array.h"
#include "ui/framework/dialog.h"
#include "ui/framework/list_ctrl.h"

class CNewPort : public CDialog {
 public:
  static constexpr int kDialog = 138;
  static constexpr int kMonitors = 1031;
  static constexpr int kNewPort = 1030;

  CNewPort();

  void SetAllowedMonitors(const OStringArray &names);
  void AllowAllMonitors() { allMonitors_ = true; }
  const OString &GetChosenMonitor() const { return chosen_; }

 protected:
  win::BOOL OnInitDialog() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;
  bool OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) override;

 private:
  void AddPort();

  OString chosen_;
  bool allMonitors_ = true;
  OStringArray allowed_;
  CListCtrl list_;
};
