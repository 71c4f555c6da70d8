#include "ui/wizard/connection_type_page.h"

#include <thread>
#include <vector>

#include "analysis/inf_file.h"
#include "analysis/installation_manager.h"
#include "analysis/port_element.h"
#include "analysis/windows_version_flags.h"
#include "engine/engine_log.h"
#include "foundation/current_directory.h"
#include "foundation/system_utils.h"
#include "platform/win_files.h"
#include "platform/win_system.h"
#include "platform/win_user.h"
#include "ui/corvane_app.h"
#include "ui/wizard/branding.h"
#include "ui/wizard/manage_wizard.h"

namespace {

constexpr std::uint32_t kConnectPrinter = 124;
constexpr std::uint32_t kConnectBeforeInstalling = 126;
constexpr std::uint32_t kUsbInstructions = 127;
constexpr std::uint32_t kNetworkInstructions = 128;
constexpr std::uint32_t kOtherInstructions = 129;
constexpr std::uint32_t kNextCaption = 131;
constexpr std::uint32_t kSelectPrinterDevice = 132;
constexpr std::uint32_t kBluetoothInstructions = 139;
constexpr std::uint32_t kNoBluetoothAdapter = 140;
constexpr std::uint32_t kParallel = 152;
constexpr win::ULONG kPrinterClassOfDevice = 0x680;
constexpr int kConnectionFinishButton = 12325;
constexpr win::DWORD kPollPauseMs = 2000;
constexpr win::DWORD kPauseStepMs = 100;
// How long Stop waits for the poll thread, in waits of kPauseStepMs.
constexpr int kStopWaitSteps = 10000 / kPauseStepMs;

bool ConnectionIsPrinterClass(const win::BLUETOOTH_DEVICE_INFO &device) {
  return (device.ulClassofDevice & kPrinterClassOfDevice) == kPrinterClassOfDevice;
}

}  // namespace

// What the page and its poll thread share. The thread owns a reference, so a thread that
// outlives its page (Stop gave up waiting) still finds it; it reaches the page only by
// posted messages.
struct CInstallPage_ConnectionType::PollState {
  std::atomic<bool> polling{true};
  std::atomic<bool> keepGoing{true};
  std::atomic<bool> ended{false};
  win::HWND page = nullptr;
  InstallationManager *analysis = nullptr;
};

bool IsBluetoothAvailable() {
  return win::bluetooth().HasBluetoothLibrary();
}

bool IsBluetoothRadioPresent() {
  win::BLUETOOTH_FIND_RADIO_PARAMS params;
  win::HANDLE radio = nullptr;
  win::HBLUETOOTH_RADIO_FIND find = win::bluetooth().BluetoothFindFirstRadio(&params, &radio);
  if (!find || !radio) {
    return false;
  }
  win::BLUETOOTH_RADIO_INFO info;
  const bool answers = win::bluetooth().BluetoothGetRadioInfo(radio, &info) == 0;
  win::bluetooth().BluetoothFindRadioClose(find);
  win::kernel().CloseHandle(radio);
  return answers;
}

bool SelectBluetoothDevice(win::BLUETOOTH_SELECT_DEVICE_PARAMS &params, win::BLUETOOTH_DEVICE_INFO &device) {
  if (!win::bluetooth().BluetoothSelectDevices(&params)) {
    return false;
  }
  const bool chosen = params.cNumDevices > 0 && params.pDevices;
  if (chosen) {
    device = params.pDevices[0];
  }
  win::bluetooth().BluetoothSelectDevicesFree(&params);
  return chosen;
}

win::BOOL CORVANE_CALLBACK IsPrinterDeviceClass(void *, const win::BLUETOOTH_DEVICE_INFO *device) {
  return device && ConnectionIsPrinterClass(*device) ? win::TRUE : win::FALSE;
}

CInstallPage_ConnectionType::CInstallPage_ConnectionType() : CWizardPage(kDialog) {
  SetHeaderTitle(LoadResString(kConnectPrinter).GetWide());
  SetHeaderSubTitle(LoadResString(kConnectBeforeInstalling).GetWide());
}

