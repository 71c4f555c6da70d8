#pragma once

#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_value.h"

#include <qcoro/qcorotask.h>

namespace sdk_func {

// The data-frame body of a USB reply, by its "retCmd", where the USB path differs
// from the general one (setProperty, getAllInfo, fileDownload, sendTargetInfo,
// user); the label picture is read by the USB rules of the payload decoder, and
// every other command as on the general path.
QCoro::Task<SdkReplyValue> _usbReplyBody(SdkReplyParse parse);

}  // namespace sdk_func
