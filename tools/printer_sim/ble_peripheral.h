#pragma once

#include "printer_sim/data_session.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace printer_sim {

// What a test can make the Bluetooth LE peripheral do wrong.
struct BleFaults {
  int receiveCharacteristics = 1;  // FFF1 characteristics offered (0, 1, 2)
  bool refuseConnect = false;
  bool noWrittenAnswer = false;  // writes with response are never confirmed
  int dropAfterWrites = -1;      // the link drops after this many writes (-1: never)
  qint64 notifyDelayMs = 0;      // every notification waits this long first
  bool silent = false;           // nothing of the printer's replies is sent
};

// How the host's adapter scans the folder (its "adapter.json"): whether it offers
// Bluetooth LE at all, a scan refused with a text (at the start, or as an error of
// the running scan), and the devices reported over several batches.
struct BleScanFaults {
  bool supported = true;
  QString scanError;
  bool errorOnStream = false;
  int batches = 1;
};

// A device in range that only advertises (another maker's, say): no link to it opens.
struct BleAdvertisement {
  QString address;
  QString name;
  int rssi = -70;
};

// The printer as a Bluetooth LE peripheral: "<id>.json" with its advertisement and
// "<id>.sock", a Unix stream socket (folder 0700) carrying one JSON object per line.
// Writes (at most 244 bytes each) go to the printer's frame handler as one byte
// stream; its replies go out as notifications of FFF1 of at most 244 bytes.
class BlePeripheral : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxWrite = 244;  // ATT MTU 247 - 3

  BlePeripheral(DataSession::Context context, QObject *parent = nullptr);
  ~BlePeripheral() override;

  // The advertisement, set before plug: the name (empty: "PRINTER-xxxxxx-LE") and the
  // signal strength the host sees.
  QString advertisedName;
  int rssi = -60;

  bool plug(const QString &folder, QString *error);
  void unplug();
  // Every open link is cut as a peripheral out of range cuts it; the advertisement stays.
  void dropLinks();
  QString socketPath() const;
  QString descriptionPath() const;
  // The advertised address and name.
  QString address() const;
  QString name() const;
  QString id() const;

  // Other devices advertising in the same folder (removed on unplug) and the host
  // adapter's scan faults; both need a plugged peripheral.
  bool advertiseOther(const BleAdvertisement &device, QString *error = nullptr);
  bool setScanFaults(const BleScanFaults &scan, QString *error = nullptr);

  BleFaults faults;
  // The size of every write taken (tests look for one over 244 bytes: none may be).
  QList<int> writeSizes;

 signals:
  void sessionOpened(DataSession *session);

 private:
  void serve(class QLocalSocket *socket);

  DataSession::Context _context;
  QString _folder;
  QStringList _otherFiles;
  QLocalServer _server;
};

}  // namespace printer_sim
