// What a system without the Bluetooth library answers: it cannot be loaded.
#include "platform/win_bluetooth.h"

#include "platform/win_system.h"

namespace win {
namespace {

constexpr DWORD kBluetoothModNotFound = 126;  // ERROR_MOD_NOT_FOUND

}  // namespace

// Built on the first call and shared by all later ones; the class holds no data, so threads can
// share the object without a lock.
IBluetooth &ISystem::bluetooth() {
  static IBluetooth none;
  return none;
}

bool IBluetooth::HasBluetoothLibrary() {
  return false;
}
HBLUETOOTH_RADIO_FIND IBluetooth::BluetoothFindFirstRadio(const BLUETOOTH_FIND_RADIO_PARAMS *, HANDLE *) {
  kernel().SetLastError(kBluetoothModNotFound);
  return nullptr;
}
BOOL IBluetooth::BluetoothFindRadioClose(HBLUETOOTH_RADIO_FIND) {
  kernel().SetLastError(kBluetoothModNotFound);
  return FALSE;
}
// The error is the return value itself, so the thread's last error stays unchanged and info is not
// written.
DWORD IBluetooth::BluetoothGetRadioInfo(HANDLE, BLUETOOTH_RADIO_INFO *) {
  return kBluetoothModNotFound;
}
BOOL IBluetooth::BluetoothSelectDevices(BLUETOOTH_SELECT_DEVICE_PARAMS *) {
  kernel().SetLastError(kBluetoothModNotFound);
  return FALSE;
}
// Fails without touching the last error.
BOOL IBluetooth::BluetoothSelectDevicesFree(BLUETOOTH_SELECT_DEVICE_PARAMS *) {
  return FALSE;
}

}  // namespace win
