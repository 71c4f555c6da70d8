/*
 * Plays a Bluetooth LE adapter out of a folder: JSON files supply what a scan reports, and Unix
 * sockets carry the talk with the devices. A scan is a set of timers on core::clock(), kept in
 * _scanTimers so that endScan() can call them off together. A device request goes out as one JSON
 * line and queues a waiter; readLines() hands an answer to the oldest waiter, so answers must come
 * in the order of the requests. Losing the link fails the whole queue, and connect() has to open
 * the socket before other requests can go out.
 */
#include "platform/ble/sim_ble_client.h"

#include "core/clock.h"
#include "core/completion.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <memory>

namespace platform_ble {

namespace {

// The socket of the device the id names; empty when there is none. The id is never
// used as a path of its own: it must be a plain file name or a listed address.
QString socketPathFor(const QString &folder, const QString &remoteId) {
  const QString id = remoteId.trimmed();
  // A description without an "address" reads as an empty string in the loop below, so an empty id
  // would match it.
  if (id.isEmpty()) {
    return {};
  }
  const QDir dir(folder);
  const bool plainName =
      !id.contains(QLatin1Char('/')) && id != QLatin1String(".") && id != QLatin1String("..");
  if (plainName && QFile::exists(dir.filePath(id + QStringLiteral(".sock")))) {
    return dir.filePath(id + QStringLiteral(".sock"));
  }
  for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096) {
      continue;
    }
    const QJsonObject description = QJsonDocument::fromJson(file.readAll()).object();
    if (description.value(QStringLiteral("address")).toString().compare(id, Qt::CaseInsensitive) == 0) {
      // Cutting the 5 characters of ".json" turns "p1.json" into "p1.sock". Whether that socket
      // exists is not tested here; if it does not, openSocket() reports the error.
      return dir.filePath(name.chopped(5) + QStringLiteral(".sock"));
    }
  }
  return {};
}

QJsonObject opMessage(const char *op) {
  QJsonObject message;
  message.insert(QLatin1String("op"), QString::fromLatin1(op));
  return message;
}

// Two levels make up a connection: the open socket, and above it the link in _connected, which the
// device grants or refuses. The socket can therefore be open while the device still counts as not
// connected.
class SimBleDevice final : public BleDevice {
 public:
  SimBleDevice(QString remoteId, QString socketPath)
      : _remoteId(std::move(remoteId)), _socketPath(std::move(socketPath)) {}
  // Completes the pending waiters with an error, so that each waiting request() ends in a BleError
  // instead of waiting for a device that is gone.
  ~SimBleDevice() override {
    for (auto &w : _waiters) {
      w->error = QStringLiteral("device released");
      w->done.complete();
    }
  }

  QString remoteId() const override { return _remoteId; }

  QCoro::Task<> connect(bool) override {
    if (_socketPath.isEmpty()) {
      throw BleError(std::string("device not found: ") + _remoteId.toStdString());
    }
    // A socket left open, for instance after a refused connect, is used again; only the "connect"
    // request is repeated.
    if (!_socket || _socket->state() != QLocalSocket::ConnectedState) {
      co_await openSocket();
    }
    const QJsonObject answer = co_await request(opMessage("connect"), SimBleClient::kAnswerTimeoutMs);
    if (!answer.value(QStringLiteral("connected")).toBool()) {
      throw BleError(std::string("connection refused by the device"));
    }
    // Written directly and not through setConnected(), so a successful connect emits no
    // connectionStateChanged; the caller learns of it from the finished task.
    _connected = true;
  }

  QCoro::Task<bool> isConnected() override {
    co_return _connected &&_socket && _socket->state() == QLocalSocket::ConnectedState;
  }

  QCoro::Task<> disconnect() override {
    if (_socket && _socket->state() == QLocalSocket::ConnectedState) {
      try {
        co_await request(opMessage("disconnect"), SimBleClient::kAnswerTimeoutMs);
      } catch (const BleError &) {
        // the link goes either way
      }
    }
    // Comes before abort(), whose disconnected signal then finds the state already false and
    // reports no second change.
    setConnected(false);
    if (_socket) {
      _socket->abort();
    }
  }

