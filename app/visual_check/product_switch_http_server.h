#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>

// One request of the product-switch server, read whole.
struct SwitchHttpRequest {
  QString method;
  // The target without its query.
  QString path;
  QByteArray body;
  QHostAddress peer;
};

// Its answer: a JSON body, always sent as "application/json; charset=utf-8".
struct SwitchHttpResponse {
  int status = 200;
  QByteArray body;
};

// A small HTTP/1.1 server for the line controller: one request per connection (the
// answer closes it), the body by Content-Length or chunked. A request is taken only
// from an allowed peer and only within its bounds of size and time; the handler's
// answer may come many seconds later. Main thread only.
class ProductSwitchHttpServer : public QObject {
  Q_OBJECT

 public:
  struct Limits {
    qsizetype headerBytes = 8 * 1024;
    qsizetype bodyBytes = 1024 * 1024;
    qint64 receiveMs = 10000;
  };
  using Handler = std::function<QCoro::Task<SwitchHttpResponse>(SwitchHttpRequest)>;
  using Subnet = std::pair<QHostAddress, int>;

  ProductSwitchHttpServer(Handler handler, QList<Subnet> allowedPeers, Limits limits);
  ~ProductSwitchHttpServer() override;

  bool listen(const QHostAddress &address, quint16 port, QString *error);
  quint16 port() const { return _server.serverPort(); }
  // Stops listening and drops every open connection at once.
  void closeWithForce();
  bool allows(const QHostAddress &peer) const;

  // "a.b.c.d", "a.b.c.d/n", "::1" ... separated by commas; unreadable entries skipped.
  static QList<Subnet> parseAllowedPeers(const QString &text);
  // The JSON body {"status": false, "message": message}.
  static QByteArray failureBody(const QString &message);

  std::function<void(const QString &)> log;

 private:
  void accept();

  QTcpServer _server;
  Handler _handler;
  QList<Subnet> _allowed;
  Limits _limits;
};
