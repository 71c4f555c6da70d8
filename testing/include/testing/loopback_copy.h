#pragma once

// The benchmarks' yardstick: the same bytes copied over a plain QTcpSocket to a
// loopback sink in a thread of its own that only counts them. Runs on the system
// clock: it measures.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testing_support {

class LoopbackCountingSink : public QObject {
 public:
  explicit LoopbackCountingSink(qint64 expected) : _server(this), _expected(expected) {}
  quint16 listen(const QHostAddress &address) {
    _server.listen(address, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket *socket = _server.nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        _received += socket->readAll().size();
        if (_received >= _expected) {
          socket->write("k");  // tell the sender everything arrived
        }
      });
    });
    return _server.serverPort();
  }

 private:
  QTcpServer _server;
  qint64 _expected;
  qint64 _received = 0;
};

// Seconds from connecting until the sink has every byte.
inline double rawLoopbackCopySeconds(const QHostAddress &address, const QByteArray &bytes) {
  QThread thread;
  auto *sink = new LoopbackCountingSink(bytes.size());
  sink->moveToThread(&thread);
  thread.start();
  quint16 port = 0;
  QMetaObject::invokeMethod(
      sink, [&] { port = sink->listen(address); }, Qt::BlockingQueuedConnection);
  QTcpSocket socket;
  QElapsedTimer timer;
  timer.start();
  socket.connectToHost(address, port);
  socket.waitForConnected(5000);
  socket.write(bytes);
  while (socket.bytesToWrite() > 0) {
    socket.waitForBytesWritten(5000);
  }
  socket.waitForReadyRead(30000);
  const double seconds = timer.nsecsElapsed() / 1e9;
  socket.close();
  QMetaObject::invokeMethod(
      sink, [sink] { delete sink; }, Qt::BlockingQueuedConnection);
  thread.quit();
  thread.wait();
  return seconds;
}

}  // namespace testing_support
