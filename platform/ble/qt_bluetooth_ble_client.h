#pragma once

#include "platform/ble/ble_client.h"

#include <QPointer>

class QBluetoothDeviceDiscoveryAgent;

namespace platform_ble {

// The system's Bluetooth LE through QtBluetooth (QLowEnergyController and
// QLowEnergyService; scans through QBluetoothDeviceDiscoveryAgent). A machine without
// an adapter reports Bluetooth LE as not supported and fails each connect at once.
class QtBluetoothBleClient final : public BleClient {
 public:
  static constexpr qint64 kConnectTimeoutMs = 10000;
  static constexpr qint64 kAnswerTimeoutMs = 5000;
  std::unique_ptr<BleDevice> deviceFromId(const QString &remoteId) override;

  QCoro::Task<bool> isSupported() override;
  bool isScanning() const override;
  QCoro::Task<> startScan(qint64 timeoutMs) override;
  QCoro::Task<> stopScan() override;

 private:
  QPointer<QBluetoothDeviceDiscoveryAgent> _agent;
  bool _starting = false;
};

}  // namespace platform_ble
