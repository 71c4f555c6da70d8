#pragma once

#include <QByteArray>

#include <cstdint>

#include <qcoro/qcorotask.h>

// What applying a reply asks of the link beneath it: sending the handshake's
// acknowledgement, closing a session that went wrong, and dropping the Ethernet
// data link after a close. The send path and the transports register their
// implementation in the service locator; while none is registered, a send fails
// and there is no link to close or drop.
class SdkReplyLink {
 public:
  virtual ~SdkReplyLink() = default;

  // The bytes on the transport of connectType; false when the transport refused them.
  // permit: the takeover permit of the connect road the reply belongs to (0: none).
  virtual QCoro::Task<bool> sendData(QByteArray bytes, std::uint64_t permit) = 0;
  // The close exchange with the printer (FIN|ACK); always drops the data socket.
  virtual QCoro::Task<bool> closeSdkPack() = 0;
  // After an accepted close on Ethernet: destroy the active data socket, clean the
  // status socket from the status list and mark the data socket disconnected.
  virtual void dropEthernetDataLink() = 0;
};
