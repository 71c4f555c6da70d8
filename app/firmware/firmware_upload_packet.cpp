#include "firmware/firmware_upload_packet.h"

#include "command/cmd_firmware.h"

QString uploadStatusName(UploadStatus status) {
  switch (status) {
    case UploadStatus::ok:
      return QStringLiteral("ok");
    case UploadStatus::rejected:
      return QStringLiteral("rejected");
    case UploadStatus::timeout:
      return QStringLiteral("timeout");
    case UploadStatus::malformed:
      break;
  }
  return QStringLiteral("malformed");
}

namespace firmware_upload_packet {

QByteArray firmwareUploadPacketHeader(qint64 size, const QString &md5, const QString &targetName) {
  return sdk_func::firmwarePackageHeader(size, md5.toLatin1(), targetName);
}

QByteArray firmwareUpCommandBytes() {
  return QByteArrayLiteral("#OM>UP\r\n");
}

UploadStatus _statusFor(const AckResult &ack) {
  switch (ack.verdict) {
    case AckVerdict::ok:
      return UploadStatus::ok;
    case AckVerdict::rejected:
      return UploadStatus::rejected;
    case AckVerdict::noReply:
      return ack.ackOptional ? UploadStatus::ok : UploadStatus::timeout;
    case AckVerdict::malformed:
      break;
  }
  return ack.ackOptional ? UploadStatus::ok : UploadStatus::malformed;
}

}  // namespace firmware_upload_packet
