/*
 * Simulates a Bluetooth LE printer in a folder: a JSON file advertises it, and a local socket
 * stands for the radio link. Host and printer exchange one JSON object per line, with attribute
 * data in Base64. Writes from the host pass through an AttPipe to a DataSession, whose replies
 * return as notifications, or go straight into a raw job if the persona is raw. plug must succeed
 * before other devices or scan faults can be added, and unplug removes the files again. Faults are
 * looked up while a link is in use, so changing them affects open links too.
 */
#include "printer_sim/ble_peripheral.h"

#include "printer_sim/byte_link.h"
#include "printer_sim/printer_state.h"

#include "core/clock.h"
#include "core/sdk_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace printer_sim {

namespace {

// The attribute pipe between the host's writes and the printer's frame handler:
// writes come in as readable bytes, what the handler writes goes out as
// notifications.
class AttPipe final : public QIODevice {
 public:
  // Opened on construction, since a QIODevice refuses reads and writes until it is open.
  explicit AttPipe(std::function<void(const QByteArray &)> notify) : _notify(std::move(notify)) {
    open(QIODevice::ReadWrite);
  }
  // readyRead is emitted directly, so a handler connected in the same thread can run, and even
  // reply, before this returns.
  void feed(const QByteArray &bytes) {
    _in += bytes;
    emit readyRead();
  }
  bool isSequential() const override { return true; }
  // The base class may hold bytes it has already taken through readData into its own buffer;
  // leaving them out would report too little.
  qint64 bytesAvailable() const override { return _in.size() + QIODevice::bytesAvailable(); }

 protected:
  // Hands over at most what is waiting and removes it. With 10 bytes waiting and room for 4, it
  // returns 4 and keeps 6; with nothing waiting it returns 0.
  qint64 readData(char *data, qint64 maxSize) override {
    const qint64 n = std::min<qint64>(maxSize, _in.size());
    std::memcpy(data, _in.constData(), size_t(n));
    _in.remove(0, n);
    return n;
  }
  // Reports the full size even if the notification is dropped, so a simulated silence doesn't look
  // like a write error to the printer side.
  qint64 writeData(const char *data, qint64 size) override {
    _notify(QByteArray(data, size));
    return size;
  }

 private:
  QByteArray _in;
  std::function<void(const QByteArray &)> _notify;
};

// Compact JSON has no raw line breaks, so the newline marks the end of a message and the reader
// can split the stream by lines.
QByteArray line(const QJsonObject &message) {
  return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

// Written whole or not at all: the host may read the folder at any moment.
bool writeJson(const QString &path, const QJsonObject &object) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) >= 0 && file.commit();
}

// Starts a message of the given kind; callers add the other fields.
QJsonObject op(const char *name) {
  QJsonObject message;
  message.insert(QLatin1String("op"), QString::fromLatin1(name));
  return message;
}

}  // namespace

BlePeripheral::BlePeripheral(DataSession::Context context, QObject *parent)
    : QObject(parent), _context(std::move(context)) {
  // Limits the socket to the user who runs the simulator. The option is applied by listen, so it
  // has to be set before plug is called.
  _server.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&_server, &QLocalServer::newConnection, this, [this] {
    // Several hosts may be waiting when the signal arrives, so the queue is emptied.
    while (QLocalSocket *socket = _server.nextPendingConnection()) {
      serve(socket);
    }
  });
}

BlePeripheral::~BlePeripheral() {
  unplug();
}

// Builds a stable address from the printer's uid: the fixed bytes AA and BB, then the first four
// bytes of its MD5 hash. A hash starting 01 9f 20 c3 gives AA:BB:01:9F:20:C3, so the same uid
// keeps its address from run to run.
QString BlePeripheral::address() const {
  const QByteArray hash =
      QCryptographicHash::hash(_context.state->persona().uid.toUtf8(), QCryptographicHash::Md5);
  QStringList parts{QStringLiteral("AA"), QStringLiteral("BB")};
  for (int i = 0; i < 4; ++i) {
    // Padded to two digits, because a byte below 16 would give one digit and shorten the address.
    parts << QString::number(quint8(hash[i]), 16).rightJustified(2, QLatin1Char('0')).toUpper();
  }
  return parts.join(QLatin1Char(':'));
}

