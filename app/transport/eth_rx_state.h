#pragma once

#include <QByteArray>

// Receive state of one data socket's reply: the main thread keeps one per socket
// to classify the first chunk, the receive worker one per session to reassemble.
class EthRxState {
 public:
  // The reply's plaintext so far.
  QByteArray plain;
  // Ciphertext held back until it completes a 1024-byte unit (AES channel only).
  QByteArray cipherTail;
  bool headerSniffed = false;
  // The reply began with "#OM>": a text reply that may arrive in several reads.
  bool isOmReply = false;
  bool isAes = false;
  // The last at most 5 plaintext bytes, where the end marker is looked for.
  QByteArray tailWindow;

  // Classifies the first chunk longer than 10 bytes: "#QVScript;", "#UT>" and
  // "#OM>" are plain, anything else is on the AES channel. True when this chunk
  // was the one classified.
  bool sniffHeader(const QByteArray &chunk);
  void appendPlain(const QByteArray &bytes);
  // The plaintext ends in "#End\n".
  bool endsWithEndMarker() const;
  // As endsWithEndMarker() if a and then b were appended; changes nothing.
  bool endsWithEndMarkerAfter(const QByteArray &a, const QByteArray &b) const;
  void reset();
};

namespace transport_func {
// The five bytes that end every reply frame and script text.
inline const QByteArray kEndMarker{"#End\n", 5};
}  // namespace transport_func
