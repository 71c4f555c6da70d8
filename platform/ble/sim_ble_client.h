#pragma once

#include "platform/ble/ble_client.h"

#include "core/clock.h"

#include <QList>
#include <QString>

namespace platform_ble {

// The simulated peripherals of a folder (the printer simulator's --ble-dir): per
// device "<id>.json" ({"address", "name", "rssi"}) and "<id>.sock", a Unix stream
// socket carrying one JSON object per line; a device without a socket only
// advertises. A remote id is a device's <id> or its "address". The folder's
// "adapter.json" ({"supported", "scanError", "scanErrorOn" "start"|"stream",
// "batches"}) says how the simulated adapter scans; without it the adapter is
// supported and a scan reports every device in one batch.
class SimBleClient final : public BleClient {
 public:
  explicit SimBleClient(QString folder) : _folder(std::move(folder)) {}
  ~SimBleClient() override;
  std::unique_ptr<BleDevice> deviceFromId(const QString &remoteId) override;

  QCoro::Task<bool> isSupported() override;
  bool isScanning() const override { return _scanning; }
  QCoro::Task<> startScan(qint64 timeoutMs) override;
  QCoro::Task<> stopScan() override;

  // How long a request waits for its answer.
  static constexpr qint64 kAnswerTimeoutMs = 5000;
  static constexpr qint64 kWriteTimeoutMs = 3000;
  // A scan's batches come this far apart, the first this long after the start.
  static constexpr qint64 kBatchIntervalMs = 300;
  static constexpr const char *kAdapterFile = "adapter.json";
  // The longest line a device may send (a notification of 244 bytes takes under 400).
  static constexpr qint64 kMaxLineBytes = 64 * 1024;

 private:
  void endScan();

  QString _folder;
  bool _scanning = false;
  QList<core::TimerId> _scanTimers;
};

}  // namespace platform_ble
