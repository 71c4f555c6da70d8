#pragma once

// A loopback HTTP peer on the test's thread that reads a request and then answers as
// told, each byte of a drip one second apart on the application clock (a test's manual
// clock moves it): the peer that holds a reader bounded only by bytes and silences.
#include "core/clock.h"
#include "core/manual_clock.h"
#include "testing/event_pump.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <optional>

namespace testing_support {

class DripPeer {
 public:
  enum class Answer {
    nothing,          // the request is read and never answered
    dripWithoutHead,  // the head itself comes a byte a second
    headThenDrip,     // the head at once, then the body a byte a second
  };

  // announcedLength: the Content-Length of a head sent at once; none: a body that runs
  // until the connection closes. port 0: one the system picks.
  DripPeer(const QHostAddress &address, Answer answer, std::optional<qint64> announcedLength = std::nullopt,
           quint16 port = 0)
      : _answer(answer), _length(announcedLength) {
    _server.listen(address, port);
    QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
      QTcpSocket *socket = _server.nextPendingConnection();
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        const bool whole = request->contains("\r\n\r\n");
        *request += socket->readAll();
        if (whole || !request->contains("\r\n\r\n")) {
          return;
        }
        ++_requests;
        if (_answer == Answer::nothing) {
          return;
        }
        if (_answer == Answer::headThenDrip) {
          socket->write(
              "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" +
              (_length ? "Content-Length: " + QByteArray::number(*_length) + "\r\n" : QByteArray()) +
              "Connection: close\r\n\r\n");
        }
        drip(socket);
      });
    });
  }

  quint16 port() const { return _server.serverPort(); }
  QString url(const QString &path) const {
    return QStringLiteral("http://%1:%2%3").arg(_server.serverAddress().toString()).arg(port()).arg(path);
  }
  int requests() const { return _requests; }
  qint64 dripped() const { return _dripped; }

 private:
  void drip(QPointer<QTcpSocket> socket) {
    core::clock().callAfter(1000, &_server, [this, socket] {
      if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        // A head that never ends, or the body's next byte.
        socket->write(_answer == Answer::headThenDrip ? "x" : "H");
        ++_dripped;
        drip(socket);
      }
    });
  }

  Answer _answer;
  std::optional<qint64> _length;
  QTcpServer _server;
  int _requests = 0;
  qint64 _dripped = 0;
};

// One drip on: moves the test clock a second and gives the reader room to take the byte.
// The network reply reads on a thread of its own, which a loaded machine runs late: a
// few short rounds of events let a whole minute of drips go unseen, and the reader's
// silence limit then ends a download that the drip kept alive.
inline void stepDrip(core::ManualClock &clock) {
  clock.advance(1000);
  processEventsUntil([] { return false; }, 20);
}

}  // namespace testing_support
