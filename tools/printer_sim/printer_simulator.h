#pragma once

#include "printer_sim/ble_peripheral.h"
#include "printer_sim/fault_settings.h"
#include "printer_sim/persona.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/vision_pc.h"

#include <QHostAddress>
#include <QString>
#include <QThread>

#include <memory>
#include <optional>

namespace printer_sim {

class SimHost;

struct SimulatorOptions {
  // The loopback address the printer listens on (its ports are the fixed ones).
  QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
  Persona persona = Persona::current();
  // The channel key; else the persona's; else the configured "aesChannelKey".
  std::optional<QByteArray> channelKey;
  // Plug the USB device into this folder at start (empty: no USB device).
  QString usbFolder;
  // Advertise the printer as a Bluetooth LE peripheral in this folder (empty: none),
  // under this name (empty: "PRINTER-xxxxxx-LE") and signal strength, beside devices
  // of other makers that only advertise.
  QString bleFolder;
  QString bleName;
  int bleRssi = -60;
  QList<BleAdvertisement> bleOthers;
};

// A simulated printer for tests and the demo. It runs its sockets on the event loop
// of a thread of its own, so a test may block on the application's code while the
// printer answers. Every member may be called from any thread.
class PrinterSimulator {
 public:
  static constexpr quint16 kDataPort = 9001;
  static constexpr quint16 kStatusPort = 9000;
  static constexpr quint16 kRawPort = 9100;
  static constexpr quint16 kDiscoveryPort = 5354;

  explicit PrinterSimulator(SimulatorOptions options = {});
  ~PrinterSimulator();
  PrinterSimulator(const PrinterSimulator &) = delete;
  PrinterSimulator &operator=(const PrinterSimulator &) = delete;

  bool start(QString *error = nullptr);
  void stop();
  bool isRunning() const { return _host != nullptr; }
  QHostAddress address() const { return _options.address; }
  // The address it listens on now: a setProperty over the network that turns DHCP
  // off with another "ipv4Addr" in 127.0.0.0/8 moves it there (after answering, it
  // drops every link and listens again after faults().addressMovePauseMs).
  QHostAddress currentAddress();

  // The printer's settings, files, accounts and recordings.
  PrinterState &state() { return *_state; }
  // The faults; a change takes effect at once.
  FaultSettings &faults() { return _faults; }

  // Sends a report on every open status session (encrypted, segmented when long).
  void sendStatusReport(const QByteArray &report);
  // Tells the open status sessions that hostName took the printer over, as a second
  // host's handshake does.
  void announceTakeover(const QString &hostName);
  // Sends "req;postInfo;N;" + json.
  void sendPostInfo(const QByteArray &json);
  // Every open link stays open but goes silent: no request is answered, no heartbeat
  // either (sockets look alive while the printer is gone). false answers again.
  void freezeLinks(bool frozen = true);

  // The camera's vision PC: its requests, its current inspection, its faults.
  VisionPc &visionPc() { return _state->visionPc(); }
  // A label for the camera's next inspection.
  void queueLabel(SimLabel label);
  // The camera inspects the next label and the printer reports it (pass:
  // "req;visual;1"; fail: the visual pause error, then its error groups).
  void inspectLabel();
  int statusSessionCount();
  int dataSessionCount();
  // Connections open on the raw print ports (asked on the simulator's thread).
  int openRawConnections();
  int pingCount();
  int pongCount();
  void setDiscoveryFields(int fields);

  // The raw print ports (9100 and the persona's "networkPort") refuse connections
  // while closed; opening listens again on the same ports.
  bool setRawPortOpen(bool open, QString *error = nullptr);

  bool plugUsb(const QString &folder, QString *error = nullptr);
  // Plugged in as a new device, whose link knows no session (plugUsb keeps it).
  bool plugUsbAsNewDevice(const QString &folder, QString *error = nullptr);
  void unplugUsb();
  QString usbSocketPath();
  QString usbStatusSocketPath();
  QString usbDescriptionPath();

  // The Bluetooth LE peripheral (with bleFolder): its address, its faults and the
  // sizes of the writes it took.
  QString bleAddress();
  void setBleFaults(const BleFaults &faults);
  // What the host's adapter does when it scans the folder; another advertising device.
  bool setBleScanFaults(const BleScanFaults &scan);
  bool advertiseBleDevice(const BleAdvertisement &device);
  QList<int> bleWriteSizes();
  // The peripheral drops every open link (out of range); it stays advertised.
  void dropBleLinks();

  // Returns once the simulator's thread has handled everything posted to it before
  // the call (socket events it has already been told of, timers that fell due).
  void sync();
  // True while the printer's connections hold bytes its thread has not taken from the
  // system or not handed to it yet: a harness that moves a test clock when all looks
  // quiet waits while this holds.
  bool hasBytesInFlight();

 private:
  template <typename F>
  auto onThread(F &&f);

  SimulatorOptions _options;
  std::shared_ptr<PrinterState> _state;
  FaultSettings _faults;
  QThread _thread;
  SimHost *_host = nullptr;
};

// A random loopback address 127.x.y.z other than 127.0.0.1 on which the printer's
// ports (TCP 9000, 9001, 9100 and UDP 5354) are free, so parallel tests never meet.
QHostAddress pickLoopbackAddress();

}  // namespace printer_sim
