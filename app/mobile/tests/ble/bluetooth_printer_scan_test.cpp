// The printers a dashboard refresh takes from the native module's scan: only devices
// advertising a printer's name, one entry per device with its latest name.
#include "mobile/bluetooth_printer_scan.h"
#include "mobile/feasy_ble.h"
#include "mobile/feasy_ble_native_side.h"
#include "testing/task_wait.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

TEST(BluetoothPrinterScan, OnlyDevicesWithAPrintersNameAreEntries) {
  struct Case {
    const char *id;
    const char *name;
    bool printer;
  };
  const Case cases[] = {
      {"AA:BB:CC:00:A1:B2", "PRINTER-00A1B2-LE", true},
      {"AA:BB:CC:00:A1:B3", "printer-00a1b3-le", true},  // the case of a name counts for nothing
      {"11:22:33:44:55:66", "Phone-123", false},
      {"11:22:33:44:55:67", "ZANTORBT-00A1", false},  // an older printer: the compatibility dialog's
      {"11:22:33:44:55:68", "", false},
      {"  ", "PRINTER-00A1B4-LE", false},  // no id to open a link to
  };
  for (const Case &c : cases) {
    FeasyBleDevice device;
    device.id = QString::fromLatin1(c.id);
    device.name = QString::fromLatin1(c.name);
    const auto entry = BluetoothPrinterScan::entryOf(device);
    ASSERT_EQ(entry.is_object(), c.printer) << c.name;
    if (!c.printer)
      continue;
    EXPECT_EQ(entry["connectType"], 2) << c.name;
    EXPECT_EQ(entry["bleTransportId"], c.id) << c.name;
    EXPECT_EQ(entry["IP"], c.id) << c.name;
    EXPECT_EQ(entry["connection"], std::string("BLE : ") + c.id) << c.name;
    EXPECT_EQ(entry["name"], c.name) << c.name;
    EXPECT_EQ(entry["isPrimary"], "false") << c.name;
  }
}

// Without the native side attached no scan starts, but what the module reports while
// the refresh listens still counts: one entry per device, with the name seen last.
TEST(BluetoothPrinterScan, KeepsOneEntryPerDeviceWithItsLatestName) {
  ASSERT_FALSE(feasy_ble_native::isAttached());
  BluetoothPrinterScan scan;
  RunningTask<void> starting(scan.start(6000));
  ASSERT_TRUE(starting.done());
  const auto report = [](const char *id, const char *name) {
    FeasyBle::instance()._handleNativeCall(QStringLiteral("scanDevice"),
                                           QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                                                       {QStringLiteral("name"), QString::fromLatin1(name)}});
  };
  report("AA:BB:CC:00:A1:B2", "PRINTER-00A1B2-LE");
  report("11:22:33:44:55:66", "Phone-123");
  report("AA:BB:CC:00:C3:D4", "LABEL-00C3D4-LE");
  report("AA:BB:CC:00:A1:B2", "DESK-00A1B2-LE");
  const auto printers = scan.finish();
  ASSERT_EQ(printers.size(), 2);
  EXPECT_EQ(printers[0]["name"], "DESK-00A1B2-LE");
  EXPECT_EQ(printers[1]["name"], "LABEL-00C3D4-LE");
  // After the refresh the module's reports go nowhere.
  report("AA:BB:CC:00:E5:F6", "PRINTER-00E5F6-LE");
  EXPECT_EQ(scan.finish().size(), 2);
}

}  // namespace
