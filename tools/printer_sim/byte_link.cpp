#include "printer_sim/byte_link.h"

#include "core/clock.h"

#include <QLocalSocket>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace printer_sim {

namespace {
constexpr qint64 kTickMs = 100;
// What the socket takes from the system per notice when reads are not throttled. A
// bound keeps its buffers small enough to be reused instead of mapped afresh each time.
constexpr qint64 kReadChunk = 1024 * 1024;
// What a link that stopped reading still holds in its own buffer.
constexpr qint64 kStoppedBufferBytes = 4096;
}  // namespace

ByteLink::ByteLink(QIODevice *device, std::function<qint64()> readLimit, QObject *parent)
    : QObject(parent), _device(device), _readLimit(std::move(readLimit)) {
  device->setParent(this);
  connect(device, &QIODevice::readyRead, this, &ByteLink::readAvailable);
}

ByteLink::~ByteLink() = default;

ByteLink *ByteLink::forTcp(QTcpSocket *socket, std::function<qint64()> readLimit, QObject *parent) {
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);  // answers go out at once
  auto *link = new ByteLink(socket, std::move(readLimit), parent);
  link->_peer = socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
  link->_setReadBufferSize = [socket](qint64 size) { socket->setReadBufferSize(size); };
  link->_abort = [socket] { socket->abort(); };
  link->_disconnect = [socket] {
    socket->flush();
    socket->disconnectFromHost();
  };
  link->_flush = [socket] { socket->flush(); };
  connect(socket, &QTcpSocket::disconnected, link, [link] {
    if (!std::exchange(link->_closed, true)) {
      emit link->closed();
    }
  });
  return link;
}

ByteLink *ByteLink::forLocal(QLocalSocket *socket, std::function<qint64()> readLimit, QObject *parent) {
  auto *link = new ByteLink(socket, std::move(readLimit), parent);
  link->_peer = QStringLiteral("usb");
  link->_setReadBufferSize = [socket](qint64 size) { socket->setReadBufferSize(size); };
  link->_abort = [socket] { socket->abort(); };
  link->_disconnect = [socket] {
    socket->flush();
    socket->disconnectFromServer();
  };
  link->_flush = [socket] { socket->flush(); };
  connect(socket, &QLocalSocket::disconnected, link, [link] {
    if (!std::exchange(link->_closed, true)) {
      emit link->closed();
    }
  });
  return link;
}

ByteLink *ByteLink::forDevice(QIODevice *device, const QString &peer, QObject *parent) {
  auto *link = new ByteLink(device, {}, parent);
  link->_peer = peer;
  link->_setReadBufferSize = [](qint64) {};
  link->_abort = [device] { device->close(); };
  link->_disconnect = [link, device] {
    device->close();
    if (!std::exchange(link->_closed, true)) {
      emit link->closed();
    }
  };
  return link;
}

bool ByteLink::isOpen() const {
  return !_closed && !_closing && _device && _device->isOpen();
}

void ByteLink::write(const QByteArray &bytes) {
  if (isOpen()) {
    _device->write(bytes);
  }
}

void ByteLink::flush() {
  if (isOpen() && _flush) {
    _flush();
  }
}

void ByteLink::close() {
  if (_device && !_closed && !_closing && _device->isOpen()) {
    _closing = true;
    _disconnect();  // "closed" follows from the socket's end
    if (_closed || (_device && _device->isOpen())) {
      return;
    }
  }
  abort();
}

void ByteLink::abort() {
  if (_device && !_closed) {
    _abort();
  }
  if (!std::exchange(_closed, true)) {
    emit closed();
  }
}

void ByteLink::readAvailable() {
  if (!_device || _closed) {
    return;
  }
  const qint64 limit = _readLimit ? _readLimit() : 0;
  if (limit == kReadingStopped) {
    _setReadBufferSize(kStoppedBufferBytes);
    return;
  }
  if (limit > 0) {
    // A slow printer: leave the bytes in the socket (which then stops taking more
    // from the kernel) and take a share of them every tick.
    _setReadBufferSize(limit);
    if (!_tickPending) {
      _tickPending = true;
      core::clock().callAfter(kTickMs, this, [this] { tick(); });
    }
    return;
  }
  // A held link keeps what it may not take in the system, not in the socket's buffer,
  // so the sender sees it untaken; one byte is the least the socket buffers.
  const auto bufferFor = [](qint64 left) {
    return left < 0 ? kReadChunk : std::clamp<qint64>(left, 1, kReadChunk);
  };
  _setReadBufferSize(bufferFor(_take ? _take(0) : -1));
  // Read into one buffer kept between reads: a receiver that is done with the bytes
  // when it returns lets the next read reuse the same memory.
  while (_device && !_closed) {
    qint64 available = std::min(_device->bytesAvailable(), kReadChunk);
    if (_take && available > 0) {
      available = _take(available);
      _setReadBufferSize(bufferFor(_take(0)));
    }
    if (available <= 0) {
      return;
    }
    _readBuffer.resize(available);
    const qint64 n = _device->read(_readBuffer.data(), available);
    if (n <= 0) {
      return;
    }
    _readBuffer.resize(n);
    _received += n;
    emit received(_readBuffer);
  }
}

void ByteLink::tick() {
  _tickPending = false;
  if (!_device || _closed) {
    return;
  }
  const qint64 limit = _readLimit ? _readLimit() : 0;
  if (limit <= 0) {
    readAvailable();
    return;
  }
  const QByteArray bytes = _device->read(limit);
  if (!bytes.isEmpty()) {
    _received += bytes.size();
    emit received(bytes);
  }
  if (_device && !_closed && _device->bytesAvailable() > 0) {
    _tickPending = true;
    core::clock().callAfter(kTickMs, this, [this] { tick(); });
  }
}

}  // namespace printer_sim
