#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace cloud_sim {

// A fault of one file under /omi-files/ (the path after that prefix).
struct OmiFileFault {
  enum class Kind {
    NotFound,         // 404
    Unavailable,      // 503
    HeadNotAllowed,   // HEAD answers 405, GET works
    NoLength,         // the body goes out chunked, without Content-Length
    StallAfterBytes,  // Content-Length of the whole file, then only stallAfterBytes and silence
    SlowBody,         // the body in pieces of slowChunkBytes, slowDelayMs apart
    NeverAnswer,
    Status,  // the status below, no body
  };
  Kind kind = Kind::NotFound;
  int status = 404;
  int stallAfterBytes = 0;
  int slowChunkBytes = 1024;
  qint64 slowDelayMs = 100;
  bool slowWithoutLength = false;  // the slow body goes out chunked
};

// One answer of the file route, before it is written.
struct OmiFileReply {
  int status = 200;
  QByteArray body;            // empty for HEAD
  qint64 contentLength = -1;  // the Content-Length to send; -1: none (chunked)
  QByteArray contentType = "application/octet-stream";
  QList<QPair<QByteArray, QByteArray>> headers;
  std::optional<OmiFileFault> fault;  // the shaping faults (no length, stall, slow, never)
};

// The fake's static files for long answers and media: GET and HEAD under /omi-files/,
// Content-Length, "Range: bytes=a-b" (206), per-file faults. A path that leaves the
// folder ("..") is 404. In text documents "${BASE}" reads as the fake's own address,
// so guides that open one another never name a port.
class OmiFiles {
 public:
  void setRoot(const QString &dir) { _root = dir; }
  const QString &root() const { return _root; }
  void setFault(const QString &path, std::optional<OmiFileFault> fault);
  // path: the decoded path after "/omi-files/"; range: the Range header or empty;
  // base: the fake's address.
  OmiFileReply answer(const QString &method, const QString &path, const QByteArray &range,
                      const QString &base = {});

 private:
  QString _root;
  QMap<QString, OmiFileFault> _faults;
};

}  // namespace cloud_sim
