#include "printer_sim/raw_port_server.h"

#include "printer_sim/fault_settings.h"
#include "printer_sim/printer_state.h"

#include "core/clock.h"

#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <memory>

namespace printer_sim {

namespace {

// The property that marks a connection whose unread bytes wait on purpose.
constexpr char kHoldsBytesBack[] = "printerSimHoldsBytesBack";

// Stops reading a connection: its sender's buffers fill up.
void stopReading(QTcpSocket *socket) {
  socket->setReadBufferSize(1);
  socket->setProperty(kHoldsBytesBack, true);
}

}  // namespace

bool RawPortServer::holdsBytesBack(const QObject *socket) {
  return socket->property(kHoldsBytesBack).toBool();
}

RawPortServer::RawPortServer(PrinterState &state, QObject *parent) : QObject(parent), _state(state) {
  connect(&_server, &QTcpServer::newConnection, this, &RawPortServer::accept);
}

void RawPortServer::accept() {
  while (QTcpSocket *socket = _server.nextPendingConnection()) {
    socket->setParent(this);
    const int refuseAfter = _faults ? _faults->get().rawRefuseAfterJobs : -1;
    if (refuseAfter >= 0 && int(_state.rawJobs().size()) >= refuseAfter) {
      // Switched on after the jobs it allows: this one goes, later connects are refused.
      socket->abort();
      socket->deleteLater();
      _server.close();
      return;
    }
    const int job = _state.beginRawJob();
    if (refuseAfter >= 0 && job + 1 >= refuseAfter)
      _server.close();
    const qint64 stallAfter = _faults ? _faults->get().rawStallAfterBytes : -1;
    const qint64 slowBytes = _faults ? _faults->get().rawSlowReaderBytes : 0;
    const qint64 closeAfter = _faults ? _faults->get().rawCloseAfterBytes : -1;
    auto received = std::make_shared<qint64>(0);
    if (slowBytes > 0) {
      socket->setReadBufferSize(slowBytes);
      socket->setProperty(kHoldsBytesBack, true);
    }
    // A slow printer reads one share per 100 ms: the rest waits in the socket, whose
    // small buffer then stops taking more from the system.
    auto windowOpen = std::make_shared<bool>(true);
    // Set once the sender has closed: what it sent is still read at the printer's pace.
    auto closed = std::make_shared<bool>(false);
    auto readSome = std::make_shared<std::function<void()>>();
    *readSome = [this, socket, job, stallAfter, slowBytes, closeAfter, received, windowOpen, closed,
                 self = std::weak_ptr<std::function<void()>>(readSome)] {
      qint64 allowed = socket->bytesAvailable();
      if (closeAfter >= 0)
        allowed = std::min(allowed, closeAfter - *received);
      if (stallAfter >= 0)
        allowed = std::min(allowed, stallAfter - *received);
      if (allowed <= 0 && closeAfter >= 0 && *received >= closeAfter) {
        socket->abort();
        return;
      }
      if (allowed <= 0) {
        // A printer that stopped taking data: the sender's buffers fill up.
        stopReading(socket);
        return;
      }
      if (slowBytes > 0) {
        if (!*windowOpen)
          return;
        allowed = std::min(allowed, slowBytes);
        *windowOpen = false;
        core::clock().callAfter(100, socket, [socket, windowOpen, self] {
          *windowOpen = true;
          if (const auto again = self.lock(); again && socket->bytesAvailable() > 0)
            (*again)();
        });
      }
      const QByteArray bytes = socket->read(allowed);
      *received += bytes.size();
      _state.recordRaw(bytes);
      _state.appendRawJob(job, bytes);
      // A printer busy with a slow job answers nothing: an answer the sender leaves
      // unread when it closes makes its system reset the link, and the reset throws
      // away what this printer had not read yet.
      if (_state.rawEcho() && slowBytes <= 0)
        socket->write(bytes);
      if (stallAfter >= 0 && *received >= stallAfter)
        stopReading(socket);
      if (closeAfter >= 0 && *received >= closeAfter)
        socket->abort();
      if (*closed && socket->bytesAvailable() == 0)
        socket->deleteLater();
    };
    connect(socket, &QTcpSocket::readyRead, socket, [readSome] { (*readSome)(); });
    // The sender may close right after its last byte: what it sent before is still
    // the printer's, however slowly it reads.
    connect(socket, &QTcpSocket::disconnected, socket,
            [this, socket, job, closeAfter, received, slowBytes, windowOpen, closed, readSome] {
              if (slowBytes > 0 && socket->bytesAvailable() > 0) {
                // The rest is in the socket's buffer: the printer's next periods take it.
                *closed = true;
                if (*windowOpen)
                  (*readSome)();
                return;
              }
              QByteArray rest = socket->readAll();
              if (closeAfter >= 0)
                rest.truncate(std::max<qint64>(0, closeAfter - *received));
              if (!rest.isEmpty()) {
                *received += rest.size();
                _state.recordRaw(rest);
                _state.appendRawJob(job, rest);
              }
              socket->deleteLater();
            });
    if (socket->bytesAvailable() > 0)
      (*readSome)();
  }
}

int RawPortServer::openConnections() const {
  int open = 0;
  for (const QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
    if (socket->state() == QAbstractSocket::ConnectedState) {
      ++open;
    }
  }
  return open;
}

bool RawPortServer::listen(const QHostAddress &address, quint16 port, QString *error) {
  _address = address;
  _port = port;
  if (!_server.listen(address, port)) {
    if (error) {
      *error =
          QStringLiteral("raw port %1:%2: %3").arg(address.toString()).arg(port).arg(_server.errorString());
    }
    return false;
  }
  return true;
}

bool RawPortServer::setOpen(bool open, QString *error) {
  if (open == _server.isListening())
    return true;
  if (!open) {
    _server.close();
    return true;
  }
  return listen(_address, _port, error);
}

void RawPortServer::close() {
  _server.close();
  for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
    socket->abort();
    socket->deleteLater();
  }
}

}  // namespace printer_sim
