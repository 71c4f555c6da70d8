// The PLC link's register writes: one TCP connection per request, the 0x06 answer
// judged leniently (the line's PLCs rely on it), the 0x10 answer strictly.
#include "core/sdk_log.h"
#include "transport/status_completer.h"
#include "transport/status_socket_wait.h"
#include "visual_check/plc_modbus_frames.h"
#include "visual_check/plc_service.h"

#include <QPointer>
#include <QTcpSocket>

#include <memory>
#include <stdexcept>

namespace {

constexpr qint64 kPlcConnectTimeoutMs = 1000;
constexpr qint64 kPlcIdleTimeoutMs = 1000;
constexpr int kPlcPairAttempts = 3;

// Closes the connection on every path; deleted later, never inside its own signal.
struct PlcSocketDisposal {
  void operator()(QTcpSocket *socket) const {
    socket->abort();
    socket->deleteLater();
  }
};

// Modbus sends the high byte first: bytes 0x01 0x18 give 256 + 24 = 280. The casts keep a byte of
// 0x80 or more from being sign-extended where char is signed. Callers check the length first,
// since at + 1 must lie inside the array.
int plcWordAt(const QByteArray &bytes, int at) {
  return (quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1));
}

std::runtime_error plcSocketError(const QString &text) {
  return std::runtime_error(text.toStdString());
}

}  // namespace

// Ids run 1, 2 and so on to 65535, then 0 again: the id field of the Modbus TCP header is 16 bits
// wide.
int PlcService::_nextPlcTransactionId() {
  _transactionId = (_transactionId + 1) % 65536;
  return _transactionId;
}

QCoro::Task<PlcService::Exchange> PlcService::_exchange(std::function<QByteArray(int)> request,
                                                        bool logTransactionId) {
  // A Qt port is 16 bits: 70000 would silently reach port 4464, another service.
  if (plcPort < 1 || plcPort > 65535)
    throw plcSocketError(QStringLiteral("invalid port ") + QString::number(plcPort));
  // The service may be destroyed while this coroutine is suspended, so its members are used after
  // the connection wait only once this pointer has been checked. The socket belongs to the
  // coroutine and is closed when that ends, by return or exception.
  const QPointer<PlcService> self(this);
  ++connectionsStarted;
  std::unique_ptr<QTcpSocket, PlcSocketDisposal> socket(new QTcpSocket);
  const QPointer<QTcpSocket> watched(socket.get());
  socket->connectToHost(plcIp, quint16(plcPort));
  const std::optional<QString> failure =
      co_await transport_func::awaitSocketConnected(watched, kPlcConnectTimeoutMs);
  if (failure)
    throw plcSocketError(*failure);
  if (!self)
    throw plcSocketError(QStringLiteral("PLC service closed"));
  Exchange exchange;
  // Taken once the connection stands, so a failed connection uses up no id. The caller gets it
  // back because the 0x10 answer is matched against it.
  exchange.transactionId = _nextPlcTransactionId();
  if (logTransactionId)
    _debug(QStringLiteral("PLC写入transactionId: ") + QString::number(exchange.transactionId));
  const QByteArray bytes = request(exchange.transactionId);
  if (socket->write(bytes) != bytes.size())
    throw plcSocketError(socket->errorString());
  const transport_func::DrainOutcome drained =
      co_await transport_func::awaitSocketDrained(watched, kPlcIdleTimeoutMs);
  if (drained.kind == transport_func::DrainOutcome::Failed)
    throw plcSocketError(drained.error);
  if (drained.kind == transport_func::DrainOutcome::TimedOut)
    throw plcSocketError(QStringLiteral("write timed out"));
  exchange.response = co_await _readModbusFrame(socket.get());
  co_return exchange;
}

