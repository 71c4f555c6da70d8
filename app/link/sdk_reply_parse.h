#pragma once

#include "link/byte_slice.h"
#include "link/sdk_reply_value.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// What a reply is: the answer to a connect request, a data frame or a close frame;
// a script text reply (no frame); or a frame that failed the checks.
enum class SdkReplyKind { handshake, data, close, qvscript, invalid };

// What became of a data reply's body.
enum class SdkPayloadDisposition {
  none,            // no body to decode
  statusByte,      // a one-byte status reply
  jsonError,       // the body could not be decoded (no JSON, or a range beyond the reply)
  cmdMismatch,     // the reply answers another command than the one sent
  decoded,         // decoded; the result is in data
  mainMustFinish,  // finished on the main thread by _finishMainOnlySdkPayload
};

// A reply frame checked and read, without touching any session state: the send
// path, the USB path and the Ethernet receive worker all produce it, and
// applySdkReplyState applies it on the main thread.
struct SdkReplyParse {
  SdkReplyKind kind = SdkReplyKind::invalid;
  bool ok = false;
  int control = 0;
  qint64 seq = 0;
  qint64 ack = 0;
  qint64 sid = 0;
  QByteArray pidBytes;
  QByteArray sidBytes;
  QByteArray ackBytes;
  // The printer's seq plus the reply's data length: the next acknowledgement.
  QByteArray nextAck;
  SdkPayloadDisposition disposition = SdkPayloadDisposition::none;
  std::optional<nlohmann::ordered_json> json;
  // The data area, frame offset 36 up to the MD5.
  std::optional<ByteSlice> payload;
  SdkReplyValue data;
  int statusByte = 0;
};

Q_DECLARE_METATYPE(SdkReplyParse)

namespace sdk_func {

// Frame offsets and sizes of a reply.
inline constexpr qsizetype kReplyHeaderEnd = 36;  // first byte of the data area
inline constexpr qsizetype kReplyMd5Size = 16;
inline constexpr qsizetype kReplyEndMarkerSize = 5;  // "#End\n"
// A whole frame without data: 36 header bytes and the MD5.
inline constexpr qsizetype kReplyMinFrame = kReplyHeaderEnd + kReplyMd5Size;

// Checks the length and the MD5 trailer of a reply, reads its header and decodes
// its body. expectedCmd: the command whose answer must come back, or empty for any;
// scriptFlag 1: a script text reply; expectedKind: 0 handshake, 1 data, other close.
// Reads no global state, so any thread may call it.
SdkReplyParse parseSdkReplyPure(const QByteArray &reply, const QString &expectedCmd = {}, int scriptFlag = 0,
                                int expectedKind = 1);

}  // namespace sdk_func