QString BlePeripheral::name() const {
  if (!advertisedName.isEmpty()) {
    return advertisedName;
  }
  // Uses the last six digits of the address: AA:BB:01:9F:20:C3 becomes PRINTER-9F20C3-LE.
  return QStringLiteral("PRINTER-") + address().remove(QLatin1Char(':')).right(6) + QStringLiteral("-LE");
}

// The address without colons, used as the base name of the socket and the description, so the two
// files share one name.
QString BlePeripheral::id() const {
  return address().remove(QLatin1Char(':'));
}

QString BlePeripheral::socketPath() const {
  return QDir(_folder).filePath(id() + QStringLiteral(".sock"));
}

QString BlePeripheral::descriptionPath() const {
  return QDir(_folder).filePath(id() + QStringLiteral(".json"));
}

// Starts over from an unplugged state, so calling it again moves the printer to the new folder. On
// failure everything done so far is undone, and error, which may be null, receives the reason.
bool BlePeripheral::plug(const QString &folder, QString *error) {
  unplug();
  _folder = QDir(folder).absolutePath();
  // The message has to be built before unplug, which clears the folder name it contains.
  auto fail = [&](const QString &why) {
    if (error) {
      *error = QStringLiteral("BLE device in ") + _folder + QStringLiteral(": ") + why;
    }
    unplug();
    return false;
  };
  if (!QDir().mkpath(_folder) ||
      !QFile::setPermissions(_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    return fail(QStringLiteral("cannot create the folder"));
  }
  // A socket file left by a process that ended abruptly would make listen fail, so it is removed
  // first.
  QLocalServer::removeServer(socketPath());
  if (!_server.listen(socketPath())) {
    return fail(_server.errorString());
  }
  QJsonObject description;
  description.insert(QLatin1String("address"), address());
  description.insert(QLatin1String("name"), name());
  description.insert(QLatin1String("rssi"), rssi);
  // Written after listen has succeeded, so a host that finds the description can already connect
  // to the socket.
  if (!writeJson(descriptionPath(), description)) {
    return fail(QStringLiteral("cannot write ") + descriptionPath());
  }
  sdk_func::info(QStringLiteral("[printer-sim] BLE device advertised: ") + socketPath());
  return true;
}

// Adds a device that appears in scans but has no socket of its own. It needs a plugged printer,
// because the file goes into that printer's folder and is removed by unplug.
bool BlePeripheral::advertiseOther(const BleAdvertisement &device, QString *error) {
  const QString id = QString(device.address).remove(QLatin1Char(':')).toUpper();
  // The identifier becomes a file name, so only ASCII letters and digits are let through. An
  // address such as "../x" is refused and can't lead out of the folder.
  const bool plainId = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
    return c.isLetterOrNumber() && c.unicode() < 128;
  });
  // The printer's own identifier is refused, since its description would be overwritten. The
  // upper-casing above makes a lower-case spelling of the address match as well.
  if (_folder.isEmpty() || !plainId || id == this->id()) {
    if (error) {
      *error = QStringLiteral("cannot advertise ") + device.address;
    }
    return false;
  }
  const QString path = QDir(_folder).filePath(id + QStringLiteral(".json"));
  QJsonObject description;
  description.insert(QLatin1String("address"), device.address);
  description.insert(QLatin1String("name"), device.name);
  description.insert(QLatin1String("rssi"), device.rssi);
  if (!writeJson(path, description)) {
    if (error) {
      *error = QStringLiteral("cannot write ") + path;
    }
    return false;
  }
  // Advertising the same device again rewrites its file but lists it only once for removal.
  if (!_otherFiles.contains(path)) {
    _otherFiles << path;
  }
  return true;
}

