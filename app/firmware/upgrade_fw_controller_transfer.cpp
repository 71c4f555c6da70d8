// One printer's upgrade: its packages over the network or USB link, the printer's
// progress, and the version read-back after its restart.
#include "firmware/upgrade_fw_controller.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "firmware/firmware_link.h"
#include "firmware/firmware_progress_channel.h"
#include "firmware/firmware_target_name.h"
#include "firmware/firmware_version_compare.h"
#include "transport/status_socket_wait.h"

#include <QFileInfo>
#include <QTcpSocket>

#include <array>

namespace {

constexpr quint16 kFirmwareDataPort = 9001;
constexpr qint64 kFirmwareConnectTimeoutMs = 5000;
constexpr qint64 kSendingTextEveryMs = 500;
constexpr std::array<qint64, 3> kReadbackPausesMs{30000, 60000, 120000};

QString fwJoinNames(const QStringList &names, const QString &separator) {
  return names.join(separator);
}

}  // namespace

namespace firmware_upgrade_plan {

QStringList firmwareReadbackNotAdvanced(const QList<UpgradeItem> &items,
                                        const nlohmann::ordered_json &identify) {
  QStringList left;
  for (const UpgradeItem &item : items) {
    const std::optional<QString> key = identifyKeyFor(item.component + QStringLiteral("Version"));
    if (!key) {
      continue;
    }
    const QString value = identifyText(identify, *key);
    if (value.isEmpty() || firmware_version_compare::compareFirmwareVersions(value, item.toVersion) < 0) {
      left << item.component;
    }
  }
  return left;
}

}  // namespace firmware_upgrade_plan

QCoro::Task<QString> UpgradeFWController::firmwarePackageMd5(QString file) {
  const QFileInfo info(file);
  if (!info.exists()) {
    auto hashing = md5OfFile(file);
    co_return co_await std::move(hashing);
  }
  const QString key = file + QLatin1Char('|') + QString::number(info.size()) + QLatin1Char('|') +
                      QString::number(info.lastModified().toMSecsSinceEpoch());
  const auto cached = packageMd5Cache.constFind(key);
  if (cached != packageMd5Cache.constEnd()) {
    co_return *cached;
  }
  QPointer<UpgradeFWController> self(this);
  auto hashing = md5OfFile(file);
  const QString md5 = co_await std::move(hashing);
  if (self) {
    packageMd5Cache.insert(key, md5);
  }
  co_return md5;
}

std::optional<QString> UpgradeFWController::_packageFileFor(const QString &componentKey) const {
  const auto found = firmwarePackages.constFind(componentKey);
  if (found == firmwarePackages.constEnd() || found->path.isEmpty()) {
    return std::nullopt;
  }
  return found->path;
}

QCoro::Task<FirmwareSendResult> UpgradeFWController::_sendAllPackets(bool ackOptional,
                                                                     QList<UpgradeItem> items,
                                                                     FirmwareLink &link, PhaseCallback phase,
                                                                     bool singleWrite) {
  QList<FirmwarePacketSpec> specs;
  for (const UpgradeItem &item : std::as_const(items)) {
    const std::optional<QString> target = firmware_target_name::targetFileNameFor(item.component);
    const std::optional<QString> file = _packageFileFor(item.component);
    if (!target || !file) {
      FirmwareSendResult refused;
      refused.outcome = UpgradeOutcome::failure(
          FailureReason::packageMissing, item.component,
          target ? QStringLiteral("package not in manifest") : QStringLiteral("unknown component key"));
      co_return refused;
    }
    specs.append({item.component, *target, *file});
  }
  auto lastEmission = std::make_shared<qint64>(0);
  auto progress = [phase, lastEmission](int index, int count, const QString &key, qint64 sent, qint64 total) {
    const double fraction =
        count == 0 ? 0.0 : (index + (total > 0 ? double(sent) / double(total) : 1.0)) / count;
    if (sent >= total) {
      phase(tr_(QStringLiteral("fwPhaseAwaitingAck")).replace(QStringLiteral("{component}"), key), fraction);
      return;
    }
    const qint64 now = core::clock().nowMs();
    if (sent >= 1 && now - *lastEmission < kSendingTextEveryMs) {
      return;
    }
    *lastEmission = now;
    const QString pct = total == 0 ? QStringLiteral("100") : QString::number(sent * 100 / total);
    phase(tr_(QStringLiteral("fwPhaseSending"))
              .replace(QStringLiteral("{component}"), key)
              .replace(QStringLiteral("{i}"), QString::number(index + 1))
              .replace(QStringLiteral("{n}"), QString::number(count))
              .replace(QStringLiteral("{pct}"), pct),
          fraction);
  };
  QPointer<UpgradeFWController> self(this);
  upgradeFWController::Md5Source md5 = [self](QString file) -> QCoro::Task<QString> {
    if (!self) {
      throw FirmwareStateError(QStringLiteral("firmware controller gone"));
    }
    auto hashing = self->firmwarePackageMd5(std::move(file));
    co_return co_await std::move(hashing);
  };
  auto sequence =
      upgradeFWController::runFirmwareSendSequence(ackOptional, link, md5, progress, specs, singleWrite);
  co_return co_await std::move(sequence);
}

