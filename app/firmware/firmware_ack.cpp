/*
 * Turns the raw bytes of a printer's answer into an AckResult with a verdict and a printable
 * preview. Both classifiers start from a malformed result, let isNoFirmwareReply claim the absent
 * and blank answers, and then judge a single byte at a fixed index. They differ only in which
 * values of that byte count as ok. Nothing is kept between calls.
 */
#include "firmware/firmware_ack.h"

#include "command/cmd_firmware.h"

namespace {

constexpr qsizetype kAckNoReplyMaxBytes = 16;
constexpr qsizetype kAckPreviewBytes = 32;
// Zero-based, so a reply needs at least 13 bytes before it can be judged.
constexpr qsizetype kAckOutcomeIndex = 12;

}  // namespace

QString ackVerdictName(AckVerdict verdict) {
  switch (verdict) {
    case AckVerdict::ok:
      return QStringLiteral("ok");
    case AckVerdict::rejected:
      return QStringLiteral("rejected");
    case AckVerdict::noReply:
      return QStringLiteral("noReply");
    case AckVerdict::malformed:
      break;
  }
  return QStringLiteral("malformed");
}

QString AckResult::toString() const {
  return QStringLiteral("AckResult(") + ackVerdictName(verdict) + QStringLiteral(", ackOptional: ") +
         (ackOptional ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", raw: \"") +
         raw + QStringLiteral("\")");
}

namespace firmware_ack {

bool isNoFirmwareReply(const std::optional<QByteArray> &reply) {
  if (!reply || reply->isEmpty()) {
    return true;
  }
  // The limit applies before trimming: "nothing" plus nine spaces (16 bytes) still counts as no
  // reply, with ten spaces it does not.
  if (reply->size() > kAckNoReplyMaxBytes) {
    return false;
  }
  const QString text = QString::fromLatin1(*reply).trimmed();
  return text == QLatin1String("nothing") || text == QLatin1String("[]");
}

QString ackRawPreview(const std::optional<QByteArray> &reply) {
  if (!reply || reply->isEmpty()) {
    return {};
  }
  QString preview;
  for (qsizetype i = 0; i < std::min(reply->size(), kAckPreviewBytes); ++i) {
    const quint8 c = quint8(reply->at(i));
    // A line feed shows as \x0a, padded to two digits. A backslash is printable and stays single,
    // so the preview cannot be decoded back unambiguously.
    preview +=
        c >= 32 && c <= 126 ? QString(QChar(c)) : QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
  }
  if (reply->size() > kAckPreviewBytes) {
    preview += QChar(0x2026);
  }
  return preview;
}

AckResult df5ReplyIsSuccess(const std::optional<QByteArray> &reply, bool ackOptional) {
  AckResult result{AckVerdict::malformed, ackRawPreview(reply), ackOptional};
  // Has to come first: it catches a missing reply, which the branches below dereference.
  if (isNoFirmwareReply(reply)) {
    result.verdict = AckVerdict::noReply;
  } else if (reply->size() > kAckOutcomeIndex && reply->at(kAckOutcomeIndex) == '1') {
    result.verdict = AckVerdict::ok;
  } else if (reply->size() > kAckOutcomeIndex && reply->at(kAckOutcomeIndex) == '0') {
    result.verdict = AckVerdict::rejected;
  }
  return result;
}

AckResult upReplyIsSuccess(const std::optional<QByteArray> &reply, bool ackOptional) {
  AckResult result{AckVerdict::malformed, ackRawPreview(reply), ackOptional};
  if (isNoFirmwareReply(reply)) {
    result.verdict = AckVerdict::noReply;
  } else if (reply->size() > kAckOutcomeIndex) {
    // Looser than the header check: a '5' here is ok, while df5ReplyIsSuccess calls it malformed.
    result.verdict = reply->at(kAckOutcomeIndex) == '0' ? AckVerdict::rejected : AckVerdict::ok;
  }
  return result;
}

qint64 packetAckTimeout(qint64 size) {
  return sdk_func::firmwarePackageTimeoutMs(size);
}

}  // namespace firmware_ack
