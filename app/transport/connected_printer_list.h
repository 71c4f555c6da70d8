#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

// The open status connections (port 9000), one item per connection in opening
// order. Items are matched by socket identity, never by address alone.
namespace transport_func {

// One item: the printer's IP and its status socket.
struct StatusConnection {
  QString ip;
  QPointer<QTcpSocket> socket;
};

inline QList<StatusConnection> ConnectedPrinterList;
// The status socket last found or opened (null while none is open).
inline QPointer<QTcpSocket> statusSocket;

// True when an item has ip as key.
bool hasStatusPort(const QString &ip);
// True when an item maps ip to exactly this socket.
bool statusListMaps(const QString &ip, const QTcpSocket *socket);
// The socket of the first item with ip as key, or null.
QTcpSocket *firstStatusSocketOf(const QString &ip);
// Removes every item whose socket is this one (the list part of cleanSkt); returns
// how many went.
int removeFromConnectedPrinterList(const QTcpSocket *socket);
// The list as the log shows it: [{ip: socket}, ...].
QString connectedPrinterListText();

}  // namespace transport_func