  // Flattens the JSON answer into the service list, copying the service's uuid into each of its
  // characteristics. Missing fields read as empty, so an answer without "services" gives an empty
  // list, not an error.
  QCoro::Task<QList<BleService>> discoverServices() override {
    const QJsonObject answer = co_await request(opMessage("services"), SimBleClient::kAnswerTimeoutMs);
    QList<BleService> services;
    for (const QJsonValue &s : answer.value(QStringLiteral("services")).toArray()) {
      BleService service;
      service.uuid = shortUuid(s[QStringLiteral("uuid")].toString());
      for (const QJsonValue &c : s[QStringLiteral("characteristics")].toArray()) {
        BleCharacteristic ch;
        ch.serviceUuid = service.uuid;
        ch.uuid = shortUuid(c[QStringLiteral("uuid")].toString());
        for (const QJsonValue &p : c[QStringLiteral("props")].toArray()) {
          ch.properties << p.toString();
        }
        service.characteristics << ch;
      }
      services << service;
    }
    co_return services;
  }

  QCoro::Task<> write(QString uuid, QByteArray value, bool withResponse) override {
    QJsonObject message = opMessage("write");
    message.insert(QLatin1String("uuid"), uuid);
    message.insert(QLatin1String("withResponse"), withResponse);
    message.insert(QLatin1String("data"), QString::fromLatin1(value.toBase64()));
    if (!withResponse) {
      // No answer comes for these.
      if (!_socket || _socket->state() != QLocalSocket::ConnectedState) {
        throw BleError(std::string("device not connected"));
      }
      // Must bypass request(): a waiter queued here would take the answer meant for the next
      // request and shift the pairing of those after it.
      _socket->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
      co_return;
    }
    co_await request(message, SimBleClient::kWriteTimeoutMs);
  }

  QCoro::Task<> setNotify(QString uuid, bool enable) override {
    QJsonObject message = opMessage("notify");
    message.insert(QLatin1String("uuid"), uuid);
    message.insert(QLatin1String("enable"), enable);
    co_await request(message, SimBleClient::kAnswerTimeoutMs);
  }

 private:
  // The outcome of one wait. The code that completes done must fill in answer, error or timedOut
  // first, because the waiting coroutine reads them when it resumes.
  struct Waiter {
    core::Completion done;
    QJsonObject answer;
    QString error;
    bool timedOut = false;
  };

  QCoro::Task<> openSocket() {
    _socket = new QLocalSocket(this);
    // Shared because the handlers for connected and errorOccurred stay attached to the socket
    // after this coroutine has ended.
    auto opened = std::make_shared<Waiter>();
    QObject::connect(_socket, &QLocalSocket::connected, this, [opened] { opened->done.complete(); });
    QObject::connect(_socket, &QLocalSocket::errorOccurred, this, [this, opened] {
      opened->error = _socket ? _socket->errorString() : QStringLiteral("socket error");
      opened->done.complete();
    });
    QObject::connect(_socket, &QLocalSocket::readyRead, this, [this] { readLines(); });
    QObject::connect(_socket, &QLocalSocket::disconnected, this, [this] {
      setConnected(false);
      failWaiters(QStringLiteral("the device went away"));
    });
    _socket->connectToServer(_socketPath);
    const core::TimerId timer = core::clock().callAfter(SimBleClient::kAnswerTimeoutMs, this, [opened] {
      opened->timedOut = true;
      opened->done.complete();
    });
    co_await opened->done;
    core::clock().cancel(timer);
    // The state is checked as well, since the socket may have closed between the completion and
    // this point.
    if (opened->timedOut || !opened->error.isEmpty() || _socket->state() != QLocalSocket::ConnectedState) {
      throw BleError(opened->error.isEmpty() ? std::string("connect timed out")
                                             : opened->error.toStdString());
    }
  }