CInstallPage_ConnectionType::~CInstallPage_ConnectionType() {
  if (poll_) {
    poll_->keepGoing = false;
    poll_->polling = false;
  }
}

win::BOOL CInstallPage_ConnectionType::OnInitDialog() {
  GetSheet()->SetTitle(TheCorvaneApp()->GetWizardTitle().GetWide());
  const OString next = LoadResString(kNextCaption);
  if (next.GetLength() > 0) {
    nextCaption_ = next.GetWide();
  }
  BindControl(kAnimation, animation_);
  animation_.Load(kAnimationPicture);
  frameDelay_ = animation_.GetLongestFrameDelay();
  win::user().ShowWindow(GetDlgItem(kAnimation), win::SW_HIDE);
  win::user().ShowWindow(GetDlgItem(kAddDevice), win::SW_HIDE);
  if (!IsBluetoothAvailable()) {
    // No gap: Other takes Bluetooth's place and Serial Other's.
    auto place = [this](int id) {
      win::RECT rect{};
      win::user().GetWindowRect(GetDlgItem(id), &rect);
      win::POINT point{rect.left, rect.top};
      win::user().ScreenToClient(GetSafeHwnd(), &point);
      return point;
    };
    const win::POINT bluetooth = place(kBluetooth);
    const win::POINT other = place(kOther);
    win::user().ShowWindow(GetDlgItem(kBluetooth), win::SW_HIDE);
    win::user().SetWindowPos(GetDlgItem(kOther), nullptr, bluetooth.x, bluetooth.y, 0, 0,
                             win::SWP_NOSIZE | win::SWP_NOZORDER);
    win::user().SetWindowPos(GetDlgItem(kSerial), nullptr, other.x, other.y, 0, 0,
                             win::SWP_NOSIZE | win::SWP_NOZORDER);
  }
  return win::TRUE;
}

win::BOOL CInstallPage_ConnectionType::OnSetActive() {
  CManageWizard &wizard = Wizard();
  analysis_ = &wizard.installationManager;
  if (wizard.installOnly) {
    wizardButtons_ &= ~win::PSWIZB_BACK;
  }
  SetWizardButtons(wizardButtons_);
  finishCaption_ = CWnd(win::user().GetDlgItem(GetSheetWindow(), kConnectionFinishButton)).GetWindowText();
  engine_log::Write("CInstallPage_ConnectionType::OnSetActive", OString("Connection Type Page Active"),
                    1u << 28);
  if (wizard.GetVendor().CompareNoCase(OString("Intermec")) == 0) {
    win::user().SetWindowTextW(GetDlgItem(kOther), LoadResString(kParallel).GetWide());
    win::user().ShowWindow(GetDlgItem(kSerial), win::SW_SHOW);
  } else {
    win::user().ShowWindow(GetDlgItem(kSerial), win::SW_HIDE);
  }
  win::user().CheckRadioButton(GetSafeHwnd(), kUsb, kSerial, choice_);
  switch (choice_) {
    case kUsb:
      ShowInstructions(kUsbInstructions);
      StartUsbPolling();
      break;
    case kNetwork:
      ShowInstructions(kNetworkInstructions);
      break;
    case kBluetooth:
      ShowInstructions(kBluetoothInstructions);
      break;
    default:
      ShowInstructions(kOtherInstructions);
      break;
  }
  win::user().ShowWindow(GetDlgItem(kAddDevice), choice_ == kBluetooth ? win::SW_SHOW : win::SW_HIDE);
  ApplyBranding(*TheCorvaneApp(), GetSafeHwnd());
  return CWizardPage::OnSetActive();
}

void CInstallPage_ConnectionType::ShowInstructions(std::uint32_t stringId) {
  win::user().SetWindowTextW(GetDlgItem(kInstructions), LoadResString(stringId).GetWide());
}

