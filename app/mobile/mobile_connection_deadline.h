#pragma once

#include "core/clock.h"
#include "core/completion.h"

#include <qcoro/qcorotask.h>
#include <QAbstractSocket>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// A step of a phone connect attempt ran out of the attempt's time.
class MobileConnectionTimeoutException : public std::runtime_error {
 public:
  static constexpr qint64 kTimeoutMs = 30000;
  explicit MobileConnectionTimeoutException(QString stage);
  QString stage;
  QString text() const { return QString::fromUtf8(what()); }
};

// A socket failure of the connect step; its text names the failure in the words the
// connect failure classification reads ("Connection reset by peer", ...).
class SocketException : public std::runtime_error {
 public:
  explicit SocketException(const QString &text) : std::runtime_error(text.toStdString()) {}
  // code: the socket's error, or none when the socket was closed or destroyed.
  static SocketException fromSocketError(std::optional<QAbstractSocket::SocketError> code,
                                         const QString &qtText);
};

// The one 30 s budget of a phone connect attempt; every wait of the attempt goes
// through waitFor, on core::clock().
class MobileConnectionDeadline {
 public:
  MobileConnectionDeadline() : _startMs(core::clock().nowMs()) {}
  qint64 timeoutMs() const { return MobileConnectionTimeoutException::kTimeoutMs; }
  qint64 remainingMs() const;

  // The task's result; throws MobileConnectionTimeoutException(stage) at once when no
  // time is left, or when the task has not finished within what is left (the task then
  // runs on, its result unused).
  QCoro::Task<bool> waitFor(QCoro::Task<bool> task, QString stage) const;
  // A pause of ms through the deadline.
  QCoro::Task<> delay(qint64 ms, QString stage) const;

 private:
  qint64 _startMs;
};

// Races a task against a time limit on core::clock(); throws `onTimeout` when the
// limit comes first.
QCoro::Task<bool> raceWithLimit(QCoro::Task<bool> task, qint64 limitMs, std::exception_ptr onTimeout);
