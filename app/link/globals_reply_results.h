#pragma once

#include "link/sdk_reply_value.h"

// Results of reply checks that a receive path made itself and the sender picks up
// when the receive answers "done".
namespace globals {
inline SdkReplyValue bleRet;  // the last Bluetooth LE reply check (null: none)
}  // namespace globals

namespace sdk_func {
inline SdkReplyValue ethRet;  // the Ethernet receive path's reply check (null: none)
}  // namespace sdk_func
