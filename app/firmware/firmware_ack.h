#pragma once

// The printer's answers to a package header ("#OM>DF5") and to the apply command
// ("#OM>UP"), and how long to wait for them.
#include <QByteArray>
#include <QString>

#include <optional>

// In this order: the failure texts follow it.
enum class AckVerdict { ok, rejected, noReply, malformed };
QString ackVerdictName(AckVerdict verdict);

struct AckResult {
  AckVerdict verdict = AckVerdict::noReply;
  QString raw;  // the reply preview
  bool ackOptional = false;

  QString toString() const;
};

namespace firmware_ack {

// The apply reply is awaited this long.
inline constexpr qint64 kUpReplyTimeoutMs = 600000;

// Nothing, an empty reply, or at most 16 bytes reading "nothing" or "[]" when trimmed
// (the USB worker's answer when it read nothing).
bool isNoFirmwareReply(const std::optional<QByteArray> &reply);
// The first 32 bytes, printable ASCII as it is and every other byte as \xNN, then
// "…" when the reply is longer.
QString ackRawPreview(const std::optional<QByteArray> &reply);
// The 13th byte decides: '1' ok, '0' rejected, anything else (or a shorter reply) malformed.
AckResult df5ReplyIsSuccess(const std::optional<QByteArray> &reply, bool ackOptional);
// The 13th byte: '0' rejected, anything else ok; a shorter reply is malformed.
AckResult upReplyIsSuccess(const std::optional<QByteArray> &reply, bool ackOptional);
// One millisecond per 12 bytes, from 2 to 15 minutes.
qint64 packetAckTimeout(qint64 size);

}  // namespace firmware_ack
