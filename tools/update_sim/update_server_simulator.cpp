#include "update_sim/update_server_simulator.h"

#include "core/clock.h"
#include "printer_sim/firmware_package.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <algorithm>

namespace update_sim {

namespace {

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

}  // namespace

UpdateServerSimulator::UpdateServerSimulator(QObject *parent) : QObject(parent) {
  _routes.insert(QStringLiteral("/releaseNotes.json"), Route{200, sampleReleaseNotes()});
  connect(&_server, &QTcpServer::newConnection, this, &UpdateServerSimulator::onConnection);
}

UpdateServerSimulator::~UpdateServerSimulator() {
  close();
}

bool UpdateServerSimulator::listen(const QHostAddress &address, quint16 port) {
  if (!_server.listen(address, port)) {
    return false;
  }
  _address = address;
  _port = _server.serverPort();
  return true;
}

void UpdateServerSimulator::close() {
  _server.close();
  for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
    socket->abort();
    socket->deleteLater();
  }
}

QUrl UpdateServerSimulator::baseUrl() const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(_address.toString());
  url.setPort(_port);
  return url;
}

void UpdateServerSimulator::setRoute(const QString &path, Route route) {
  _routes.insert(path, std::move(route));
}

void UpdateServerSimulator::removeRoute(const QString &path) {
  _routes.remove(path);
}

int UpdateServerSimulator::requestCount(const QString &method, const QString &path) const {
  return int(_requests.count(method + QLatin1Char(' ') + path));
}

