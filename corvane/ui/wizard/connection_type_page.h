#pragma once
// The connection type page: how the printer is attached. For USB it waits for a new,
// supported Plug and Play printer on a worker thread and moves the wizard on by itself;
// for Bluetooth Next asks the system's device selection for a printer.

#include <atomic>
#include <memory>

#include "foundation/ostring.h"
#include "platform/win_bluetooth.h"
#include "ui/wizard/gif_animate_ctrl.h"
#include "ui/wizard/wizard_page.h"

class InstallationManager;

// Bthprops.cpl is there.
bool IsBluetoothAvailable();
// A Bluetooth radio is there and answers.
bool IsBluetoothRadioPresent();
// The system's selection; true with the first chosen device when one was chosen.
bool SelectBluetoothDevice(win::BLUETOOTH_SELECT_DEVICE_PARAMS &params, win::BLUETOOTH_DEVICE_INFO &device);
// The selection lists only devices whose class of device says printer (0x680).
win::BOOL CORVANE_CALLBACK IsPrinterDeviceClass(void *param, const win::BLUETOOTH_DEVICE_INFO *device);

class CInstallPage_ConnectionType : public CWizardPage {
 public:
  static constexpr int kDialog = 178;
  static constexpr int kUsb = 1048;
  static constexpr int kNetwork = 1049;
  static constexpr int kOther = 1050;
  static constexpr int kBluetooth = 1051;
  static constexpr int kSerial = 1052;
  static constexpr int kAddDevice = 1057;
  static constexpr int kInstructions = 1053;
  static constexpr int kAnimation = 1055;
  static constexpr int kAnimationPicture = 205;
  static constexpr win::UINT_PTR kAnimationTimer = 1;
  // Posted by the poll thread to the page: a new, supported printer is there.
  static constexpr win::UINT kPrinterFound = win::WM_APP + 0x151;

  CInstallPage_ConnectionType();
  ~CInstallPage_ConnectionType() override;

  void SetAnalysis(InstallationManager *analysis) { analysis_ = analysis; }
  bool IsPolling() const { return polling_; }
  const CGifAnimateCtrl &GetAnimation() const { return animation_; }
  int GetChoice() const { return choice_; }

  // Whether an INF of the driver package lists a model for the hardware id.
  static bool PackageSupportsHardwareId(const OString &hardwareId);

 protected:
  win::BOOL OnInitDialog() override;
  win::BOOL OnSetActive() override;
  win::LRESULT OnWizardBack() override;
  win::LRESULT OnWizardNext() override;
  bool OnCommand(int id, win::WORD code, win::HWND control) override;
  bool OnMessage(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, win::LRESULT &result) override;
  void OnDestroy() override;

 private:
  struct PollState;
  void Choose(int choice);
  void ShowInstructions(std::uint32_t stringId);
  void StartUsbPolling();
  void StopUsbPolling();
  bool ChooseBluetoothPrinter(bool offerAddDeviceWizard);
  void SetFinishCaption(const std::u16string &caption);
  void ShowAnimation(bool show);
  static void UsbPollThread(std::shared_ptr<PollState> state);

  int choice_ = kUsb;
  bool polling_ = false;
  std::shared_ptr<PollState> poll_;
  std::u16string finishCaption_ = u"Finish";
  std::u16string nextCaption_ = u"Next";
  win::DWORD wizardButtons_ = win::PSWIZB_BACK | win::PSWIZB_NEXT;
  InstallationManager *analysis_ = nullptr;
  CGifAnimateCtrl animation_;
  int frameDelay_ = -1;
};
