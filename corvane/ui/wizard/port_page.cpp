/*
 * Lists the spooler's ports that suit printing, keeps the chosen name in selectedPort_ and hands
 * it to the wizard on Next. OnSetActive does the main work: it makes sure the spooler runs,
 * settles the allowed monitors and default port number for the model, then refills the list.
 * Creating or configuring a port ends in OnSetActive again, so it must stay fit to run repeatedly
 * during one visit. Results of port configuration, and requests for model data, arrive as window
 * messages in OnMessage.
 */
#include "ui/wizard/port_page.h"

#include <cstdio>
#include <vector>

#include "analysis/registry_key.h"
#include "engine/engine_log.h"
#include "engine/installer.h"
#include "engine/installer_catalogue.h"
#include "engine/service_manager.h"
#include "foundation/system_utils.h"
#include "foundation/windows_version.h"
#include "platform/win_services.h"
#include "platform/win_setupapi.h"
#include "platform/win_spooler.h"
#include "platform/win_system.h"
#include "platform/win_system_info.h"
#include "ui/app_strings.h"
#include "ui/corvane_app.h"
#include "ui/wizard/manage_wizard.h"
#include "ui/wizard/port_names.h"
#include "ui/wizard/port_number.h"

namespace {

constexpr std::uint32_t kPortDetails = 0x10000000;
constexpr std::uint32_t kCannotContinue = 119;
constexpr std::uint32_t kDefaultPortQuestion = 188;
constexpr std::uint32_t kSpecifyPort = 313;
constexpr std::uint32_t kPortUse = 314;
constexpr std::uint32_t kSerialPortText = 323;
constexpr std::uint32_t kParallelPortText = 324;
constexpr std::uint32_t kPortNameColumn = 325;
constexpr std::uint32_t kPortTypeColumn = 326;
constexpr std::uint32_t kConfigureCaption = 401;
constexpr std::uint32_t kNoConfiguration = 402;
constexpr win::DWORD kCancelledByUser = 1223;
constexpr int kPortSpoolerPolls = 30;
constexpr win::DWORD kPortSpoolerPollMs = 1000;
const char kMonitorsKeyPath[] = "System\\CurrentControlSet\\Control\\Print\\Monitors";

// The spooler's ports, in its order, with their descriptions.
struct SpoolerPort {
  OString name;
  OString description;
};

// Gives an empty vector both when there are no ports and when the spooler call fails; callers
// cannot tell the two apart.
std::vector<SpoolerPort> ListSpoolerPorts() {
  std::vector<SpoolerPort> ports;
  win::ISpooler &spooler = win::spooler();
  win::DWORD needed = 0, count = 0;
  // This call has no buffer and is expected to fail; it only reports the size needed.
  spooler.EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) {
    return ports;
  }
  // Elements of 64 bits keep the structures and their pointers aligned. The size is rounded up: 20
  // bytes need (20 + 7) / 8 = 3 elements, or 24 bytes.
  std::vector<std::uint64_t> block((needed + 7) / 8, 0);
  if (!spooler.EnumPortsW(nullptr, 2, reinterpret_cast<win::BYTE *>(block.data()), needed, &needed, &count)) {
    return ports;
  }
  const auto *info = reinterpret_cast<const win::PORT_INFO_2W *>(block.data());
  for (win::DWORD i = 0; i < count; ++i) {
    // The strings lie inside block, which ends with this function, so they are copied out here.
    ports.push_back({OString(info[i].pPortName ? info[i].pPortName : u""),
                     OString(info[i].pDescription ? info[i].pDescription : u"")});
  }
  return ports;
}

// SetupDiGetClassDevsW reports failure as INVALID_HANDLE_VALUE, so a test for null alone would
// miss it.
bool PortDeviceSet(win::HDEVINFO set) {
  return set && reinterpret_cast<win::HANDLE>(set) != win::INVALID_HANDLE_VALUE;
}

// The spooler says "LPT1:" where the device's own name is "LPT1"; names are compared and opened in
// the short form.
OString WithoutColon(const OString &port) {
  return port.Right(1) == ":" ? port.Left(port.GetLength() - 1) : port;
}

