/*
 * Serves the printer as a USB device made of two local sockets and a description file in one
 * folder. A connection to the data socket becomes a DataSession over a ByteLink; a connection to
 * the status socket gets one byte and is closed. plug opens the sockets before it writes the
 * description, and unplug removes the description first. The folder name doubles as the plugged-in
 * mark and is the base of the paths, so it is set before and cleared after everything that uses
 * them.
 */
#include "printer_sim/usb_device.h"

#include "printer_sim/byte_link.h"
#include "printer_sim/printer_state.h"

#include "core/sdk_log.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSaveFile>

namespace printer_sim {

UsbDevice::UsbDevice(DataSession::Context context, QObject *parent)
    : QObject(parent), _context(std::move(context)) {
  // Has to be set before listen to take effect; it limits the socket to the user who runs the
  // simulator.
  _data.setSocketOptions(QLocalServer::UserAccessOption);
  _status.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&_data, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *socket = _data.nextPendingConnection()) {
      FaultSettings *faults = _context.faults;
      ByteLink *link = ByteLink::forLocal(
          socket, [faults] { return faults->get().slowReaderBytes; }, nullptr);
      // A positive amount draws on the USB byte budget; zero or less just asks what is left of it.
      link->setTakeAllowance([faults](qint64 available) {
        return available > 0 ? faults->takeUsbBytes(available) : faults->usbBytesLeft();
      });
      // Made a child of the device, which is how unplug finds the open sessions.
      auto *session = new DataSession(link, _context, this);
      connect(session, &DataSession::finished, session, &QObject::deleteLater);
      // After the cut answer's link has closed, outside its signal.
      connect(session, &DataSession::replugRequested, this, &UsbDevice::replug, Qt::QueuedConnection);
      emit sessionOpened(session);
    }
  });
  connect(&_status, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket *socket = _status.nextPendingConnection()) {
      socket->setParent(this);
      socket->write(QByteArray(1, char(_context.state->statusByte())));
      socket->flush();
      socket->disconnectFromServer();
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

UsbDevice::~UsbDevice() {
  unplug();
}

QString UsbDevice::pathFor(const QString &suffix) const {
  return QDir(_folder).filePath(_context.state->persona().usb.id + suffix);
}

QString UsbDevice::socketPath() const {
  return pathFor(QStringLiteral(".sock"));
}
QString UsbDevice::statusSocketPath() const {
  return pathFor(QStringLiteral(".status.sock"));
}
QString UsbDevice::descriptionPath() const {
  return pathFor(QStringLiteral(".json"));
}

QByteArray UsbDevice::description() const {
  const UsbIdentity &usb = _context.state->persona().usb;
  const Json json{{"vid", usb.vid},
                  {"pid", usb.pid},
                  {"serial", usb.serial.toStdString()},
                  {"deviceId", usb.deviceId.toStdString()},
                  {"busNumber", usb.busNumber},
                  {"deviceAddress", usb.deviceAddress}};
  return QByteArray::fromStdString(json.dump());
}

bool UsbDevice::plug(const QString &folder, QString *error) {
  unplug();
  _folder = QDir(folder).absolutePath();
  // The message is built before unplug, which clears the folder named in it. unplug then takes
  // back whatever part of plugging in was already done.
  auto fail = [&](const QString &why) {
    if (error) {
      *error = QStringLiteral("USB device in ") + _folder + QStringLiteral(": ") + why;
    }
    unplug();
    return false;
  };
  if (!QDir().mkpath(_folder)) {
    return fail(QStringLiteral("cannot create the folder"));
  }
  // A socket file left behind by a process that died would make listen fail.
  QLocalServer::removeServer(socketPath());
  QLocalServer::removeServer(statusSocketPath());
  if (!_status.listen(statusSocketPath())) {
    return fail(_status.errorString());
  }
  if (!_data.listen(socketPath())) {
    return fail(_data.errorString());
  }
  // The description comes last: a device is listed once both files are there.
  QSaveFile file(descriptionPath());
  // QSaveFile writes aside and renames on commit, so a reader of the folder does not meet a
  // half-written description.
  if (!file.open(QIODevice::WriteOnly) || file.write(description()) < 0 || !file.commit()) {
    return fail(QStringLiteral("cannot write ") + descriptionPath() + QStringLiteral(": ") +
                file.errorString());
  }
  sdk_func::info(QStringLiteral("[printer-sim] USB device plugged in: ") + socketPath());
  return true;
}

void UsbDevice::replug() {
  // Copied, because unplug clears the member; an empty folder means not plugged in, and nothing is
  // done.
  const QString folder = _folder;
  if (folder.isEmpty()) {
    return;
  }
  unplug();
  forgetSession();
  QString error;
  if (!plug(folder, &error)) {
    sdk_func::warning(QStringLiteral("[printer-sim] USB re-plug failed: ") + error);
    return;
  }
  sdk_func::info(QStringLiteral("[printer-sim] USB device plugged out and back in"));
}

void UsbDevice::readAgain() {
  for (ByteLink *link : findChildren<ByteLink *>()) {
    link->readAgain();
  }
}

void UsbDevice::forgetSession() {
  *_context.ids = LinkIds();
}

void UsbDevice::unplug() {
  if (_folder.isEmpty()) {
    return;
  }
  // The description goes first, so the device is no longer listed while its sockets disappear.
  QFile::remove(descriptionPath());
  _data.close();
  _status.close();
  QLocalServer::removeServer(socketPath());
  QLocalServer::removeServer(statusSocketPath());
  // Closing the servers just stops new connections; sessions already open end through their links.
  for (DataSession *session : findChildren<DataSession *>()) {
    if (session->link()) {
      session->link()->close();
    }
  }
  // Last, since the paths above are built from it.
  _folder.clear();
}

}  // namespace printer_sim
