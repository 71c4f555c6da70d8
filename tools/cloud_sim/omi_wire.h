#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

class QTcpSocket;

namespace cloud_sim {

// Writes one HTTP reply straight to the socket and closes the connection after it:
// the fake assistant's replies that the server's own writer cannot shape (chunked
// bodies, no length, cut or slow bodies). contentLength -1 sends the body chunked.
QByteArray omiReplyHead(int status, const QByteArray &contentType,
                        const QList<QPair<QByteArray, QByteArray>> &headers, qint64 contentLength);
QByteArray omiChunk(const QByteArray &piece);
void writeOmiReply(QTcpSocket *socket, int status, const QByteArray &contentType,
                   const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body,
                   qint64 contentLength);

}  // namespace cloud_sim
