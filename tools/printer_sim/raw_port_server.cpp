#include "printer_sim/raw_port_server.h"

#include "printer_sim/printer_state.h"

#include <QTcpSocket>

namespace printer_sim {

RawPortServer::RawPortServer(PrinterState &state, QObject *parent) : QObject(parent), _state(state) {
  connect(&_server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        const QByteArray bytes = socket->readAll();
        _state.recordRaw(bytes);
        socket->write(bytes);
      });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

bool RawPortServer::listen(const QHostAddress &address, quint16 port, QString *error) {
  if (!_server.listen(address, port)) {
    if (error) {
      *error =
          QStringLiteral("raw port %1:%2: %3").arg(address.toString()).arg(port).arg(_server.errorString());
    }
    return false;
  }
  return true;
}

void RawPortServer::close() {
  _server.close();
  for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
    socket->abort();
    socket->deleteLater();
  }
}

}  // namespace printer_sim
