#include "link/reply_payload.h"

#include "core/sdk_log.h"
#include "link/image_payload.h"
#include "link/reply_body.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

using nlohmann::ordered_json;

// What a successful reply gives.
enum class OnOk {
  True,           // true
  Data,           // the body's "data"
  DataOrTrue,     // "data", true when it is null
  Body,           // the whole body (also on failure)
  ActiveModules,  // "data"."activeModules"
  LabelPic,       // the picture, checked by decodeImageDataNew
  Ocr,            // decodeOcrPayload (also on failure)
  Visual,         // decodeVisualPassthroughReply (also on failure)
};

// What a failed reply gives.
enum class OnFail { False, Null, SameAsOk, ErrorResponse };

enum class Level { None, Vital, Info, Error };

// One command's reply: how it decodes and what it logs. The failure text may hold
// {retCode}, {errorMsg} and {body}, filled in from the reply.
struct RetCmdRow {
  std::string_view retCmd;
  OnOk ok;
  const char *okLog;
  OnFail fail;
  Level failLevel;
  const char *failLog;
  bool successAlsoOn404 = false;
  bool alwaysSuccess = false;  // the data whatever the code, and no log
};

constexpr std::array kRows{
    RetCmdRow{"setProperty", OnOk::True, "Set property success!", OnFail::False, Level::Error,
              "Set property ({errorMsg}) fail!", true},
    RetCmdRow{"control", OnOk::True, "Control printer success!", OnFail::False, Level::Error,
              "Control printer fail! retCode={retCode}, errorMsg={errorMsg}, reply={body}"},
    RetCmdRow{"fileUpload", OnOk::True, "File upload success!", OnFail::False, Level::Error,
              "File upload failed!"},
    RetCmdRow{"fileInquire", OnOk::Data, "Files inquire success!", OnFail::False, Level::Error,
              "Files inquire failed!"},
    RetCmdRow{"fileDelete", OnOk::True, "Files delete success!", OnFail::False, Level::Error,
              "Files delete failed!"},
    RetCmdRow{"getPrinterSeries", OnOk::Data, "Get printer series success!", OnFail::Null, Level::Error,
              "Get printer series failed!"},
    RetCmdRow{"user", OnOk::DataOrTrue, "user function ok!", OnFail::False, Level::Info,
              "user function error {retCode}!"},
    RetCmdRow{"changePassword", OnOk::True, "password changed finish!", OnFail::False, Level::Info,
              "password changed failed!"},
    // The settings-password check ("userLogin") is answered as "checkPassword"; a
    // printer that answers under the command word itself reads the same.
    RetCmdRow{"checkPassword", OnOk::True, "password correct!", OnFail::False, Level::Info,
              "password incorrect!"},
    RetCmdRow{"userLogin", OnOk::True, "password correct!", OnFail::False, Level::Info,
              "password incorrect!"},
    RetCmdRow{"sendTargetInfo", OnOk::True, "sendTargetInfo get finish!", OnFail::False, Level::Info,
              "sendTargetInfo get failed!"},
    RetCmdRow{"getLabelPic", OnOk::LabelPic, "getLabelPic finish!", OnFail::ErrorResponse, Level::Info,
              "getLabelPic failed! retCode={retCode}"},
    RetCmdRow{"getOcrCcImage", OnOk::Ocr, "getOcrCcImage finish!", OnFail::SameAsOk, Level::Info,
              "getOcrCcImage retCode={retCode}"},
    RetCmdRow{"sendOcrTemplate", OnOk::Body, "sendOcrTemplate finish!", OnFail::SameAsOk, Level::Info,
              "sendOcrTemplate failed! retCode={retCode}"},
    RetCmdRow{"clearOcrTemplate", OnOk::True, "clearOcrTemplate finish!", OnFail::False, Level::Info,
              "clearOcrTemplate failed! retCode={retCode}"},
    RetCmdRow{"getOcrResult", OnOk::Ocr, "getOcrResult finish!", OnFail::SameAsOk, Level::Info,
              "getOcrResult retCode={retCode}"},
    RetCmdRow{"getOcrTemplate", OnOk::Body, "getOcrTemplate finish!", OnFail::SameAsOk, Level::Info,
              "getOcrTemplate retCode={retCode}"},
    RetCmdRow{"visualPassthrough", OnOk::Visual, "visualPassthrough finish!", OnFail::SameAsOk, Level::Info,
              "visualPassthrough retCode={retCode}"},
    RetCmdRow{"heartBeat", OnOk::True, "check connect alive!", OnFail::False, Level::Info,
              "check connect dead!"},
    RetCmdRow{"getWifiInfo", OnOk::Data, "Wifi info get success!", OnFail::False, Level::Error,
              "GetWifiInfo failed!"},
    RetCmdRow{"getActiveModules", OnOk::ActiveModules, "ActiveModules info get success!", OnFail::False,
              Level::Error, "ActiveModules get failed!"},
    RetCmdRow{"getInfo", OnOk::Data, nullptr, OnFail::SameAsOk, Level::None, nullptr, false, true},
    RetCmdRow{"getDetectAd", OnOk::Data, nullptr, OnFail::SameAsOk, Level::None, nullptr, false, true},
    RetCmdRow{"sendBoxInfo", OnOk::Data, "sendBoxInfo finish!", OnFail::False, Level::Info,
              "sendBoxInfo failed!"},
    RetCmdRow{"maintenance", OnOk::DataOrTrue, "send maintenance cmd finish!", OnFail::False, Level::Info,
              "send maintenance cmd failed!"},
};