// The models that can only use another maker's port monitor.
OString OnlyMonitorFor(const OString &model) {
  static const struct {
    const char *model;
    const char *monitor;
  } kRules[] = {
      {"Canon LX-D400", "CNUS Network Port"},       {"Canon LX-D5500", "CNUS Network Port"},
      {"Canon LX-P5500", "CNUS Network Port"},      {"Canon LX-P5510", "CNUS Network Port"},
      {"Canon CX-G2400", "CNUS Network Port"},      {"Canon CX-G6400", "CNUS Network Port"},
      {"Canon IX-R7000", "CIDC TCPIP PortMonitor"}, {"TOSHIBA BC400P", "TTN Network Port"},
  };
  for (const auto &rule : kRules) {
    if (model == rule.model) {
      return OString(rule.monitor);
    }
  }
  // Empty means that no rule names the model, and the caller then allows all monitors.
  return OString();
}

// SortItemsEx passes the current row indexes, not the item data, so the names can be read from the
// list handed in as the third argument.
int CORVANE_CALLBACK ComparePortItems(win::LPARAM first, win::LPARAM second, win::LPARAM list) {
  const auto *ports = reinterpret_cast<const CListCtrl *>(list);
  return ComparePortNames(OString(ports->GetItemText(static_cast<int>(first), 0).c_str()),
                          OString(ports->GetItemText(static_cast<int>(second), 0).c_str()));
}

}  // namespace

CInstallPage_Connection::CInstallPage_Connection() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kSpecifyPort).GetWide());
  SetHeaderSubTitle(LoadResString(kPortUse).GetWide());
}

win::BOOL CInstallPage_Connection::OnInitDialog() {
  const char *context = "CInstallPage_Connection::OnInitDialog";
  engine_log::Write(context, OString("Connection Page Initializing..."), kPortDetails);
  BindControl(kPorts, list_);
  list_.SetExtendedStyle(win::LVS_EX_FULLROWSELECT);
  list_.InsertColumn(0, LoadResString(kPortNameColumn).GetWide());
  list_.InsertColumn(1, LoadResString(kPortTypeColumn).GetWide());
  // The default carries the colon because selectedPort_ is compared with port names as the spooler
  // gives them.
  selectedPort_ = TheCorvaneApp()->GetSettingString(OString("Port"), OString("LPT1:"));
  engine_log::Write(context, OString("Connection Page Initialized"), kPortDetails);
  const WindowsVersionInfo *version = GetWindowsVersionName();
  // The major version sits in the upper 16 bits: 5.0 gives 0x50000 and counts as old, 5.1 gives
  // 0x50001 and does not. An unknown version counts as new.
  oldWindows_ = version && (version->majorVersion << 16) + version->minorVersion <= 0x50000;
  return win::TRUE;
}

// Returns true once the spooler service runs, starting it if necessary. The caller is blocked
// meanwhile, for 30 polls of one second at most plus the time of the calls themselves. False also
// covers a service that cannot be opened with full access.
bool CInstallPage_Connection::EnsureSpooler() {
  ServiceManager manager;
  std::unique_ptr<Service> spooler =
      manager.IsOpen() ? manager.OpenService(OString("Spooler"), win::SERVICE_ALL_ACCESS) : nullptr;
  if (!spooler) {
    return false;
  }
  if (spooler->QueryState() == static_cast<int>(win::SERVICE_RUNNING)) {
    return true;
  }
  spooler->Start();
  for (int poll = 0; poll < kPortSpoolerPolls; ++poll) {
    const int state = spooler->QueryState();
    if (state == static_cast<int>(win::SERVICE_RUNNING)) {
      return true;
    }
    // A service that is found stopped during the wait is started again at each poll.
    if (state == static_cast<int>(win::SERVICE_STOPPED)) {
      spooler->Start();
    }
    win::kernel().Sleep(kPortSpoolerPollMs);
  }
  // The loop ends with a sleep, so one more look catches a start during that last second.
  return spooler->QueryState() == static_cast<int>(win::SERVICE_RUNNING);
}

