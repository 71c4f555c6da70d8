#include "firmware/firmware_upload_packet.h"

#include "command/cmd_firmware.h"
#include "core/sdk_log.h"
#include "firmware/firmware_link.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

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

namespace {

QString uploadBoolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QString UploadResult::toString() const {
  return QStringLiteral("UploadResult(") + uploadStatusName(status) + QStringLiteral(", ack: ") +
         ackVerdictName(ack) + QStringLiteral(", sent: ") + QString::number(sent) +
         QStringLiteral(", tolerated: ") + uploadBoolText(tolerated) + QStringLiteral(", raw: \"") + raw +
         QStringLiteral("\")");
}

QString UpResult::toString() const {
  return QStringLiteral("UpResult(") + uploadStatusName(status) + QStringLiteral(", ack: ") +
         ackVerdictName(ack) + QStringLiteral(", raw: \"") + raw + QStringLiteral("\")");
}

namespace firmware_upload_packet {

QCoro::Task<QString> md5AsciiOfFile(QString path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Md5);
  bool digested = false;
  if (file.open(QIODevice::ReadOnly)) {
    digested = true;
    QByteArray piece(int(kStreamPieceBytes), Qt::Uninitialized);
    for (;;) {
      const qint64 n = file.read(piece.data(), piece.size());
      if (n < 0) {
        digested = false;
        break;
      }
      if (n == 0) {
        break;
      }
      hash.addData(QByteArrayView(piece.constData(), n));
    }
  }
  if (!digested) {
    throw FirmwareStateError(QStringLiteral("MD5 分块计算未产出结果：") + path);
  }
  co_return QString::fromLatin1(hash.result().toHex());
}

void _discardStale(FirmwareLink &link, const QString &what) {
  std::optional<QByteArray> stale;
  try {
    stale = link.discardPending();
  } catch (...) {
    return;
  }
  if (stale && !stale->isEmpty()) {
    sdk_func::info(QStringLiteral("firmware link: 发送 ") + what + QStringLiteral(" 之前丢弃了 ") +
                   QString::number(stale->size()) + QStringLiteral(" 字节残留应答 \"") +
                   firmware_ack::ackRawPreview(stale) + QStringLiteral("\""));
  }
}

QCoro::Task<UploadResult> uploadPackage(bool ackOptional, QString file, FirmwareLink &link, QString md5,
                                        UploadProgress progress, bool singleWrite, QString targetName) {
  const qint64 length = QFileInfo(file).size();
  const QByteArray header = firmwareUploadPacketHeader(length, md5, targetName);
  _discardStale(link, targetName);
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) {
    throw FirmwareFileError(input.errorString(), file);
  }
  auto shrank = [&](const char *verb, qint64 done) {
    return FirmwareFileError(QStringLiteral("固件包在发送途中变短（已") + QString::fromUtf8(verb) +
                                 QStringLiteral(" ") + QString::number(done) + QStringLiteral(" / 声明 ") +
                                 QString::number(length) + QStringLiteral(" 字节）"),
                             file);
  };
  if (!singleWrite) {
    auto sendingHeader = link.send(header);
    co_await std::move(sendingHeader);
    qint64 sent = 0;
    while (sent < length) {
      const QByteArray piece = input.read(std::min(length - sent, kStreamPieceBytes));
      if (piece.isEmpty()) {
        throw shrank("发", sent);
      }
      auto sendingPiece = link.send(piece);
      co_await std::move(sendingPiece);
      sent += piece.size();
      if (progress) {
        progress(sent, length);
      }
    }
    input.close();
    auto sendingEnd = link.send(QByteArray(1, '\n'));
    co_await std::move(sendingEnd);
  } else {
    QByteArray buffer(header.size() + length + 1, Qt::Uninitialized);
    std::memcpy(buffer.data(), header.constData(), size_t(header.size()));
    qint64 read = 0;
    while (read < length) {
      const qint64 n = input.read(buffer.data() + header.size() + read, length - read);
      if (n <= 0) {
        throw shrank("读", read);
      }
      read += n;
    }
    input.close();
    buffer[buffer.size() - 1] = '\n';
    auto sendingAll = link.send(std::move(buffer));
    co_await std::move(sendingAll);
    if (progress) {
      progress(length, length);
    }
  }
  auto reading = link.readReply(firmware_ack::packetAckTimeout(length));
  const std::optional<QByteArray> reply = co_await std::move(reading);
  const AckResult ack = firmware_ack::df5ReplyIsSuccess(reply, ackOptional);
  UploadResult result;
  result.status = _statusFor(ack);
  result.ack = ack.verdict;
  result.sent = header.size() + length + 1;
  result.raw = ack.raw;
  result.tolerated = ack.verdict != AckVerdict::ok && result.status == UploadStatus::ok;
  co_return result;
}

QCoro::Task<UpResult> sendUpAndAwait(FirmwareLink &link, bool ackOptional) {
  _discardStale(link, QStringLiteral("#OM>UP"));
  auto sending = link.send(firmwareUpCommandBytes());
  co_await std::move(sending);
  auto reading = link.readReply(firmware_ack::kUpReplyTimeoutMs);
  const std::optional<QByteArray> reply = co_await std::move(reading);
  const AckResult ack = firmware_ack::upReplyIsSuccess(reply, ackOptional);
  co_return UpResult{_statusFor(ack), ack.verdict, ack.raw};
}

}  // namespace firmware_upload_packet
