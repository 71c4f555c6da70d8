#pragma once

#include "platform/ble/ble_client.h"

#include <QString>

namespace platform_ble {

// The simulated peripherals of a folder (the printer simulator's --ble-dir): per
// device "<id>.json" ({"address", "name", "rssi"}) and "<id>.sock", a Unix stream
// socket carrying one JSON object per line. A remote id is a device's <id> or its
// "address".
class SimBleClient final : public BleClient {
 public:
  explicit SimBleClient(QString folder) : _folder(std::move(folder)) {}
  std::unique_ptr<BleDevice> deviceFromId(const QString &remoteId) override;

  // How long a request waits for its answer.
  static constexpr qint64 kAnswerTimeoutMs = 5000;
  static constexpr qint64 kWriteTimeoutMs = 3000;

 private:
  QString _folder;
};

}  // namespace platform_ble
