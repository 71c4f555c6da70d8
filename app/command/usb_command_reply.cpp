#include "command/usb_command_reply.h"

#include <nlohmann/json.hpp>
#include "core/sdk_log.h"
#include "link/globals.h"
#include "link/reply_body.h"
#include "link/reply_payload_main.h"

namespace sdk_func {

QCoro::Task<SdkReplyValue> _usbReplyBody(SdkReplyParse parse) {
  const nlohmann::ordered_json body = parse.json.value_or(nlohmann::ordered_json());
  const auto &retCmdValue = reply_body::field(body, "retCmd");
  const std::string retCmd = retCmdValue.is_string() ? retCmdValue.get<std::string>() : std::string();
  const bool success = reply_body::isSuccess(body);

  if (retCmd == "setProperty") {
    debug(QStringLiteral("retCode: ") + reply_body::text(reply_body::field(body, "retCode")));
    if (success) {
      co_return true;
    }
    error(QStringLiteral("Set property fail!"));
    co_return false;
  }
  if (retCmd == "getAllInfo") {
    const auto &data = reply_body::field(body, "data");
    if (!success || !data.is_object()) {
      error(QStringLiteral("Get all Info failed!"));
      co_return false;
    }
    globals::allInfo_usb = data;
    vital(QStringLiteral("Get all Info success!"));
    co_return true;
  }
  if (retCmd == "fileDownload") {
    // The USB path does not know the command's file name.
    auto finishing = _finishMainOnlySdkPayload(std::move(parse), QString());
    co_return co_await finishing;
  }
  if (retCmd == "sendTargetInfo") {
    if (success) {
      co_return SdkReplyValue();
    }
    co_return parse.data;  // the general path's failure value
  }
  if (retCmd == "user") {
    co_return SdkReplyValue();
  }
  if (parse.disposition == SdkPayloadDisposition::mainMustFinish) {
    auto finishing = _finishMainOnlySdkPayload(std::move(parse), QString());
    co_return co_await finishing;
  }
  if (parse.disposition == SdkPayloadDisposition::jsonError) {
    throw std::invalid_argument("reply body is not valid JSON");
  }
  co_return parse.data;
}

}  // namespace sdk_func
