#pragma once
// Bluetooth (the functions of Bthprops.cpl): the radio and the device-selection dialog.
// Programs load the library by name: HasBluetoothLibrary() is that load.

#include "platform/win_types.h"

namespace win {

constexpr DWORD ERROR_REVISION_MISMATCH = 1306;

struct BluetoothRadioFindObject;
using HBLUETOOTH_RADIO_FIND = BluetoothRadioFindObject *;

struct BLUETOOTH_ADDRESS {
  union {
    ULONGLONG ullLong = 0;
    BYTE rgBytes[6];  // least significant byte first
  };
};

struct BLUETOOTH_FIND_RADIO_PARAMS {
  DWORD dwSize = sizeof(BLUETOOTH_FIND_RADIO_PARAMS);
};

struct BLUETOOTH_RADIO_INFO {
  DWORD dwSize = sizeof(BLUETOOTH_RADIO_INFO);
  BLUETOOTH_ADDRESS address;
  WCHAR szName[248] = {};
  ULONG ulClassofDevice = 0;
  WORD lmpSubversion = 0;
  WORD manufacturer = 0;
};

struct BLUETOOTH_DEVICE_INFO {
  DWORD dwSize = sizeof(BLUETOOTH_DEVICE_INFO);
  BLUETOOTH_ADDRESS Address;
  ULONG ulClassofDevice = 0;
  BOOL fConnected = FALSE;
  BOOL fRemembered = FALSE;
  BOOL fAuthenticated = FALSE;
  SYSTEMTIME stLastSeen;
  SYSTEMTIME stLastUsed;
  WCHAR szName[248] = {};
};

struct BLUETOOTH_COD_PAIRS {
  ULONG ulCODMask = 0;
  LPCWSTR pcszDescription = nullptr;
};

struct BLUETOOTH_SELECT_DEVICE_PARAMS {
  DWORD dwSize = sizeof(BLUETOOTH_SELECT_DEVICE_PARAMS);
  ULONG cNumOfClasses = 0;
  BLUETOOTH_COD_PAIRS *prgClassOfDevices = nullptr;
  LPWSTR pszInfo = nullptr;
  void *hwndParent = nullptr;
  BOOL fForceAuthentication = FALSE;
  BOOL fShowAuthenticated = FALSE;
  BOOL fShowRemembered = FALSE;
  BOOL fShowUnknown = FALSE;
  BOOL fAddNewDeviceWizard = FALSE;
  BOOL fSkipServicesPage = FALSE;
  void *pfnDeviceCallback = nullptr;
  void *pvParam = nullptr;
  DWORD cNumDevices = 0;
  BLUETOOTH_DEVICE_INFO *pDevices = nullptr;
};

static_assert(sizeof(BLUETOOTH_DEVICE_INFO) == 560, "Windows' record size");
static_assert(sizeof(BLUETOOTH_RADIO_INFO) == 520, "Windows' record size");

class IBluetooth {
 public:
  virtual ~IBluetooth() = default;
  virtual bool HasBluetoothLibrary();
  virtual HBLUETOOTH_RADIO_FIND BluetoothFindFirstRadio(const BLUETOOTH_FIND_RADIO_PARAMS *params,
                                                        HANDLE *radio);
  virtual BOOL BluetoothFindRadioClose(HBLUETOOTH_RADIO_FIND find);
  virtual DWORD BluetoothGetRadioInfo(HANDLE radio, BLUETOOTH_RADIO_INFO *info);
  // The user's choice: TRUE with the chosen devices in params (freed with
  // BluetoothSelectDevicesFree); FALSE with ERROR_CANCELLED when the dialog is closed.
  virtual BOOL BluetoothSelectDevices(BLUETOOTH_SELECT_DEVICE_PARAMS *params);
  virtual BOOL BluetoothSelectDevicesFree(BLUETOOTH_SELECT_DEVICE_PARAMS *params);
};

}  // namespace win