  // Sends one message and waits for the line that answers it. It throws BleError when the link is
  // down, lost or answers with an error, and BleTimeout when timeoutMs passes first.
  QCoro::Task<QJsonObject> request(QJsonObject message, qint64 timeoutMs) {
    if (!_socket || _socket->state() != QLocalSocket::ConnectedState) {
      throw BleError(std::string("device not connected"));
    }
    auto waiter = std::make_shared<Waiter>();
    // Queued with no suspension before the write, so the order of _waiters is the order of the
    // lines on the wire.
    _waiters.push_back(waiter);
    _socket->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    const core::TimerId timer = core::clock().callAfter(timeoutMs, this, [waiter] {
      waiter->timedOut = true;
      waiter->done.complete();
    });
    co_await waiter->done;
    core::clock().cancel(timer);
    // This waiter leaves the queue first, so failWaiters() does not complete it a second time.
    // With A and B pending and A timed out, A throws BleTimeout and B a plain BleError.
    if (waiter->timedOut) {
      // A late answer would be taken for the next request's: the link is dropped.
      std::erase(_waiters, waiter);
      if (_socket) {
        _socket->abort();
      }
      setConnected(false);
      failWaiters(QStringLiteral("the link was dropped after a time-out"));
      throw BleTimeout(std::string("no answer in time"));
    }
    if (!waiter->error.isEmpty()) {
      throw BleError(waiter->error.toStdString());
    }
    co_return waiter->answer;
  }

  void readLines() {
    // The socket is tested on each pass because a slot on notified() may drop the link in between.
    while (_socket && _socket->canReadLine()) {
      // The extra byte is for the newline: 65536 bytes of text plus '\n' still fit, while a longer
      // line comes back cut, without its '\n', and is refused.
      const QByteArray line = _socket->readLine(SimBleClient::kMaxLineBytes + 1);
      if (!line.endsWith('\n')) {
        dropOverlongLine();
        return;
      }
      const QJsonObject message = QJsonDocument::fromJson(line).object();
      const QString op = message.value(QStringLiteral("op")).toString();
      if (op == QLatin1String("value")) {
        emit notified(shortUuid(message.value(QStringLiteral("uuid")).toString()),
                      QByteArray::fromBase64(message.value(QStringLiteral("data")).toString().toLatin1()));
        continue;
      }
      // Only with no request pending is this news from the device itself; otherwise it goes on to
      // the front waiter as an answer.
      if (op == QLatin1String("state") && _waiters.empty()) {
        setConnected(message.value(QStringLiteral("connected")).toBool());
        continue;
      }
      if (_waiters.empty()) {
        continue;
      }
      // Answers carry no request number, so the oldest waiter is by definition the one being
      // answered.
      std::shared_ptr<Waiter> waiter = _waiters.front();
      _waiters.pop_front();
      if (op == QLatin1String("error")) {
        waiter->error = message.value(QStringLiteral("message")).toString();
      } else {
        waiter->answer = message;
      }
      waiter->done.complete();
    }
    // Without this, a peer that never sends a newline would grow the buffer without end, since
    // canReadLine() stays false. 65536 unfinished bytes still wait for more; 65537 end the link.
    if (_socket && _socket->bytesAvailable() > SimBleClient::kMaxLineBytes) {
      dropOverlongLine();  // a line without its end that has outgrown every message
    }
  }

  // A peer that sends more than a message can hold is not a device to talk to.
  void dropOverlongLine() {
    _socket->abort();
    setConnected(false);
    failWaiters(QStringLiteral("the device sent a line over the size of a message"));
  }

  // The queue is emptied before any waiter completes, so a resumed caller that sends a new request
  // adds to a fresh queue and does not disturb this loop.
  void failWaiters(const QString &error) {
    auto waiters = std::exchange(_waiters, {});
    for (auto &w : waiters) {
      w->error = error;
      w->done.complete();
    }
  }

  // Signals changes only, so the several paths that report a lost link can all call it and
  // listeners hear of the loss once.
  void setConnected(bool connected) {
    if (_connected != connected) {
      _connected = connected;
      emit connectionStateChanged(connected);
    }
  }

  QString _remoteId;
  QString _socketPath;
  QPointer<QLocalSocket> _socket;
  bool _connected = false;
  std::deque<std::shared_ptr<Waiter>> _waiters;
};

