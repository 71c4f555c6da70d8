#pragma once

// The line controller's side of the product-switch server in tests: one request sent from
// a loopback address of its own, the answer read until the server closes.
#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <functional>

namespace switch_http {

struct Answer {
  int status = 0;  // 0: no answer
  QByteArray contentType;
  QByteArray body;
};

// pump runs the event loop (and the clock) until its condition holds; afterSent runs
// once the request has left.
inline Answer exchange(const QHostAddress &host, quint16 port, const QByteArray &request,
                       const QHostAddress &from,
                       const std::function<void(const std::function<bool()> &)> &pump,
                       const std::function<void()> &afterSent = {}) {
  QTcpSocket socket;
  // Never from the port it calls: a port just closed is free for the kernel to hand out
  // again, and a socket bound to it on the same address connects to itself and waits
  // for an answer that never comes, where a closed port must refuse.
  do {
    socket.abort();
    socket.bind(from, 0);
  } while (from == host && socket.localPort() == port);
  socket.connectToHost(host, port);
  QByteArray received;
  bool closed = false;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
  QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { closed = true; });
  pump([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; });
  socket.write(request);
  if (afterSent) {
    pump([&] { return socket.bytesToWrite() == 0 || closed; });
    afterSent();
  }
  pump([&] { return closed; });
  received += socket.readAll();
  Answer answer;
  const qsizetype headerEnd = received.indexOf("\r\n\r\n");
  if (headerEnd < 0)
    return answer;
  const QList<QByteArray> lines = received.left(headerEnd).split('\n');
  answer.status = lines.value(0).split(' ').value(1).toInt();
  for (const QByteArray &line : lines)
    if (line.toLower().startsWith("content-type:"))
      answer.contentType = line.mid(13).trimmed();
  answer.body = received.mid(headerEnd + 4);
  return answer;
}

inline QByteArray post(const char *path, const QByteArray &json) {
  return QByteArray("POST ") + path +
         " HTTP/1.1\r\nHost: line\r\nContent-Type: application/json\r\nContent-Length: " +
         QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

}  // namespace switch_http
