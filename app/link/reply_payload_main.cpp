#include "link/reply_payload_main.h"

#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/download_target.h"
#include "link/globals.h"
#include "link/image_payload.h"
#include "link/reply_body.h"
#include "link/sdk_reply_files.h"

#include <QSaveFile>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

SdkReplyFiles *replyFiles() {
  return core::ServiceLocator::instance().tryFind<SdkReplyFiles>();
}

// A range in a reply that lies outside it fails the command with the same line
// as a body that cannot be decoded, then the command's own failure line.
void logRangeFailure(const std::exception &e) {
  error(QStringLiteral("check msg error:") + QString::fromUtf8(e.what()));
}

// The camera image is also kept beside the program as ./tecis.bmp.
void writeWorkingCopy(const QByteArray &bytes) {
  QSaveFile file(QStringLiteral("./tecis.bmp"));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    printConsole(QStringLiteral("Error saving image: ") + file.errorString());
  }
}

// How much text a value of the printer's maps may take: far more than any setting or
// piece of information, so only a broken or hostile reply has a larger one.
constexpr std::size_t kMaxPrinterValueBytes = 64 * 1024;

std::size_t valueBytes(const ordered_json &value) {
  if (value.is_string()) {
    return value.get_ref<const std::string &>().size();
  }
  std::size_t bytes = 8;
  if (value.is_structured()) {
    for (auto it = value.begin(); it != value.end() && bytes <= kMaxPrinterValueBytes; ++it) {
      bytes += (value.is_object() ? it.key().size() : 0) + valueBytes(*it);
    }
  }
  return bytes;
}

// The reply's map taken over (not copied) for the printer's map, without the values
// no setting comes near: each of those is logged by its key and size, left out, and
// named in notKept.
ordered_json takePrinterMap(ordered_json &data, const char *what, QStringList &notKept) {
  notKept.clear();
  std::vector<std::string> oversized;
  for (auto it = data.begin(); it != data.end(); ++it) {
    const std::size_t bytes = valueBytes(*it);
    if (bytes > kMaxPrinterValueBytes) {
      error(QStringLiteral(
                "%1: the value of \"%2\" (%3 bytes or more) is far larger than any setting; not kept")
                .arg(QLatin1String(what), QString::fromStdString(it.key()))
                .arg(bytes));
      oversized.push_back(it.key());
    }
  }
  for (const std::string &key : oversized) {
    notKept << QString::fromStdString(key);
    data.erase(key);
  }
  return std::move(data);
}

SdkReplyValue finishAllProperty(ordered_json &body) {
  if (!body.is_object() || !reply_body::isSuccess(body) || !reply_body::field(body, "data").is_object()) {
    error(QStringLiteral("Get all property failed!"));
    return false;
  }
  globals::allProperty = takePrinterMap(body["data"], "getAllProperty", globals::allPropertyNotKept);
  debug(reply_body::forLog(globals::allProperty));
  debug(QStringLiteral("Get all property success!"));
  return true;
}

SdkReplyValue finishAllInfo(ordered_json &body) {
  if (!body.is_object() || !reply_body::isSuccess(body) || !reply_body::field(body, "data").is_object()) {
    error(QStringLiteral("Get all Info failed!"));
    return false;
  }
  globals::allInfo = takePrinterMap(body["data"], "getAllInfo", globals::allInfoNotKept);
  debug(reply_body::forLog(globals::allInfo));
  vital(QStringLiteral("Get all Info success!"));
  return true;
}

