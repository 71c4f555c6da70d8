/*
 * Accepts TCP connections, turns away peers outside the allowed subnets, and serves one HTTP
 * request on each remaining connection. Each admitted socket gets its own connection object, which
 * gathers bytes until the parser reports a complete request, then hands it to the handler
 * coroutine and writes the JSON answer. A request that is too large, malformed or late is answered
 * without reaching the handler. Connection objects are children of the server and delete
 * themselves once their socket disconnects.
 */
#include "visual_check/product_switch_http_server.h"
#include "visual_check/product_switch_http_server_request.h"

#include "core/clock.h"

#include <QPointer>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <memory>

namespace {

QByteArray reasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    default:
      return "Internal Server Error";
  }
}

// disconnectFromHost() closes only after the pending bytes are written, so the caller need not
// flush. Content-Length counts the encoded bytes of the body, not its characters.
void answer(QTcpSocket *socket, const SwitchHttpResponse &response) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) +
                    "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                    QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  socket->write(head + response.body);
  socket->disconnectFromHost();
}

// One connection: read within the bounds, handled once, answered, closed.
class SwitchConnection : public QObject {
 public:
  SwitchConnection(QTcpSocket *socket, ProductSwitchHttpServer::Handler handler,
                   ProductSwitchHttpServer::Limits limits, QObject *parent)
      : QObject(parent), _socket(socket), _handler(std::move(handler)), _limits(limits) {
    // Ties the socket's life to this object and lets closeWithForce() find it among the children.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this] { read(); });
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // One deadline covers the whole receive; it is not restarted when more bytes arrive.
    _timer = core::clock().callAfter(_limits.receiveMs, this, [this] {
      if (!_taken)
        refuse(QStringLiteral("request timed out"));
    });
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // picked up here.
    read();
  }
  ~SwitchConnection() override { core::clock().cancel(_timer); }

 private:
  void read() {
    if (_taken)
      return;
    _data += _socket->readAll();
    switch_request::Received received;
    using switch_request::Parse;
    // The whole buffer is parsed again after each arrival; an incomplete request just waits for
    // the next readyRead or the deadline.
    switch (switch_request::parse(_data, _limits.headerBytes, _limits.bodyBytes, received)) {
      case Parse::incomplete:
        return;
      case Parse::tooLarge:
        refuse(QStringLiteral("request too large"));
        return;
      case Parse::malformed:
        refuse(QStringLiteral("malformed request"));
        return;
      case Parse::complete:
        break;
    }
    // Set before the handler starts, so bytes arriving later cannot start a second request. With
    // the timer cancelled, the handler's own running time is not bounded here.
    _taken = true;
    core::clock().cancel(_timer);
    SwitchHttpRequest request;
    request.method = received.method;
    // Drops the query: "/a?b=1" becomes "/a".
    request.path = received.target.section(QLatin1Char('?'), 0, 0);
    request.body = received.body;
    request.peer = _socket->peerAddress();
    handle(QPointer<SwitchConnection>(this), _handler, std::move(request));
  }
  void refuse(const QString &why) {
    _taken = true;
    answer(_socket, {500, ProductSwitchHttpServer::failureBody(QStringLiteral("处理请求失败: ") + why)});
  }
  // Static, with its arguments held by value in the coroutine frame, because the connection may be
  // deleted while the handler is suspended.
  static QCoro::Task<> handle(QPointer<SwitchConnection> self, ProductSwitchHttpServer::Handler handler,
                              SwitchHttpRequest request) {
    SwitchHttpResponse response;
    try {
      auto handling = handler(std::move(request));
      response = co_await std::move(handling);
    } catch (const std::exception &e) {
      response = {500, ProductSwitchHttpServer::failureBody(QStringLiteral("处理请求失败: ") +
                                                            QString::fromUtf8(e.what()))};
    }
    // The pointer is null once the connection is gone. An answer for a client that has left is
    // dropped, though the handler's work has already been done.
    if (self && self->_socket->state() == QAbstractSocket::ConnectedState)
      answer(self->_socket, response);
  }

  QTcpSocket *_socket;
  ProductSwitchHttpServer::Handler _handler;
  ProductSwitchHttpServer::Limits _limits;
  QByteArray _data;
  // Set by a complete request or a refusal and never cleared, so a connection gets at most one
  // answer.
  bool _taken = false;
  core::TimerId _timer{};
};

}  // namespace

ProductSwitchHttpServer::ProductSwitchHttpServer(Handler handler, QList<Subnet> allowedPeers, Limits limits)
    : _handler(std::move(handler)), _allowed(std::move(allowedPeers)), _limits(limits) {
  connect(&_server, &QTcpServer::newConnection, this, &ProductSwitchHttpServer::accept);
}

ProductSwitchHttpServer::~ProductSwitchHttpServer() {
  closeWithForce();
}

bool ProductSwitchHttpServer::listen(const QHostAddress &address, quint16 port, QString *error) {
  if (_server.listen(address, port))
    return true;
  if (error)
    *error = _server.errorString();
  return false;
}

void ProductSwitchHttpServer::closeWithForce() {
  _server.close();
  for (QObject *child : children())
    if (auto *connection = dynamic_cast<SwitchConnection *>(child)) {
      for (QTcpSocket *socket : connection->findChildren<QTcpSocket *>())
        socket->abort();
      delete connection;
    }
}

bool ProductSwitchHttpServer::allows(const QHostAddress &peer) const {
  bool isV4 = false;
  const quint32 v4 = peer.toIPv4Address(&isV4);
  const QHostAddress address = isV4 ? QHostAddress(v4) : peer;
  for (const Subnet &subnet : _allowed)
    if (address.isInSubnet(subnet))
      return true;
  return false;
}

QList<ProductSwitchHttpServer::Subnet> ProductSwitchHttpServer::parseAllowedPeers(const QString &text) {
  QList<Subnet> subnets;
  for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString entry = part.trimmed();
    if (entry.contains(QLatin1Char('/'))) {
      const Subnet subnet = QHostAddress::parseSubnet(entry);
      if (!subnet.first.isNull())
        subnets << subnet;
    } else if (QHostAddress address(entry); !address.isNull()) {
      subnets << Subnet{address, address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
    }
  }
  return subnets;
}

QByteArray ProductSwitchHttpServer::failureBody(const QString &message) {
  nlohmann::ordered_json body{{"status", false}, {"message", message.toStdString()}};
  return QByteArray::fromStdString(body.dump());
}

void ProductSwitchHttpServer::accept() {
  // Drains the queue, as several connections may be pending by the time this runs.
  while (QTcpSocket *socket = _server.nextPendingConnection()) {
    if (!allows(socket->peerAddress())) {
      if (log)
        log(QStringLiteral("产品切换服务拒绝了来自 ") + socket->peerAddress().toString() +
            QStringLiteral(" 的请求"));
      // A refused socket gets no connection object, so its deletion is arranged here; none of its
      // request is read.
      socket->setParent(this);
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      answer(socket, {403, failureBody(QStringLiteral("Forbidden"))});
      continue;
    }
    new SwitchConnection(socket, _handler, _limits, this);
  }
}
