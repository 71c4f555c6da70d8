/*
 * Computes how long a plain reply becomes once encrypted, and finds a whole plain frame at the
 * front of a buffer.
 */
#include "link/frame_lengths.h"

#include "link/byte_fields.h"
#include "link/sdk_reply_parse.h"

namespace sdk_func {

qint64 chunkedCipherLength(qint64 plainLen) {
  if (plainLen <= 0) {
    return 0;
  }
  const qint64 rest = plainLen % 1008;
  // Each piece gains 1 to 16 padding bytes, so a full one grows to 1024: 2000 plain bytes give
  // 1024 + 1008 = 2032.
  return (plainLen / 1008) * 1024 + (rest > 0 ? 16 * (rest / 16 + 1) : 0);
}

qint64 documentedCipherLength(qint64 plainLen) {
  return plainLen + 16 * (plainLen / 1008) + 16 - ((plainLen % 1008) % 16);
}

bool isCompleteCipherLength(qint64 receivedLen, qint64 plainLen) {
  return receivedLen == chunkedCipherLength(plainLen) || receivedLen == documentedCipherLength(plainLen);
}

std::optional<qint64> leadingPlainFrameLength(QByteArrayView bytes) {
  if (bytes.size() < kReplyMinFrame + kReplyEndMarkerSize) {
    return std::nullopt;
  }
  const qint64 frameLength = plainReplyLength(littleEndianAt(bytes, 28));
  // The bounds are tested first, because sliced() needs the end marker's range to lie within
  // bytes.
  if (frameLength < kReplyMinFrame + kReplyEndMarkerSize || frameLength > bytes.size() ||
      bytes.sliced(frameLength - kReplyEndMarkerSize, kReplyEndMarkerSize) != QByteArrayView("#End\n")) {
    return std::nullopt;
  }
  return frameLength;
}

}  // namespace sdk_func
