#include "runner/single_instance.h"

#include "core/app_folders.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QtEndian>

#include <nlohmann/json.hpp>

namespace runner {

namespace {

// Bounds of the second start's own blocking steps: it has nothing else to do and
// ends right after.
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 2000;
constexpr int kAckMs = 2000;
constexpr char kAck = 'A';

bool isPlainName(const QString &name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return plain.match(name).hasMatch();
}

}  // namespace

SingleInstance::SingleInstance(QString serverFolder, QObject *parent)
    : QObject(parent), _serverFolder(std::move(serverFolder)) {
  if (_serverFolder.isEmpty()) {
    // XDG_RUNTIME_DIR (or Qt's 0700 fallback): private to the user, so neither
    // another user's instance nor another user's peer shares the socket.
    _serverFolder = core::appRuntimeFolder();
  }
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverPath(const QString &pipeName) const {
  return QDir(_serverFolder).filePath(QStringLiteral("zantor-") + pipeName);
}

QByteArray SingleInstance::encode(const QStringList &arguments) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const QString &argument : arguments) {
    list.push_back(argument.toStdString());
  }
  const std::string text = list.dump();
  const QByteArray body(text.data(), static_cast<qsizetype>(text.size()));
  QByteArray frame(4, '\0');
  qToBigEndian<quint32>(static_cast<quint32>(body.size()), frame.data());
  return frame + body;
}

bool SingleInstance::decode(const QByteArray &frame, QStringList &arguments) {
  if (frame.size() < 4) {
    return false;
  }
  const quint32 length = qFromBigEndian<quint32>(frame.constData());
  if (length > kMaxMessageBytes || frame.size() - 4 != static_cast<qsizetype>(length)) {
    return false;
  }
  const auto doc = core::parseOutsideJson(std::string_view(frame.constData() + 4, size_t(length)));
  if (!doc.is_array()) {
    return false;
  }
  QStringList out;
  for (const auto &v : doc) {
    if (!v.is_string()) {
      return false;
    }
    out.append(QString::fromStdString(v.get<std::string>()));
  }
  arguments = std::move(out);
  return true;
}

bool SingleInstance::check(const QStringList &arguments, const QString &pipeName,
                           SecondStartHandler onSecondStart) {
  if (!isPlainName(pipeName)) {
    sdk_func::warning(QStringLiteral("[SingleInstance] pipe name refused, running without the check: ") +
                      pipeName.left(80));
    return true;
  }
  const QString path = serverPath(pipeName);
  if (forward(path, arguments)) {
    return false;
  }
  _server = std::make_unique<QLocalServer>();
  _server->setSocketOptions(QLocalServer::UserAccessOption);
  bool listening = _server->listen(path);
  if (!listening && _server->serverError() == QAbstractSocket::AddressInUseError) {
    // Another start may have begun serving meanwhile; if still nobody answers, the
    // socket file was left by an instance that ended without closing it.
    if (forward(path, arguments)) {
      _server.reset();
      return false;
    }
    QLocalServer::removeServer(path);
    listening = _server->listen(path);
  }
  if (!listening) {
    sdk_func::warning(QStringLiteral("[SingleInstance] cannot serve ") + path + QStringLiteral(": ") +
                      _server->errorString());
    _server.reset();
    return true;
  }
  _onSecondStart = std::move(onSecondStart);
  sdk_func::info(QStringLiteral("[SingleInstance] first instance, serving ") + path);
  connect(_server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
  return true;
}

bool SingleInstance::forward(const QString &path, const QStringList &arguments) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kConnectMs)) {
    return false;
  }
  socket.write(encode(arguments));
  // The first instance acknowledges once it has taken the arguments, so they are
  // never lost to this process ending too early.
  bool acknowledged = false;
  if (socket.waitForBytesWritten(kWriteMs)) {
    while (!acknowledged && socket.waitForReadyRead(kAckMs)) {
      acknowledged = socket.read(1) == QByteArray(1, kAck);
    }
  }
  if (!acknowledged) {
    sdk_func::warning(QStringLiteral("[SingleInstance] the running instance did not take the arguments"));
  }
  socket.disconnectFromServer();
  // Another instance answered the connection: this start ends either way.
  return true;
}

void SingleInstance::acceptConnections() {
  while (QLocalSocket *socket = _server->nextPendingConnection()) {
    socket->setParent(this);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    readFrom(socket);
  }
}

void SingleInstance::readFrom(QLocalSocket *socket) {
  QByteArray buffered = socket->property("zantorFrame").toByteArray();
  buffered += socket->readAll();
  if (buffered.size() >= 4) {
    const quint32 length = qFromBigEndian<quint32>(buffered.constData());
    if (length > kMaxMessageBytes) {
      sdk_func::warning(QStringLiteral("[SingleInstance] oversized message from another start dropped"));
      socket->abort();
      return;
    }
    if (buffered.size() - 4 > static_cast<qsizetype>(length)) {
      socket->abort();
      return;
    }
    if (buffered.size() - 4 == static_cast<qsizetype>(length)) {
      socket->setProperty("zantorFrame", QByteArray());
      QStringList arguments;
      if (!decode(buffered, arguments)) {
        sdk_func::warning(QStringLiteral("[SingleInstance] unreadable message from another start dropped"));
        socket->abort();
        return;
      }
      socket->write(QByteArray(1, kAck));
      socket->flush();
      if (_onSecondStart) {
        _onSecondStart(arguments);
      }
      return;
    }
  }
  socket->setProperty("zantorFrame", buffered);
}

}  // namespace runner
