#pragma once

#include "platform/ble/ble_client.h"

namespace platform_ble {

// The system's Bluetooth LE through QtBluetooth (QLowEnergyController and
// QLowEnergyService). A machine without an adapter fails each connect at once.
class QtBluetoothBleClient final : public BleClient {
 public:
  static constexpr qint64 kConnectTimeoutMs = 10000;
  static constexpr qint64 kAnswerTimeoutMs = 5000;
  std::unique_ptr<BleDevice> deviceFromId(const QString &remoteId) override;
};

}  // namespace platform_ble
