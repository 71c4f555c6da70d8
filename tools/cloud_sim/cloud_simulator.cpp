#include "cloud_sim/cloud_simulator.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>

namespace cloud_sim {

namespace {

QHttpServerResponse::StatusCode simStatus(int status) {
  return static_cast<QHttpServerResponse::StatusCode>(status);
}

QString simMethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
      return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
      return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
      return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Patch:
      return QStringLiteral("PATCH");
    default:
      return QStringLiteral("OTHER");
  }
}

QByteArray simHmacSha1Base64(const QByteArray &key, const QByteArray &data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.constData(), int(key.size()),
       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), digest, &length);
  return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toBase64();
}

QByteArray simDispositionValue(const QByteArray &disposition, const char *name) {
  const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(name)));
  const auto match = pattern.match(QString::fromUtf8(disposition));
  return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray();
}

}  // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      return value;
    }
  }
  return {};
}

QList<FormPart> parseMultipart(const QByteArray &contentType, const QByteArray &body) {
  const qsizetype at = contentType.indexOf("boundary=");
  if (at < 0) {
    return {};
  }
  QByteArray boundary = contentType.mid(at + 9);
  if (boundary.startsWith('"')) {
    boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
  }
  const QByteArray delimiter = "--" + boundary;
  QList<FormPart> parts;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    if (body.mid(pos, 2) == "--") {
      break;  // the closing delimiter
    }
    pos += 2;  // CRLF after the delimiter
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
    const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
    if (headerEnd < 0 || next < 0 || headerEnd > next) {
      return {};
    }
    FormPart part;
    for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const qsizetype colon = trimmed.indexOf(':');
      if (colon < 0) {
        continue;
      }
      const QByteArray name = trimmed.left(colon).trimmed().toLower();
      const QByteArray value = trimmed.mid(colon + 1).trimmed();
      if (name == "content-disposition") {
        part.name = simDispositionValue(value, "name");
        part.fileName = simDispositionValue(value, "filename");
      } else if (name == "content-type") {
        part.contentType = value;
      }
    }
    part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
    parts.append(part);
    pos = next + 2;
  }
  return parts;
}

QHostAddress pickLoopbackAddress() {
  auto *random = QRandomGenerator::global();
  for (;;) {
    const quint32 a = random->bounded(1, 255);
    const quint32 b = random->bounded(0, 256);
    const quint32 c = random->bounded(2, 255);
    const QHostAddress address((127u << 24) | (a << 16) | (b << 8) | c);
    QTcpServer probe;
    if (probe.listen(address, 0)) {
      return address;
    }
  }
}

CloudSimulator::CloudSimulator() : _server(std::make_unique<QHttpServer>()) {
  _server->route(QStringLiteral("/api/feedback"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest &request) {
                   record(request);
                   if (_feedbackStatus >= 400) {
                     const QJsonObject error{{"error", "internal_error"},
                                             {"message", "feedback store unavailable"},
                                             {"request_id", "sim-1"}};
                     return QHttpServerResponse(error, simStatus(_feedbackStatus));
                   }
                   return QHttpServerResponse(QJsonObject{{"ok", true}}, simStatus(_feedbackStatus));
                 });
  _server->route(
      QStringLiteral("/oss"), QHttpServerRequest::Method::Post, [this](const QHttpServerRequest &request) {
        record(request);
        const QByteArray contentType = _requests.last().header("Content-Type");
        const QString problem = checkOssForm(contentType, request.body());
        if (!problem.isEmpty()) {
          _rejections.append(problem);
          return QHttpServerResponse(QByteArrayLiteral("text/plain"), problem.toUtf8(),
                                     QHttpServerResponse::StatusCode::Forbidden);
        }
        const QList<FormPart> parts = parseMultipart(contentType, request.body());
        _acceptedKeys.append(QString::fromUtf8(parts[0].body));
        _uploadedFiles.append(parts.last().body);
        return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArray(), simStatus(_ossStatus));
      });
  _server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    record(request);
    responder.write(QHttpServerResponder::StatusCode::NotFound);
  });
}

CloudSimulator::~CloudSimulator() = default;

bool CloudSimulator::start(QHostAddress address, QString *error) {
  _address = address.isNull() ? pickLoopbackAddress() : address;
  _port = _server->listen(_address, 0);
  if (_port == 0 && error) {
    *error = QStringLiteral("cannot listen on ") + _address.toString();
  }
  return _port != 0;
}

QString CloudSimulator::baseUrl() const {
  return QStringLiteral("http://") + _address.toString() + QLatin1Char(':') + QString::number(_port);
}

QString CloudSimulator::ossUrl() const {
  return baseUrl() + QStringLiteral("/oss");
}

void CloudSimulator::setOssCredentials(QString bucket, QString accessKeyId, QString accessKeySecret) {
  _bucket = std::move(bucket);
  _accessKeyId = std::move(accessKeyId);
  _accessKeySecret = std::move(accessKeySecret);
}

QList<RecordedRequest> CloudSimulator::requestsTo(const QString &path) const {
  QList<RecordedRequest> found;
  for (const RecordedRequest &request : _requests) {
    if (request.path == path) {
      found.append(request);
    }
  }
  return found;
}

void CloudSimulator::record(const QHttpServerRequest &request) {
  _requests.append(
      {simMethodName(request.method()), request.url().path(), request.headers(), request.body()});
}

QString CloudSimulator::checkOssForm(const QByteArray &contentType, const QByteArray &body) const {
  if (!contentType.startsWith("multipart/form-data")) {
    return QStringLiteral("not a multipart form");
  }
  const QList<FormPart> parts = parseMultipart(contentType, body);
  const QList<QByteArray> expected{
      "key", "policy", "OSSAccessKeyId", "success_action_status", "signature", "contentType", "file"};
  QList<QByteArray> names;
  for (const FormPart &part : parts) {
    names.append(part.name);
  }
  if (names != expected) {
    return QStringLiteral("fields out of order: ") + QString::fromUtf8(names.join(','));
  }
  if (parts[2].body != _accessKeyId.toUtf8()) {
    return QStringLiteral("unknown access key id");
  }
  if (parts[3].body != "200") {
    return QStringLiteral("success_action_status is not 200");
  }
  const QJsonDocument policy = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].body));
  const QJsonObject policyObject = policy.object();
  if (policyObject.value("expiration").toString().isEmpty()) {
    return QStringLiteral("policy without expiration");
  }
  bool bucketMatches = false;
  for (const auto &condition : policyObject.value("conditions").toArray()) {
    if (condition.isObject() && condition.toObject().value("bucket").toString() == _bucket) {
      bucketMatches = true;
    }
  }
  if (!bucketMatches) {
    return QStringLiteral("policy names another bucket");
  }
  if (parts[4].body != simHmacSha1Base64(_accessKeySecret.toUtf8(), parts[1].body)) {
    return QStringLiteral("signature does not match");
  }
  if (parts[6].fileName.isEmpty()) {
    return QStringLiteral("file part without a file name");
  }
  return {};
}

}  // namespace cloud_sim
