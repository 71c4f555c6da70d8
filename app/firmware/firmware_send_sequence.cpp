#include "firmware/firmware_send_sequence.h"

#include "core/sdk_log.h"
#include "firmware/firmware_link.h"

QString firmwareSendPhaseName(FirmwareSendPhase phase) {
  switch (phase) {
    case FirmwareSendPhase::upAccepted:
      return QStringLiteral("upAccepted");
    case FirmwareSendPhase::upUnconfirmed:
      return QStringLiteral("upUnconfirmed");
    case FirmwareSendPhase::failed:
      break;
  }
  return QStringLiteral("failed");
}

namespace upgradeFWController {

namespace {

FirmwareSendResult sendSequenceFailure(UpgradeOutcome outcome, int accepted) {
  FirmwareSendResult result;
  result.phase = FirmwareSendPhase::failed;
  result.outcome = std::move(outcome);
  result.accepted = accepted;
  return result;
}

}  // namespace

UpgradeOutcome firmwareOutcomeForUpload(const UploadResult &result, const QString &componentKey) {
  switch (result.status) {
    case UploadStatus::rejected:
      return UpgradeOutcome::failure(FailureReason::ackRejected, componentKey, QStringLiteral("df5 rejected"),
                                     result.raw);
    case UploadStatus::timeout:
      return UpgradeOutcome::failure(FailureReason::ackTimeout, componentKey, QStringLiteral("no df5 reply"),
                                     result.raw);
    case UploadStatus::malformed:
    case UploadStatus::ok:
      break;
  }
  return UpgradeOutcome::failure(FailureReason::ackRejected, componentKey,
                                 QStringLiteral("malformed df5 reply"), result.raw);
}

QCoro::Task<FirmwareSendResult> runFirmwareSendSequence(bool ackOptional, FirmwareLink &link, Md5Source md5,
                                                        SendProgress progress,
                                                        QList<FirmwarePacketSpec> specs, bool singleWrite) {
  const int count = int(specs.size());
  int accepted = 0;
  for (int index = 0; index < count; ++index) {
    const FirmwarePacketSpec packet = specs[index];
    if (progress) {
      progress(index, count, packet.componentKey, 0, 1);
    }
    UploadResult upload;
    try {
      auto hashing = md5(packet.file);
      const QString digest = co_await std::move(hashing);
      auto forward = [progress, index, count, key = packet.componentKey](qint64 sent, qint64 total) {
        if (progress) {
          progress(index, count, key, sent, total);
        }
      };
      auto uploading = firmware_upload_packet::uploadPackage(ackOptional, packet.file, link, digest, forward,
                                                             singleWrite, packet.targetName);
      upload = co_await std::move(uploading);
    } catch (const FirmwareLinkSendException &e) {
      co_return sendSequenceFailure(
          UpgradeOutcome::failure(FailureReason::sendFailed, packet.componentKey, e.toString()), accepted);
    } catch (const FirmwareFileError &e) {
      co_return sendSequenceFailure(UpgradeOutcome::failure(FailureReason::packageCorrupt,
                                                            packet.componentKey, QString::fromUtf8(e.what())),
                                    accepted);
    } catch (const FirmwareSocketError &e) {
      co_return sendSequenceFailure(UpgradeOutcome::failure(FailureReason::sendFailed, packet.componentKey,
                                                            QString::fromUtf8(e.what())),
                                    accepted);
    } catch (const FirmwareTimeoutError &e) {
      co_return sendSequenceFailure(
          UpgradeOutcome::failure(FailureReason::sendFailed, packet.componentKey,
                                  QStringLiteral("flush timeout: ") + QString::fromUtf8(e.what())),
          accepted);
    }
    if (upload.status != UploadStatus::ok) {
      co_return sendSequenceFailure(firmwareOutcomeForUpload(upload, packet.componentKey), accepted);
    }
    if (upload.tolerated) {
      sdk_func::info(QStringLiteral("firmware packet tolerated by ackOptional: ") + packet.componentKey +
                     QStringLiteral(" verdict=") + ackVerdictName(upload.ack) + QStringLiteral(" raw=\"") +
                     upload.raw + QStringLiteral("\""));
    } else {
      sdk_func::info(QStringLiteral("firmware packet accepted: ") + packet.componentKey +
                     QStringLiteral(" (") + QString::number(upload.sent) + QStringLiteral(" bytes)"));
    }
    ++accepted;
  }
  if (accepted == 0) {
    co_return sendSequenceFailure(
        UpgradeOutcome::failure(FailureReason::noPackage, std::nullopt,
                                QStringLiteral("no packet accepted; #OM>UP not sent")),
        0);
  }
  UpResult up;
  try {
    auto applying = firmware_upload_packet::sendUpAndAwait(link, ackOptional);
    up = co_await std::move(applying);
  } catch (const FirmwareLinkSendException &e) {
    co_return sendSequenceFailure(
        UpgradeOutcome::failure(FailureReason::sendFailed, std::nullopt,
                                QStringLiteral("#OM>UP send failed: ") + e.toString()),
        accepted);
  }
  if (up.status == UploadStatus::rejected) {
    co_return sendSequenceFailure(UpgradeOutcome::failure(FailureReason::upRejected, std::nullopt,
                                                          QStringLiteral("printer rejected #OM>UP"), up.raw),
                                  accepted);
  }
  FirmwareSendResult result;
  result.phase =
      up.status == UploadStatus::ok ? FirmwareSendPhase::upAccepted : FirmwareSendPhase::upUnconfirmed;
  result.upVerdict = up.ack;
  result.accepted = accepted;
  co_return result;
}

}  // namespace upgradeFWController
