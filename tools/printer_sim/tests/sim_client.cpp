#include "sim_client.h"

#include "link/aes.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QtEndian>

namespace sim_test {

namespace {

QByteArray le(std::uint32_t v) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(v, b.data());
  return b;
}

std::uint32_t readLe(const QByteArray &b, qsizetype at) {
  return qFromLittleEndian<quint32>(b.constData() + at);
}

QByteArray md5(const QByteArray &b) {
  return QCryptographicHash::hash(b, QCryptographicHash::Md5);
}

qsizetype encryptedLength(qsizetype plain) {
  return (plain / 1008) * 1024 + (plain % 1008 ? 16 * ((plain % 1008) / 16 + 1) : 0);
}

}  // namespace

Json commandBody(const std::string &cmd, const Json &data, int requestId) {
  Json body = Json::object();
  body["cmd"] = cmd;
  body["source"] = "utility";
  body["target"] = "main";
  body["rquestId"] = requestId;
  body["data"] = data;
  return body;
}

SimClient::SimClient(QHostAddress address, std::optional<QByteArray> key, quint16 port)
    : _address(std::move(address)), _port(port), _key(std::move(key)), _io(&_socket) {}

SimClient::SimClient(QString devicePath, std::optional<QByteArray> key)
    : _devicePath(std::move(devicePath)), _key(std::move(key)), _io(&_local) {}

bool SimClient::connectToPrinter() {
  if (!_devicePath.isEmpty()) {
    _local.connectToServer(_devicePath);
    return _local.waitForConnected(5000);
  }
  _socket.connectToHost(_address, _port);
  const bool connected = _socket.waitForConnected(5000);
  _socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  return connected;
}

void SimClient::sendRaw(const QByteArray &bytes) {
  _io->write(bytes);
  while (_io->bytesToWrite() > 0 && _io->waitForBytesWritten(10000)) {
  }
}

bool SimClient::fill(qsizetype size, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (_in.size() < size) {
    _in += _io->readAll();
    if (_in.size() >= size) {
      break;
    }
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0 || !_io->waitForReadyRead(int(left))) {
      _in += _io->readAll();
      return _in.size() >= size;
    }
  }
  return true;
}

QByteArray SimClient::frameBytes(std::uint8_t control, const QByteArray &data) const {
  QByteArray header = pid.left(9) + QByteArray(3, '\0') + le(seq) + le(ack);
  header += char(9);
  header += char(control);
  header += QByteArray(2, '\0');
  header += le(std::uint32_t(data.size()));
  header += QByteArray::fromHex("00400600");
  if (!_key) {
    QByteArray frame = "#UT>" + header + data;
    return frame + md5(frame);
  }
  QByteArray frame = "#UT>" + aes::encryptAesChunk(header, *_key);
  if (!data.isEmpty()) {
    frame += aes::encryptAesChunk(data, *_key);
  }
  return frame + aes::encryptAesChunk(md5(header + data), *_key);
}

void SimClient::writeFrame(std::uint8_t control, const QByteArray &data) {
  sendRaw(frameBytes(control, data));
}

Reply SimClient::readReply(int timeoutMs) {
  Reply reply;
  QByteArray plain;
  if (!_key) {
    if (!fill(36, timeoutMs)) {
      return reply;
    }
    const qsizetype total = qsizetype(readLe(_in, 28)) + 57;
    if (!fill(total, timeoutMs)) {
      return reply;
    }
    plain = _in.left(total);
    _in.remove(0, total);
  } else {
    // The first 1024 bytes (or the whole of a short reply) decrypt on their own.
    if (!fill(16, timeoutMs)) {
      return reply;
    }
    std::optional<QByteArray> head;
    for (qsizetype n = 16; !head; n += 16) {
      if (!fill(n, timeoutMs)) {
        return reply;
      }
      try {
        head = aes::decryptAes(_in.left(n), *_key);
      } catch (const aes::AesError &) {
        if (n >= 1024) {
          return reply;
        }
      }
    }
    if (head->size() < 36) {
      return reply;
    }
    const qsizetype plainTotal = qsizetype(readLe(*head, 28)) + 57;
    const qsizetype total = encryptedLength(plainTotal);
    if (!fill(total, timeoutMs)) {
      return reply;
    }
    try {
      plain = aes::decryptAesChunk(_in.left(total), *_key);
    } catch (const aes::AesError &) {
      return reply;
    }
    _in.remove(0, total);
  }
  if (plain.size() < 57 || !plain.startsWith("#UT>") || !plain.endsWith("#End\n")) {
    return reply;
  }
  const qsizetype length = plain.size() - 5;
  reply.ok = md5(plain.left(length - 16)) == plain.mid(length - 16, 16);
  reply.pid = plain.mid(4, 9);
  reply.seq = readLe(plain, 16);
  reply.ack = readLe(plain, 20);
  reply.control = std::uint8_t(plain[25]);
  reply.data = plain.mid(36, length - 16 - 36);
  const qsizetype zero = reply.data.indexOf('\0');
  const QByteArray text = zero < 0 ? reply.data : reply.data.left(zero);
  if (zero >= 0) {
    reply.binary = reply.data.mid(zero + 1);
  }
  if (text.startsWith('{')) {
    reply.json = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
  }
  return reply;
}

