#pragma once

#include "printer_sim/ble_peripheral.h"
#include "printer_sim/data_session.h"
#include "printer_sim/discovery_responder.h"
#include "printer_sim/raw_port_server.h"
#include "printer_sim/status_server.h"
#include "printer_sim/usb_device.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <memory>

namespace printer_sim {

// Everything of one simulated printer that lives on the simulator's thread: the
// servers of its ports, its USB device and the bookkeeping between them.
class SimHost : public QObject {
  Q_OBJECT

 public:
  struct Ports {
    quint16 data = 9001;
    quint16 status = 9000;
    quint16 raw = 9100;
    quint16 discovery = 5354;
  };

  SimHost(PrinterState &state, FaultSettings &faults, ChannelCipher cipher, QObject *parent = nullptr);
  ~SimHost() override;

  bool start(const QHostAddress &address, const Ports &ports, QString *error);
  // The address the printer listens on now (it moves when told a new loopback one).
  QHostAddress address() const { return _address; }
  void stop();
  void applyFaults();

  StatusServer &status() { return _status; }
  DiscoveryResponder &discovery() { return _discovery; }
  bool plugUsb(const QString &folder, QString *error);
  void unplugUsb();
  UsbDevice &usb() { return _usb; }
  bool plugBle(const QString &folder, QString *error);
  BlePeripheral &ble() { return _ble; }
  // The raw print ports: refused while closed.
  bool setRawPortOpen(bool open, QString *error);
  int dataSessionCount() const;
  // Connections open on the raw print ports.
  int openRawConnections() const;
  // True while a connection holds bytes this thread has not been told of yet (still
  // in the system's receive buffer) or has not handed to the system yet.
  bool hasBytesInFlight() const;

 private:
  void acceptData();
  // Opens every network port on the address.
  bool listenAll(const QHostAddress &address, QString *error);
  void closePorts();
  // A new static address in 127.0.0.0/8: answer, drop every link, and listen there
  // after a pause; the settings stay.
  void moveTo(const QString &address);
  void watch(DataSession *session, bool network);
  void simulateUpgrade(const QStringList &packages);
  // The printer comes back from its restart: the identity reports the versions of
  // the packages it received.
  void applyReceivedFirmware(const QStringList &packages);

  QHostAddress _address;
  Ports _ports;

  PrinterState &_state;
  FaultSettings &_faults;
  ChannelCipher _cipher;
  LinkIds _networkIds;
  LinkIds _usbIds;
  LinkIds _bleIds;
  QTcpServer _dataServer;
  StatusServer _status;
  DiscoveryResponder _discovery;
  RawPortServer _raw;
  // The persona's own print port when it is not 9100.
  RawPortServer _printPort;
  UsbDevice _usb;
  BlePeripheral _ble;
  // The network session whose host holds the printer now.
  QPointer<DataSession> _owner;
};

}  // namespace printer_sim
