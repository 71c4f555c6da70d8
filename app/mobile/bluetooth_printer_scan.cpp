/*
 * Collects the printers heard over Bluetooth LE into _printers for one dashboard refresh. A start
 * empties the list, connects take to the scanResults signal and asks for a scan; take turns each
 * device into an entry through entryOf, and finish disconnects and hands the list back.
 */
#include "mobile/bluetooth_printer_scan.h"

#include "mobile/feasy_ble.h"
#include "mobile/feasy_ble_native_side.h"
#include "mobile/printer_connection_state.h"

BluetoothPrinterScan::Entry BluetoothPrinterScan::entryOf(const FeasyBleDevice &device) {
  const QString id = device.id.trimmed();
  if (id.isEmpty()) {
    return nullptr;
  }
  const std::string i = id.toStdString();
  const std::string name = device.name.trimmed().toStdString();
  Entry entry{{"name", name.empty() ? "Unknown Name" : name},
              {"image", "assets/mobile/logo.png"},
              {"connection", "BLE : " + i},
              {"IP", i},
              {"bleTransportId", i},
              {"advertisedName", name},
              {"connectType", 2},
              {"PrinterType", "Unknown Model"},
              {"isPrimary", "false"},
              {"mediaValue", 0.0},
              {"ribbonValue", 0.0},
              {"labelImage", "assets/mobile/labelImage.png"}};
  // The printer test is left to the name key: a device whose name yields none is dropped here.
  if (PrinterConnectionState::_canonicalBleNameKey(entry).isEmpty()) {
    return nullptr;
  }
  return entry;
}

void BluetoothPrinterScan::take(const FeasyBleDevice &device) {
  Entry entry = entryOf(device);
  if (entry.is_null()) {
    return;
  }
  // A device heard again replaces its entry where it stands, so a printer appears once and keeps
  // its place.
  for (Entry &known : _printers) {
    if (known["bleTransportId"] == entry["bleTransportId"]) {
      known = std::move(entry);
      return;
    }
  }
  _printers.append(std::move(entry));
}

QCoro::Task<> BluetoothPrinterScan::start(qint64 durationMs) {
  QObject::disconnect(_listening);
  _printers.clear();
  // Connected before the scan is asked for, so that no early result is missed.
  _listening = connect(&FeasyBle::instance(), &FeasyBle::scanResults, this,
                       [this](const FeasyBleDevice &device) { take(device); });
  auto scanning = feasy_ble_native::scan(durationMs);
  co_await std::move(scanning);
}

BluetoothPrinterScan::EntryList BluetoothPrinterScan::finish() {
  // The scan is left to end by itself: another screen may be listening to it too.
  QObject::disconnect(_listening);
  return _printers;
}