QJsonObject readSmallJson(const QString &path) {
  QFile file(path);
  // A file of 4096 bytes is read, one of 4097 is not. Unreadable, oversized and non-object files
  // all give an empty object, which callers treat as "no settings" or skip.
  if (!file.open(QIODevice::ReadOnly) || file.size() > 4096) {
    return {};
  }
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Every device the folder advertises, printers and others alike, by file name.
QList<BleScanResult> advertisedDevices(const QString &folder) {
  QList<BleScanResult> devices;
  const QDir dir(folder);
  for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    if (name == QLatin1String(SimBleClient::kAdapterFile)) {
      continue;
    }
    const QJsonObject description = readSmallJson(dir.filePath(name));
    if (description.isEmpty()) {
      continue;
    }
    BleScanResult device;
    device.id = description.value(QStringLiteral("address")).toString();
    // Without an address the file name serves, "p1.json" giving "p1"; socketPathFor() accepts
    // either form.
    if (device.id.isEmpty()) {
      device.id = name.chopped(5);
    }
    device.name = description.value(QStringLiteral("name")).toString();
    device.rssi = description.value(QStringLiteral("rssi")).toInt(-127);
    devices << device;
  }
  return devices;
}

}  // namespace

SimBleClient::~SimBleClient() {
  endScan();
}

std::unique_ptr<BleDevice> SimBleClient::deviceFromId(const QString &remoteId) {
  // An unknown id still gives a device; its empty socket path makes connect() throw "device not
  // found".
  return std::make_unique<SimBleDevice>(remoteId, socketPathFor(_folder, remoteId));
}

QCoro::Task<bool> SimBleClient::isSupported() {
  const QJsonObject adapter = readSmallJson(QDir(_folder).filePath(QLatin1String(kAdapterFile)));
  co_return adapter.value(QStringLiteral("supported")).toBool(true);
}

QCoro::Task<> SimBleClient::startScan(qint64 timeoutMs) {
  // A new scan replaces a running one; otherwise the old end timer would cut the new scan short.
  endScan();
  const QJsonObject adapter = readSmallJson(QDir(_folder).filePath(QLatin1String(kAdapterFile)));
  const QString error = adapter.value(QStringLiteral("scanError")).toString();
  const bool errorOnStream =
      adapter.value(QStringLiteral("scanErrorOn")).toString() == QLatin1String("stream");
  if (!error.isEmpty() && !errorOnStream) {
    throw BleError(error.toStdString());
  }
  _scanning = true;
  _scanTimers << core::clock().callAfter(timeoutMs, this, [this] { endScan(); });
  if (!error.isEmpty()) {
    // The scan is ended before the signal, so listeners see isScanning() as false. If timeoutMs is
    // shorter than the interval, the end timer cancels this error.
    _scanTimers << core::clock().callAfter(kBatchIntervalMs, this, [this, error] {
      endScan();
      emit scanError(error);
    });
    co_return;
  }
  const QList<BleScanResult> devices = advertisedDevices(_folder);
  const int batches = std::clamp(adapter.value(QStringLiteral("batches")).toInt(1), 1, 16);
  // Rounds up so that no device is left over: 5 devices in 2 batches give (5 + 1) / 2 = 3, sent as
  // 3 and 2 at 300 and 600 ms. Fewer batches than asked for can result: 5 devices in 4 give 2
  // each, hence 3 batches.
  const qsizetype perBatch = std::max<qsizetype>(1, (devices.size() + batches - 1) / batches);
  for (qsizetype at = 0, n = 1; at < devices.size(); at += perBatch, ++n) {
    const qint64 when = n * kBatchIntervalMs;
    if (when >= timeoutMs) {
      break;  // the scan ends before this batch would come
    }
    const QList<BleScanResult> batch = devices.mid(at, perBatch);
    _scanTimers << core::clock().callAfter(when, this, [this, batch] { emit scanResults(batch); });
  }
  co_return;
}

QCoro::Task<> SimBleClient::stopScan() {
  endScan();
  co_return;
}

void SimBleClient::endScan() {
  // Cancels the batches still to come as well as the end timer, so no results follow a stop. With
  // no scan running the list is empty and nothing happens.
  for (const core::TimerId timer : std::exchange(_scanTimers, {})) {
    core::clock().cancel(timer);
  }
  _scanning = false;
}

}  // namespace platform_ble
