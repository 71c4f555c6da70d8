#pragma once

// The printer's own progress reports during a network upgrade, read from its status
// port 9000 while the link on 9001 carries the packages; and the status poll that
// follows a USB upgrade.
#include "core/clock.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTcpSocket;
class UpgradeFWController;

class FirmwareProgressChannel {
 public:
  static constexpr quint16 kPort = 9000;
  static constexpr int kConnectAttempts = 3;
  static constexpr qint64 kConnectTimeoutMs = 5000;
  static constexpr qint64 kRetryPauseMs = 2000;
  static constexpr qint64 kPingIntervalMs = 2000;
  static constexpr qint64 kSilenceLimitMs = 60000;
  static constexpr qint64 kNoProgressLimitMs = 600000;
  static constexpr qsizetype kMaxReportBuffer = 4096;
  static constexpr qint64 kReportBufferAgeMs = 5000;

  FirmwareProgressChannel(UpgradeFWController *controller, QTcpSocket *socket, QString host, QString uid);
  ~FirmwareProgressChannel();
  FirmwareProgressChannel(const FirmwareProgressChannel &) = delete;
  FirmwareProgressChannel &operator=(const FirmwareProgressChannel &) = delete;

  // Up to three attempts, 2 s apart; none when the port stays unreachable.
  static QCoro::Task<std::unique_ptr<FirmwareProgressChannel>> connect(UpgradeFWController *controller,
                                                                       QString host, QString uid);
  void stop();

  bool active() const { return _active; }
  // Reports change the row only once the apply command is out.
  bool upSent = false;
  qint64 lastValidReportMs() const { return _lastValidReportMs; }

  // Handles received status-port bytes (the socket's reads land here).
  void receive(const QByteArray &chunk);

 private:
  void ping();
  void onPingDue();
  void handleReports(const QString &text);

  QPointer<UpgradeFWController> _controller;
  QPointer<QTcpSocket> _socket;
  QString _host;
  QString _uid;
  bool _active = true;
  QObject _context;
  qint64 _counter = 0;
  qint64 _lastReceiptMs = 0;
  qint64 _lastValidReportMs = 0;
  QByteArray _buffer;
  qint64 _bufferStartMs = 0;
  core::TimerId _pingTimer = 0;
};

enum class UsbPollVerdict { completed, timedOut, neverEnteredUpgrade, channelUnavailable };
QString usbPollVerdictName(UsbPollVerdict verdict);

struct UsbPollResult {
  UsbPollVerdict verdict = UsbPollVerdict::completed;
  int last = 0;
  QString toString() const;
};

namespace upgradeFWController {

inline constexpr int kUsbUpgradingStatus = 6;
inline constexpr qint64 kUsbEnterUpgradeMs = 30000;
inline constexpr qint64 kUsbFinishUpgradeMs = 600000;
inline constexpr qint64 kUsbPollIntervalMs = 500;

// Reads the status every 500 ms until the printer has shown 6 (upgrading) and left
// it; 30 s to enter the state and 600 s to finish, both from the start.
QCoro::Task<UsbPollResult> pollUsbUpgradeStatus(std::function<QCoro::Task<int>()> readStatus);

}  // namespace upgradeFWController
