/*
 * Builds HTTP/1.1 replies as raw bytes and sends them on a socket. A negative contentLength
 * selects chunked framing: the head then announces it and writeOmiReply() cuts the body to suit,
 * while otherwise the body follows the announced length unchanged. Code that sends a body bit by
 * bit uses the head and chunk builders directly and has to keep the two in step.
 */
#include "cloud_sim/omi_wire.h"

#include <QTcpSocket>

namespace cloud_sim {

namespace {

QByteArray omiReason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

}  // namespace

QByteArray omiReplyHead(int status, const QByteArray &contentType,
                        const QList<QPair<QByteArray, QByteArray>> &headers, qint64 contentLength) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + omiReason(status) + "\r\n";
  if (!contentType.isEmpty()) {
    head += "Content-Type: " + contentType + "\r\n";
  }
  for (const auto &[name, value] : headers) {
    head += name + ": " + value + "\r\n";
  }
  // 0 is a real length and is announced as such.
  head += contentLength < 0 ? QByteArray("Transfer-Encoding: chunked\r\n")
                            : "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
  head += "Connection: close\r\n\r\n";
  return head;
}

// The size is in hex: 26 bytes start with "1a". An empty piece would read as the end of the body.
QByteArray omiChunk(const QByteArray &piece) {
  return QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
}

void writeOmiReply(QTcpSocket *socket, int status, const QByteArray &contentType,
                   const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body,
                   qint64 contentLength) {
  if (!socket) {
    return;
  }
  QByteArray bytes = omiReplyHead(status, contentType, headers, contentLength);
  if (contentLength < 0) {
    // Two chunks, so a reader that stops after the first one misses the rest.
    const qsizetype half = body.size() / 2;
    // A body of one byte has a first half of 0, and an empty chunk here would end the reply early.
    // Five bytes go out as 2 and 3.
    if (half > 0) {
      bytes += omiChunk(body.left(half));
    }
    if (body.size() - half > 0) {
      bytes += omiChunk(body.mid(half));
    }
    bytes += "0\r\n\r\n";
  } else {
    // The length is not compared with the body, which lets a HEAD reply announce a size and carry
    // no bytes.
    bytes += body;
  }
  socket->write(bytes);
  socket->flush();
  socket->disconnectFromHost();
}

}  // namespace cloud_sim