// Describes the simulated adapter in a file the host can read. Like advertiseOther, it fails
// without a folder.
bool BlePeripheral::setScanFaults(const BleScanFaults &scan, QString *error) {
  const QString path = _folder.isEmpty() ? QString() : QDir(_folder).filePath(QStringLiteral("adapter.json"));
  QJsonObject adapter;
  adapter.insert(QLatin1String("supported"), scan.supported);
  adapter.insert(QLatin1String("scanError"), scan.scanError);
  adapter.insert(QLatin1String("scanErrorOn"),
                 scan.errorOnStream ? QStringLiteral("stream") : QStringLiteral("start"));
  // At least one batch is written, so 0 or a negative count becomes 1.
  adapter.insert(QLatin1String("batches"), std::max(1, scan.batches));
  if (path.isEmpty() || !writeJson(path, adapter)) {
    if (error) {
      *error = QStringLiteral("cannot write the adapter's scan faults");
    }
    return false;
  }
  if (!_otherFiles.contains(path)) {
    _otherFiles << path;
  }
  return true;
}

// Does nothing when no folder is set, so plug, a failed plug and the destructor can all call it
// freely.
void BlePeripheral::unplug() {
  if (_folder.isEmpty()) {
    return;
  }
  for (const QString &path : std::exchange(_otherFiles, {})) {
    QFile::remove(path);
  }
  // The description goes before the server closes, so the printer stops being advertised before it
  // stops answering.
  QFile::remove(descriptionPath());
  _server.close();
  QLocalServer::removeServer(socketPath());
  for (QLocalSocket *socket : findChildren<QLocalSocket *>()) {
    socket->abort();
  }
  // Cleared last, because the paths used above are built from it.
  _folder.clear();
}

// Cuts the open links but leaves the server listening and the description in place, so a host can
// connect again.
void BlePeripheral::dropLinks() {
  for (QLocalSocket *socket : findChildren<QLocalSocket *>()) {
    socket->abort();
  }
}

