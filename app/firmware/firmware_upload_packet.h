#pragma once

// The wire form of one firmware package and of the apply command, and the status a
// package or the apply step ends with.
#include "firmware/firmware_ack.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

#include <functional>

class FirmwareLink;

// In this order: the failure texts follow it.
enum class UploadStatus { ok, rejected, timeout, malformed };
QString uploadStatusName(UploadStatus status);

// One package: bytes written for it (header + package + the line feed) and how it
// was answered; tolerated when it counts as accepted only because its
// acknowledgement was optional.
struct UploadResult {
  UploadStatus status = UploadStatus::ok;
  AckVerdict ack = AckVerdict::noReply;
  qint64 sent = 0;
  QString raw;
  bool tolerated = false;

  QString toString() const;
};

// The apply step.
struct UpResult {
  UploadStatus status = UploadStatus::ok;
  AckVerdict ack = AckVerdict::noReply;
  QString raw;

  QString toString() const;
};

namespace firmware_upload_packet {

// Bytes sent per piece while streaming a package.
inline constexpr qint64 kStreamPieceBytes = 1048576;

using UploadProgress = std::function<void(qint64 sent, qint64 total)>;

// "#OM>DF5,<size>,<md5>,\"<targetName>\"\n" (a line feed, no carriage return).
QByteArray firmwareUploadPacketHeader(qint64 size, const QString &md5, const QString &targetName);
// "#OM>UP\r\n".
QByteArray firmwareUpCommandBytes();
// ok, and also no reply or an unreadable one when the acknowledgement is optional.
UploadStatus _statusFor(const AckResult &ack);

// The whole file's MD5 in 32 lower-case hexadecimal characters, read as a stream.
// Throws FirmwareStateError when no digest results (the file cannot be read).
QCoro::Task<QString> md5AsciiOfFile(QString path);
// Throws away bytes that arrived unasked before a command and logs them.
void _discardStale(FirmwareLink &link, const QString &what);
// Header, package and one line feed, then the printer's DF5 reply. Streams the file
// in 1 MiB pieces, or (singleWrite) sends all of it in one buffer. Throws
// FirmwareFileError when the file is shorter than it was when it was measured.
QCoro::Task<UploadResult> uploadPackage(bool ackOptional, QString file, FirmwareLink &link, QString md5,
                                        UploadProgress progress, bool singleWrite, QString targetName);
// "#OM>UP" and its reply (awaited 600 s).
QCoro::Task<UpResult> sendUpAndAwait(FirmwareLink &link, bool ackOptional);

}  // namespace firmware_upload_packet