void UpgradeFWController::_writeProgressReport(const QString &uid, const QString &host, double fraction,
                                               const QString &text) {
  if (const PrinterRowRef row = rowAt(_anchorIndex(uid, host))) {
    row->progressValue = fraction;
    row->progressInfo = text;
    update();
  }
}

QCoro::Task<> UpgradeFWController::_runNetworkUpgradeSession(QString components, QString host,
                                                             QList<UpgradeItem> items, QString uid) {
  QPointer<UpgradeFWController> self(this);
  std::unique_ptr<SocketFirmwareLink> link;
  std::unique_ptr<FirmwareProgressChannel> channel;
  bool sendingBegun = false;
  bool progressUnknown = false;
  bool verify = false;
  try {
    QPointer<QTcpSocket> socket = new QTcpSocket();
    socket->connectToHost(host, kFirmwareDataPort);
    auto connecting = transport_func::awaitSocketConnected(socket, kFirmwareConnectTimeoutMs);
    const std::optional<QString> failure = co_await std::move(connecting);
    if (failure || !socket) {
      if (socket) {
        socket->abort();
        socket->deleteLater();
      }
      throw FirmwareSocketError(failure.value_or(QStringLiteral("socket destroyed")));
    }
    link = std::make_unique<SocketFirmwareLink>(socket.data());
    if (!self) {
      co_return;
    }
    updateUpgradeStatus(_anchorIndex(uid, host), upgrade_status::kUpgrading);
    auto connectingChannel = FirmwareProgressChannel::connect(this, host, uid);
    channel = co_await std::move(connectingChannel);
    if (!self) {
      co_return;
    }
    if (!channel) {
      sdk_func::info(host + QStringLiteral(" 9000 上报通道不可用，升级继续（进度不可见，不判失败）"));
      progressUnknown = true;
    }
    sendingBegun = true;
    auto phase = [self, uid, host](const QString &text, double fraction) {
      if (self) {
        self->_writeUpgradePhase(uid, text, fraction, host);
      }
    };
    auto sending = _sendAllPackets(false, items, *link, phase);
    const FirmwareSendResult result = co_await std::move(sending);
    if (!self) {
      co_return;
    }
    if (result.phase == FirmwareSendPhase::failed) {
      failUpgrade(_anchorIndex(uid, host),
                  result.outcome.value_or(UpgradeOutcome::failure(FailureReason::unknown)),
                  QStringLiteral("send"), host, result.accepted > 0);
      link->close();
      if (channel) {
        channel->stop();
      }
      co_return;
    }
    if (result.phase == FirmwareSendPhase::upUnconfirmed) {
      sdk_func::info(host + QStringLiteral(" #OM>UP 未收到可判定的应答(") +
                     ackVerdictName(result.upVerdict.value_or(AckVerdict::noReply)) +
                     QStringLiteral(")，转入回读确认"));
      progressUnknown = true;
    }
    if (channel) {
      channel->upSent = true;
    }
    updateUpgradeStatus(_anchorIndex(uid, host), upgrade_status::kRebooting);
    const QString upSent = tr_(QStringLiteral("fwPhaseUpSent"));
    _writeUpgradePhase(uid,
                       progressUnknown
                           ? tr_(QStringLiteral("upgradeSentProgressUnknown")) + QLatin1Char('\n') + upSent
                           : upSent,
                       1.0, host);
    verify = true;
  } catch (...) {
    const QString error = upgradeFWController::currentErrorText();
    FailureReason reason = FailureReason::unknown;
    try {
      throw;
    } catch (const FirmwareSocketError &) {
      reason = FailureReason::connectFailed;
    } catch (const FirmwareTimeoutError &) {
      reason = FailureReason::sendFailed;
    } catch (...) {
    }
    sdk_func::printConsole(host + QStringLiteral(" error: ") + error);
    sdk_func::info(QStringLiteral("firmware upgrade session error on ") + host + QStringLiteral(": ") +
                   error + QLatin1Char('\n'));
    if (self) {
      failUpgrade(_anchorIndex(uid, host), UpgradeOutcome::failure(reason, components, error),
                  sendingBegun ? QStringLiteral("send") : QStringLiteral("connect"), host, sendingBegun);
    }
    if (link) {
      link->close();
    }
    if (channel) {
      channel->stop();
    }
    co_return;
  }
  if (!verify) {
    co_return;
  }
  link->close();
  link.reset();
  std::exception_ptr escaped;
  try {
    auto verifying = _verifyAfterReboot(host, items, progressUnknown, uid);
    co_await std::move(verifying);
  } catch (...) {
    escaped = std::current_exception();
  }
  if (channel) {
    channel->stop();
  }
  if (escaped) {
    std::rethrow_exception(escaped);
  }
}

