#include "transport/usb_worker_jobs.h"

#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/byte_fields.h"
#include "link/frame_lengths.h"
#include "transport/qvmessage_library.h"
#include "transport/qvmessage_library_calls.h"
#include "transport/usb_port_lock.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace usb_worker {
namespace {

constexpr int kPiece = 1024;
constexpr int kRawReadSize = 81920;
constexpr int kRawReadTimeoutMs = 2000;

using transport_func::NativeBuffer;

void console(const QString &line) {
  sdk_func::printConsole(line);
}

// The port a send (or a read that brought only a posted record) left open for the
// request after it, on this worker thread. A printer answers what it was sent on the
// connection it was sent on, so the reply of a send is read before the port is closed
// again.
struct HeldPort {
  std::shared_ptr<QvMessageApi> api;
  QString dllPath;
  int port = 0;
  std::unique_lock<QMutex> lock;
};
thread_local std::optional<HeldPort> heldPort;

void closeHeld() {
  if (!heldPort) {
    return;
  }
  try {
    heldPort->api->closeUsbPort();
  } catch (...) {
  }
  heldPort.reset();  // releases the port lock
}

// The port of one request: taken over from the send before it when that is the same
// port, else opened (with the process's port lock); closed on every way out unless
// the request keeps it open for the next one.
class PortSession {
 public:
  PortSession(const QString &dllPath, int port) {
    if (heldPort && heldPort->dllPath == dllPath && heldPort->port == port) {
      _held = std::move(*heldPort);
      heldPort.reset();
      api = _held.api;
      return;
    }
    closeHeld();
    _held.lock = std::unique_lock<QMutex>(transport_func::usbPortMutex());
    _held.api = transport_func::openMessageLibrary(dllPath);
    _held.dllPath = dllPath;
    _held.port = port;
    api = _held.api;
    api->openUsbPort(static_cast<uint32_t>(port));  // the code is not looked at
  }
  ~PortSession() {
    if (_keep) {
      heldPort = std::move(_held);
      return;
    }
    try {
      api->closeUsbPort();
    } catch (...) {
    }
  }
  PortSession(const PortSession &) = delete;
  PortSession &operator=(const PortSession &) = delete;

  void keepOpen() { _keep = true; }

  std::shared_ptr<QvMessageApi> api;

 private:
  HeldPort _held;
  bool _keep = false;
};

// One library read. The library answers an error code (3002, ...) in place of a
// count when it has no port: anything outside 0..size counts as nothing read.
int readOnce(QvMessageApi &api, char *into, int size, int timeoutMs) {
  const int32_t count = api.readDataLens(into, size, timeoutMs);
  return count < 0 || count > std::min(size, kPiece) ? 0 : count;
}

// Reads up to want bytes, several reads when the printer delivers a piece in parts;
// stops early at the first read that brings nothing.
QByteArray readUpTo(QvMessageApi &api, char *buffer, int want, int timeoutMs) {
  QByteArray out;
  while (out.size() < want) {
    const int count = readOnce(api, buffer, want - static_cast<int>(out.size()), timeoutMs);
    if (count == 0) {
      break;
    }
    out.append(buffer, count);
  }
  return out;
}

bool isPlainStart(const QByteArray &bytes, bool acceptOm) {
  return bytes.startsWith("#QVScript;") || bytes.startsWith("#UT>") || (acceptOm && bytes.startsWith("#OM>"));
}

}  // namespace

void closeHeldPort() {
  closeHeld();
}

qint64 totalFrameBytes(qint64 dataLength, bool aes) {
  const qint64 plain = dataLength + 57;
  if (!aes) {
    return plain;
  }
  return plain + 16 * (plain / 1008) + 16 - ((plain % 1008) % 16);
}

