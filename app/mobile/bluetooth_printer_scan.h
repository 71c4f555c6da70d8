#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

struct FeasyBleDevice;

// The Bluetooth LE side of one dashboard refresh: the printers the native module's
// scan reports while the network search waits, as phone printer entries. Only devices
// that advertise a printer's name ("PREFIX-xxxxxx-LE") are printers; phones and other
// makers' devices nearby are not.
class BluetoothPrinterScan : public QObject {
  Q_OBJECT

 public:
  using Entry = nlohmann::ordered_json;
  using EntryList = QList<nlohmann::ordered_json>;

  // Listens to the module's scan results and starts a scan of durationMs, or joins the
  // one running (nothing when the machine cannot scan).
  QCoro::Task<> start(qint64 durationMs);
  // Stops listening; one entry per printer heard, in the order first heard, with its
  // latest name.
  EntryList finish();

  // The entry of a scanned device, null when it is no printer.
  static Entry entryOf(const FeasyBleDevice &device);

 private:
  void take(const FeasyBleDevice &device);

  QList<Entry> _printers;
  QMetaObject::Connection _listening;
};
