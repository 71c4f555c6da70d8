/*
 * Feeds the platform Bluetooth LE client's scan results into FeasyBle. attach ties the current
 * client's signal to a handler that makes one scanDevice call per device, and scan then only
 * starts that client, so results arrive through the signal and not through the returned task. scan
 * refuses to run until attach has been called.
 */
#include "mobile/feasy_ble_native_side.h"

#include "core/sdk_log.h"
#include "mobile/feasy_ble.h"
#include "platform/ble/ble_client.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>

namespace feasy_ble_native {

namespace {

QPointer<platform_ble::BleClient> g_client;
QMetaObject::Connection g_scanResults;

}  // namespace

void attach() {
  platform_ble::BleClient &client = platform_ble::bleClient();
  // Both must hold to skip: a replaced client needs a new connection, and the old one is cut first
  // so that results do not arrive twice.
  if (g_client == &client && g_scanResults) {
    return;
  }
  QObject::disconnect(g_scanResults);
  g_client = &client;
  g_scanResults = QObject::connect(&client, &platform_ble::BleClient::scanResults, &FeasyBle::instance(),
                                   [](const QList<platform_ble::BleScanResult> &batch) {
                                     for (const platform_ble::BleScanResult &seen : batch) {
                                       FeasyBle::instance()._handleNativeCall(
                                           QStringLiteral("scanDevice"),
                                           QVariantMap{{QStringLiteral("id"), seen.id},
                                                       {QStringLiteral("name"), seen.name},
                                                       {QStringLiteral("rssi"), seen.rssi}});
                                     }
                                   });
}

bool isAttached() {
  return g_client && g_scanResults;
}

QCoro::Task<bool> scan(qint64 durationMs) {
  // Held as a guarded pointer, because the client may be destroyed while the support question is
  // awaited; it is tested again after that await.
  QPointer<platform_ble::BleClient> client = g_client;
  if (!client || !g_scanResults) {
    co_return false;
  }
  try {
    auto asking = client->isSupported();
    if (!co_await std::move(asking) || !client) {
      co_return false;
    }
    // A scan already running (the compatibility dialog's) is heard as it is, not cut short.
    if (client->isScanning()) {
      // The running scan keeps its own length; durationMs has no effect here.
      co_return true;
    }
    auto starting = client->startScan(durationMs);
    co_await std::move(starting);
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[FeasyBle] 蓝牙扫描未能开始: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
  co_return true;
}

}  // namespace feasy_ble_native