QCoro::Task<QByteArray> PlcService::_readModbusFrame(QTcpSocket *socketRaw) {
  const QPointer<QTcpSocket> socket(socketRaw);
  QByteArray collected;
  while (socket) {
    collected += socket->readAll();
    // The header's length field ends with the sixth byte, so the frame's size cannot be asked for
    // earlier. An answer can arrive in pieces: of 12 expected bytes 7 may come first, and the loop
    // then waits for the other 5.
    if (collected.size() >= 6) {
      const int expected = plc_modbus::announcedFrameLength(collected);
      if (collected.size() >= expected)
        co_return collected.left(expected);
    }
    // Tested after readAll, so bytes that came just before the peer closed are kept. The result
    // may be short or empty, and the callers check its size before indexing.
    if (socket->state() != QAbstractSocket::ConnectedState)
      co_return collected;
    auto news = transport_func::StatusCompleter::create();
    auto error = std::make_shared<QString>();
    // Each pass has its own receiver object. When it goes out of scope its connections go with it,
    // so a signal in a later pass cannot reach the completer of an earlier one.
    QObject context;
    QObject::connect(socket.data(), &QIODevice::readyRead, &context, [news] { news->complete(true); });
    QObject::connect(socket.data(), &QAbstractSocket::disconnected, &context,
                     [news] { news->complete(true); });
    QObject::connect(socket.data(), &QAbstractSocket::errorOccurred, &context,
                     [news, socket, error](QAbstractSocket::SocketError kind) {
                       // The peer closing is the end of the answer, not an error.
                       if (kind != QAbstractSocket::RemoteHostClosedError && socket)
                         *error = socket->errorString();
                       news->complete(true);
                     });
    QObject::connect(socket.data(), &QObject::destroyed, &context, [news] { news->complete(true); });
    // The limit starts anew on each pass: it bounds the silence between pieces, not the whole
    // answer.
    const bool woken = co_await news->wait(kPlcIdleTimeoutMs);
    if (!error->isEmpty())
      throw plcSocketError(*error);
    if (!woken)
      co_return collected;  // a second without news
  }
  co_return collected;
}

bool PlcService::_checkModbusWriteAck(const QByteArray &response, int address, int value) {
  const int n = int(response.size());
  // The function code follows the seven header bytes, and a refusal sets its top bit: 0x06 comes
  // back as 0x86, with the exception code in the next byte.
  if (n >= 9 && quint8(response.at(7)) == 0x86) {
    sdk_func::info(QStringLiteral("PLC写入被拒绝: Modbus异常码=") + QString::number(quint8(response.at(8))) +
                   QStringLiteral(" (func=0x") + QStringLiteral("6") + QStringLiteral(", addr=") +
                   QString::number(address) + QStringLiteral(")"));
    return false;
  }
  // A normal 0x06 answer repeats the address and the value. Both are cut to 16 bits as on the
  // wire, so a value of -1 is compared as 65535.
  if (n >= 12 && quint8(response.at(7)) == 0x06 && plcWordAt(response, 8) == (address & 0xFFFF) &&
      plcWordAt(response, 10) == (value & 0xFFFF))
    return true;
  // Accepted unless the PLC explicitly refuses: the line's PLCs answer in many ways.
  sdk_func::info(QStringLiteral("PLC应答无法解析(len=") + QString::number(n) +
                 QStringLiteral(")，按成功处理但请检查PLC协议"));
  return true;
}

QCoro::Task<bool> PlcService::_writePlcRegister(int address, int value, bool log) {
  if (!_canWrite())
    co_return false;
  if (log)
    _debug(QStringLiteral("PLC写入开始: ") + _peerText() + QStringLiteral(", address=") +
           QString::number(address) + QStringLiteral(", value=") + QString::number(value));
  const QPointer<PlcService> self(this);
  try {
    const Exchange exchange = co_await _exchange(
        [address, value](int id) { return plc_modbus::writeSingleRegisterRequest(id, address, value); }, log);
    if (!self)
      co_return false;
    co_return _checkModbusWriteAck(exchange.response, address, value);
  } catch (const std::exception &e) {
    if (self)
      sdk_func::info(QStringLiteral("PLC写入失败: ") + QString::fromUtf8(e.what()));
  }
  co_return false;
}

