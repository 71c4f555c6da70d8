#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace platform_ble {

// A failed Bluetooth LE operation; its text is the platform's.
class BleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An operation that got no answer in time (a write without "written", say).
class BleTimeout : public BleError {
 public:
  using BleError::BleError;
};

struct BleCharacteristic {
  QString serviceUuid;
  QString uuid;  // upper case; 16-bit ones as four hex digits ("FFF1")
  // "read", "write", "writeWithoutResponse", "notify", "indicate"
  QStringList properties;
  bool has(const char *property) const { return properties.contains(QLatin1String(property)); }
};

struct BleService {
  QString uuid;
  QList<BleCharacteristic> characteristics;
};

// One remote device, made from its remote id. The operations throw BleError (or
// BleTimeout) on failure. Main thread only.
class BleDevice : public QObject {
  Q_OBJECT

 public:
  virtual QString remoteId() const = 0;
  // Connects; the link is not re-established by itself when it drops.
  virtual QCoro::Task<> connect(bool autoReconnect) = 0;
  virtual QCoro::Task<bool> isConnected() = 0;
  virtual QCoro::Task<> disconnect() = 0;
  virtual QCoro::Task<QList<BleService>> discoverServices() = 0;
  virtual QCoro::Task<> write(QString characteristicUuid, QByteArray value, bool withResponse) = 0;
  virtual QCoro::Task<> setNotify(QString characteristicUuid, bool enable) = 0;

 signals:
  // The notification stream.
  void notified(const QString &characteristicUuid, const QByteArray &value);
  // The connection-state stream.
  void connectionStateChanged(bool connected);
};

// One device seen by a scan: its remote id (what deviceFromId takes), its advertised
// name (may be empty) and the signal strength in dBm.
struct BleScanResult {
  QString id;
  QString name;
  int rssi = -127;
};

// The platform's Bluetooth LE client: devices by remote id, and the scan for nearby
// devices. A client without a scanner (the base's scan members) reports Bluetooth LE
// as not supported and finds nothing. Main thread only.
class BleClient : public QObject {
  Q_OBJECT

 public:
  ~BleClient() override = default;
  virtual std::unique_ptr<BleDevice> deviceFromId(const QString &remoteId) = 0;

  // Whether this machine offers Bluetooth LE; throws BleError when that cannot be told.
  virtual QCoro::Task<bool> isSupported();
  virtual bool isScanning() const { return false; }
  // Starts a scan that ends by itself after timeoutMs; what it sees arrives on
  // scanResults. Throws BleError when the platform refuses the scan (its text).
  virtual QCoro::Task<> startScan(qint64 timeoutMs);
  virtual QCoro::Task<> stopScan();

 signals:
  // A batch of devices seen, each with its latest name and signal.
  void scanResults(const QList<platform_ble::BleScanResult> &batch);
  // The running scan failed; the text is the platform's.
  void scanError(const QString &message);
};

// The client of this process: ZANTOR_BLE_BACKEND=sim:<dir> gives the simulated
// peripherals of that folder, anything else the system's Bluetooth.
BleClient &bleClient();
// Replaces the client (tests); null goes back to the one the environment names.
void setBleClient(BleClient *client);

// The 16-bit form of a UUID of the Bluetooth base ("0000fff1-0000-1000-8000-
// 00805f9b34fb" gives "FFF1"); other UUIDs in upper case.
QString shortUuid(const QString &uuid);

}  // namespace platform_ble
