/*
 * Answers UDP discovery requests with one semicolon-separated line that identifies the printer.
 * listen() binds a main socket to the printer's own address and, when that is not a loopback
 * address, adds one listener for the multicast group and one for the subnet broadcast. Each socket
 * feeds read(), which filters the datagrams and replies through the main socket. A failure in any
 * of these steps makes listen() undo the earlier ones, so the responder hears on all its sockets
 * or on none.
 */
#include "printer_sim/discovery_responder.h"

#include "printer_sim/fault_settings.h"

#include "printer_sim/printer_state.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace printer_sim {

namespace {

// Without sharing, a bind fails when another program on this host, such as a second simulator,
// already holds the same group address and port.
constexpr auto kShared = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;

QString bindError(const QHostAddress &address, quint16 port, const QString &why) {
  return QStringLiteral("discovery port %1:%2: %3").arg(address.toString()).arg(port).arg(why);
}

// The interface that holds the address, and the broadcast address of its subnet.
bool findInterface(const QHostAddress &address, QNetworkInterface *found, QHostAddress *broadcast) {
  // The match is on the exact address, not on the subnet. The outputs are written only when it is
  // found, and broadcast is null for an entry that has none, such as a point-to-point link.
  for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
      if (entry.ip() == address) {
        *found = iface;
        *broadcast = entry.broadcast();
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// The persona gives only the starting form; setFields() can change it later.
DiscoveryResponder::DiscoveryResponder(PrinterState &state, QObject *parent)
    : QObject(parent), _state(state), _fields(state.persona().discoveryFields) {
  connect(&_socket, &QUdpSocket::readyRead, this, [this] { read(_socket); });
}

bool DiscoveryResponder::listen(const QHostAddress &address, quint16 port, QString *error) {
  _address = address;
  if (!_socket.bind(address, port, kShared)) {
    if (error) {
      *error = bindError(address, port, _socket.errorString());
    }
    return false;
  }
  if (!address.isLoopback() && !listenOnNetwork(port, error)) {
    close();
    return false;
  }
  return true;
}

void DiscoveryResponder::close() {
  _socket.close();
  // Destroying the sockets also ends the group membership and the readyRead connections that hold
  // raw pointers to them.
  _listeners.clear();
}

QUdpSocket &DiscoveryResponder::addListener() {
  auto socket = std::make_unique<QUdpSocket>();
  QUdpSocket *raw = socket.get();
  // The raw pointer stays valid when the vector grows, because the socket itself lives on the heap
  // and only its unique_ptr moves.
  connect(raw, &QUdpSocket::readyRead, this, [this, raw] { read(*raw); });
  _listeners.push_back(std::move(socket));
  return *raw;
}

bool DiscoveryResponder::listenOnNetwork(quint16 port, QString *error) {
  QNetworkInterface iface;
  QHostAddress broadcast;
  if (!findInterface(_address, &iface, &broadcast)) {
    if (error) {
      *error = bindError(_address, port, QStringLiteral("no network interface holds this address"));
    }
    return false;
  }
  QUdpSocket &group = addListener();
  // On Linux a socket bound to a group address gets only datagrams sent to that group, so a
  // request sent to the printer's own address is not answered twice.
  if (!group.bind(kGroup, port, kShared)) {
    if (error) {
      *error = bindError(kGroup, port, group.errorString());
    }
    return false;
  }
  // Joined on the printer's own interface; the membership goes with the socket.
  ip_mreqn request{};
  // toIPv4Address() gives host byte order, while the socket structure wants network order.
  request.imr_multiaddr.s_addr = htonl(kGroup.toIPv4Address());
  request.imr_address.s_addr = htonl(_address.toIPv4Address());
  request.imr_ifindex = iface.index();
  if (::setsockopt(static_cast<int>(group.socketDescriptor()), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request,
                   sizeof request) != 0) {
    if (error) {
      *error = bindError(kGroup, port,
                         QStringLiteral("join on ") + iface.name() + QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(errno)));
    }
    return false;
  }
  if (!broadcast.isNull()) {
    QUdpSocket &subnet = addListener();
    if (!subnet.bind(broadcast, port, kShared)) {
      if (error) {
        *error = bindError(broadcast, port, subnet.errorString());
      }
      return false;
    }
  }
  return true;
}

void DiscoveryResponder::setFields(int fields) {
  if (fields >= 8 && fields <= 10) {
    _fields = fields;
  }
}

// The smallest form has eight parts, counting the opening tag and "#End". Nine adds the driver
// name between name and model; ten also adds the Wi-Fi address after the uid.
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

void DiscoveryResponder::read(QUdpSocket &socket) {
  // Drained to the end, since Qt does not signal readyRead again while an earlier datagram is
  // still unread.
  while (socket.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket.receiveDatagram();
    if (!datagram.isValid() || !datagram.data().contains("#ZantorDiscovery;request;")) {
      continue;
    }
    // The request has already been taken off the socket here, so it is lost and not answered late
    // once the fault is switched off.
    if (_faults && _faults->get().discoverySilent) {
      continue;
    }
    _socket.writeDatagram(answer(_state, _address, _fields), datagram.senderAddress(),
                          quint16(datagram.senderPort()));
  }
}

}  // namespace printer_sim
