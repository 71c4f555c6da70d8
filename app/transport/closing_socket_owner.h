#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QPointer>

// The parent of one kind of the program's long-lived sockets (data links, status ports,
// the command port), which die with it at the latest: at the program's end with a link
// still open. A socket destroyed while connected reports its close from inside its own
// destructor, when it is no longer the socket its close handling was written for, and
// that handling then reads a half-destroyed object. So the owner aborts each socket
// first, while it is whole: its kind's close handling runs as for any other close.
class ClosingSocketOwner : public QObject {
 public:
  ~ClosingSocketOwner() override {
    // Held by guards: a close handler may delete a sibling.
    QList<QPointer<QAbstractSocket>> sockets;
    for (QAbstractSocket *socket : findChildren<QAbstractSocket *>(Qt::FindDirectChildrenOnly)) {
      sockets.append(socket);
    }
    for (const QPointer<QAbstractSocket> &socket : sockets) {
      if (socket) {
        socket->abort();
      }
    }
  }
};
