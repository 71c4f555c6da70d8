/*
 * Runs one simulated printer: opens its network ports, gives each accepted data connection a
 * session, and turns session signals into status reports, a change of address or a firmware
 * restart. start() records the ports and calls listenAll(), which a move uses again with the same
 * ports. Sessions, servers and devices work on the same printer state and fault settings, and
 * delayed steps run through core::clock(). Network sessions also share one set of link ids and one
 * owner, so a takeover by another host can be noticed.
 */
#include "printer_sim/sim_host.h"

#include "printer_sim/byte_link.h"
#include "printer_sim/firmware_package.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/vision_pc.h"

#include "core/clock.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"

#include <QLocalSocket>
#include <QTcpSocket>
#include <QTimer>

#include <sys/ioctl.h>

namespace printer_sim {

namespace {
// Firmware apply: one progress report per half step, then the printer restarts.
constexpr qint64 kUpgradeStepMs = 500;
constexpr qint64 kRestartMs = 2000;
constexpr int kUpgradingStatus = 6;
}  // namespace

// Both device contexts point at link ids of this object, which the header declares ahead of the
// devices so that they exist first. USB, BLE and network each have their own ids, so marking the
// network closed leaves those of a plugged device alone. A persona without the AES channel gets an
// empty cipher even when one was passed in.
SimHost::SimHost(PrinterState &state, FaultSettings &faults, ChannelCipher cipher, QObject *parent)
    : QObject(parent),
      _state(state),
      _faults(faults),
      _cipher(cipher),
      _status(state, faults, cipher, this),
      _discovery(state, this),
      _raw(state, this),
      _printPort(state, this),
      _usb(DataSession::Context{&state, &faults, &_usbIds,
                                state.persona().aesChannel ? cipher : ChannelCipher(), true},
           this),
      _ble(DataSession::Context{&state, &faults, &_bleIds,
                                state.persona().aesChannel ? cipher : ChannelCipher(), false, true},
           this) {
  _raw.setFaults(&faults);
  _discovery.setFaults(&faults);
  _printPort.setFaults(&faults);
  connect(&_dataServer, &QTcpServer::newConnection, this, &SimHost::acceptData);
  // Watched as non-network: a USB session can start an upgrade, but it neither moves the address
  // nor takes part in the ownership of the network sessions.
  connect(&_usb, &UsbDevice::sessionOpened, this, [this](DataSession *session) { watch(session, false); });
  // The end of a visual pause goes out on the status port after its delay.
  _state.visionPc().setStatusSink([this](QByteArray report, qint64 delayMs) {
    core::clock().callAfter(delayMs, this, [this, report] { _status.broadcast(report); });
  });
}

// The state is only referenced and may outlive the host, so the sink holding this is removed
// before anything else.
SimHost::~SimHost() {
  _state.visionPc().setStatusSink({});
  stop();
}

bool SimHost::start(const QHostAddress &address, const Ports &ports, QString *error) {
  _ports = ports;
  if (!listenAll(address, error)) {
    return false;
  }
  sdk_func::info(QStringLiteral("[printer-sim] ") + _state.persona().name + QStringLiteral(" listening on ") +
                 address.toString() +
                 (_cipher.isValid() && _state.persona().aesChannel ? QStringLiteral(" (encrypted channel)")
                                                                   : QStringLiteral(" (plain channel)")));
  return true;
}

// Stops at the first port that fails. A raw-only persona opens just the raw port and never reaches
// the others. The address is recorded before anything listens, so applyFaults() and the restart
// reuse the latest one tried.
bool SimHost::listenAll(const QHostAddress &address, QString *error) {
  _address = address;
  const bool rawOnly = _state.persona().legacyRawOnly;
  if (rawOnly) {
    return _raw.listen(address, _ports.raw, error);
  }
  if (!_faults.get().dataPortClosed && !_dataServer.listen(address, _ports.data)) {
    if (error) {
      *error = QStringLiteral("data port %1:%2: %3")
                   .arg(address.toString())
                   .arg(_ports.data)
                   .arg(_dataServer.errorString());
    }
    return false;
  }
  if (!_status.listen(address, _ports.status, error) || !_raw.listen(address, _ports.raw, error) ||
      !_discovery.listen(address, _ports.discovery, error)) {
    stop();
    return false;
  }
  const Json &settings = _state.persona().allProperty;
  const auto networkPort = settings.find("networkPort");
  if (networkPort != settings.end() && networkPort->is_number_integer()) {
    // The range check comes before the cast to quint16, where 70000 would wrap to 4464. A port
    // equal to the raw one is left out because _raw already holds it on this address.
    const int port = networkPort->get<int>();
    if (port > 0 && port <= 65535 && port != _ports.raw &&
        !_printPort.listen(address, quint16(port), error)) {
      stop();
      return false;
    }
  }
  return true;
}

// findChildren() hands back a separate list, so deleting sessions inside the loop does not disturb
// it. They are deleted at once instead of through deleteLater(), so these are gone when the ports
// close.
void SimHost::stop() {
  for (DataSession *session : findChildren<DataSession *>(Qt::FindDirectChildrenOnly)) {
    delete session;
  }
  closePorts();
  _usb.unplug();
  _ble.unplug();
}

void SimHost::closePorts() {
  _dataServer.close();
  _status.close();
  _raw.close();
  _printPort.close();
  _discovery.close();
}

void SimHost::moveTo(const QString &text) {
  const QHostAddress target(text);
  const bool loopback =
      target.protocol() == QAbstractSocket::IPv4Protocol && (target.toIPv4Address() >> 24) == 127;
  if (!loopback || target == _address) {
    return;
  }
  sdk_func::info(QStringLiteral("[printer-sim] moving from ") + _address.toString() + QStringLiteral(" to ") +
                 target.toString());
  // The answer leaves first (a link closes after what it holds is written); then
  // every network link drops and the ports close.
  QTimer::singleShot(0, this, [this, target] {
    for (DataSession *session : findChildren<DataSession *>(Qt::FindDirectChildrenOnly)) {
      if (session->link()) {
        session->link()->close();
      }
    }
    _networkIds.open = false;
    _status.dropSessions();
    closePorts();
    auto listenThere = [this, target] {
      QString error;
      if (!listenAll(target, &error)) {
        sdk_func::warning(QStringLiteral("[printer-sim] cannot listen on the new address: ") + error);
        return;
      }
      sdk_func::info(QStringLiteral("[printer-sim] listening on the new address ") + target.toString());
    };
    // Without a pause the new address listens before anyone hears of the loss.
    const qint64 pauseMs = _faults.get().addressMovePauseMs;
    if (pauseMs <= 0) {
      listenThere();
    } else {
      core::clock().callAfter(pauseMs, this, listenThere);
    }
  });
}

// Compares the wanted state of the data port with its present one, so a port already as wanted is
// left alone. Before start() the address is null, which keeps the port shut.
void SimHost::applyFaults() {
  _status.applyFaults();
  _usb.readAgain();
  // Open links stay up; only new connections are refused.
  const bool dataClosed = _faults.get().dataPortClosed || _state.persona().legacyRawOnly;
  if (dataClosed && _dataServer.isListening()) {
    _dataServer.close();
  } else if (!dataClosed && !_dataServer.isListening() && !_address.isNull()) {
    if (!_dataServer.listen(_address, _ports.data)) {
      sdk_func::warning(QStringLiteral("[printer-sim] data port cannot listen again: ") +
                        _dataServer.errorString());
    }
  }
}

// The persona's own print port follows only once the raw port has changed; a persona without one
// counts as success.
bool SimHost::setRawPortOpen(bool open, QString *error) {
  if (!_raw.setOpen(open, error))
    return false;
  return !_printPort.isConfigured() || _printPort.setOpen(open, error);
}

bool SimHost::plugUsb(const QString &folder, QString *error) {
  return _usb.plug(folder, error);
}

bool SimHost::plugBle(const QString &folder, QString *error) {
  return _ble.plug(folder, error);
}

void SimHost::unplugUsb() {
  _usb.unplug();
}

int SimHost::openRawConnections() const {
  return _raw.openConnections() + _printPort.openConnections();
}

// A finished session still counts until the event loop carries out its deleteLater().
int SimHost::dataSessionCount() const {
  return int(findChildren<DataSession *>(Qt::FindDirectChildrenOnly).size());
}

namespace {

// Asks the system how many bytes wait in the receive buffer, which Qt does not count before it has
// read them. A closed socket has descriptor -1 and counts as 0, as does a failed call.
qint64 unreadSystemBytes(qintptr descriptor) {
  int pending = 0;
  return descriptor >= 0 && ::ioctl(int(descriptor), FIONREAD, &pending) == 0 ? pending : 0;
}

// Throttled links, and slow or stalled raw print ports, leave bytes in the system on
// purpose.
bool throttledLink(const QObject *socket) {
  const auto *link = qobject_cast<const ByteLink *>(socket->parent());
  return (link && link->isThrottled()) || RawPortServer::holdsBytesBack(socket);
}

}  // namespace

bool SimHost::hasBytesInFlight() const {
  // Searches the whole object tree below the host, so sockets owned by child objects count too.
  // Local sockets need their own loop, as QLocalSocket does not derive from QAbstractSocket.
  for (const QAbstractSocket *socket : findChildren<QAbstractSocket *>()) {
    if (!throttledLink(socket) &&
        (socket->bytesToWrite() > 0 || unreadSystemBytes(socket->socketDescriptor()) > 0)) {
      return true;
    }
  }
  for (const QLocalSocket *socket : findChildren<QLocalSocket *>()) {
    if (!throttledLink(socket) &&
        (socket->bytesToWrite() > 0 || unreadSystemBytes(socket->socketDescriptor()) > 0)) {
      return true;
    }
  }
  return false;
}

void SimHost::acceptData() {
  while (QTcpSocket *socket = _dataServer.nextPendingConnection()) {
    FaultSettings *faults = &_faults;
    ByteLink *link = ByteLink::forTcp(
        socket,
        [faults] {
          // Read afresh on each call, so a changed fault reaches links already open. A stall
          // outranks the slow-reader limit.
          const Faults now = faults->get();
          return now.stallReading ? ByteLink::kReadingStopped : now.slowReaderBytes;
        },
        nullptr);
    sdk_func::debug(QStringLiteral("[printer-sim] data link from ") + link->peerText());
    const ChannelCipher cipher = _state.persona().aesChannel ? _cipher : ChannelCipher();
    auto *session =
        new DataSession(link, DataSession::Context{&_state, &_faults, &_networkIds, cipher, false}, this);
    watch(session, true);
  }
}

void SimHost::watch(DataSession *session, bool network) {
  // The session is still inside its own signal when it finishes, so it is deleted from the event
  // loop and not directly.
  connect(session, &DataSession::finished, session, &QObject::deleteLater);
  connect(session, &DataSession::scriptStateChanged, this,
          [this](int state) { _status.broadcast("req;qvscript;" + QByteArray::number(state)); });
  connect(session, &DataSession::upgradeRequested, this, &SimHost::simulateUpgrade);
  if (network) {
    connect(session, &DataSession::addressChangeRequested, this, &SimHost::moveTo);
    connect(session, &DataSession::handshakeAccepted, this, [this, session] {
      if (_owner && _owner != session) {
        // Another host connects: the one that held the printer hears of it on the
        // status sessions it has open.
        const QString peer =
            session->link() ? session->link()->peerText().section(QLatin1Char(':'), 0, 0) : QString();
        _status.reportTakeover(peer);
      }
      _owner = session;
    });
  }
}

// Schedules the progress and the restart in advance. Two packages report 50,1/2 at 500 ms, 100,1/2
// at 1000, 50,2/2 at 1500 and 100,2/2 at 2000, and the restart follows at 4000. An empty list
// counts as one package, so its reports read 1/1.
void SimHost::simulateUpgrade(const QStringList &packages) {
  const Faults faults = _faults.get();
  const int count = std::max<int>(1, int(packages.size()));
  const int statusByteBefore = _state.statusByte();
  _state.setStatus(kUpgradingStatus);
  if (!faults.usbNeverUpgrading) {
    _state.setStatusByte(kUpgradingStatus);
  }
  _status.broadcast("req;status;" + QByteArray::number(kUpgradingStatus));
  for (const QByteArray &report : faults.extraUpgradeReports) {
    _status.broadcast("req;" + report);
  }
  qint64 at = 0;
  for (int i = 1; i <= count; ++i) {
    for (int percent : {50, 100}) {
      at += kUpgradeStepMs;
      const QByteArray report = "req;upgrade;" + QByteArray::number(percent) + ',' + QByteArray::number(i) +
                                '/' + QByteArray::number(count);
      core::clock().callAfter(at, this, [this, report] { _status.broadcast(report); });
    }
  }
  const qint64 rebootMs = faults.rebootMs;
  core::clock().callAfter(at + kRestartMs, this, [this, packages, rebootMs, statusByteBefore] {
    // The printer restarts: every network link drops, the session starts afresh.
    sdk_func::info(QStringLiteral("[printer-sim] restarting after the firmware update"));
    for (DataSession *session : findChildren<DataSession *>(Qt::FindDirectChildrenOnly)) {
      if (session->link()) {
        session->link()->close();
      }
    }
    _networkIds.open = false;
    _status.dropSessions();
    auto backUp = [this, packages, statusByteBefore] {
      // Versions go in before the status returns to normal, so whoever sees the normal status also
      // finds the new versions.
      applyReceivedFirmware(packages);
      _state.setStatus(_state.persona().status);
      if (!_faults.get().usbStaysUpgrading) {
        _state.setStatusByte(statusByteBefore);
      }
    };
    if (rebootMs <= 0) {
      backUp();
      return;
    }
    // While it reboots the printer's ports refuse connections.
    _dataServer.close();
    _status.close();
    core::clock().callAfter(rebootMs, this, [this, backUp] {
      backUp();
      QString error;
      if (!_dataServer.listen(_address, _ports.data) || !_status.listen(_address, _ports.status, &error)) {
        sdk_func::warning(QStringLiteral("[printer-sim] ports not back after the restart: ") +
                          _dataServer.errorString() + QLatin1Char(' ') + error);
      }
      sdk_func::info(QStringLiteral("[printer-sim] back from the restart"));
    });
  });
}

void SimHost::applyReceivedFirmware(const QStringList &packages) {
  const QString identityName = QStringLiteral("printerIdentify.json");
  const auto identityFile = _state.file(5, identityName);
  if (!identityFile) {
    return;
  }
  Json identity = core::parseOutsideJson(identityFile->content.toStdString());
  if (!identity.is_object()) {
    return;
  }
  bool changed = false;
  for (const QString &name : packages) {
    const auto key = firmware::identityKeyForPrinterFile(name);
    const auto received = _state.file(5, name);
    if (!key || !received) {
      continue;
    }
    // A package without a VERSION member leaves the component as it was.
    if (const auto version = firmware::packageVersion(received->content)) {
      identity[key->toStdString()] = version->toStdString();
      changed = true;
      // The printer information reports it too, under the key the program compares.
      if (const auto infoKey = firmware::infoKeyForPrinterFile(name)) {
        Json info = _state.allInfo();
        info[infoKey->toStdString()] = version->toStdString();
        _state.setAllInfo(std::move(info));
      }
    }
  }
  // Written once after the loop, and only if a package gave a version; the file keeps its former
  // change time.
  if (changed) {
    _state.putFile(5, identityName, QByteArray::fromStdString(identity.dump()), identityFile->lastChangeTime);
  }
}

}  // namespace printer_sim