// Runs when the page is shown, and again from CreatePort and OnMessage to refresh it. The early
// returns come before the list is filled, so a page that is passed over costs no port search.
win::BOOL CInstallPage_Connection::OnSetActive() {
  CManageWizard &wizard = Wizard();
  SetWizardButtons(win::PSWIZB_BACK | win::PSWIZB_NEXT);
  engine_log::Write("CInstallPage_Connection::OnSetActive", OString("Connection Page Active"), kPortDetails);
  // In this mode the port was already stored in the wizard with the device, so there is nothing to
  // choose.
  if (wizard.pnpMode) {
    wizard.SkipPage();
    return CWizardPage::OnSetActive();
  }
  if (!EnsureSpooler()) {
    win::systemInfo().MessageBoxW(GetSafeHwnd(), LoadResString(app_strings::kSpoolerFailed).GetWide(),
                                  LoadResString(kCannotContinue).GetWide(), win::MB_ICONWARNING);
    wizard.PressFinish();
    return CWizardPage::OnSetActive();
  }
  // A Bluetooth printer whose COM port is found needs no question. If none is found, the code
  // falls through and the user picks from the list.
  if (wizard.connectionType == 4) {
    OString port;
    if (FindBluetoothComPort(wizard.bluetoothDevice.Address, port)) {
      selectedPort_ = port;
      wizard.SkipPage();
      return CWizardPage::OnSetActive();
    }
  }
  // Decided anew on each activation, since the user may have gone back and changed the model. The
  // else branch matters for that: it lifts a limit left by the previous model.
  const OString only = OnlyMonitorFor(wizard.modelName);
  if (only.GetLength() > 0) {
    OStringArray allowed;
    allowed.Add(only);
    newPort_.SetAllowedMonitors(allowed);
  } else {
    newPort_.AllowAllMonitors();
  }
  // The number depends on the model; 9100 is used when there is no installer to ask.
  // CheckDefaultPortNumber later compares the chosen port with it.
  defaultPortNumber_ =
      wizard.installer ? wizard.installer->GetManufacturers().GetModelDefaultPorts().GetPort(wizard.modelName)
                       : 9100;
  SetMonitorDefaultPortNumber(defaultPortNumber_);
  FillPortList();
  return CWizardPage::OnSetActive();
}

// Does nothing when that monitor's key cannot be opened, for example because the monitor is not
// installed.
void CInstallPage_Connection::SetMonitorDefaultPortNumber(int number) {
  RegistryKey key;
  if (key.Open(win::HKEY_LOCAL_MACHINE, OString(kMonitorsKeyPath) + "\\Tavrine Scientific Port")) {
    key.SetDword(OString("DefaultPortNumber"), static_cast<std::uint32_t>(number));
  }
}

// Adds the parallel port devices to parallelPorts_ without clearing it, so a second scan over a
// filled array would store names twice; FillPortList calls it only while the array is empty.
void CInstallPage_Connection::ScanParallelPorts() {
  if (oldWindows_) {
    return;
  }
  win::ISetupApi &setup = win::setupApi();
  // Devices that are not present count too.
  win::HDEVINFO devices = setup.SetupDiGetClassDevsW(&win::GUID_DEVCLASS_PORTS, nullptr, nullptr, 0);
  if (!PortDeviceSet(devices)) {
    return;
  }
  win::SP_DEVINFO_DATA device;
  for (win::DWORD i = 0; setup.SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    // The buffer starts zeroed and the call is told it is one character shorter, so the text is
    // terminated even if the stored value is not.
    win::BYTE buffer[260] = {};
    win::DWORD type = 0, required = 0;
    if (!setup.SetupDiGetCustomDevicePropertyW(devices, &device, u"PortName", 0, &type, buffer,
                                               sizeof buffer - sizeof(win::WCHAR), &required)) {
      continue;
    }
    const OString name(reinterpret_cast<const win::WCHAR *>(buffer));
    // The device class holds serial ports as well, and those are left out.
    if (name.Left(3) == "LPT") {
      parallelPorts_.Add(name);
    }
  }
  setup.SetupDiDestroyDeviceInfoList(devices);
}