SdkReplyValue finishDownload(const ordered_json &body, const ByteSlice &payload, const QString &name) {
  const QString failed = QStringLiteral("File download failed!");
  if (!reply_body::isSuccess(body)) {
    const auto code = reply_body::numberAsInteger(reply_body::field(body, "retCode"));
    lastDownloadRetCode = code ? int(*code) : -1;
    error(failed);
    return false;
  }
  auto offset = reply_body::numberAsInteger(reply_body::field(reply_body::field(body, "data"), "offset"));
  std::optional<ByteSlice> file = offset ? payload.sliceFrom(*offset) : std::nullopt;
  if (!file) {
    error(failed, QStringLiteral("file offset %1 outside the %2-byte payload")
                      .arg(reply_body::text(reply_body::field(reply_body::field(body, "data"), "offset")))
                      .arg(payload.size()));
    return false;
  }
  SdkReplyFiles *files = replyFiles();
  if (!files) {
    error(failed, QStringLiteral("no file store registered"));
    return false;
  }
  try {
    if (!files->decodeDownloadFileJson(*file, name)) {
      error(failed);
      return false;
    }
  } catch (const std::exception &e) {
    error(failed, QString::fromUtf8(e.what()));
    return false;
  }
  vital(QStringLiteral("File download success!"));
  return true;
}

SdkReplyValue finishImage(const ordered_json &body, const ByteSlice &payload, bool isSource) {
  const QString what = isSource ? QStringLiteral("getTargetRegion") : QStringLiteral("getRecognizeResult");
  if (!reply_body::isSuccess(body)) {
    info(what + QStringLiteral(" failed!"));
    return false;
  }
  if (isSource) {
    debug(reply_body::forLog(body));
  }
  try {
    LabelEditorImage image = json_func::decodeImageData(body, payload, isSource);
    vital(what + QStringLiteral(" finish!"));
    return image;
  } catch (const std::invalid_argument &e) {
    logRangeFailure(e);
    info(what + QStringLiteral(" failed!"));
    return false;
  }
}

QCoro::Task<SdkReplyValue> finishCisImage(ordered_json body, ByteSlice payload) {
  if (!reply_body::isSuccess(body)) {
    info(QStringLiteral("getCISImg failed!"));
    co_return false;
  }
  const auto &data = reply_body::field(body, "data");
  debug(reply_body::forLog(data));
  LabelEditorImage image;
  try {
    image.bytes = json_func::payloadRange(data, payload, "getCISImg").toByteArray();
  } catch (const std::invalid_argument &e) {
    logRangeFailure(e);
    info(QStringLiteral("getCISImg failed!"));
    co_return false;
  }
  writeWorkingCopy(image.bytes);
  if (SdkReplyFiles *files = replyFiles()) {
    co_await files->saveImageToLocal(image.bytes);
  } else {
    printConsole(QStringLiteral("Error saving image: no image store registered"));
  }
  vital(QStringLiteral("getCISImg finish!"));
  co_return image;
}

}  // namespace

QCoro::Task<SdkReplyValue> _finishMainOnlySdkPayload(SdkReplyParse parse, QString name) {
  // Taken over, not copied: a reply may be as large as a frame can be.
  ordered_json body = parse.json ? std::move(*parse.json) : ordered_json();
  parse.json.reset();
  const ByteSlice payload = parse.payload.value_or(ByteSlice());
  const auto &retCmdValue = reply_body::field(body, "retCmd");
  const std::string retCmd = retCmdValue.is_string() ? retCmdValue.get<std::string>() : std::string();

  if (retCmd == "getAllProperty") {
    co_return finishAllProperty(body);
  }
  if (retCmd == "getAllInfo") {
    co_return finishAllInfo(body);
  }
  if (retCmd == "fileDownload") {
    co_return finishDownload(body, payload, name);
  }
  if (retCmd == "getTargetRegion") {
    co_return finishImage(body, payload, true);
  }
  if (retCmd == "getRecognizeResult") {
    co_return finishImage(body, payload, false);
  }
  if (retCmd == "getCISImg") {
    co_return co_await finishCisImage(body, payload);
  }
  if (reply_body::field(body, "cmd") == "postInfo") {
    postInfoData = reply_body::field(body, "data");
  }
  co_return SdkReplyValue();
}

}  // namespace sdk_func
