#pragma once

#include "link/sdk_reply_link.h"

// What the reply checks ask of the link, carried out by the command layer: the
// handshake's acknowledgement on the current transport, the close, and dropping
// the Ethernet data link after a close.
class SdkReplyLinkImpl final : public SdkReplyLink {
 public:
  QCoro::Task<bool> sendData(QByteArray bytes, std::uint64_t permit) override;
  QCoro::Task<bool> closeSdkPack() override;
  void dropEthernetDataLink() override;
};
