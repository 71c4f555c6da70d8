// The system's Bluetooth LE client on a machine without an adapter: it says Bluetooth
// LE is not supported, so the compatibility dialog does not scan.
#include "platform/ble/qt_bluetooth_ble_client.h"

#include "testing/task_wait.h"

#include <gtest/gtest.h>

#include <QBluetoothLocalDevice>
#include <QCoreApplication>

namespace {

TEST(QtBluetoothScan, AMachineWithoutAnAdapterReportsBluetoothLeAsNotSupported) {
  if (!QBluetoothLocalDevice::allDevices().isEmpty())
    GTEST_SKIP() << "this machine has a Bluetooth adapter";
  platform_ble::QtBluetoothBleClient client;
  RunningTask<bool> asking(client.isSupported());
  for (int i = 0; i < 10 && !asking.done(); ++i)
    QCoreApplication::processEvents();
  ASSERT_TRUE(asking.done());
  EXPECT_FALSE(asking.take());
  EXPECT_FALSE(client.isScanning());
}

}  // namespace
