/*
 * Turns the JSON body of a USB data reply into a command result, and splits records the printer
 * posted by itself off the front of a reply. The splitter runs first, on raw bytes, and the
 * command path feeds each record it finds to the reply check; the body handler runs at the end of
 * that check. Successful getAllInfo data is left in globals::allInfo_usb.
 */
#include "command/usb_command_reply.h"

#include <nlohmann/json.hpp>
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/frame_lengths.h"
#include "link/globals.h"
#include "link/reply_body.h"
#include "link/reply_payload_main.h"

namespace sdk_func {

QCoro::Task<SdkReplyValue> _usbReplyBody(SdkReplyParse parse) {
  // A copy, not a reference into parse: parse is moved away further down, while the fields read
  // here still refer to this body. A reply without JSON becomes a null value.
  const nlohmann::ordered_json body = parse.json.value_or(nlohmann::ordered_json());
  const auto &retCmdValue = reply_body::field(body, "retCmd");
  // A missing or non-text retCmd becomes an empty string, matches none of the names below and is
  // settled by the disposition.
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
    // Success alone is not enough; data must be an object, otherwise the previously stored
    // information stays in place.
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
    // In sendSdkDataPack_usb this exception releases the lock, is logged and ends the command with
    // false.
    throw std::invalid_argument("reply body is not valid JSON");
  }
  co_return parse.data;
}

std::optional<UsbPostedFrameSplit> splitLeadingPostedFrame(const QByteArray &reply) {
  if (reply.startsWith("#QVScript;")) {
    return std::nullopt;
  }
  const std::optional<qint64> whole = leadingPlainFrameLength(reply);
  if (!whole) {
    return std::nullopt;
  }
  const qint64 frameLength = *whole;
  // The body is read here without the reply decoder, which logs what it decodes: an
  // answer that is not split off is decoded once, by the command.
  const QByteArray frame = reply.first(frameLength);
  // The view points into frame, so frame has to outlive it. Header, MD5 and end marker are cut
  // off, leaving just the JSON text.
  const QByteArrayView body = QByteArrayView(frame).sliced(
      kReplyHeaderEnd, frameLength - kReplyHeaderEnd - kReplyMd5Size - kReplyEndMarkerSize);
  // A cheap text search spares most answers the JSON parse. The word may also occur inside an
  // ordinary answer, so the cmd field decides below.
  if (!body.contains("postInfo")) {
    return std::nullopt;
  }
  std::string error;
  const nlohmann::ordered_json json =
      core::parseOutsideJson(std::string_view(body.data(), body.size()), &error);
  if (!error.empty() || !json.is_object() || reply_body::field(json, "cmd") != "postInfo") {
    return std::nullopt;
  }
  // rest is empty when the record was the whole reply, which tells the caller to read again.
  return UsbPostedFrameSplit{frame, reply.mid(frameLength)};
}

}  // namespace sdk_func
