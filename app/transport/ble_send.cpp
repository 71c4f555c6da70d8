/*
 * Sends frames through the link in globals::bleHandle, which installBleLink() has to set first. An
 * open link to the wanted device is reused; otherwise the device is dialled before the write.
 */
#include "transport/ble_send.h"

#include "core/sdk_log.h"
#include "link/ble_link.h"
#include "transport/ble_tool.h"

namespace transport_func {

QCoro::Task<bool> sendDataToBle(QByteArray bytes, QString bleId) {
  BleLink *ble = globals::bleHandle;
  if (!ble) {
    sdk_func::error(QStringLiteral("蓝牙连接失败！"));
    co_return false;
  }
  if (bleId.trimmed().isEmpty()) {
    // No device is current (a lost link was cleared): nothing to dial, nothing to send to.
    sdk_func::info(QStringLiteral("蓝牙发送跳过：当前无蓝牙设备"));
    co_return false;
  }
  const bool up = co_await ble->isConnected();
  if (!up || ble->connectedId() != bleId) {
    co_await ble->connectDevice(bleId);
  }
  // Asked again instead of using connectDevice's result, so one check covers both a reused link
  // and a new one.
  if (!co_await ble->isConnected()) {
    sdk_func::error(QStringLiteral("蓝牙连接失败！"));
    co_return false;
  }
  sdk_func::debug(QStringLiteral("蓝牙发送数据..."));
  if (!co_await ble->writeToDevice(bytes)) {
    sdk_func::error(QStringLiteral("蓝牙写入失败！"));
    co_return false;
  }
  co_return true;
}

void installBleLink() {
  globals::bleHandle = &BlueToothTool::instance();
}

}  // namespace transport_func
