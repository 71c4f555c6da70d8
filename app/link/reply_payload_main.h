#pragma once

#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_value.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

namespace sdk_func {

// The "data" of the last record the printer posted on its own ("cmd" "postInfo").
inline nlohmann::ordered_json postInfoData;

// Finishes a reply whose body writes global state or files (disposition
// mainMustFinish): the settings and device information read back, a downloaded
// file (stored under name), the camera and recognition images, posted records.
// Main thread only.
QCoro::Task<SdkReplyValue> _finishMainOnlySdkPayload(SdkReplyParse parse, QString name);

}  // namespace sdk_func