QCoro::Task<bool> PlcService::_writePlcRegisterPair(int address, int high, int low, bool log) {
  if (!_canWrite())
    co_return false;
  const QPointer<PlcService> self(this);
  try {
    const Exchange exchange = co_await _exchange(
        [address, high, low](int id) { return plc_modbus::writeRegisterPairRequest(id, address, high, low); },
        false);
    if (!self)
      co_return false;
    const QByteArray &r = exchange.response;
    // 0x90 is 0x10 with the refusal bit. Only exception code 1 (unknown function) is remembered;
    // after other codes the next 32-bit value tries 0x10 again.
    if (r.size() >= 9 && quint8(r.at(7)) == 0x90) {
      const int code = quint8(r.at(8));
      if (code == 1) {
        fc10Unsupported = true;
        sdk_func::info(QStringLiteral("PLC 明确不支持功能码 0x10（异常码01），此后固定使用双 0x06 写"));
      } else if (log) {
        _debug(QStringLiteral("PLC 0x10 异常响应，异常码=") + QString::number(code));
      }
      co_return false;
    }
    // The 0x10 answer carries the start address and the register count but not the values, so id,
    // unit, function, address and a count of 2 must all match.
    const bool accepted = r.size() >= 12 && plcWordAt(r, 0) == exchange.transactionId &&
                          quint8(r.at(6)) == 1 && quint8(r.at(7)) == 0x10 &&
                          plcWordAt(r, 8) == (address & 0xFFFF) && r.at(10) == 0 && r.at(11) == 2;
    if (!accepted && log)
      _debug(QStringLiteral("PLC 0x10 响应未通过严格校验，按失败处理并回退 0x06"));
    co_return accepted;
  } catch (const std::exception &e) {
    if (self)
      sdk_func::info(QStringLiteral("PLC 0x10 写入失败: ") + QString::fromUtf8(e.what()));
  }
  co_return false;
}

QCoro::Task<bool> PlcService::_writePlcRegister32(int address, int value, bool log) {
  // 70000 is 0x00011170 and splits into high 1 and low 4464 (65536 + 4464); -2 splits into 65535
  // and 65534, its two's complement halves.
  const int high = (value >> 16) & 0xFFFF;
  const int low = value & 0xFFFF;
  if (log)
    _debug(QStringLiteral("PLC写入32位: ") + _peerText() + QStringLiteral(", address=") +
           QString::number(address) + QStringLiteral(", value=") + QString::number(value) +
           QStringLiteral(", high=") + QString::number(high) + QStringLiteral(", low=") +
           QString::number(low));
  const QPointer<PlcService> self(this);
  if (!fc10Unsupported) {
    const bool paired = co_await _writePlcRegisterPair(address, high, low, log);
    // A refused or unconfirmed pair falls through to the single writes in this same call. The PLC
    // may then get the value twice, but both ways put the same words into the same registers.
    if (paired || !self)
      co_return paired;
  }
  // Two single writes; a failed low word writes the whole pair again, so the pair is
  // not left half old, half new.
  for (int attempt = 1; attempt <= kPlcPairAttempts; ++attempt) {
    const bool highWritten = co_await _writePlcRegister(address, high, log);
    if (!self)
      co_return false;
    if (!highWritten) {
      if (attempt == kPlcPairAttempts)
        co_return false;
      sdk_func::info(QStringLiteral("PLC高字写入失败（尝试 ") + QString::number(attempt) +
                     QStringLiteral("/") + QString::number(kPlcPairAttempts) +
                     QStringLiteral("），整对重试"));
      continue;
    }
    const bool lowWritten = co_await _writePlcRegister(address + 1, low, log);
    if (!self)
      co_return false;
    if (lowWritten)
      co_return true;
    if (attempt < kPlcPairAttempts)
      sdk_func::info(QStringLiteral("PLC低字写入失败（尝试 ") + QString::number(attempt) +
                     QStringLiteral("/") + QString::number(kPlcPairAttempts) +
                     QStringLiteral("），整对重试以修复撕裂的寄存器对"));
  }
  // Reached only when the last round wrote the high word and lost the low one; a last round that
  // fails on the high word has returned above.
  sdk_func::error(QStringLiteral("PLC 32位写入撕裂：address=") + QString::number(address) +
                  QStringLiteral(" 高字可能已提交但低字连续 ") + QString::number(kPlcPairAttempts) +
                  QStringLiteral(" 次失败，寄存器对可能半更新"));
  co_return false;
}
