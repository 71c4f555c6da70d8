#pragma once

#include "core/clock.h"
#include "printer_sim/printer_simulator.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>

// A PLC that answers what the test tells it, byte for byte: on the main thread, on a
// loopback address of its own. Each connection takes the next answer once its request
// (12 or 17 bytes) is in; without answers left it closes without a word.
class RawPlcServer : public QObject {
 public:
  struct Answer {
    QByteArray bytes;
    bool closeAfter = true;  // false: the connection stays open and quiet
  };

  bool start() {
    const QHostAddress address = printer_sim::pickLoopbackAddress();
    if (address.isNull() || !_server.listen(address, 0))
      return false;
    connect(&_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
      }
    });
    return true;
  }

  void close() { _server.close(); }
  QString address() const { return _server.serverAddress().toString(); }
  int port() const { return _server.serverPort(); }
  void queue(QByteArray bytes, bool closeAfter = true) { _answers.push_back({std::move(bytes), closeAfter}); }
  QList<QByteArray> requests() const { return _requests; }
  // The clock's time of each request's arrival.
  QList<qint64> requestTimes() const { return _times; }

 private:
  void onData(QTcpSocket *socket) {
    QByteArray &pending = _pending[socket];
    pending += socket->readAll();
    const int need = pending.size() > 7 && quint8(pending.at(7)) == 0x10 ? 17 : 12;
    if (pending.size() < need)
      return;
    _requests << pending;
    _times << core::clock().nowMs();
    pending.clear();
    if (_answers.empty()) {
      socket->disconnectFromHost();
      return;
    }
    const Answer answer = _answers.front();
    _answers.pop_front();
    socket->write(answer.bytes);
    if (answer.closeAfter)
      socket->disconnectFromHost();
  }

  QTcpServer _server;
  std::deque<Answer> _answers;
  QList<QByteArray> _requests;
  QList<qint64> _times;
  QHash<QTcpSocket *, QByteArray> _pending;
};