void CInstallPage_ConnectionType::Choose(int choice) {
  choice_ = choice;
  switch (choice) {
    case kUsb:
      ShowInstructions(kUsbInstructions);
      StartUsbPolling();
      break;
    case kNetwork:
      ShowInstructions(kNetworkInstructions);
      StopUsbPolling();
      break;
    case kBluetooth:
      ShowInstructions(IsBluetoothRadioPresent() ? kBluetoothInstructions : kNoBluetoothAdapter);
      StopUsbPolling();
      break;
    default:
      ShowInstructions(kOtherInstructions);
      StopUsbPolling();
      break;
  }
  win::user().ShowWindow(GetDlgItem(kAddDevice), choice == kBluetooth ? win::SW_SHOW : win::SW_HIDE);
}

bool CInstallPage_ConnectionType::OnCommand(int id, win::WORD code, win::HWND control) {
  if (code != win::BN_CLICKED) {
    return CWizardPage::OnCommand(id, code, control);
  }
  switch (id) {
    case kUsb:
    case kNetwork:
    case kOther:
    case kSerial:
    case kBluetooth:
      Choose(id);
      return true;
    case kAddDevice:
      ChooseBluetoothPrinter(true);
      return true;
    default:
      return CWizardPage::OnCommand(id, code, control);
  }
}

void CInstallPage_ConnectionType::SetFinishCaption(const std::u16string &caption) {
  win::user().SetWindowTextW(win::user().GetDlgItem(GetSheetWindow(), kConnectionFinishButton),
                             caption.c_str());
}

void CInstallPage_ConnectionType::StartUsbPolling() {
  if (polling_) {
    return;
  }
  polling_ = true;
  // A disabled Finish stands where Next was, captioned "Next".
  SetWizardButtons(wizardButtons_ | win::PSWIZB_DISABLEDFINISH);
  SetFinishCaption(nextCaption_);
  ShowAnimation(true);
  poll_ = std::make_shared<PollState>();
  poll_->page = GetSafeHwnd();
  poll_->analysis = analysis_;
  std::thread(&CInstallPage_ConnectionType::UsbPollThread, poll_).detach();
}

void CInstallPage_ConnectionType::UsbPollThread(std::shared_ptr<PollState> state) {
  bool found = false;
  while (state->polling && !found) {
    std::vector<std::unique_ptr<PNP_Printer>> printers;
    FindPnpPrinters(state->keepGoing, printers, true);
    for (const auto &printer : printers) {
      if (!state->polling) {
        break;
      }
      if (state->analysis && state->analysis->FindPrinter(printer->description, printer->portName)) {
        continue;  // that printer is installed already
      }
      if (PackageSupportsHardwareId(printer->hardwareId)) {
        found = true;
        break;
      }
    }
    for (win::DWORD waited = 0; !found && state->polling && waited < kPollPauseMs; waited += kPauseStepMs) {
      win::kernel().Sleep(kPauseStepMs);
    }
  }
  if (found && state->polling) {
    win::user().PostMessageW(state->page, kPrinterFound, 0, 0);
  }
  state->ended = true;
}

void CInstallPage_ConnectionType::ShowAnimation(bool show) {
  win::user().ShowWindow(GetDlgItem(kAnimation), show ? win::SW_SHOW : win::SW_HIDE);
  if (show) {
    animation_.Invalidate();
  }
  if (frameDelay_ > 0) {
    if (show) {
      win::user().SetTimer(GetSafeHwnd(), kAnimationTimer, static_cast<win::UINT>(frameDelay_), nullptr);
    } else {
      win::user().KillTimer(GetSafeHwnd(), kAnimationTimer);
    }
  }
}