QCoro::Task<> UpgradeFWController::_runUsbUpgradeSession(QString components, QList<UpgradeItem> items,
                                                         QString uid, std::optional<int> usbPort) {
  QPointer<UpgradeFWController> self(this);
  auto rowIndex = [this, uid, usbPort] { return _anchorIndex(uid, std::nullopt, usbPort.value_or(-1)); };
  updateUpgradeStatus(rowIndex(), upgrade_status::kUpgrading);
  std::unique_ptr<UsbFirmwareLink> link = UsbFirmwareLink::forPort(usbPort);
  std::exception_ptr escaped;
  try {
    auto phase = [self, uid, usbPort](const QString &text, double fraction) {
      if (self) {
        self->_writeUpgradePhase(uid, text, fraction, std::nullopt, usbPort.value_or(-1));
      }
    };
    auto sending = _sendAllPackets(true, items, *link, phase, true);
    const FirmwareSendResult result = co_await std::move(sending);
    if (!self) {
      co_return;
    }
    if (result.phase == FirmwareSendPhase::failed) {
      failUpgrade(rowIndex(), result.outcome.value_or(UpgradeOutcome::failure(FailureReason::unknown)),
                  QStringLiteral("usbSend"), std::nullopt, result.accepted > 0);
    } else {
      updateUpgradeStatus(rowIndex(), upgrade_status::kRebooting);
      _writeUpgradePhase(uid, tr_(QStringLiteral("fwPhaseUpSent")), 1.0, std::nullopt, usbPort.value_or(-1));
      auto reader = usbStatusReader;
      auto polling = upgradeFWController::pollUsbUpgradeStatus(
          [reader, usbPort]() -> QCoro::Task<int> { return reader(usbPort); });
      const UsbPollResult poll = co_await std::move(polling);
      if (!self) {
        co_return;
      }
      const QString last = QString::number(poll.last);
      std::optional<QString> detail;
      switch (poll.verdict) {
        case UsbPollVerdict::completed:
          if (const PrinterRowRef row = rowAt(rowIndex())) {
            row->progressInfo.clear();
            row->progressValue.reset();
          }
          updateUpgradeStatus(rowIndex(), upgrade_status::kUpToDate);
          break;
        case UsbPollVerdict::timedOut:
          detail = QStringLiteral("usb status stayed 6 for 10min");
          break;
        case UsbPollVerdict::neverEnteredUpgrade:
          detail =
              QStringLiteral("printer never entered upgrade state (last ret=") + last + QStringLiteral(")");
          break;
        case UsbPollVerdict::channelUnavailable:
          detail = QStringLiteral("usb status channel unavailable (ret=") + last + QStringLiteral(")");
          break;
      }
      if (detail) {
        failUpgrade(rowIndex(), UpgradeOutcome::failure(FailureReason::ackTimeout, components, detail),
                    QStringLiteral("usbPoll"), std::nullopt, true);
      }
    }
  } catch (...) {
    escaped = std::current_exception();
  }
  link->close();
  if (escaped) {
    std::rethrow_exception(escaped);
  }
}