void UpdateServerSimulator::onConnection() {
  while (QTcpSocket *socket = _server.nextPendingConnection()) {
    socket->setParent(this);
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
      head->append(socket->readAll());
      const qsizetype end = head->indexOf("\r\n\r\n");
      if (end >= 0) {
        answer(socket, head->left(end));
        head->clear();
      } else if (head->size() > MaxHeadBytes) {
        socket->write("HTTP/1.1 431 " + reasonPhrase(431) +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
      }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void UpdateServerSimulator::answer(QTcpSocket *socket, const QByteArray &head) {
  const QByteArray requestLine = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
  const QList<QByteArray> parts = requestLine.split(' ');
  const QString method = parts.value(0).isEmpty() ? QString() : QString::fromLatin1(parts.value(0));
  QString path = QString::fromLatin1(parts.value(1));
  path = path.left(path.indexOf(QLatin1Char('?')) < 0 ? path.size() : path.indexOf(QLatin1Char('?')));
  const QString line = method + QLatin1Char(' ') + path;
  _requests << line;

  Route route{404, QByteArray("{}")};
  if (method == QLatin1String("GET") || method == QLatin1String("HEAD")) {
    route = _routes.value(path, route);
  } else {
    route = Route{405, QByteArray()};
  }
  if (route.fault == Fault::noAnswer) {
    emit requestServed(line);
    return;  // the socket stays open and silent until the client gives up
  }
  const qint64 announced = route.announcedLength.value_or(route.body.size());
  QByteArray reply =
      "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) + "\r\n";
  reply += "Content-Type: " + route.contentType + "\r\n";
  if (route.chunked) {
    reply += "Transfer-Encoding: chunked\r\n";
  } else {
    reply += "Content-Length: " + QByteArray::number(announced) + "\r\n";
  }
  if (!route.contentEncoding.isEmpty()) {
    reply += "Content-Encoding: " + route.contentEncoding + "\r\n";
  }
  if (!route.location.isEmpty()) {
    reply += "Location: " + route.location + "\r\n";
  }
  reply += "Connection: close\r\n\r\n";
  QByteArray body = method == QLatin1String("HEAD") ? QByteArray() : route.body;
  if (route.fault == Fault::truncatedBody) {
    body.truncate(body.size() / 2);
  }
  if (route.cutAfterBytes) {
    body.truncate(std::clamp<qsizetype>(*route.cutAfterBytes, 0, body.size()));
  }
  if (route.chunked && method != QLatin1String("HEAD")) {
    body = (body.isEmpty() ? QByteArray() : QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n") +
           "0\r\n\r\n";
  }
  if (route.fault == Fault::slowBody && !body.isEmpty()) {
    socket->write(reply);
    emit requestServed(line);
    sendSlowly(socket, body, std::max<qsizetype>(1, route.slowPieceBytes), route.slowPieceDelayMs);
    return;
  }
  socket->write(reply + body);
  socket->disconnectFromHost();
  emit requestServed(line);
}

void UpdateServerSimulator::sendSlowly(QTcpSocket *socket, QByteArray rest, qsizetype piece, qint64 delayMs) {
  QPointer<QTcpSocket> guarded(socket);
  core::clock().callAfter(delayMs, socket, [this, guarded, rest = std::move(rest), piece, delayMs]() mutable {
    if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
      return;
    }
    guarded->write(rest.left(piece));
    rest.remove(0, piece);
    if (rest.isEmpty()) {
      guarded->disconnectFromHost();
    } else {
      sendSlowly(guarded.data(), std::move(rest), piece, delayMs);
    }
  });
}

QString UpdateServerSimulator::firmwarePackagePath(const QString &version) {
  return QStringLiteral("/firmware/QvSeriesAppQvPackageV") + version + QStringLiteral(".tar.bz2");
}

void UpdateServerSimulator::offerFirmware(const QString &version) {
  const QString path = firmwarePackagePath(version);
  // The image is a stand-in: the simulated printer checks the archive and its version.
  Route package{200, printer_sim::firmware::makePackage(version, QByteArray(64 * 1024, '\x5a'))};
  package.contentType = "application/x-bzip2";
  setRoute(path, std::move(package));
  setRoute(QStringLiteral("/release/version.json"),
           Route{200, versionFile({{QStringLiteral("Qv"), version, baseUrl().toString() + path}})});
}

QByteArray UpdateServerSimulator::versionFile(
    const QList<std::tuple<QString, QString, QString>> &components) {
  QByteArray text = "{";
  for (const auto &[key, version, address] : components) {
    if (text.size() > 1) {
      text += ",";
    }
    text += "\n  \"" + key.toUtf8() + "Version\": \"" + version.toUtf8() + "\", \"" + key.toUtf8() +
            "Url\": \"" + address.toUtf8() + "\"";
  }
  return text + "\n}\n";
}

QByteArray UpdateServerSimulator::sampleReleaseNotes() {
  return QByteArrayLiteral(R"({
  "EN": [
    {"version": "V2.3.0", "date": "2026-11-20",
     "content": "Firmware path menu remembers several folders@##Release notes open from the firmware page@##Faster printer search on busy networks"},
    {"version": "V2.2.1", "date": "2026-09-02",
     "content": "Fixed the label editor losing the last column of a table@##Clearer message when a printer refuses the connection"},
    {"version": "V2.2.0", "date": "2026-06-15",
     "content": "First release with the maintenance center"}
  ],
  "CN": [
    {"version": "V2.3.0", "date": "2026-11-20",
     "content": "固件路径菜单可记住多个文件夹@##可从固件页面打开版本说明@##繁忙网络中更快搜索打印机"},
    {"version": "V2.2.1", "date": "2026-09-02",
     "content": "修复标签编辑器丢失表格最后一列的问题@##打印机拒绝连接时提示更清楚"},
    {"version": "V2.2.0", "date": "2026-06-15",
     "content": "首个包含维护中心的版本"}
  ]
}
)");
}

QHostAddress pickLoopbackAddress() {
  auto *random = QRandomGenerator::global();
  for (int attempt = 0; attempt < 64; ++attempt) {
    const quint32 x = random->bounded(256u);
    const quint32 y = random->bounded(256u);
    const quint32 z = random->bounded(2u, 255u);
    const QHostAddress address((127u << 24) | (x << 16) | (y << 8) | z);
    QTcpServer probe;
    if (probe.listen(address, 0)) {
      return address;
    }
  }
  return {};
}

}  // namespace update_sim
