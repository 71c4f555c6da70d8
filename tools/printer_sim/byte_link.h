#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

#include <functional>

class QLocalSocket;
class QTcpSocket;

namespace printer_sim {

// A connected byte stream the printer talks over: a TCP connection or the Unix
// socket of the simulated USB device. Reads can be throttled to play a printer that
// drains its input slowly.
class ByteLink : public QObject {
  Q_OBJECT

 public:
  // readLimit gives the bytes that may be read per 100 ms (0: no limit, kReadingStopped:
  // nothing is read any more, so the kernel's buffers fill and the peer's writes wait); it is asked
  // again before every read, so a test may change it while the link runs.
  ByteLink(QIODevice *device, std::function<qint64()> readLimit, QObject *parent = nullptr);
  ~ByteLink() override;

  static constexpr qint64 kReadingStopped = -1;

  static ByteLink *forTcp(QTcpSocket *socket, std::function<qint64()> readLimit, QObject *parent);
  static ByteLink *forLocal(QLocalSocket *socket, std::function<qint64()> readLimit, QObject *parent);
  // Over any open device (the Bluetooth LE peripheral's attribute pipe); closing it
  // closes the link.
  static ByteLink *forDevice(QIODevice *device, const QString &peer, QObject *parent);

  // A hold on what the link takes at all (a test's hold on the sender's transfers):
  // given the bytes at hand, how many may be taken now, counted as taken; with 0 bytes
  // at hand, how many more may be (-1: any). Unset: everything.
  void setTakeAllowance(std::function<qint64(qint64 available)> take) { _take = std::move(take); }
  // Reads again what waits, after a test changed the link's limits.
  void readAgain() { readAvailable(); }

  void write(const QByteArray &bytes);
  // Hands what was written to the system now, not at the next turn of the event loop.
  void flush();
  // Hands what was written to the system, then closes.
  void close();
  // Closes at once, dropping what was not sent yet.
  void abort();
  bool isOpen() const;
  QString peerText() const { return _peer; }
  qint64 bytesReceived() const { return _received; }
  // True while reads are throttled or held: bytes then wait in the system on purpose.
  bool isThrottled() const { return (_readLimit && _readLimit() != 0) || (_take && _take(0) == 0); }

 signals:
  void received(const QByteArray &bytes);
  void closed();

 private:
  void readAvailable();
  void tick();

  QPointer<QIODevice> _device;
  std::function<qint64()> _readLimit;
  std::function<qint64(qint64)> _take;
  std::function<void(qint64)> _setReadBufferSize;
  std::function<void()> _abort;
  std::function<void()> _disconnect;
  std::function<void()> _flush;
  QString _peer;
  QByteArray _readBuffer;
  qint64 _received = 0;
  bool _tickPending = false;
  bool _closed = false;
  bool _closing = false;
};

}  // namespace printer_sim