QCoro::Task<> UpgradeFWController::_verifyAfterReboot(QString host, QList<UpgradeItem> items,
                                                      bool progressUnknown, QString uid) {
  QPointer<UpgradeFWController> self(this);
  const QString upSent = tr_(QStringLiteral("fwPhaseUpSent"));
  const QString base = progressUnknown
                           ? tr_(QStringLiteral("upgradeSentProgressUnknown")) + QLatin1Char('\n') + upSent
                           : upSent;
  const int attempts = int(kReadbackPausesMs.size());
  bool readSucceeded = false;
  QStringList left;
  for (int i = 1; i <= attempts; ++i) {
    co_await core::clock().delay(kReadbackPausesMs[i - 1]);
    if (!self) {
      co_return;
    }
    _writeUpgradePhase(uid, base + QLatin1Char('\n') + tr_(QStringLiteral("fwPhaseVerifying")), std::nullopt,
                       host);
    auto fetching = readPrinterIdentity(host, uid);
    const std::optional<nlohmann::ordered_json> identify = co_await std::move(fetching);
    if (!self) {
      co_return;
    }
    const QString attempt = QString::number(i) + QStringLiteral("/") + QString::number(attempts);
    if (!identify) {
      sdk_func::info(host + QStringLiteral(" 升级后回读版本第 ") + attempt +
                     QStringLiteral(" 次未成功（打印机可能仍在重启）"));
      continue;
    }
    readSucceeded = true;
    left = firmware_upgrade_plan::firmwareReadbackNotAdvanced(items, *identify);
    if (left.isEmpty()) {
      break;
    }
    sdk_func::info(host + QStringLiteral(" 升级后回读第 ") + attempt +
                   QStringLiteral(" 次读到版本但未前进: ") + fwJoinNames(left, QStringLiteral(",")) +
                   QStringLiteral("（可能仍在写 flash，继续退避）"));
  }
  const int index = _anchorIndex(uid, host);
  if (readSucceeded && left.isEmpty()) {
    if (const PrinterRowRef row = rowAt(index)) {
      row->progressInfo.clear();
      row->progressValue.reset();
    }
    updateUpgradeStatus(index, upgrade_status::kUpToDate);
    QStringList done;
    for (const UpgradeItem &item : std::as_const(items)) {
      done << item.component + QLatin1Char(' ') + item.fromVersion + QStringLiteral("->") + item.toVersion;
    }
    sdk_func::info(host + QStringLiteral(" 固件升级已回读确认: ") + done.join(QStringLiteral(", ")));
  } else if (readSucceeded) {
    failUpgrade(index,
                UpgradeOutcome::failure(
                    FailureReason::verifyMismatch, fwJoinNames(left, QStringLiteral("、")),
                    QStringLiteral("readback did not advance for ") + fwJoinNames(left, QStringLiteral(","))),
                QStringLiteral("verify"), host, true);
  } else {
    failUpgrade(
        index,
        UpgradeOutcome::failure(FailureReason::connectFailed, std::nullopt,
                                QStringLiteral("version readback failed after 30/60/120s backoff; printer "
                                               "may still be rebooting")),
        QStringLiteral("verify"), host, true);
  }
}
