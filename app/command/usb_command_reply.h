#pragma once

#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>

#include <optional>

namespace sdk_func {

// The data-frame body of a USB reply, by its "retCmd", where the USB path differs
// from the general one (setProperty, getAllInfo, fileDownload, sendTargetInfo,
// user); the label picture is read by the USB rules of the payload decoder, and
// every other command as on the general path.
QCoro::Task<SdkReplyValue> _usbReplyBody(SdkReplyParse parse);

// A record the printer posted on its own ("cmd" "postInfo", e.g. the encoder's
// tags) reaches the host with the next read, ahead of the answer to the command in
// flight and often in the same read. Splits such a whole frame off the front of a
// plain reply: the posted frame and the bytes after it, or nothing when the reply
// does not begin with a whole posted frame.
struct UsbPostedFrameSplit {
  QByteArray posted;
  QByteArray rest;
};
std::optional<UsbPostedFrameSplit> splitLeadingPostedFrame(const QByteArray &reply);

}  // namespace sdk_func
