// The fake assistant's routes on the fake cloud's server: the scripted chat and the
// files of long answers and media.
#include "cloud_sim/cloud_host.h"
#include "cloud_sim/cloud_simulator.h"
#include "cloud_sim/omi_wire.h"
#include "core/clock.h"

#include <QHttpServerResponder>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace cloud_sim {

namespace {

// The route test and the cut that leaves the path below the folder both use this prefix, so
// "/omi-files/a/b.md" is looked up as "a/b.md".
const QString kOmiFilesPrefix = QStringLiteral("/omi-files/");

// Sends the body in pieces on the clock seam, then closes.
// The body in pieces, delayMs apart; chunked: each piece as a chunk, then the last chunk.
void writeSlowly(QPointer<QTcpSocket> socket, QObject *context, QByteArray rest, int pieceBytes,
                 qint64 delayMs, bool chunked) {
  // A piece may fall due after the socket has been deleted; the QPointer is null by then and the
  // chain of timers ends here.
  if (!socket) {
    return;
  }
  // An empty rest ends the chain. A body of 2500 bytes in pieces of 1024 goes out as 1024, 1024
  // and 452, and the fourth call closes the connection, delayMs after the last piece.
  if (rest.isEmpty()) {
    if (chunked) {
      socket->write("0\r\n\r\n");
    }
    socket->disconnectFromHost();
    return;
  }
  socket->write(chunked ? omiChunk(rest.left(pieceBytes)) : rest.left(pieceBytes));
  socket->flush();
  rest.remove(0, pieceBytes);
  // The lambda keeps its own copy of what is left, because this call's parameters are gone by the
  // time it runs.
  core::clock().callAfter(delayMs, context, [socket, context, rest, pieceBytes, delayMs, chunked] {
    writeSlowly(socket, context, rest, pieceBytes, delayMs, chunked);
  });
}

}  // namespace

// A script that load() refuses leaves the earlier rules in force, since they are replaced only on
// success.
bool CloudSimulator::setOmiScript(const QByteArray &json, QString *error) {
  QMutexLocker lock(&_mutex);
  return _omiScript.load(json, error);
}

void CloudSimulator::setOmiFiles(const QString &dir) {
  QMutexLocker lock(&_mutex);
  _omiFiles.setRoot(dir);
}

void CloudSimulator::setOmiFileFault(const QString &path, std::optional<OmiFileFault> fault) {
  QMutexLocker lock(&_mutex);
  _omiFiles.setFault(path, std::move(fault));
}

// True means the request was taken and the responder moved into _held, so the caller must not use
// it afterwards; on false it is untouched. With an empty script the chat route is not taken
// either.
bool CloudHost::handleOmi(const RecordedRequest &request, QHttpServerResponder &responder) {
  if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/omi/chat") &&
      !_simulator._omiScript.isEmpty()) {
    const OmiReply reply = _simulator._omiScript.answer(request.body, _simulator.baseUrl());
    // A delayed or withheld reply outlasts this call, so the responder has to live on in _held.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    _held.push_back(held);
    // answer() has already counted the turn and used up one of the rule's times, so a retry in the
    // same conversation is the next turn.
    if (reply.never) {
      return true;
    }
    QPointer<QTcpSocket> socket(held->socket());
    // The lambda may run later, so it holds the reply by value and the socket weakly;
    // writeOmiReply() returns at once on a null socket.
    auto send = [socket, reply] {
      writeOmiReply(socket, reply.status, reply.body.isEmpty() ? QByteArray() : reply.contentType, {},
                    reply.body, reply.chunked ? -1 : reply.body.size());
    };
    if (reply.delayMs > 0) {
      core::clock().callAfter(reply.delayMs, this, send);
    } else {
      send();
    }
    return true;
  }
  if ((request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD")) &&
      request.path.startsWith(kOmiFilesPrefix)) {
    const QString path = QUrl::fromPercentEncoding(request.path.mid(kOmiFilesPrefix.size()).toUtf8());
    const OmiFileReply reply =
        _simulator._omiFiles.answer(request.method, path, request.header("Range"), _simulator.baseUrl());
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    _held.push_back(held);
    QPointer<QTcpSocket> socket(held->socket());
    // The fault cases below write to the socket themselves, without the null check that
    // writeOmiReply() makes.
    if (!socket) {
      return true;
    }
    // From status 300 on, the body is dropped and the length is 0, but the headers stay. For HEAD
    // the body is empty while contentLength can still tell the file's size.
    if (!reply.fault) {
      writeOmiReply(socket, reply.status, reply.status < 300 ? reply.contentType : QByteArray("text/plain"),
                    reply.headers, reply.status < 300 ? reply.body : QByteArray(),
                    reply.status < 300 ? reply.contentLength : 0);
      return true;
    }
    switch (reply.fault->kind) {
      case OmiFileFault::Kind::NeverAnswer:
        return true;
      // The head promises the whole body and the connection stays open: with 5000 bytes and
      // stallAfterBytes 1000, the client waits for 4000 that do not come.
      case OmiFileFault::Kind::StallAfterBytes:
        socket->write(omiReplyHead(reply.status, reply.contentType, reply.headers, reply.body.size()) +
                      reply.body.left(reply.fault->stallAfterBytes));
        socket->flush();
        return true;
      case OmiFileFault::Kind::SlowBody:
        // The head and the pieces must agree on the framing, so slowWithoutLength decides both.
        socket->write(omiReplyHead(reply.status, reply.contentType, reply.headers,
                                   reply.fault->slowWithoutLength ? -1 : reply.body.size()));
        // A piece size of 0 would never shorten the body and the timers would run on for ever,
        // hence at least 1.
        writeSlowly(socket, this, reply.body, std::max(1, reply.fault->slowChunkBytes),
                    reply.fault->slowDelayMs, reply.fault->slowWithoutLength);
        return true;
      // The length of -1 sends the body chunked, which is how NoLength loses its Content-Length.
      default:
        writeOmiReply(socket, reply.status, reply.contentType, reply.headers, reply.body, -1);
        return true;
    }
  }
  return false;
}

}  // namespace cloud_sim
