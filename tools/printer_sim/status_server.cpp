/*
 * Runs the simulated printer's status port: a timer broadcasts the current status, and hosts'
 * heartbeat pings are answered on the same sockets. Each accepted socket joins the session list,
 * gets a greeting of three reports, and from then on its incoming bytes go through the ping
 * scanner. All outgoing reports pass through one send routine, which applies the garbage fault and
 * the cipher. Sockets delete themselves after disconnecting, so list entries can turn null and
 * each loop over them has to check. The fault settings are read again at each use, but a change to
 * the closed-port fault reaches the listener only through applyFaults.
 */
#include "printer_sim/status_server.h"

#include "printer_sim/printer_state.h"
#include "printer_sim/vision_pc.h"

#include "core/sdk_log.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#include <algorithm>

namespace printer_sim {

namespace {
constexpr char kPingPrefix[] = "#QVScript;ping;";
// Limit on the unfinished input kept per socket: a ping whose closing ';' has not come within this
// many bytes is thrown away whole.
constexpr qsizetype kMaxPending = 4096;
}  // namespace

// The state and the faults are held by reference and must outlive the server.
StatusServer::StatusServer(PrinterState &state, FaultSettings &faults, ChannelCipher cipher, QObject *parent)
    : QObject(parent), _state(state), _faults(faults), _cipher(std::move(cipher)) {
  connect(&_server, &QTcpServer::newConnection, this, &StatusServer::accept);
  // A printer held by a failed inspection is not running: it sends no status that would
  // say so (a host reads a plain status as the error cleared) until it is released.
  connect(&_cadence, &core::Timer::timeout, this, [this] {
    if (!_state.visionPc().visualPaused())
      broadcast("req;status;" + QByteArray::number(_state.status()));
  });
}

bool StatusServer::listen(const QHostAddress &address, quint16 port, QString *error) {
  // Stored before the port is tried, because applyFaults needs them to open the port later when
  // the printer starts with the port closed by a fault; that start counts as success.
  _address = address;
  _port = port;
  if (!_faults.get().statusPortClosed && !_server.listen(address, port)) {
    if (error) {
      *error = QStringLiteral("status port %1:%2: %3")
                   .arg(address.toString())
                   .arg(port)
                   .arg(_server.errorString());
    }
    return false;
  }
  if (_state.persona().statusIntervalMs > 0) {
    _cadence.start(_state.persona().statusIntervalMs);
  }
  return true;
}

void StatusServer::close() {
  _cadence.stop();
  _server.close();
  dropSessions();
}

void StatusServer::dropSessions() {
  for (auto &socket : _sessions) {
    if (socket) {
      socket->abort();
      socket->deleteLater();
    }
  }
  _sessions.clear();
}

void StatusServer::applyFaults() {
  const bool closed = _faults.get().statusPortClosed;
  if (closed && _server.isListening()) {
    // Sessions are closed gracefully here, so written data can still leave, unlike the abort in
    // dropSessions.
    _server.close();
    for (auto &socket : _sessions) {
      if (socket) {
        socket->disconnectFromHost();
      }
    }
  } else if (!closed && !_server.isListening() && _port != 0) {
    if (!_server.listen(_address, _port)) {
      sdk_func::warning(QStringLiteral("[printer-sim] status port cannot listen again: ") +
                        _server.errorString());
    }
  }
}

int StatusServer::sessionCount() const {
  return int(std::count_if(_sessions.begin(), _sessions.end(),
                           [](const auto &s) { return s && s->state() == QAbstractSocket::ConnectedState; }));
}

void StatusServer::accept() {
  // One newConnection signal may stand for several waiting sockets, hence the loop.
  while (QTcpSocket *socket = _server.nextPendingConnection()) {
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (_faults.get().statusPortClosed) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Entries whose socket has deleted itself are swept out here, so the list does not grow with
    // every reconnect.
    std::erase_if(_sessions, [](const auto &s) { return !s; });
    _sessions.emplace_back(socket);
    sdk_func::debug(QStringLiteral("[printer-sim] status session from ") + socket->peerAddress().toString());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    sendGreeting(socket);
  }
}

void StatusServer::sendGreeting(QTcpSocket *socket) {
  const auto [media, ribbon] = _state.mediaAndRibbonLeft();
  sendTo(socket, "req;status;" + QByteArray::number(_state.status()));
  sendTo(socket, "req;medialeft;" + QByteArray::number(media));
  sendTo(socket, "req;ribbonleft;" + QByteArray::number(ribbon));
}

void StatusServer::onData(QTcpSocket *socket) {
  QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
  // "#QVScript;ping;N;": the counter ends at the next ';'.
  for (;;) {
    const qsizetype at = buffer.indexOf(kPingPrefix);
    if (at < 0) {
      // A prefix may be split over two reads, so its longest possible beginning, 14 of its 15
      // bytes, is kept for the next one.
      buffer = buffer.right(qstrlen(kPingPrefix) - 1);
      break;
    }
    const qsizetype numberAt = at + qsizetype(qstrlen(kPingPrefix));
    const qsizetype end = buffer.indexOf(';', numberAt);
    if (end < 0) {
      buffer = buffer.mid(at);
      break;
    }
    bool ok = false;
    const qlonglong counter = buffer.mid(numberAt, end - numberAt).toLongLong(&ok);
    // The ping is consumed even when its counter is no number; such a ping is neither counted nor
    // answered. "#QVScript;ping;7;" gives "pong;8".
    buffer.remove(0, end + 1);
    _pings += ok ? 1 : 0;
    if (ok && !_faults.get().deafHeartbeat) {
      ++_pongs;
      sendTo(socket, "pong;" + QByteArray::number(counter + 1));
    }
  }
  socket->setProperty("pending", buffer.size() > kMaxPending ? QByteArray() : buffer);
}

void StatusServer::sendTo(QTcpSocket *socket, const QByteArray &report) {
  if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
    return;
  }
  QByteArray out;
  // The fault's random bytes go in front of the report and outside the cipher, in the same write.
  const int garbage = _faults.get().statusGarbageBytes;
  if (garbage > 0) {
    out.reserve(garbage);
    for (int i = 0; i < garbage; ++i) {
      out += char(QRandomGenerator::global()->bounded(256));
    }
  }
  if (_cipher.isValid()) {
    _cipher.appendEncrypted(report, out);
  } else {
    out += report;  // no key: the reports go in clear
  }
  socket->write(out);
}

void StatusServer::broadcast(const QByteArray &report) {
  for (auto &socket : _sessions) {
    sendTo(socket, report);
  }
}

QByteArray StatusServer::takeoverReport(const QString &otherHost) {
  return "req;error;4,0,0," + otherHost.toUtf8() + ",another utility connect";
}

QByteArray StatusServer::postInfoReport(const QByteArray &json) {
  return "req;postInfo;" + QByteArray::number(json.size()) + ';' + json;
}

void StatusServer::reportTakeover(const QString &otherHost) {
  sdk_func::info(QStringLiteral("[printer-sim] taken over by ") + otherHost);
  broadcast(takeoverReport(otherHost));
}

}  // namespace printer_sim
