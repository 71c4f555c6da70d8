#include "transport/connected_printer_list.h"

#include <utility>

namespace transport_func {

// The reads below go over a const view: a loop over the list itself would detach it,
// which copies a shared list and allocates even for an empty one.

bool hasStatusPort(const QString &ip) {
  for (const StatusConnection &item : std::as_const(ConnectedPrinterList)) {
    if (item.ip == ip) {
      return true;
    }
  }
  return false;
}

bool statusListMaps(const QString &ip, const QTcpSocket *socket) {
  if (!socket) {
    return false;
  }
  for (const StatusConnection &item : std::as_const(ConnectedPrinterList)) {
    if (item.ip == ip && item.socket.data() == socket) {
      return true;
    }
  }
  return false;
}

QTcpSocket *firstStatusSocketOf(const QString &ip) {
  for (const StatusConnection &item : std::as_const(ConnectedPrinterList)) {
    if (item.ip == ip) {
      return item.socket.data();
    }
  }
  return nullptr;
}

int removeFromConnectedPrinterList(const QTcpSocket *socket) {
  // A destroyed socket leaves a null pointer behind: such items go as well when the
  // caller passes null, so the list never keeps dead entries.
  return int(ConnectedPrinterList.removeIf(
      [socket](const StatusConnection &item) { return item.socket.data() == socket; }));
}

QString connectedPrinterListText() {
  QStringList items;
  for (const StatusConnection &item : std::as_const(ConnectedPrinterList)) {
    const QString socketText = item.socket ? QStringLiteral("Socket(%1:%2)")
                                                 .arg(item.socket->peerAddress().toString())
                                                 .arg(item.socket->peerPort())
                                           : QStringLiteral("null");
    items << QStringLiteral("{") + item.ip + QStringLiteral(": ") + socketText + QStringLiteral("}");
  }
  return QStringLiteral("[") + items.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace transport_func
