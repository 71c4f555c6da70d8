#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

// One raw connection to a network printer's print port for a whole phone print job:
// connected on the first send with the desktop transport's rules (three attempts 0, 300
// and 800 ms apart, 5 s each), every label written on it, closed at the end. A link
// that fails mid-job is never dialled again: the job stops rather than print twice.
// Main thread only.
class MobileEthPrintSession {
 public:
  MobileEthPrintSession(QString ip, int port);
  ~MobileEthPrintSession();
  MobileEthPrintSession(const MobileEthPrintSession &) = delete;
  MobileEthPrintSession &operator=(const MobileEthPrintSession &) = delete;

  // Writes the bytes and waits until they left; false once aborted or the link failed.
  QCoro::Task<bool> send(QByteArray bytes);
  // Ends the job's link on the next turn of the event loop, never inside this call: the
  // awaiting send then finds its waits failed and the socket is deleted by the session
  // after that await returns.
  void abort();
  // Closes the link after the last label.
  QCoro::Task<> close();

  bool isAborted() const { return _aborted; }
  bool hasFailed() const { return _failed; }
  const QString &lastError() const { return _lastError; }
  int connectAttempts() const { return _attempts; }

 private:
  QCoro::Task<bool> _connect();
  void _drop(const QString &error);

  QString _ip;
  int _port;
  QPointer<QTcpSocket> _socket;
  bool _aborted = false;
  bool _failed = false;
  bool _sending = false;
  int _attempts = 0;
  QString _lastError;
};