// Not every spooler port is shown: a serial port needs a readable default configuration, a
// parallel port a known device, and a port of another kind must not have "PDF" in its description.
// Afterwards the columns are sized, the rows sorted and a port selected, in that order.
void CInstallPage_Connection::FillPortList() {
  const std::vector<SpoolerPort> ports = ListSpoolerPorts();
  list_.DeleteAllItems();
  const OString serialText = LoadResString(kSerialPortText);
  const OString parallelText = LoadResString(kParallelPortText);
  auto add = [this](const OString &name, const OString &type) {
    const int item = list_.InsertItem(list_.GetItemCount(), name.GetWide());
    list_.SetItemText(item, 1, type.GetWide());
  };
  for (const SpoolerPort &port : ports) {
    if (port.name.Left(3) == "COM") {
      win::COMMCONFIG config;
      win::DWORD size = sizeof config;
      const OString device = WithoutColon(port.name);
      if (win::spooler().GetDefaultCommConfigW(device.GetWide(), &config, &size)) {
        add(port.name, DescribeSerialPort(serialText, config.dcb));
      }
    } else if (port.name.Left(3) == "LPT") {
      // One scan serves later refills too. While no device has been found, the scan is repeated
      // for each LPT port met.
      if (!oldWindows_ && parallelPorts_.GetSize() == 0) {
        ScanParallelPorts();
      }
      // Old Windows is not scanned for devices, so there every LPT port is listed.
      bool listed = oldWindows_;
      for (int i = 0; i < parallelPorts_.GetSize() && !listed; ++i) {
        listed = parallelPorts_[i] == WithoutColon(port.name);
      }
      if (listed) {
        add(port.name, parallelText);
      }
    } else if (IsTcpIpPort(port.name)) {
      // This test reads the registry, so it comes after the cheap checks of the name's first
      // letters.
      add(port.name, DescribeTcpIpPort(port.name, port.description));
    } else {
      OString upper = port.description;
      upper.MakeUpper();
      if (upper.Find("PDF") < 0) {
        add(port.name, port.description);
      }
    }
  }
  // The name column as wide as its texts, between a quarter and half of the list.
  win::RECT client{};
  win::user().GetClientRect(list_.GetSafeHwnd(), &client);
  const int width = client.right - client.left;
  list_.SetColumnWidth(0, win::LVSCW_AUTOSIZE);
  const int content = list_.GetColumnWidth(0);
  // The first autosize fits the row texts and this one takes the header into account as well; the
  // larger of the two widths is used.
  list_.SetColumnWidth(0, win::LVSCW_AUTOSIZE_USEHEADER);
  const int needed = std::max(content, list_.GetColumnWidth(0));
  // In a list 400 wide the column is kept between 100 and 200: a needed width of 60 gives 100, 150
  // stays 150, and 300 gives 200.
  const int first = std::max(width / 4, std::min(width / 2, needed));
  list_.SetColumnWidth(0, first);
  list_.SetColumnWidth(1, width - first);
  // Sorting moves the rows, so it has to come before the search for the row to select.
  list_.SortItemsEx(&ComparePortItems, reinterpret_cast<win::LPARAM>(&list_));
  int chosen = -1;
  for (int i = 0; i < list_.GetItemCount() && chosen < 0; ++i) {
    if (OString(list_.GetItemText(i, 0).c_str()) == selectedPort_) {
      chosen = i;
    }
  }
  if (chosen < 0 && list_.GetItemCount() > 0) {
    chosen = 0;
  }
  if (chosen >= 0) {
    // The selection raises LVN_ITEMCHANGED, which writes the row's name to selectedPort_. If the
    // wanted port was not listed, the first row's port replaces it in this way.
    list_.SetItemState(chosen, win::LVIS_SELECTED | win::LVIS_FOCUSED,
                       win::LVIS_SELECTED | win::LVIS_FOCUSED);
    list_.EnsureVisible(chosen);
  }
}

