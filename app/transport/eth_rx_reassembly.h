#pragma once

#include "transport/eth_rx_result.h"
#include "transport/eth_rx_state.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace transport_func {

// A reply that grows beyond this is cut off: the largest reply a command may get
// plus room for the frame around it and the cipher's padding.
qint64 ethRxReplyCap();

}  // namespace transport_func

// What the receive worker knows of one session: its reassembly state and what the
// sender announced for the reply it waits for. Pure: no threads, no sockets.
class EthRxSession {
 public:
  EthRxState rxState;
  int epoch = 0;
  QString fileName;
  int isQvscriptCommand = 0;
  QString text;
  int expectedReplyKind = 1;
  int qvscriptCommandKind = 0;
  // The channel key for AES replies (read on the main thread, sent with the
  // announcement).
  QByteArray channelKey;
  // Whether a whole frame is parsed here (the receive worker's replies); the Bluetooth
  // LE link hands the frame on unparsed.
  bool parsesFrames = true;

  // A new reply is announced: state reset, routing copied.
  void begin(int newEpoch, QString newFileName, int qvscript, int replyKind, int scriptKind);

  // Feeds one received chunk; gives the result once the reply is complete. A reply
  // is complete at the length its header announces (data length + 57, or the
  // ciphertext length of that on the AES channel), so binary data that holds
  // "#End\n" is not cut; "#End\n" ends it only while no length is known (script
  // texts, headers that do not read). A "#OM>" text ends at its first line end.
  // Bytes beyond the cap drop the reply (overflow() tells) and the session waits
  // for the next announcement.
  std::optional<EthRxResult> feed(int sessionId, const QByteArray &chunk);

  // The last feed dropped the reply for growing beyond the cap.
  bool overflow() const { return _overflow; }
  // Bytes of the current reply taken so far (ciphertext on the AES channel).
  qint64 receivedBytes() const { return _received; }
  // The full length announced by the header, -1 while unknown.
  qint64 announcedLength() const;

  // Overrides the cap (tests).
  void setCapForTest(qint64 cap) { _cap = cap; }

 private:
  void resetReply();
  void takeAesData(const QByteArray &data);
  bool isComplete() const;
  EthRxResult take(int sessionId);
  EthRxResult cutOff(int sessionId, qint64 cap);

  QByteArray _pending;  // bytes before the header could be classified

  qint64 _received = 0;
  qint64 _cap = -1;
  bool _overflow = false;
  bool _dropping = false;
};
