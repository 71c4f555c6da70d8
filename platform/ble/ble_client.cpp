/*
 * Picks the Bluetooth LE client a process uses and brings UUIDs to one spelling. An override set
 * through setBleClient wins over the backend, which is built on first need and then kept.
 */
#include "platform/ble/ble_client.h"

#include "platform/ble/qt_bluetooth_ble_client.h"
#include "platform/ble/sim_ble_client.h"

#include <QtGlobal>

namespace platform_ble {

namespace {
BleClient *g_override = nullptr;
}  // namespace

BleClient &bleClient() {
  if (g_override) {
    return *g_override;
  }
  // The environment is read once, at the first call without an override; "sim:/tmp/p" hands
  // "/tmp/p" to the simulation.
  static std::unique_ptr<BleClient> chosen = [] {
    const QString backend = qEnvironmentVariable("ZANTOR_BLE_BACKEND");
    if (backend.startsWith(QLatin1String("sim:"))) {
      return std::unique_ptr<BleClient>(std::make_unique<SimBleClient>(backend.mid(4)));
    }
    return std::unique_ptr<BleClient>(std::make_unique<QtBluetoothBleClient>());
  }();
  return *chosen;
}

QCoro::Task<bool> BleClient::isSupported() {
  co_return false;
}

QCoro::Task<> BleClient::startScan(qint64) {
  co_return;
}

QCoro::Task<> BleClient::stopScan() {
  co_return;
}

void setBleClient(BleClient *client) {
  g_override = client;
}

QString shortUuid(const QString &uuid) {
  const QString upper = uuid.trimmed().toUpper().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  // With the braces gone, 36 characters is the full dashed form; "1234FFF1-..." fails the zero
  // prefix and stays long.
  if (upper.size() == 36 && upper.startsWith(QLatin1String("0000")) &&
      upper.endsWith(QLatin1String("-0000-1000-8000-00805F9B34FB"))) {
    return upper.mid(4, 4);
  }
  return upper;
}

}  // namespace platform_ble