QVariant _handleSendMessage(const UsbSendData &request) {
  if (request.data.typeId() == QMetaType::QString && request.data.toString() == "exit") {
    return QStringLiteral("shutdown");
  }
  if (request.data.typeId() != QMetaType::QByteArray) {
    return false;
  }
  const QByteArray bytes = request.data.toByteArray();
  bool result = false;
  try {
    PortSession session(request.dllPath, request.port.value_or(request.defaultPort));
    NativeBuffer buffer = transport_func::stringToCString(static_cast<int>(bytes.size()) + 1);
    std::memcpy(buffer.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    console(QStringLiteral("USB Worker: send start"));
    result = session.api->sendCmd(buffer.get(), static_cast<int32_t>(bytes.size())) == 0;
    if (result) {
      session.keepOpen();
    }
  } catch (...) {
    result = false;
  }
  console(QStringLiteral("USB Worker: send end, result: ") +
          (result ? QStringLiteral("true") : QStringLiteral("false")));
  return result;
}

// A read that brought one whole frame of the printer's own posting ("postInfo") and
// nothing else: the command's answer is still to come, on this same connection, so
// the port stays open for the read after it (closing it would drop an answer the
// printer is sending meanwhile).
bool isLonePostedRecord(const QByteArray &reply) {
  return sdk_func::leadingPlainFrameLength(reply) == reply.size() && reply.contains("\"postInfo\"");
}

QVariant _executeUsbReceive(const UsbReceiveParams &params) {
  PortSession session(params.dllPath, params.port.value_or(params.defaultPort));
  QvMessageApi &api = *session.api;
  bool isAes = false;
  NativeBuffer buffer = transport_func::stringToCString(kPiece);
  QByteArray reply;

  const int count = readOnce(api, buffer.get(), kPiece, params.timeout);
  console(QStringLiteral("USB Worker: recv length: ") + QString::number(count));
  auto piece = [&](const QByteArray &raw) { return isAes ? aes::decryptAesChunk(raw) : raw; };

  if (count == kPiece) {
    const QByteArray first(buffer.get(), kPiece);
    if (isPlainStart(first, false)) {
      console(QStringLiteral("未使用AES加密"));
    } else {
      console(QStringLiteral("使用AES加密"));
      isAes = true;
    }
    reply = piece(first);
    if (reply.contains("#QVScript;")) {
      console(QStringLiteral("收到Qvscript指令"));
      int last = kPiece;
      while (last == kPiece) {
        last = readOnce(api, buffer.get(), kPiece, params.timeout);
        if (last > 0) {
          reply.append(piece(QByteArray(buffer.get(), last)));
        }
      }
    } else {
      if (reply.size() < 32) {
        throw std::runtime_error("frame header too short");
      }
      const qint64 dataLength = sdk_func::littleEndianAt(reply, 28);
      const qint64 total = totalFrameBytes(dataLength, isAes);
      console(QString::number(dataLength + (isAes ? 57 : 0)) + QStringLiteral(" USB should recv ") +
              QString::number(total));
      if (total > params.capacity) {
        return QByteArray("buffer overflow");
      }
      // The printer's chunked cipher is 16 bytes shorter than the computed total when
      // the plain frame is a multiple of 1008 bytes: the reply is whole as soon as
      // the bytes read form either length, so no read waits for bytes never sent.
      const qint64 plainLength = dataLength + sdk_func::kReplyOverhead;
      qint64 received = kPiece;
      auto whole = [&] { return isAes && sdk_func::isCompleteCipherLength(received, plainLength); };
      qint64 rest = total - kPiece;
      while (rest > kPiece && !whole()) {
        const QByteArray block = readUpTo(api, buffer.get(), kPiece, params.timeout);
        if (block.isEmpty()) {
          break;
        }
        reply.append(piece(block));
        received += block.size();
        rest -= block.size();
        if (block.size() < kPiece) {
          break;  // the printer went quiet inside a piece
        }
      }
      if (whole()) {
        console(QStringLiteral("USB recv ") + QString::number(received) + QStringLiteral(" ok!\n"));
      } else if (rest <= 0) {
        readOnce(api, buffer.get(), 0, params.timeout);  // what it brings is dropped
      } else {
        const QByteArray last =
            readUpTo(api, buffer.get(), static_cast<int>(qMin<qint64>(rest, kPiece)), params.timeout);
        if (!last.isEmpty()) {
          reply.append(piece(last));
          console(QStringLiteral("USB recv ") + QString::number(total) + QStringLiteral(" ok!\n"));
        }
      }
    }
  } else if (count > 10) {
    const QByteArray shortReply(buffer.get(), count);
    if (isPlainStart(shortReply, true)) {
      console(QStringLiteral("未使用AES加密"));
      reply = shortReply;
    } else {
      reply = aes::decryptAesChunk(shortReply);
      console(QStringLiteral("使用AES加密"));
      isAes = true;
    }
    console(QStringLiteral("USB recv ") + QString::number(count) + QStringLiteral(" ok!\n"));
  }
  console(QStringLiteral("usb recv over! ") + QString::number(reply.size()) + QStringLiteral(" bytes"));
  if (isLonePostedRecord(reply)) {
    session.keepOpen();
  }
  return QVariant::fromValue(UsbReceiveResult{reply, isAes});
}

QVariant _handleReceiveMessage(const UsbReceiveParams &params) {
  try {
    return _executeUsbReceive(params);
  } catch (const std::exception &e) {
    console(QStringLiteral("USB Worker: 接收数据错误: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    console(QStringLiteral("USB Worker: 接收数据错误: unknown error"));
  }
  return QByteArray("nothing");
}

QByteArray _executeUsbRead(const UsbReadParams &params) {
  try {
    PortSession session(params.dllPath, params.usbport);
    NativeBuffer buffer = transport_func::stringToCString(kRawReadSize);
    const int count = readOnce(*session.api, buffer.get(), kRawReadSize, kRawReadTimeoutMs);
    console(QStringLiteral("USB Worker: readUsbData length: ") + QString::number(count));
    if (count < 1) {
      console(QStringLiteral("USB Worker: readUsbData 未接收到数据"));
      return {};
    }
    console(QStringLiteral("USB Worker: readUsbData received ") + QString::number(count) +
            QStringLiteral(" bytes"));
    return QByteArray(buffer.get(), count);
  } catch (const std::exception &e) {
    console(QStringLiteral("USB Worker: readUsbData 异常: ") + QString::fromUtf8(e.what()));
  } catch (...) {
    console(QStringLiteral("USB Worker: readUsbData 异常: unknown error"));
  }
  return {};
}

}  // namespace usb_worker