QByteArray SimClient::readText(const QByteArray &endMarker, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    const qsizetype end = _in.indexOf(endMarker);
    if (end >= 0) {
      const QByteArray text = _in.left(end + endMarker.size());
      _in.remove(0, end + endMarker.size());
      return text;
    }
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0 || !fill(_in.size() + 1, int(left))) {
      return {};
    }
  }
}

QByteArray SimClient::readBytes(qsizetype atLeast, int timeoutMs) {
  fill(atLeast, timeoutMs);
  const QByteArray out = _in;
  _in.clear();
  return out;
}

qsizetype SimClient::arrived() {
  _io->waitForReadyRead(0);
  _in += _io->readAll();
  return _in.size();
}

QByteArray SimClient::pending() {
  _io->waitForReadyRead(0);
  _in += _io->readAll();
  const QByteArray out = _in;
  _in.clear();
  return out;
}

void SimClient::follow(const Reply &reply) {
  pid = reply.pid;
  seq = reply.ack;
  ack = reply.seq + std::uint32_t(reply.data.size());
}

bool SimClient::handshake() {
  sendRaw("#QVScript;check;0;SIMTEST;#End\n");
  checkReply = readText();
  if (!checkReply.startsWith("#QVScript;check;")) {
    return false;
  }
  seq = 0x33323130;
  ack = 0;
  pid = QByteArray(9, '0');
  writeFrame(0x40, {});
  const Reply reply = readReply();
  if (!reply.ok || reply.control != 0x48 || reply.ack != seq + 1) {
    return false;
  }
  pid = reply.pid;
  ack = reply.seq + 1;
  seq = reply.ack;
  writeFrame(0x08, {});
  return true;
}

Reply SimClient::sendFrame(std::uint8_t control, const QByteArray &data) {
  writeFrame(control, data);
  Reply reply = readReply();
  if (reply.ok) {
    follow(reply);
  }
  return reply;
}

Reply SimClient::command(const Json &body, const QByteArray &binary) {
  QByteArray data = QByteArray::fromStdString(body.dump());
  if (!binary.isNull()) {
    data += '\0';
    data += binary;
  }
  const std::uint32_t sentSeq = seq;
  writeFrame(0x18, data);
  Reply reply = readReply();
  if (reply.ok && reply.control == 0x08 && reply.ack == sentSeq + std::uint32_t(data.size())) {
    follow(reply);
  } else if (reply.ok) {
    follow(reply);  // resend and out-of-step replies carry the numbers to go on with
  }
  return reply;
}

bool SimClient::close() {
  writeFrame(0x88, {});
  const Reply reply = readReply();
  return reply.ok && reply.control == 0x08 && reply.seq == ack && reply.ack == seq + 1;
}

}  // namespace sim_test

namespace sim_test {

StatusClient::StatusClient(QHostAddress address, QByteArray key)
    : _address(std::move(address)), _key(std::move(key)) {}

bool StatusClient::connectToPrinter() {
  _socket.connectToHost(_address, 9000);
  return _socket.waitForConnected(5000);
}

void StatusClient::ping(int counter) {
  _socket.write("#QVScript;ping;" + QByteArray::number(counter) + ";");
  _socket.waitForBytesWritten(5000);
}

std::optional<QByteArray> StatusClient::takeMessage() {
  // A message is the shortest run that decrypts to a known start; a long
  // "req;postInfo;N;" report continues in further 1008-byte segments. Bytes before
  // the first run that decrypts are garbage and are skipped.
  for (qsizetype skip = 0; skip + 16 <= _in.size() && skip < 2048; ++skip) {
    for (qsizetype n = 16; n <= 1024 && skip + n <= _in.size(); n += 16) {
      QByteArray plain;
      try {
        plain = aes::decryptAes(_in.mid(skip, n), _key);
      } catch (const aes::AesError &) {
        continue;
      }
      if (!plain.startsWith("req;") && !plain.startsWith("pong")) {
        continue;
      }
      if (plain.size() == 1008 && plain.startsWith("req;postInfo;")) {
        const QList<QByteArray> f = plain.split(';');
        const qsizetype total = plain.indexOf(';', plain.indexOf(';', 4) + 1) + 1 + f.value(2).toLongLong();
        const qsizetype cipherTotal =
            (total / 1008) * 1024 + (total % 1008 ? 16 * ((total % 1008) / 16 + 1) : 0);
        if (_in.size() < skip + cipherTotal) {
          return std::nullopt;
        }
        const QByteArray whole = aes::decryptAesChunk(_in.mid(skip, cipherTotal), _key);
        skipped += skip;
        _in.remove(0, skip + cipherTotal);
        return whole;
      }
      skipped += skip;
      _in.remove(0, skip + n);
      return plain;
    }
  }
  return std::nullopt;
}

QByteArray StatusClient::readMessage(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    _in += _socket.readAll();
    if (auto message = takeMessage()) {
      return *message;
    }
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0 || !_socket.waitForReadyRead(int(left))) {
      _in += _socket.readAll();
      if (auto message = takeMessage()) {
        return *message;
      }
      return {};
    }
  }
}

QList<QByteArray> StatusClient::pendingMessages() {
  _socket.waitForReadyRead(0);
  _in += _socket.readAll();
  QList<QByteArray> out;
  while (auto message = takeMessage()) {
    out << *message;
  }
  return out;
}

}  // namespace sim_test
