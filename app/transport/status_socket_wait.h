#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <optional>

// Socket waits on the clock seam, shared by the status port and the raw client.
namespace transport_func {

// Waits until the socket is connected (nothing), has failed or timeoutMs passed on
// the clock (the error text).
QCoro::Task<std::optional<QString>> awaitSocketConnected(const QPointer<QTcpSocket> &socket,
                                                         qint64 timeoutMs);

struct DrainOutcome {
  enum Kind { Drained, TimedOut, Failed } kind = Drained;
  QString error;
};
// Waits until everything written to the socket has gone to the system.
QCoro::Task<DrainOutcome> awaitSocketDrained(const QPointer<QTcpSocket> &socket, qint64 timeoutMs);

}  // namespace transport_func
