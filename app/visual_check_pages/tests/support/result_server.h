/*
 * Gathers the bytes of each connection until the headers and the announced body are complete, then
 * records the request and acts by the mode set at that moment. A test starts it first, hands url()
 * to the code under test and reads the recorded requests afterwards. Socket signals drive all of
 * it, so nothing arrives unless the test runs its event loop.
 */
#pragma once

#include "printer_sim/printer_simulator.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The line's result server for the tests: an HTTP listener on a loopback address of
// its own that records each whole request and answers with a status, never answers,
// or closes the connection. Runs on the test's thread.
class ResultServer : public QObject {
 public:
  enum class Mode { answer, silent, close };
  struct Request {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers;  // names lower-cased
    QByteArray body;
  };

  bool start() {
    const QHostAddress address = printer_sim::pickLoopbackAddress();
    if (address.isNull() || !_server.listen(address, 0))
      return false;
    QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several waiting connections, so the queue is
      // emptied each time.
      while (QTcpSocket *socket = _server.nextPendingConnection()) {
        _sockets << socket;
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
      }
    });
    return true;
  }
  // The report address: http://<address>:<port>/report.
  QString url() const {
    return QStringLiteral("http://%1:%2/report")
        .arg(_server.serverAddress().toString())
        .arg(_server.serverPort());
  }
  QString address() const { return _server.serverAddress().toString(); }

  Mode mode = Mode::answer;
  int status = 200;
  QByteArray replyBody = "ok";
  QList<Request> requests;

 private:
  void read(QTcpSocket *socket) {
    // A request may come in pieces. Returning early keeps what has arrived for the next readyRead.
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
      return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line after the headers: with headerEnd 100 and a length of 20, the
    // request is complete at 124 bytes. Without a content-length the length is 0 and the body is
    // empty.
    if (buffer.size() - headerEnd - 4 < length)
      return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    requests << request;
    // The request is already recorded here, so tests can count it in the silent and close modes
    // too.
    if (mode == Mode::silent)
      return;
    if (mode == Mode::close) {
      socket->abort();
      return;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                  " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                  QByteArray::number(replyBody.size()) + "\r\nConnection: close\r\n\r\n" + replyBody);
    // Unlike abort(), this sends what is still waiting to be written before it closes.
    socket->disconnectFromHost();
  }

  QTcpServer _server;
  QList<QPointer<QTcpSocket>> _sockets;
  QMap<QTcpSocket *, QByteArray> _buffers;
};
