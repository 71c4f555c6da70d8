#pragma once

// The wire form of one firmware package and of the apply command, and the status a
// package or the apply step ends with.
#include "firmware/firmware_ack.h"

#include <QByteArray>
#include <QString>

// In this order: the failure texts follow it.
enum class UploadStatus { ok, rejected, timeout, malformed };
QString uploadStatusName(UploadStatus status);

namespace firmware_upload_packet {

// "#OM>DF5,<size>,<md5>,\"<targetName>\"\n" (a line feed, no carriage return).
QByteArray firmwareUploadPacketHeader(qint64 size, const QString &md5, const QString &targetName);
// "#OM>UP\r\n".
QByteArray firmwareUpCommandBytes();
// ok, and also no reply or an unreadable one when the acknowledgement is optional.
UploadStatus _statusFor(const AckResult &ack);

}  // namespace firmware_upload_packet