// Sets up one link. The pipe, the write count and the raw job belong to this socket, so two hosts
// connected together don't mix their streams.
void BlePeripheral::serve(QLocalSocket *socket) {
  // As children of this object, the sockets are found by findChildren in dropLinks and unplug,
  // which abort them.
  socket->setParent(this);
  // A delayed notification may come due after the socket is gone; the guarded pointer is null by
  // then and send does nothing.
  QPointer<QLocalSocket> host(socket);
  auto send = [host](const QJsonObject &message) {
    if (host) {
      host->write(line(message));
    }
  };
  // The printer's replies: notifications of FFF1, at most 244 bytes each.
  auto notify = [this, send](const QByteArray &bytes) {
    if (faults.silent) {
      return;
    }
    // Splits a reply into pieces of the largest allowed size: 500 bytes go out as 244, 244 and 12.
    // An empty reply sends nothing.
    for (qsizetype at = 0; at < bytes.size(); at += kMaxWrite) {
      QJsonObject value = op("value");
      value.insert(QLatin1String("uuid"), QStringLiteral("FFF1"));
      value.insert(QLatin1String("data"), QString::fromLatin1(bytes.mid(at, kMaxWrite).toBase64()));
      if (faults.notifyDelayMs > 0) {
        core::clock().callAfter(faults.notifyDelayMs, this, [send, value] { send(value); });
      } else {
        send(value);
      }
    }
  };
  auto *pipe = new AttPipe(notify);
  QPointer<DataSession> session;
  auto writes = std::make_shared<int>(0);
  auto notifying = std::make_shared<bool>(false);
  auto rawJob = std::make_shared<int>(-1);
  // The lambda keeps its copy of session between calls, which is why it is mutable: a session
  // opened by one request is found again by the next.
  connect(socket, &QLocalSocket::readyRead, this, [=, this]() mutable {
    // One signal may bring several requests or only part of one. Complete lines are handled here
    // and an incomplete one waits for more bytes.
    while (host && host->canReadLine()) {
      const QJsonObject request = QJsonDocument::fromJson(host->readLine()).object();
      const QString name = request.value(QLatin1String("op")).toString();
      if (name == QLatin1String("connect")) {
        // Only the request is refused. The socket stays open, so the host may try again on the
        // same link.
        if (faults.refuseConnect) {
          QJsonObject refused = op("error");
          refused.insert(QLatin1String("message"), QStringLiteral("connection refused"));
          send(refused);
          continue;
        }
        if (_context.state->persona().ble.raw) {
          // A raw peripheral has no protocol session: each link is one raw job.
          if (*rawJob < 0) {
            *rawJob = _context.state->beginRawJob();
          }
        } else if (!session) {
          ByteLink *link = ByteLink::forDevice(pipe, QStringLiteral("ble"), nullptr);
          session = new DataSession(link, _context, this);
          // When the session finishes it deletes itself and the guarded pointer becomes null, so a
          // later connect request opens a new one.
          connect(session, &DataSession::finished, session, &QObject::deleteLater);
          emit sessionOpened(session);
        }
        QJsonObject state = op("state");
        state.insert(QLatin1String("connected"), true);
        send(state);
      } else if (name == QLatin1String("services")) {
        QJsonArray characteristics;
        // The count decides how many FFF1 entries the service lists: 0 leaves the host nothing to
        // receive on, 2 gives it two entries with the same uuid.
        for (int i = 0; i < faults.receiveCharacteristics; ++i) {
          characteristics.append(QJsonObject{{QLatin1String("uuid"), QStringLiteral("FFF1")},
                                             {QLatin1String("props"), QJsonArray{QStringLiteral("notify")}}});
        }
        characteristics.append(
            QJsonObject{{QLatin1String("uuid"), QStringLiteral("FFF2")},
                        {QLatin1String("props"), QJsonArray{QStringLiteral("writeWithoutResponse")}}});
        characteristics.append(QJsonObject{{QLatin1String("uuid"), QStringLiteral("FFF3")},
                                           {QLatin1String("props"), QJsonArray{QStringLiteral("write")}}});
        QJsonObject answer = op("services");
        answer.insert(QLatin1String("services"),
                      QJsonArray{QJsonObject{{QLatin1String("uuid"), QStringLiteral("FFF0")},
                                             {QLatin1String("characteristics"), characteristics}}});
        send(answer);
      } else if (name == QLatin1String("notify")) {
        *notifying = request.value(QLatin1String("enable")).toBool();
        send(op("written"));
      } else if (name == QLatin1String("write")) {
        const QByteArray data =
            QByteArray::fromBase64(request.value(QLatin1String("data")).toString().toLatin1());
        const bool withResponse = request.value(QLatin1String("withResponse")).toBool();
        // Recorded before the size check, so the list includes writes that are then refused.
        // Refused writes don't add to the count used for dropping the link.
        writeSizes << int(data.size());
        if (data.size() > kMaxWrite) {
          sdk_func::warning(QStringLiteral("[printer-sim] BLE write over 244 bytes refused"));
          // A write without response gets no error either; the host sees nothing and the data is
          // lost.
          if (withResponse) {
            QJsonObject refused = op("error");
            refused.insert(QLatin1String("message"), QStringLiteral("write over 244 bytes"));
            send(refused);
          }
          continue;
        }
        ++*writes;
        // With a limit of 2, two writes are delivered and the third cuts the link without reaching
        // the printer. A limit of 0 cuts it at the first write, and a negative one turns the fault
        // off.
        if (faults.dropAfterWrites >= 0 && *writes > faults.dropAfterWrites) {
          host->abort();
          // Leaves the whole handler, so requests already received behind this one are not
          // handled.
          return;
        }
        if (*rawJob >= 0) {
          _context.state->recordRaw(data);
          _context.state->appendRawJob(*rawJob, data);
        } else {
          pipe->feed(data);
        }
        // The data has been delivered by now; with the fault on, only the confirmation is held
        // back.
        if (withResponse && !faults.noWrittenAnswer) {
          send(op("written"));
        }
      } else if (name == QLatin1String("disconnect")) {
        QJsonObject state = op("state");
        state.insert(QLatin1String("connected"), false);
        send(state);
        // Pushes the last state message out before the link is closed.
        host->flush();
        host->disconnectFromServer();
      }
    }
  });
  connect(socket, &QLocalSocket::disconnected, this, [socket, pipe, session]() mutable {
    if (session && session->link()) {
      session->link()->abort();
    } else {
      delete pipe;
    }
    socket->deleteLater();
  });
}

}  // namespace printer_sim
