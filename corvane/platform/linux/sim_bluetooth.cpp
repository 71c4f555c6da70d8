// Bluetooth of the simulated system, from the machine description.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/linux/sim_internal.h"
#include "platform/win_bluetooth.h"

namespace win::sim {
namespace bluetooth {

// RadioSearch and Radio hold no data of their own. Their type is what GetAs checks, so that a
// search handle is not taken where a radio handle is due.
class RadioSearch : public KernelObject {};
class Radio : public KernelObject {};

// "00:11:22:33:44:55" -> the address, least significant byte first; false when malformed.
bool ParseAddress(const std::string &text, BLUETOOTH_ADDRESS &address) {
  unsigned b[6];
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6) {
    return false;
  }
  // The loop fills six bytes of the 64-bit value; the upper two must be zero, because addresses
  // are compared through ullLong.
  address.ullLong = 0;
  for (int i = 0; i < 6; ++i) {
    // The text starts with the most significant byte: of "00:1A:7D:DA:71:13" the 13 goes to
    // rgBytes[0] and the leading 00 to rgBytes[5].
    address.rgBytes[5 - i] = static_cast<BYTE>(b[i]);
  }
  return true;
}

// The target must have room for 248 WCHARs: a longer name is cut to 247 units and the terminator
// follows.
void CopyName(WCHAR *to, const std::string &name) {
  std::u16string wide = FromUtf8(name);
  std::size_t n = std::min<std::size_t>(wide.size(), 247);
  std::memcpy(to, wide.data(), n * 2);
  to[n] = 0;
}

class SimBluetooth : public IBluetooth {
 public:
  explicit SimBluetooth(SimContext &ctx) : ctx_(ctx) {}

  bool HasBluetoothLibrary() override { return ctx_.machine.bluetooth.library; }

  HBLUETOOTH_RADIO_FIND BluetoothFindFirstRadio(const BLUETOOTH_FIND_RADIO_PARAMS *params,
                                                HANDLE *radio) override {
    if (!HasBluetoothLibrary()) {
      return IBluetooth::BluetoothFindFirstRadio(params, radio);
    }
    if (!params || params->dwSize != sizeof(BLUETOOTH_FIND_RADIO_PARAMS) || !radio) {
      Fail(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (!ctx_.machine.bluetooth.radio) {
      Fail(ERROR_NO_MORE_ITEMS);
      return nullptr;
    }
    *radio = ctx_.handles.Add(std::make_shared<Radio>());
    // The search and the radio are two separate handles. Closing the search leaves the radio's
    // handle in the table, and the caller has to close that one too.
    return reinterpret_cast<HBLUETOOTH_RADIO_FIND>(ctx_.handles.Add(std::make_shared<RadioSearch>()));
  }

  BOOL BluetoothFindRadioClose(HBLUETOOTH_RADIO_FIND find) override {
    auto handle = reinterpret_cast<HANDLE>(find);
    if (!ctx_.handles.GetAs<RadioSearch>(handle)) {
      return Fail(ERROR_INVALID_HANDLE);
    }
    ctx_.handles.Remove(handle);
    return TRUE;
  }

  DWORD BluetoothGetRadioInfo(HANDLE radio, BLUETOOTH_RADIO_INFO *info) override {
    if (!ctx_.handles.GetAs<Radio>(radio)) {
      return ERROR_INVALID_HANDLE;
    }
    // The caller sets dwSize before the call. The error is the return value here, not the last
    // error as in the calls that return BOOL.
    if (!info || info->dwSize != sizeof(BLUETOOTH_RADIO_INFO)) {
      return ERROR_REVISION_MISMATCH;
    }
    ParseAddress("00:1A:7D:DA:71:13", info->address);
    CopyName(info->szName, ctx_.machine.computerName);
    info->ulClassofDevice = 0x1C010C;
    return ERROR_SUCCESS;
  }

  BOOL BluetoothSelectDevices(BLUETOOTH_SELECT_DEVICE_PARAMS *params) override {
    if (!HasBluetoothLibrary()) {
      return IBluetooth::BluetoothSelectDevices(params);
    }
    if (!params || params->dwSize != sizeof(BLUETOOTH_SELECT_DEVICE_PARAMS)) {
      return Fail(ERROR_INVALID_PARAMETER);
    }
    const auto &bt = ctx_.machine.bluetooth;
    for (const auto &device : bt.devices) {
      BLUETOOTH_ADDRESS address, wanted;
      // This stands in for the user's choice: the device whose address equals the configured one
      // is picked. Comparing parsed values makes "aa" and "AA" equal; a malformed address matches
      // nothing.
      if (!bt.select.empty() && ParseAddress(device.address, address) && ParseAddress(bt.select, wanted) &&
          address.ullLong == wanted.ullLong) {
        // The caller owns this entry until it passes the same params to
        // BluetoothSelectDevicesFree.
        auto *info = new BLUETOOTH_DEVICE_INFO();
        info->Address = address;
        info->ulClassofDevice = device.classOfDevice;
        info->fRemembered = TRUE;
        CopyName(info->szName, device.name);
        params->cNumDevices = 1;
        params->pDevices = info;
        return TRUE;
      }
    }
    // With no match the dialog counts as cancelled; the null pointer makes a later
    // BluetoothSelectDevicesFree return FALSE without deleting.
    params->cNumDevices = 0;
    params->pDevices = nullptr;
    return Fail(ERROR_CANCELLED);
  }

  BOOL BluetoothSelectDevicesFree(BLUETOOTH_SELECT_DEVICE_PARAMS *params) override {
    if (!params || !params->pDevices) {
      return FALSE;
    }
    delete params->pDevices;
    params->pDevices = nullptr;
    params->cNumDevices = 0;
    return TRUE;
  }

 private:
  SimContext &ctx_;
};

}  // namespace bluetooth

std::unique_ptr<IBluetooth> MakeBluetooth(SimContext &ctx) {
  return std::make_unique<bluetooth::SimBluetooth>(ctx);
}

}  // namespace win::sim
