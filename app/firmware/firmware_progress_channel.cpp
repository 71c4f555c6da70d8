#include "firmware/firmware_progress_channel.h"

#include "core/sdk_log.h"
#include "firmware/upgrade_fw_controller.h"
#include "link/aes.h"
#include "transport/status_socket_wait.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {

QString progressPercentText(double percent) {
  // A real number as the printer's reports are read: 50 -> "50.0", 45.5 -> "45.5".
  if (percent == std::floor(percent)) {
    return QString::number(percent, 'f', 1);
  }
  return QString::number(percent, 'g', 15);
}

}  // namespace

FirmwareProgressChannel::FirmwareProgressChannel(UpgradeFWController *controller, QTcpSocket *socket,
                                                 QString host, QString uid)
    : _controller(controller), _socket(socket), _host(std::move(host)), _uid(std::move(uid)) {
  const qint64 now = core::clock().nowMs();
  _lastReceiptMs = now;
  _lastValidReportMs = now;
  if (!socket) {
    _active = false;
    return;
  }
  QObject::connect(socket, &QIODevice::readyRead, &_context, [this] {
    if (_socket) {
      receive(_socket->readAll());
    }
  });
  QObject::connect(socket, &QAbstractSocket::errorOccurred, &_context,
                   [this](QAbstractSocket::SocketError error) {
                     if (error == QAbstractSocket::RemoteHostClosedError) {
                       return;  // reported as the end below
                     }
                     sdk_func::info(_host + QStringLiteral(" 9000 报告通道异常，进度不可见（升级继续）: ") +
                                    (_socket ? _socket->errorString() : QString()));
                     stop();
                   });
  QObject::connect(socket, &QAbstractSocket::disconnected, &_context, [this] {
    sdk_func::info(_host + QStringLiteral(" 9000 报告通道已关闭（升级继续，进度不可见）"));
    stop();
  });
  ping();
}

FirmwareProgressChannel::~FirmwareProgressChannel() {
  stop();
}

QCoro::Task<std::unique_ptr<FirmwareProgressChannel>> FirmwareProgressChannel::connect(
    UpgradeFWController *controller, QString host, QString uid) {
  QPointer<UpgradeFWController> guard(controller);
  for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
    QPointer<QTcpSocket> socket = new QTcpSocket();
    socket->connectToHost(host, kPort);
    auto connecting = transport_func::awaitSocketConnected(socket, kConnectTimeoutMs);
    const std::optional<QString> failure = co_await std::move(connecting);
    if (!failure && socket) {
      co_return std::make_unique<FirmwareProgressChannel>(guard.data(), socket.data(), host, uid);
    }
    if (socket) {
      socket->abort();
      socket->deleteLater();
    }
    sdk_func::debug(host + QStringLiteral(" 9000 busy/unreachable, retry ") + QString::number(attempt) +
                    QStringLiteral("/") + QString::number(kConnectAttempts) + QStringLiteral(": ") +
                    failure.value_or(QStringLiteral("socket destroyed")));
    if (attempt == kConnectAttempts) {
      break;
    }
    co_await core::clock().delay(kRetryPauseMs);
  }
  co_return std::unique_ptr<FirmwareProgressChannel>();
}

void FirmwareProgressChannel::stop() {
  if (_active) {
    _active = false;
    if (_pingTimer) {
      core::clock().cancel(std::exchange(_pingTimer, 0));
    }
    sdk_func::debug(_host + QStringLiteral(" upgrade ping loop exited (rqid=") + QString::number(_counter) +
                    QStringLiteral(")"));
    if (_socket) {
      QObject::disconnect(_socket, nullptr, &_context, nullptr);
    }
  }
  if (_socket) {
    _socket->abort();
    _socket->deleteLater();
    _socket.clear();
  }
}

void FirmwareProgressChannel::ping() {
  if (!_active) {
    return;
  }
  try {
    const QByteArray text = "#QVScript;ping;" + QByteArray::number(_counter) + ';';
    if (!_socket || _socket->write(text) != text.size()) {
      sdk_func::info(_host + QStringLiteral(" 9000 ping 失败，进度不可见（升级继续）: ") +
                     (_socket ? _socket->errorString() : QStringLiteral("socket destroyed")));
      stop();
      return;
    }
    ++_counter;
    _pingTimer = core::clock().callAfter(kPingIntervalMs, &_context, [this] {
      _pingTimer = 0;
      onPingDue();
    });
  } catch (...) {
    sdk_func::info(_host + QStringLiteral(" 9000 ping 循环异常，进度不可见（升级继续）: ") +
                   upgradeFWController::currentErrorText());
    stop();
  }
}

