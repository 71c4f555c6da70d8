#pragma once

#include "link/sdk_reply_parse.h"

#include <QByteArray>
#include <QMetaType>

#include <optional>

// One reassembled reply of a receive session, posted by the receive worker to the
// main thread.
struct EthRxResult {
  int sessionId = 0;
  int epoch = 0;
  bool isAes = false;
  bool isOmReply = false;
  // The frame parsed by the pure reply parser; none for "#OM>" and script texts.
  std::optional<SdkReplyParse> parse;
  // The whole plaintext reply.
  QByteArray bytes;
  qint64 length = 0;
  // The reply grew beyond the cap and was dropped: the link is to be cut off.
  bool overflow = false;
};

Q_DECLARE_METATYPE(EthRxResult)
