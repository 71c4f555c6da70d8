/*
 * Shows a list of port monitor names and starts adding a port with the selected one. The limits on
 * the list must be set before the dialog opens, because OnInitDialog reads them once. Selecting a
 * row stores its name in chosen_, and the button and a double-click both act on that stored name
 * through AddPort. Adding a port leaves the dialog open, so more than one can be added in one
 * session.
 */
#include "ui/wizard/new_port_dialog.h"

#include "engine/port_monitors.h"
#include "foundation/system_utils.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "ui/corvane_app.h"
#include "ui/wizard/port_number.h"

namespace {
constexpr std::uint32_t kAvailablePortTypes = 327;
constexpr int kMonitorColumnWidth = 250;
}  // namespace

CNewPort::CNewPort() : CDialog(kDialog, GetResourceModule()) {}

// Replaces any earlier set, so calls do not add up. AllowAllMonitors later lifts the limit through
// the flag alone.
void CNewPort::SetAllowedMonitors(const OStringArray &names) {
  allMonitors_ = false;
  allowed_.RemoveAll();
  for (int i = 0; i < names.GetSize(); ++i) {
    allowed_.Add(names[i]);
  }
}

win::BOOL CNewPort::OnInitDialog() {
  chosen_ = OString();
  BindControl(kMonitors, list_);
  list_.InsertColumn(0, LoadResString(kAvailablePortTypes).GetWide(), kMonitorColumnWidth);
  OStringArray names;
  if (allMonitors_) {
    ListPortMonitors(names);
  } else {
    ListAllowedPortMonitors(names, allowed_);
  }
  for (int i = 0; i < names.GetSize(); ++i) {
    list_.InsertItem(list_.GetItemCount(), names[i].GetWide());
  }
  if (list_.GetItemCount() > 0) {
    // Selecting the row raises LVN_ITEMCHANGED, which fills chosen_, so the button works before
    // the user has clicked any row.
    list_.SetItemState(0, win::LVIS_SELECTED | win::LVIS_FOCUSED, win::LVIS_SELECTED | win::LVIS_FOCUSED);
  }
  return win::TRUE;
}

bool CNewPort::OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) {
  if (id == kMonitors && header.code == win::LVN_ITEMCHANGED) {
    const auto &change = reinterpret_cast<const win::NMLISTVIEW &>(header);
    // The row that loses the selection is notified too; only the one gaining it may set chosen_.
    if ((change.uNewState & win::LVIS_SELECTED) && change.iItem >= 0) {
      chosen_ = OString(list_.GetItemText(change.iItem, 0).c_str());
    }
    result = 0;
    return true;
  }
  if (id == kMonitors && header.code == win::LVN_ITEMACTIVATE) {
    AddPort();
    result = 0;
    return true;
  }
  return CDialog::OnNotify(id, header, result);
}

bool CNewPort::OnCommand(int id, win::WORD code, win::HWND control) {
  if (id == kNewPort && code == win::BN_CLICKED) {
    AddPort();
    return true;
  }
  return CDialog::OnCommand(id, code, control);
}

void CNewPort::AddPort() {
  if (chosen_.GetLength() == 0) {
    return;
  }
  // The 32-bit wizard cannot show a 64-bit monitor's dialog: the port helper does.
  OString command;
  if (IsWow64() && BuildPortHelperCommand('a', GetSafeHwnd(), chosen_, command) &&
      StartProcess(command, win::SW_HIDE)) {
    return;
  }
  // AddPortW takes a writable string, hence the copy.
  std::u16string monitor(chosen_.GetWide());
  win::spooler().AddPortW(nullptr, GetSafeHwnd(), monitor.data());
}