bool CInstallPage_ConnectionType::OnMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                            win::LRESULT &result) {
  if (message == win::WM_TIMER && polling_ && wParam == kAnimationTimer) {
    animation_.Invalidate();
  }
  if (message == kPrinterFound) {
    if (polling_) {
      polling_ = false;
      poll_.reset();
      ShowAnimation(false);
      SetWizardButtons(wizardButtons_);
      SetFinishCaption(finishCaption_);
      Wizard().movingBack = false;
      Wizard().SkipPage();
    }
    result = 0;
    return true;
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

void CInstallPage_ConnectionType::StopUsbPolling() {
  if (!polling_) {
    return;
  }
  SetWizardButtons(wizardButtons_);
  ShowAnimation(false);
  polling_ = false;
  std::shared_ptr<PollState> state = std::move(poll_);
  state->keepGoing = false;
  state->polling = false;
  // Wait for the thread while the page keeps answering its messages; after ten seconds
  // stop waiting: the thread ends by itself after the device it is looking at.
  for (int step = 0; step < kStopWaitSteps && !state->ended;) {
    const win::DWORD woke =
        win::user().MsgWaitForMultipleObjects(0, nullptr, win::FALSE, kPauseStepMs, win::QS_ALLINPUT);
    if (woke == win::WAIT_OBJECT_0) {
      win::MSG message{};
      while (win::user().PeekMessageW(&message, nullptr, 0, 0, win::PM_REMOVE)) {
        win::user().TranslateMessage(&message);
        win::user().DispatchMessageW(&message);
      }
    } else {
      ++step;
    }
  }
  SetFinishCaption(finishCaption_);
}

void CInstallPage_ConnectionType::OnDestroy() {
  StopUsbPolling();
}

bool CInstallPage_ConnectionType::PackageSupportsHardwareId(const OString &hardwareId) {
  const OString folder = TheCorvaneApp() ? TheCorvaneApp()->GetDriverDirectory() : OString("");
  if (folder.GetLength() == 0) {
    return false;
  }
  OCurrentDirectory inFolder(folder);
  win::WIN32_FIND_DATAW data{};
  const OString pattern = folder + "\\*.inf";
  win::HANDLE find = win::files().FindFirstFileW(pattern.GetWide(), &data);
  if (find == win::INVALID_HANDLE_VALUE) {
    return false;
  }
  bool supported = false;
  do {
    InfFile inf(IsWindows64Bit());
    if (inf.Open(folder + "\\" + data.cFileName)) {
      OStringArray models;
      inf.FindModelsByHardwareId(hardwareId, models);
      supported = models.GetSize() > 0;
    }
  } while (!supported && win::files().FindNextFileW(find, &data));
  win::files().FindClose(find);
  return supported;
}

bool CInstallPage_ConnectionType::ChooseBluetoothPrinter(bool offerAddDeviceWizard) {
  win::BLUETOOTH_SELECT_DEVICE_PARAMS params;
  params.fShowAuthenticated = win::TRUE;
  params.fShowRemembered = win::TRUE;
  params.fShowUnknown = win::TRUE;
  params.fAddNewDeviceWizard = offerAddDeviceWizard ? win::TRUE : win::FALSE;
  params.pfnDeviceCallback = reinterpret_cast<void *>(&IsPrinterDeviceClass);
  params.pvParam = this;
  win::BLUETOOTH_DEVICE_INFO device;
  if (!SelectBluetoothDevice(params, device)) {
    return false;
  }
  if (ConnectionIsPrinterClass(device)) {
    Wizard().SetBluetoothDevice(device);
    return true;
  }
  if (!offerAddDeviceWizard) {
    win::systemInfo().MessageBoxW(GetSafeHwnd(), LoadResString(kSelectPrinterDevice).GetWide(),
                                  TheCorvaneApp()->GetWizardTitle().GetWide(), win::MB_OK);
  }
  return false;
}

win::LRESULT CInstallPage_ConnectionType::OnWizardBack() {
  StopUsbPolling();
  Wizard().movingBack = true;
  return 0;
}

win::LRESULT CInstallPage_ConnectionType::OnWizardNext() {
  CManageWizard &wizard = Wizard();
  switch (choice_) {
    case kUsb:
      wizard.connectionType = 2;
      // Coming back, the page does not wait again.
      choice_ = kOther;
      break;
    case kNetwork:
    case kSerial:
      wizard.connectionType = 1;
      break;
    case kBluetooth:
      if (!ChooseBluetoothPrinter(false)) {
        return -1;
      }
      wizard.connectionType = 4;
      break;
    default:
      wizard.connectionType = 3;
      break;
  }
  StopUsbPolling();
  wizard.movingBack = false;
  return 0;
}
