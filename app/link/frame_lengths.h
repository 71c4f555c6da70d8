#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// Lengths of frames on the encrypted channel. A reply is encrypted as one stream
// in pieces of 1008 bytes, each piece padded on its own.
namespace sdk_func {

// Bytes of overhead of a reply: 36 header bytes, 16 MD5 bytes and "#End\n".
inline constexpr qint64 kReplyOverhead = 57;

// The ciphertext length the chunked encrypter really produces for plainLen bytes.
qint64 chunkedCipherLength(qint64 plainLen);

// The length L + 16 * floor(L / 1008) + 16 - ((L mod 1008) mod 16) that the receive
// computes from the header; 16 more than the true length when L is a multiple of 1008.
qint64 documentedCipherLength(qint64 plainLen);

// Whether a received encrypted reply of receivedLen bytes is complete for a plain
// reply of plainLen bytes: both lengths above are accepted.
bool isCompleteCipherLength(qint64 receivedLen, qint64 plainLen);

// The plain length of a reply carrying dataLen data bytes.
inline qint64 plainReplyLength(qint64 dataLen) {
  return dataLen + kReplyOverhead;
}

// The length of the whole plain reply frame at the front of bytes (its header's length
// field, ending in "#End\n" within bytes); none when bytes do not begin with one.
std::optional<qint64> leadingPlainFrameLength(QByteArrayView bytes);

}  // namespace sdk_func
