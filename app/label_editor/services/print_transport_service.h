#pragma once

#include "label_editor/models/print_target.h"

#include "platform/socket_queue/socket_peer_end.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

// Sends the command bytes of a print job to the printer: through the USB worker, or
// over a raw TCP connection to the print port opened for each send. A job can be
// cancelled while it connects or writes. One send at a time; main thread only.
class PrintTransportService : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kConnectTimeoutMs = 5000;
  static constexpr qint64 kFlushTimeoutMs = 30000;
  static constexpr qint64 kCloseTimeoutMs = 5000;
  // How often the send looks whether the printer acknowledged the bytes with the system.
  static constexpr qint64 kAcknowledgePollMs = 5;
  static constexpr qint64 kRetryDelaysMs[3] = {0, 300, 800};

  using UsbSend = std::function<QCoro::Task<bool>(QByteArray bytes, int port)>;
  // A job's own link (one connection kept for the whole job, a Bluetooth writer): while
  // set, every send goes through it whatever the target, and abort() reaches it too.
  struct JobSender {
    std::function<QCoro::Task<bool>(QByteArray bytes)> send;
    std::function<void()> abort;
  };

  // The USB path defaults to the process's USB worker.
  explicit PrintTransportService(QObject *parent = nullptr);
  ~PrintTransportService() override;

  QCoro::Task<bool> send(QByteArray bytes, PrintTarget target);
  // Cancels the send in progress and every later one until reset().
  void abort();
  void reset() { _aborted = false; }
  bool isAborted() const { return _aborted; }

  void setUsbSend(UsbSend usbSend) { _usbSend = std::move(usbSend); }
  void setJobSender(JobSender sender) { _jobSender = std::move(sender); }

  QCoro::Task<bool> _sendDataByEth(QByteArray bytes, QString ip, int port);

 private:
  struct Connection {
    QTcpSocket *socket = nullptr;
    QString error;
  };
  QCoro::Task<Connection> _connectWithRetry(QString ip, int port);
  QCoro::Task<Connection> _connectOnce(QString ip, int port);
  // Logs the failed send and destroys its connection.
  void _failSend(QTcpSocket *socket, const QString &error);
  // Waits until the printer's side of the link has acknowledged every byte written, as
  // far as the system can tell; empty when it has, else why not (the link lost, no
  // progress within the flush time, a cancel).
  QCoro::Task<std::optional<QString>> _awaitAcknowledged(QPointer<QTcpSocket> socket);
  // After this side's end of sending: empty once the printer closed its side in order
  // (it read everything) or kept it open for the close time (the acknowledgement is the
  // last word then), else why the label may be lost (the printer reset the link, a cancel).
  QCoro::Task<std::optional<QString>> _awaitPeerEnd(platform::socket_queue::FinishedSend &finished);

  QPointer<QTcpSocket> _socket;
  bool _aborted = false;
  // Wakes the wait for the printer's end of the link (a cancel).
  std::function<void()> _wakePeerWait;
  UsbSend _usbSend;
  JobSender _jobSender;
};
