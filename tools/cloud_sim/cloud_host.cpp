#include "cloud_sim/cloud_host.h"

#include "cloud_sim/cloud_simulator.h"
#include "core/clock.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace cloud_sim {

namespace {

QString hostMethodName(QHttpServerRequest::Method method) {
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
    case QHttpServerRequest::Method::Head:
      return QStringLiteral("HEAD");
    default:
      return QStringLiteral("OTHER");
  }
}

QByteArray hostReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

struct CloudHost::Answer {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json";
};

CloudHost::CloudHost(CloudSimulator &simulator) : _simulator(simulator) {}

CloudHost::~CloudHost() = default;

quint16 CloudHost::listen(const QHostAddress &address, quint16 port) {
  _server = std::make_unique<QHttpServer>();
  _server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
    handle(request, std::move(responder));
  });
  auto *tcp = new QTcpServer(_server.get());
  if (!tcp->listen(address, port)) {
    return 0;
  }
  _server->bind(tcp);
  _tcp = tcp;
  _address = address;
  _port = tcp->serverPort();
  return _port;
}

bool CloudHost::setRefusing(bool refusing) {
  if (!_tcp) {
    return false;
  }
  if (refusing) {
    _tcp->close();
    return true;
  }
  return _tcp->isListening() || _tcp->listen(_address, _port);
}

CloudHost::Answer CloudHost::answerFor(const RecordedRequest &request) {
  Answer answer;
  if (request.method == QLatin1String("POST") && request.path == QLatin1String("/oss")) {
    const QByteArray contentType = request.header("Content-Type");
    const QString problem = checkOssForm(_simulator._oss, contentType, request.body);
    if (!problem.isEmpty()) {
      _simulator._rejections.append(problem);
      return {403, problem.toUtf8(), "text/plain"};
    }
    const QList<FormPart> parts = parseMultipart(contentType, request.body);
    _simulator._acceptedKeys.append(QString::fromUtf8(parts[0].body));
    _simulator._uploadedFiles.append(parts.last().body);
    return {_simulator._ossStatus, {}, "text/plain"};
  }
  if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/feedback")) {
    const int status = _simulator._feedbackStatus;
    if (status >= 400) {
      const QByteArray id = "sim-" + QByteArray::number(++_simulator._feedbackErrors);
      return {status, R"({"error":"internal_error","message":"feedback store unavailable","request_id":")" +
                          id + "\"}"};
    }
    return {status, R"({"ok":true})"};
  }
  if (_simulator._versionAnswer && request.method == QLatin1String("GET") &&
      request.path == QLatin1String("/api/version")) {
    return {200, *_simulator._versionAnswer};
  }
  QStringList segments;
  for (const QString &part : request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    segments.append(QUrl::fromPercentEncoding(part.toUtf8()));
  }
  QMap<QString, QString> query;
  for (const auto &[key, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded)) {
    query[key] = value;
  }
  QString bearer = QString::fromUtf8(request.header("Authorization"));
  bearer = bearer.startsWith(QLatin1String("Bearer ")) ? bearer.mid(7) : QString();
  const SimAnswer simAnswer = _simulator._accounts.answer(request.method, segments, query, bearer,
                                                          request.body, core::clock().nowMs());
  answer.status = simAnswer.status;
  answer.body = simAnswer.body;
  return answer;
}

void CloudHost::handle(const QHttpServerRequest &request, QHttpServerResponder &&responder) {
  RecordedRequest recorded{hostMethodName(request.method()),
                           request.url().path(QUrl::FullyEncoded),
                           request.url().query(QUrl::FullyEncoded),
                           request.headers(),
                           request.body(),
                           core::clock().nowMs()};
  Answer answer;
  std::optional<RouteFault> fault;
  RecordedRequest received;
  {
    QMutexLocker lock(&_simulator._mutex);
    received = recorded;
    // A query's "+" stands for a space, as forms send it.
    recorded.query.replace(QLatin1Char('+'), QStringLiteral("%20"));
    const QString route = recorded.method + QLatin1Char(' ') + recorded.path;
    for (auto &[name, candidate] : _simulator._faults) {
      if (name == route && candidate.count != 0) {
        fault = candidate;
        if (candidate.count > 0) {
          --candidate.count;
        }
        break;
      }
    }
    // A delayed answer is recorded once its timer is armed: a test that sees the request
    // and then moves the clock moves it past the answer's time too.
    if (!fault || fault->kind != RouteFault::Kind::Delay) {
      _simulator._requests.append(received);
    }
    if (!fault && handleOmi(recorded, responder)) {
      return;
    }
    // A fault that answers in the route's place means the server never handled the
    // request: nothing of its state changes (a refused refresh spends no token).
    if (!fault || fault->kind == RouteFault::Kind::Delay || fault->kind == RouteFault::Kind::CutBody) {
      answer = answerFor(recorded);
    }
  }
  if (!fault) {
    write(responder, answer);
    return;
  }
  using Kind = RouteFault::Kind;
  switch (fault->kind) {
    case Kind::Status:
      write(responder, {fault->status, fault->body});
      return;
    case Kind::HtmlOk:
      write(responder, {200, "<html><body>502 Bad Gateway</body></html>", "text/html"});
      return;
    case Kind::EmptyBody:
      write(responder, {fault->status, {}});
      return;
    case Kind::NoContent:
      write(responder, {204, {}});
      return;
    case Kind::JsonListError:
      write(responder, {fault->status, "[1,2]"});
      return;
    case Kind::Delay: {
      auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
      core::clock().callAfter(fault->delayMs, this, [this, held, answer] { write(*held, answer); });
      QMutexLocker lock(&_simulator._mutex);
      _simulator._requests.append(received);
      return;
    }
    case Kind::CutBody: {
      QTcpSocket *socket = responder.socket();
      const QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' +
                              hostReasonPhrase(answer.status) + "\r\nContent-Type: " + answer.contentType +
                              "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n";
      socket->write(head + answer.body.left(fault->cutAfterBytes));
      socket->flush();
      socket->disconnectFromHost();
      _held.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
      return;
    }
    case Kind::NeverAnswer:
      _held.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
      return;
  }
}

void CloudHost::write(QHttpServerResponder &responder, const Answer &answer) {
  const auto status = static_cast<QHttpServerResponder::StatusCode>(answer.status);
  if (answer.body.isEmpty()) {
    responder.write(status);
    return;
  }
  responder.write(answer.body, answer.contentType, status);
}

}  // namespace cloud_sim