// Replies the USB path finishes itself, with its own lines.
constexpr std::array<std::string_view, 2> kUsbOwn{"setProperty", "user"};

thread_local sdk_func::ReplyRules tRules = sdk_func::ReplyRules::general;

constexpr std::array<std::string_view, 6> kMainOnly{"getAllProperty",  "getAllInfo",         "fileDownload",
                                                    "getTargetRegion", "getRecognizeResult", "getCISImg"};

const RetCmdRow *findRow(const std::string &retCmd) {
  for (const auto &row : kRows) {
    if (row.retCmd == retCmd) {
      return &row;
    }
  }
  return nullptr;
}

QString fillIn(const char *pattern, const ordered_json &body) {
  QString text = QString::fromUtf8(pattern);
  if (text.contains(QLatin1String("{retCode}"))) {
    text.replace(QLatin1String("{retCode}"), reply_body::text(reply_body::field(body, "retCode")));
  }
  if (text.contains(QLatin1String("{errorMsg}"))) {
    text.replace(QLatin1String("{errorMsg}"), reply_body::text(reply_body::field(body, "errorMsg")));
  }
  if (text.contains(QLatin1String("{body}"))) {
    text.replace(QLatin1String("{body}"), reply_body::forLog(body));
  }
  return text;
}

void logAt(Level level, const QString &text) {
  switch (level) {
    case Level::Vital:
      sdk_func::vital(text);
      break;
    case Level::Info:
      sdk_func::info(text);
      break;
    case Level::Error:
      sdk_func::error(text);
      break;
    case Level::None:
      break;
  }
}

SdkReplyValue okValue(const RetCmdRow &row, const ordered_json &body, const ByteSlice &payload,
                      const ByteSlice &frame, bool usb) {
  const auto &data = reply_body::field(body, "data");
  switch (row.ok) {
    case OnOk::True:
      return true;
    case OnOk::Data:
      return SdkReplyValue(data);
    case OnOk::DataOrTrue:
      return data.is_null() ? SdkReplyValue(true) : SdkReplyValue(data);
    case OnOk::Body:
      return SdkReplyValue(body);
    case OnOk::ActiveModules:
      return SdkReplyValue(reply_body::field(data, "activeModules"));
    case OnOk::LabelPic:
      // Over USB the picture is checked by its frame image.
      if (usb) {
        return json_func::decodeImageData(body, payload, false);
      }
      return json_func::decodeImageDataNew(body, payload, frame);
    case OnOk::Ocr:
      return json_func::decodeOcrPayload(body, payload);
    case OnOk::Visual:
      return json_func::decodeVisualPassthroughReply(body, payload);
  }
  return {};
}

}  // namespace