void FirmwareProgressChannel::onPingDue() {
  if (!_active) {
    return;
  }
  const qint64 now = core::clock().nowMs();
  if (now - _lastReceiptMs > kSilenceLimitMs) {
    sdk_func::info(_host + QStringLiteral(" 9000 链路静默 >60s，进度不可见（升级继续）"));
    stop();
    return;
  }
  if (now - _lastValidReportMs > kNoProgressLimitMs) {
    sdk_func::info(_host + QStringLiteral(" 9000 无真实进度 >10min，进度不可见（升级继续）"));
    stop();
    return;
  }
  ping();
}

void FirmwareProgressChannel::receive(const QByteArray &chunk) {
  try {
    const qint64 now = core::clock().nowMs();
    _lastReceiptMs = now;
    if (_buffer.isEmpty()) {
      _bufferStartMs = now;
    }
    _buffer.append(chunk);
    if (_buffer.size() % 16 == 0) {
      std::optional<QByteArray> plain;
      try {
        plain = aes::decryptAesChunk(_buffer);
      } catch (...) {
        plain.reset();  // not a whole message yet
      }
      if (plain) {
        _buffer.clear();
        handleReports(QString::fromUtf8(*plain));
      }
    }
    if (!_buffer.isEmpty() &&
        (_buffer.size() > kMaxReportBuffer || now - _bufferStartMs > kReportBufferAgeMs)) {
      sdk_func::debug(_host + QStringLiteral(" upgrade report buffer desynced (") +
                      QString::number(_buffer.size()) + QStringLiteral("B) — resetting"));
      _buffer.clear();
    }
  } catch (...) {
    sdk_func::debug(_host + QStringLiteral(" upgrade report parse error: ") +
                    upgradeFWController::currentErrorText());
    _buffer.clear();
  }
}

void FirmwareProgressChannel::handleReports(const QString &text) {
  static const QRegularExpression pattern(QStringLiteral(R"(upgrade;([\d.]+),(\d+)/(\d+))"));
  for (auto it = pattern.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    bool okPercent = false;
    bool okN = false;
    bool okM = false;
    const double percent = match.captured(1).toDouble(&okPercent);
    const int n = match.captured(2).toInt(&okN);
    const int m = match.captured(3).toInt(&okM);
    if (!okPercent || !okN || !okM || m < 1 || n < 1 || n > m || percent < 0 || percent > 100) {
      continue;
    }
    const double fraction = std::clamp((n - 1 + percent / 100.0) / m, 0.0, 1.0);
    _lastValidReportMs = core::clock().nowMs();
    if (upSent && _controller) {
      _controller->_writeProgressReport(_uid, _host, fraction,
                                        QStringLiteral("\n") + progressPercentText(percent) +
                                            QStringLiteral("%  ") + QString::number(n) + QStringLiteral("/") +
                                            QString::number(m));
    }
  }
}

QString usbPollVerdictName(UsbPollVerdict verdict) {
  switch (verdict) {
    case UsbPollVerdict::completed:
      return QStringLiteral("completed");
    case UsbPollVerdict::timedOut:
      return QStringLiteral("timedOut");
    case UsbPollVerdict::neverEnteredUpgrade:
      return QStringLiteral("neverEnteredUpgrade");
    case UsbPollVerdict::channelUnavailable:
      break;
  }
  return QStringLiteral("channelUnavailable");
}

QString UsbPollResult::toString() const {
  return QStringLiteral("UsbPollResult(") + usbPollVerdictName(verdict) + QStringLiteral(", last=") +
         QString::number(last) + QStringLiteral(")");
}

namespace upgradeFWController {

QCoro::Task<UsbPollResult> pollUsbUpgradeStatus(std::function<QCoro::Task<int>()> readStatus) {
  const qint64 start = core::clock().nowMs();
  const qint64 enterBy = start + kUsbEnterUpgradeMs;
  const qint64 finishBy = start + kUsbFinishUpgradeMs;
  bool seenUpgrading = false;
  for (;;) {
    auto reading = readStatus();
    const int status = co_await std::move(reading);
    const qint64 now = core::clock().nowMs();
    if (status < 0) {
      co_return UsbPollResult{UsbPollVerdict::channelUnavailable, status};
    }
    if (status == kUsbUpgradingStatus) {
      if (now > finishBy) {
        co_return UsbPollResult{UsbPollVerdict::timedOut, status};
      }
      seenUpgrading = true;
    } else if (seenUpgrading) {
      co_return UsbPollResult{UsbPollVerdict::completed, status};
    } else if (now > enterBy) {
      co_return UsbPollResult{UsbPollVerdict::neverEnteredUpgrade, status};
    }
    co_await core::clock().delay(kUsbPollIntervalMs);
  }
}

}  // namespace upgradeFWController