// Searches the present port devices for a Bluetooth one whose registry data contains the printer's
// address, and returns its COM port name. On false, port may have been set to an empty text.
bool CInstallPage_Connection::FindBluetoothComPort(const win::BLUETOOTH_ADDRESS &address, OString &port) {
  char text[13] = {};
  // The address is stored lowest byte first, so it is printed from byte 5 down: bytes 01 02 03 04
  // 05 06 give "060504030201". The 13 characters are 12 digits and the terminator.
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", address.rgBytes[5], address.rgBytes[4],
                address.rgBytes[3], address.rgBytes[2], address.rgBytes[1], address.rgBytes[0]);
  OString wanted(text);
  wanted.MakeUpper();
  win::ISetupApi &setup = win::setupApi();
  win::GUID classes[32];
  win::DWORD count = 0;
  if (!setup.SetupDiClassGuidsFromNameExW(u"Ports", classes, 32, &count, nullptr, nullptr)) {
    return false;
  }
  bool found = false;
  // One class name can stand for several class GUIDs, so each is searched until a port is found.
  // The loops end through found instead of returning, so the key and the device set are released
  // first.
  for (win::DWORD c = 0; c < count && c < 32 && !found; ++c) {
    win::HDEVINFO devices = setup.SetupDiGetClassDevsW(&classes[c], nullptr, nullptr, win::DIGCF_PRESENT);
    if (!PortDeviceSet(devices)) {
      continue;
    }
    win::SP_DEVINFO_DATA device;
    for (win::DWORD i = 0; !found && setup.SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
      // Hardware ids are a list of strings with an extra terminator at the end, hence two
      // characters kept free. The text made from it stops at the first terminator, so only the
      // first id is checked.
      win::BYTE ids[600] = {};
      win::DWORD type = 0, required = 0;
      if (!setup.SetupDiGetDeviceRegistryPropertyW(devices, &device, win::SPDRP_HARDWAREID, &type, ids,
                                                   sizeof ids - 2 * sizeof(win::WCHAR), &required) ||
          OString(reinterpret_cast<const win::WCHAR *>(ids)).Find("BTHENUM") < 0) {
        continue;
      }
      win::HKEY key = setup.SetupDiOpenDevRegKey(devices, &device, win::DICS_FLAG_GLOBAL, 0, win::DIREG_DEV,
                                                 win::KEY_READ);
      // SetupDiOpenDevRegKey signals failure with INVALID_HANDLE_VALUE, unlike the ordinary
      // registry functions; null is refused as well.
      if (key == reinterpret_cast<win::HKEY>(win::INVALID_HANDLE_VALUE) || !key) {
        continue;
      }
      // Gives an empty text for a value that cannot be read, so the search below simply finds no
      // match.
      auto read = [&](const char16_t *name) {
        win::BYTE value[600] = {};
        win::DWORD bytes = sizeof value - sizeof(win::WCHAR);
        win::DWORD valueType = 0;
        return win::registry().RegQueryValueExW(key, name, nullptr, &valueType, value, &bytes) ==
                       win::ERROR_SUCCESS
                   ? OString(reinterpret_cast<const win::WCHAR *>(value))
                   : OString();
      };
      if (read(u"Bluetooth_UniqueID").Find(wanted.GetWide()) >= 0) {
        port = read(u"PortName");
        // A matching device without a port name does not end the search; the next device is tried.
        found = port.GetLength() > 0;
      }
      win::registry().RegCloseKey(key);
    }
    setup.SetupDiDestroyDeviceInfoList(devices);
  }
  return found;
}

bool CInstallPage_Connection::OnNotify(int id, const win::NMHDR &header, win::LRESULT &result) {
  if (id == kPorts && header.code == win::LVN_ITEMCHANGED) {
    const auto &change = reinterpret_cast<const win::NMLISTVIEW &>(header);
    if ((change.uNewState & win::LVIS_SELECTED) && change.iItem >= 0) {
      selectedPort_ = OString(list_.GetItemText(change.iItem, 0).c_str());
    }
    result = 0;
    return true;
  }
  // By the time a row is activated its selection has already set selectedPort_, so only the move
  // to the next page is left.
  if (id == kPorts && header.code == win::LVN_ITEMACTIVATE) {
    Wizard().movingBack = false;
    Wizard().SkipPage();
    result = 0;
    return true;
  }
  return CWizardPage::OnNotify(id, header, result);
}

bool CInstallPage_Connection::OnCommand(int id, win::WORD code, win::HWND control) {
  if (code == win::BN_CLICKED && id == kCreatePort) {
    CreatePort();
    return true;
  }
  if (code == win::BN_CLICKED && id == kConfigurePort) {
    ConfigurePort();
    return true;
  }
  return CWizardPage::OnCommand(id, code, control);
}

// Finds a newly added port by comparing the spooler's ports before and after the dialog. The
// dialog does not report a port itself, and this way it makes no difference whether the helper or
// the monitor added it.
void CInstallPage_Connection::CreatePort() {
  std::vector<SpoolerPort> before = ListSpoolerPorts();
  newPort_.DoModal(GetSafeHwnd());
  const std::vector<SpoolerPort> after = ListSpoolerPorts();
  for (const SpoolerPort &port : after) {
    bool known = false;
    for (const SpoolerPort &old : before) {
      known = known || old.name == port.name;
    }
    if (!known) {
      selectedPort_ = port.name;  // the first new one, in the spooler's order
      break;
    }
  }
  // Refills the list and selects selectedPort_; if no port was added, that is still the earlier
  // choice.
  OnSetActive();
}

