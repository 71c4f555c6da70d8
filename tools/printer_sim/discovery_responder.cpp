#include "printer_sim/discovery_responder.h"

#include "printer_sim/printer_state.h"

#include <QNetworkDatagram>

namespace printer_sim {

DiscoveryResponder::DiscoveryResponder(PrinterState &state, QObject *parent)
    : QObject(parent), _state(state), _fields(state.persona().discoveryFields) {
  connect(&_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::read);
}

bool DiscoveryResponder::listen(const QHostAddress &address, quint16 port, QString *error) {
  _address = address;
  if (!_socket.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    if (error) {
      *error = QStringLiteral("discovery port %1:%2: %3")
                   .arg(address.toString())
                   .arg(port)
                   .arg(_socket.errorString());
    }
    return false;
  }
  return true;
}

void DiscoveryResponder::setFields(int fields) {
  if (fields >= 8 && fields <= 10) {
    _fields = fields;
  }
}

QByteArray DiscoveryResponder::answer(const PrinterState &state, const QHostAddress &address, int fields) {
  const Persona &p = state.persona();
  QList<QByteArray> parts = {"#ZantorDiscovery", "response", "1", address.toString().toUtf8(),
                             p.name.toUtf8()};
  if (fields >= 9) {
    parts << p.driverName.toUtf8();
  }
  parts << p.model.toUtf8() << p.uid.toUtf8();
  if (fields >= 10) {
    parts << p.wifiIp.toUtf8();
  }
  parts << "#End\n";
  return parts.join(';');
}

void DiscoveryResponder::read() {
  while (_socket.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = _socket.receiveDatagram();
    if (!datagram.isValid() || !datagram.data().contains("#ZantorDiscovery;request;")) {
      continue;
    }
    _socket.writeDatagram(answer(_state, _address, _fields), datagram.senderAddress(),
                          quint16(datagram.senderPort()));
  }
}

}  // namespace printer_sim
