#pragma once

// One printer's packages sent in order over a firmware link, each acknowledgement
// judged, then the apply command: the result says where the sequence ended.
#include "firmware/firmware_upgrade_status.h"
#include "firmware/firmware_upload_packet.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FirmwareLink;

enum class FirmwareSendPhase { upAccepted, upUnconfirmed, failed };
QString firmwareSendPhaseName(FirmwareSendPhase phase);

struct FirmwarePacketSpec {
  QString componentKey;
  QString targetName;  // the printer file name
  QString file;        // the local package file
};

struct FirmwareSendResult {
  FirmwareSendPhase phase = FirmwareSendPhase::failed;
  std::optional<UpgradeOutcome> outcome;  // with failed
  std::optional<AckVerdict> upVerdict;    // otherwise
  int accepted = 0;                       // packages accepted before the result was made
};

namespace upgradeFWController {

using Md5Source = std::function<QCoro::Task<QString>(QString file)>;
using SendProgress =
    std::function<void(int index, int count, const QString &componentKey, qint64 sent, qint64 total)>;

QCoro::Task<FirmwareSendResult> runFirmwareSendSequence(bool ackOptional, FirmwareLink &link, Md5Source md5,
                                                        SendProgress progress,
                                                        QList<FirmwarePacketSpec> specs, bool singleWrite);
UpgradeOutcome firmwareOutcomeForUpload(const UploadResult &result, const QString &componentKey);

}  // namespace upgradeFWController
