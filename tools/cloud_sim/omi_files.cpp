#include "cloud_sim/omi_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace cloud_sim {

void OmiFiles::setFault(const QString &path, std::optional<OmiFileFault> fault) {
  if (fault) {
    _faults[path] = *fault;
  } else {
    _faults.remove(path);
  }
}

OmiFileReply OmiFiles::answer(const QString &method, const QString &path, const QByteArray &range,
                              const QString &base) {
  OmiFileReply reply;
  const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (_root.isEmpty() || segments.isEmpty() || segments.contains(QStringLiteral("..")) ||
      path.contains(QLatin1Char('\\')) || path.contains(QChar(u'\0'))) {
    reply.status = 404;
    return reply;
  }
  const auto fault = _faults.constFind(path);
  if (fault != _faults.constEnd()) {
    switch (fault->kind) {
      case OmiFileFault::Kind::NotFound:
        reply.status = 404;
        return reply;
      case OmiFileFault::Kind::Unavailable:
        reply.status = 503;
        return reply;
      case OmiFileFault::Kind::NeverAnswer:
        reply.fault = *fault;
        return reply;
      case OmiFileFault::Kind::Status:
        reply.status = fault->status;
        reply.contentLength = 0;
        return reply;
      case OmiFileFault::Kind::HeadNotAllowed:
        if (method == QLatin1String("HEAD")) {
          reply.status = 405;
          return reply;
        }
        break;
      default:
        reply.fault = *fault;
        break;
    }
  }
  const QString full = QDir(_root).filePath(segments.join(QLatin1Char('/')));
  const QFileInfo info(full);
  QFile file(full);
  if (!info.isFile() ||
      !info.canonicalFilePath().startsWith(QDir(_root).canonicalPath() + QLatin1Char('/')) ||
      !file.open(QIODevice::ReadOnly)) {
    reply.status = 404;
    reply.fault.reset();
    return reply;
  }
  QByteArray bytes = file.readAll();
  reply.contentType = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toUtf8();
  if (info.suffix() == QLatin1String("txt")) {
    reply.contentType = "text/plain; charset=utf-8";
    bytes.replace("${BASE}", base.toUtf8());
  }
  reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
  static const QRegularExpression rangePattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
  const QRegularExpressionMatch wanted = rangePattern.match(QString::fromLatin1(range).trimmed());
  if (wanted.hasMatch() && !bytes.isEmpty()) {
    const qint64 first = wanted.captured(1).toLongLong();
    qint64 last = wanted.captured(2).isEmpty() ? bytes.size() - 1 : wanted.captured(2).toLongLong();
    last = std::min<qint64>(last, bytes.size() - 1);
    if (first > last) {
      reply.status = 416;
      reply.headers.append(
          qMakePair(QByteArray("Content-Range"), "bytes */" + QByteArray::number(bytes.size())));
      reply.body.clear();
      reply.contentLength = 0;
      return reply;
    }
    reply.status = 206;
    reply.headers.append(qMakePair(QByteArray("Content-Range"), "bytes " + QByteArray::number(first) + '-' +
                                                                    QByteArray::number(last) + '/' +
                                                                    QByteArray::number(bytes.size())));
    bytes = bytes.mid(first, last - first + 1);
  }
  reply.contentLength = bytes.size();
  if (reply.fault && reply.fault->kind == OmiFileFault::Kind::NoLength) {
    reply.contentLength = -1;
  }
  reply.body = method == QLatin1String("HEAD") ? QByteArray() : bytes;
  return reply;
}

}  // namespace cloud_sim