// Both routes finish with WM_CONFIGUREPORT_DONE. The helper gets this window's handle so that it
// can report here, and the direct call posts the message itself. If the helper's command cannot be
// built or started, the direct call is tried.
void CInstallPage_Connection::ConfigurePort() {
  if (selectedPort_.GetLength() == 0) {
    return;
  }
  // The 32-bit wizard cannot show a 64-bit monitor's dialog: the port helper does and
  // reports to this page.
  OString command;
  if (IsWow64() && BuildPortHelperCommand('c', GetSafeHwnd(), selectedPort_, command) &&
      StartProcess(command, win::SW_HIDE)) {
    return;
  }
  std::u16string port(selectedPort_.GetWide());
  const win::BOOL done = win::spooler().ConfigurePortW(nullptr, GetSafeHwnd(), port.data());
  // The error is read at once, before another call can replace it, and is 0 on success.
  const win::DWORD error = done ? 0 : win::kernel().GetLastError();
  win::user().PostMessageW(GetSafeHwnd(), WM_CONFIGUREPORT_DONE, done ? 1 : 0,
                           static_cast<win::LPARAM>(error));
}

bool CInstallPage_Connection::OnMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                        win::LRESULT &result) {
  if (message == WM_CONFIGUREPORT_DONE) {
    // wParam is nonzero on success and lParam holds the error otherwise. Success refreshes the
    // page, since the port's type text may have changed; cancelling is the user's choice and
    // brings no message.
    if (wParam) {
      OnSetActive();
    } else if (static_cast<win::DWORD>(lParam) != kCancelledByUser) {
      win::systemInfo().MessageBoxW(GetSafeHwnd(), LoadResString(kNoConfiguration).GetWide(),
                                    LoadResString(kConfigureCaption).GetWide(), win::MB_ICONWARNING);
    }
    result = 0;
    return true;
  }
  if (message == ModelInfoExchange::WM_MODELINFO_REQUEST) {
    CManageWizard &wizard = Wizard();
    // Without an installer the model is treated as having no TLS support.
    const bool tls = wizard.installer &&
                     wizard.installer->GetManufacturers().GetModelsSupportTLS().Contains(wizard.modelName);
    result = modelInfo_.Request(wizard.modelName, tls);
    return true;
  }
  if (message == ModelInfoExchange::WM_MODELINFO_RELEASE) {
    modelInfo_.Release();
    result = 1;
    return true;
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

// Offers to set the port to the model's default number. Only two kinds of port are covered, those
// whose number SetPortNumber can change; other ports, including the remaining TCP/IP ones, return
// without a question.
void CInstallPage_Connection::CheckDefaultPortNumber(const OString &port, const OString &model) {
  int kind = -1;
  OString path;
  if (IsStandardTcpIpPort(port)) {
    kind = kStandardTcpIpPortKind;
    path = OString(kMonitorsKeyPath) + "\\Standard TCP/IP Port\\Ports\\" + port;
  } else if (IsTavrinePort(port)) {
    kind = kTavrinePortKind;
    path = OString(kMonitorsKeyPath) + "\\Tavrine Scientific Port\\Ports\\" + port;
  } else {
    return;
  }
  RegistryKey key;
  key.Open(win::HKEY_LOCAL_MACHINE, path);
  // A number that cannot be read counts as 0, so it differs from a default such as 9100 and the
  // user is asked, with 0 shown as the current number.
  const std::uint32_t current = key.QueryDword(OString("PortNumber"), 0);
  if (current == static_cast<std::uint32_t>(defaultPortNumber_)) {
    return;
  }
  OString question = LoadResString(kDefaultPortQuestion);
  question.Replace(OString("%1"), model);
  question.Replace(OString("%2"), OString(static_cast<unsigned>(current)));
  question.Replace(OString("%3"), OString(static_cast<unsigned>(defaultPortNumber_)));
  if (win::systemInfo().MessageBoxW(GetSafeHwnd(), question.GetWide(),
                                    TheCorvaneApp()->GetWizardTitle().GetWide(),
                                    win::MB_YESNO | win::MB_ICONWARNING) == win::IDYES) {
    // The result is not used: the wizard goes on with the port whether or not its number could be
    // changed.
    SetPortNumber(kind, port, static_cast<unsigned>(defaultPortNumber_));
  }
}

win::LRESULT CInstallPage_Connection::OnWizardBack() {
  Wizard().movingBack = true;
  return 0;
}

win::LRESULT CInstallPage_Connection::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  wizard.movingBack = false;
  // The wizard already holds the device's port in this mode, and selectedPort_ must not overwrite
  // it.
  if (wizard.pnpMode) {
    return 0;
  }
  CheckDefaultPortNumber(selectedPort_, wizard.modelName);
  wizard.portName = selectedPort_;
  return 0;
}