namespace sdk_func {

ReplyRules currentReplyRules() {
  return tRules;
}

ScopedReplyRules::ScopedReplyRules(ReplyRules rules) : _previous(tRules) {
  tRules = rules;
}

ScopedReplyRules::~ScopedReplyRules() {
  tRules = _previous;
}

bool isMainOnlyRetCmd(const std::string &retCmd) {
  for (auto name : kMainOnly) {
    if (name == retCmd) {
      return true;
    }
  }
  return false;
}

_PurePayloadDecode _decodeRetCmdPayloadPure(const ordered_json &json, const ByteSlice &payload,
                                            const ByteSlice &frame) {
  const auto &retCmdValue = reply_body::field(json, "retCmd");
  const std::string retCmd = retCmdValue.is_string() ? retCmdValue.get<std::string>() : std::string();
  const RetCmdRow *row = findRow(retCmd);
  if (isMainOnlyRetCmd(retCmd) || (!row && reply_body::field(json, "cmd") == "postInfo")) {
    return {SdkPayloadDisposition::mainMustFinish, {}};
  }
  const bool usb = tRules == ReplyRules::usb;
  if (!row || (usb && std::find(kUsbOwn.begin(), kUsbOwn.end(), retCmd) != kUsbOwn.end())) {
    return {SdkPayloadDisposition::decoded, {}};
  }

  if (retCmd == "setProperty" || retCmd == "sendTargetInfo") {
    debug(reply_body::forLog(json));
    if (retCmd == "setProperty") {
      debug(QStringLiteral("retCode: ") + reply_body::text(reply_body::field(json, "retCode")));
    }
  }

  if (row->alwaysSuccess) {
    return {SdkPayloadDisposition::decoded, okValue(*row, json, payload, frame, usb)};
  }

  const auto code = reply_body::retCode(json);
  const bool success = code == 200 || (row->successAlsoOn404 && code == 404);
  if (success) {
    if (row->ok == OnOk::LabelPic) {
      QString keys = (usb ? QStringLiteral("[OCR诊断] getLabelPic(2) 回包 keys=")
                          : QStringLiteral("[OCR诊断] getLabelPic 回包 keys=")) +
                     reply_body::keyList(json);
      const auto &data = reply_body::field(json, "data");
      if (data.is_object()) {
        keys += QStringLiteral(", data.keys=") + reply_body::keyList(data);
      }
      info(keys);
    }
    SdkReplyValue value = okValue(*row, json, payload, frame, usb);
    vital(QString::fromUtf8(row->okLog));
    return {SdkPayloadDisposition::decoded, std::move(value)};
  }

  SdkReplyValue value;
  switch (row->fail) {
    case OnFail::False:
      value = false;
      break;
    case OnFail::Null:
      break;
    case OnFail::SameAsOk:
      value = okValue(*row, json, payload, frame, usb);
      break;
    case OnFail::ErrorResponse:
      value = PrinterErrorResponse{code.value_or(-1)};
      break;
  }
  logAt(row->failLevel, fillIn(row->failLog, json));
  return {SdkPayloadDisposition::decoded, std::move(value)};
}

}  // namespace sdk_func

namespace json_func {

VisualPassthroughReply decodeVisualPassthroughReply(const ordered_json &json, const ByteSlice &payload) {
  VisualPassthroughReply reply;
  reply.json = json.is_object() ? json : ordered_json::object();
  const auto &data = reply_body::field(json, "data");
  const auto &sizeValue = reply_body::field(data, "size");
  auto size = reply_body::numberAsInteger(sizeValue);
  const bool announced = data.is_object() && sizeValue.is_number() && sizeValue.get<double>() > 0;
  if (!announced) {
    return reply;
  }
  const auto &offsetValue = reply_body::field(data, "offset");
  auto offset = offsetValue.is_null() ? std::optional<qint64>(0) : reply_body::numberAsInteger(offsetValue);
  std::optional<ByteSlice> slice;
  if (offset && size) {
    slice = payload.slice(*offset, *size);
  }
  if (!slice) {
    sdk_func::error(QStringLiteral("decodeVisualPassthroughReply 回包截断: retCmd=") +
                    reply_body::text(reply_body::field(json, "retCmd")) + QStringLiteral(" offset=") +
                    (offset ? QString::number(*offset) : reply_body::text(offsetValue)) +
                    QStringLiteral(" size=") + (size ? QString::number(*size) : reply_body::text(sizeValue)) +
                    QStringLiteral(" rawPacket=") + QString::number(payload.size()) + QStringLiteral("B"));
    reply.truncated = true;
    return reply;
  }
  reply.payload = *slice;
  return reply;
}

OcrPayloadResult decodeOcrPayload(const ordered_json & /*json*/, const ByteSlice & /*payload*/) {
  return {};
}

}  // namespace json_func
