#pragma once

// The link over which one printer's firmware packages go: a TCP connection to the
// printer's port 9001 or the application's USB worker. Replies are not framed on
// TCP: a reply ends at the 12-byte / line-feed boundary followed by a quiet gap.
#include "core/clock.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QTcpSocket;

// A USB write that the worker refused.
class FirmwareLinkSendException : public std::runtime_error {
 public:
  explicit FirmwareLinkSendException(const QString &message);
  QString message;
  // "FirmwareLinkSendException: " + message.
  QString toString() const;
};

// The socket failed (a refused or broken connection).
class FirmwareSocketError : public std::runtime_error {
 public:
  explicit FirmwareSocketError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A write was not flushed, or a connection not made, in time.
class FirmwareTimeoutError : public std::runtime_error {
 public:
  explicit FirmwareTimeoutError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A package file could not be read as announced.
class FirmwareFileError : public std::runtime_error {
 public:
  FirmwareFileError(const QString &message, const QString &path)
      : std::runtime_error((message + QStringLiteral(": ") + path).toStdString()) {}
};

// A link used against its rules (closed, or two reads at once).
class FirmwareStateError : public std::logic_error {
 public:
  explicit FirmwareStateError(const QString &message) : std::logic_error(message.toStdString()) {}
};

class FirmwareLink {
 public:
  virtual ~FirmwareLink() = default;
  // Writes every byte; completes once they are handed over.
  virtual QCoro::Task<> send(QByteArray bytes) = 0;
  // One reply, or nothing when no usable reply came within timeoutMs. One read at a time.
  virtual QCoro::Task<std::optional<QByteArray>> readReply(qint64 timeoutMs) = 0;
  // The bytes that arrived unread while no read waits (nothing when there are none).
  virtual std::optional<QByteArray> discardPending() = 0;
  // Ends the link; later writes fail. Safe to call again.
  virtual void close() = 0;
};

namespace firmware_link {
// More than 12 bytes, or a line feed anywhere.
bool firmwareReplyBoundaryReached(const QByteArray &buffer);
}  // namespace firmware_link

// The link over a connected TCP socket to port 9001 (the link takes the socket).
class SocketFirmwareLink final : public FirmwareLink {
 public:
  static constexpr qint64 flushTimeoutMs = 60000;
  static constexpr qint64 quietGapMs = 150;

  explicit SocketFirmwareLink(QTcpSocket *socket);
  ~SocketFirmwareLink() override;

  QCoro::Task<> send(QByteArray bytes) override;
  QCoro::Task<std::optional<QByteArray>> readReply(qint64 timeoutMs) override;
  std::optional<QByteArray> discardPending() override;
  void close() override;

  bool peerClosed() const { return _peerClosed; }
  // Every byte received so far, read or not.
  qint64 bytesReceived() const { return _received; }

 private:
  struct Waiter;
  void onBytes();
  void applyReceivingRule();
  void completeWaiter();
  void cancelQuietTimer();
  std::optional<QByteArray> drain();

  QPointer<QTcpSocket> _socket;
  QObject _context;  // owns the listeners and the timers
  QByteArray _buffer;
  std::shared_ptr<Waiter> _waiter;
  core::TimerId _quietTimer = 0;
  qint64 _received = 0;
  bool _peerClosed = false;
  bool _closed = false;
};

// The link over the USB worker: one write per buffer, one read per reply.
class UsbFirmwareLink final : public FirmwareLink {
 public:
  using SendBytes = std::function<QCoro::Task<bool>(QByteArray bytes)>;
  using ReceiveBytes = std::function<QCoro::Task<QByteArray>(qint64 length, int timeoutMs)>;
  static constexpr qint64 readSize = 1024;

  UsbFirmwareLink(SendBytes sendBytes, ReceiveBytes receiveBytes);
  // Over UsbIsolateWorker for this port (none: the application's current port).
  static std::unique_ptr<UsbFirmwareLink> forPort(std::optional<int> usbPort);

  QCoro::Task<> send(QByteArray bytes) override;
  QCoro::Task<std::optional<QByteArray>> readReply(qint64 timeoutMs) override;
  std::optional<QByteArray> discardPending() override { return std::nullopt; }
  void close() override { _closed = true; }

 private:
  SendBytes _sendBytes;
  ReceiveBytes _receiveBytes;
  bool _closed = false;
};
