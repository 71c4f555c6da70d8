// The command path to the vision PC: the visualPassthrough packet, the queue that lets
// one visual-check command travel at a time, the configuration upload and the vision log.
#include "visual_check/visual_check_controller.h"

#include "command/cmd_files.h"
#include "command/send_and_await.h"
#include "core/sdk_log.h"
#include "link/json_func.h"
#include "link/reply_records.h"
#include "link/sdk_reply_value.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

// Counts the characters of the decimal text: 99 gives 2 and 100 gives 3.
int decimalDigits(qint64 value) {
  return int(QString::number(value).size());
}

// What the link gave instead of a reply, for the vision log.
QString replyKind(const SdkReplyValue &value) {
  // std::visit needs a call operator that fits each alternative of the variant, and they must
  // share one return type.
  struct Kind {
    QString operator()(std::monostate) const { return QStringLiteral("null"); }
    QString operator()(bool) const { return QStringLiteral("bool"); }
    QString operator()(qint64) const { return QStringLiteral("int"); }
    QString operator()(const ordered_json &) const { return QStringLiteral("json"); }
    QString operator()(const VisualPassthroughReply &) const {
      return QStringLiteral("VisualPassthroughReply");
    }
    QString operator()(const OcrPayloadResult &) const { return QStringLiteral("OcrPayloadResult"); }
    QString operator()(const PrinterErrorResponse &) const { return QStringLiteral("PrinterErrorResponse"); }
    QString operator()(const ParsedImageResult &) const { return QStringLiteral("ParsedImageResult"); }
    QString operator()(const LabelEditorImage &) const { return QStringLiteral("LabelEditorImage"); }
  };
  return std::visit(Kind{}, value.variant());
}

}  // namespace

// Returns a one-element array, the form filesDelete is given, holding the first entry whose name
// ends in config.json. Without a fileList array or a match it returns nullopt. The match is on the
// ending, so a name with a folder in front also fits.
std::optional<ordered_json> VisualCheckController::_configFileToDelete(const ordered_json &listing) {
  const auto listed = listing.find("fileList");
  if (listed == listing.end() || !listed->is_array())
    return std::nullopt;
  for (const ordered_json &entry : *listed) {
    const auto nameIt = entry.is_object() ? entry.find("name") : entry.end();
    if (!entry.is_object() || nameIt == entry.end())
      continue;
    // A name that is not a string is turned into its JSON text, which does not end in config.json,
    // so such an entry is passed over without an exception.
    const std::string name = nameIt->is_string() ? nameIt->get<std::string>() : nameIt->dump();
    if (!QString::fromStdString(name).endsWith(QLatin1String("config.json")))
      continue;
    const auto type = entry.find("type");
    ordered_json file = ordered_json::object();
    file["name"] = name;
    // Falls back to type 3, the type these listings are requested with, if the entry has no
    // integer type.
    file["type"] = type != entry.end() && type->is_number_integer() ? *type : ordered_json(3);
    return ordered_json::array({file});
  }
  return std::nullopt;
}

namespace {

// fileInquire(3), the old configuration file deleted, then the upload of "config.json".
QCoro::Task<bool> replacePrinterConfig(QByteArray bytes) {
  const SdkReplyValue listing = co_await sdk_func::fileInquire(3);
  // A failed listing stops the replacement before anything is deleted or uploaded.
  const ordered_json *map = listing.get<ordered_json>();
  if (!map || !map->is_object())
    co_return false;
  if (std::optional<ordered_json> old = VisualCheckController::_configFileToDelete(*map))
    co_await sdk_func::filesDelete(std::move(*old));  // its outcome does not matter
  co_return co_await sdk_func::fileUpload2(std::move(bytes));
}

// ISO 8601 local time with milliseconds, and microseconds when they are not zero.
QString logStamp(qint64 us) {
  // For example, 1234567 µs splits into 1234 ms and 567 µs, so the seconds end in 01.234567. A
  // remainder of 5 is padded to 005, keeping its place value.
  const qint64 ms = us / 1000;
  const int micro = int(us % 1000);
  QString text = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (micro != 0)
    text += QStringLiteral("%1").arg(micro, 3, 10, QLatin1Char('0'));
  return text;
}

}  // namespace

// Finds the payload's position in a packet whose JSON text contains that same position. The length
// passed in was measured with the one-digit placeholder 0; dropping that digit and adding the NUL
// cancel out, so the offset is the length plus its own digit count.
qint64 VisualCheckController::_payloadOffsetFor(qint64 jsonLength) {
  qint64 b = jsonLength;
  // Repeats until the number and its digit count agree. For a length of 98 it goes from 98 to 100
  // (two digits) and then to 101 (three digits), where 98+3 = 101 holds.
  while (jsonLength + decimalDigits(b) != b)
    b = jsonLength + decimalDigits(b);
  return b;
}

// Reads the first four payload bytes as a little-endian code for the log. Bytes 12 34 00 00 give
// 0x3412; a shorter payload gives question marks and is not read past its end.
QString VisualCheckController::_subCmdHex(const QByteArray &payload) {
  if (payload.size() < 4)
    return QStringLiteral("0x????");
  const quint32 code = qFromLittleEndian<quint32>(payload.constData());
  return QStringLiteral("0x%1").arg(code, 4, 16, QLatin1Char('0'));
}

// Builds one packet from JSON header, NUL and binary payload, queues it and returns the typed
// reply. Failures inside the try block are logged and come back as nullopt, so callers test the
// optional and then the reply's own codes.
QCoro::Task<std::optional<VisualPassthroughReply>> VisualCheckController::sendVisualPassthrough(
    QByteArray payload, int jsonTimeoutMs, int sdkTimeoutMs) {
  // Code and size are taken now because the payload is emptied before the send, while the log
  // lines after it still need both.
  const QString hex = _subCmdHex(payload);
  const qsizetype size = payload.size();
  try {
    ordered_json data = ordered_json::object();
    // A placeholder: the real offset depends on the length of the finished text, so it is patched
    // in below.
    data["payloadOffset"] = 0;
    data["payloadSize"] = size;
    data["expectReply"] = true;
    data["timeoutMs"] = jsonTimeoutMs;
    const QByteArray json = json_func::generateJsonCmd(QStringLiteral("visualPassthrough"), data).toUtf8();
    const qint64 offset = _payloadOffsetFor(json.size());
    // The search relies on generateJsonCmd writing the key and its value without a space. If the
    // text does not match, the throw below ends in the catch block and nothing is sent.
    static const QByteArray kZeroOffset = QByteArrayLiteral("\"payloadOffset\":0");
    const qsizetype at = json.indexOf(kZeroOffset);
    if (at < 0)
      throw std::runtime_error("the command text carries no payloadOffset");
    QByteArray packet;
    // The finished packet is exactly this long: the offset already covers the header with its real
    // digits and the NUL.
    packet.reserve(offset + size);
    // The header is copied in two pieces around the placeholder, so everything but the offset
    // stays as it was generated.
    packet.append(json.constData(), at);
    packet.append("\"payloadOffset\":");
    packet.append(QByteArray::number(offset));
    packet.append(json.constData() + at + kZeroOffset.size(), json.size() - at - kZeroOffset.size());
    // Ends the JSON text. The byte is counted in the offset; without it the payload would start
    // one byte early.
    packet.append('\0');
    packet.append(payload);
    payload = QByteArray();  // the packet holds the one copy

    const SdkReplyValue result = co_await _sendSdkDataPackQueued(std::move(packet), sdkTimeoutMs);
    const VisualPassthroughReply *reply = result.get<VisualPassthroughReply>();
    // Another type in the reply value means that no passthrough reply came. Its kind goes to the
    // log to tell an empty answer from an unexpected one.
    if (!reply) {
      const QString kind = replyKind(result);
      _logPt(QStringLiteral("TX ") + hex + QStringLiteral(" payloadSize=") + QString::number(size) +
             QStringLiteral(" → 未收到回复/类型异常(") + kind + QStringLiteral(")"));
      sdk_func::info(QStringLiteral("visualPassthrough 响应类型异常: ") + kind);
      co_return std::nullopt;
    }
    _logPt(QStringLiteral("TX ") + hex + QStringLiteral(" payloadSize=") + QString::number(size) +
           QStringLiteral(" → retCode=") + QString::number(reply->retCode()) + QStringLiteral(" status=") +
           QString::number(reply->status()) + QStringLiteral(" replyLen=") +
           QString::number(reply->payload.size()) +
           (reply->truncated ? QStringLiteral(" [GOLDEN] 回包截断") : QString()));
    // A truncated reply is logged as an error but still returned, with its codes and the truncated
    // flag, so the caller decides what to do with it.
    if (reply->truncated) {
      _logPt(QStringLiteral("[GOLDEN] 回包截断 ") + hex +
             QStringLiteral("：data.size 超出数据段，reply 被丢弃（详见 error 日志的 offset/size/包长）"));
      sdk_func::error(QStringLiteral("visualPassthrough 回包截断 ") + hex +
                      QStringLiteral("：data.size 超出数据段（reply 已被丢弃）"));
    }
    co_return *reply;
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("TX ") + hex + QStringLiteral(" 异常: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("sendVisualPassthrough 失败"), QString::fromUtf8(e.what()));
  } catch (...) {
    _logPt(QStringLiteral("TX ") + hex + QStringLiteral(" 异常: unknown"));
    sdk_func::error(QStringLiteral("sendVisualPassthrough 失败"), QStringLiteral("unknown"));
  }
  co_return std::nullopt;
}

// Wraps the send in an action, so that it starts when the command runner calls it and not while
// another command may be travelling.
QCoro::Task<SdkReplyValue> VisualCheckController::_sendSdkDataPackQueued(QByteArray packet,
                                                                         int sdkTimeoutMs) {
  sdk_func::SendOptions options;
  options.cmdName = QStringLiteral("visualPassthrough");
  options.timeout = sdkTimeoutMs;
  options.lockWaitMs = 5000;
  // std::function must be copyable, so the packet is captured by value. QByteArray shares its
  // data, so the capture itself copies no bytes.
  std::function<QCoro::Task<SdkReplyValue>()> action = [packet, options]() {
    return sdk_func::sendSdkDataPack(packet, options);
  };
  packet = QByteArray();  // the action holds the one copy
  co_return co_await _runVisualPrinterCommand<SdkReplyValue>(QStringLiteral("visualPassthrough"),
                                                             std::move(action));
}

// The whole replacement, from listing to upload, is a single action for the command runner, and
// does not compete command by command with other visual work.
QCoro::Task<bool> VisualCheckController::_uploadPrinterConfig(QByteArray bytes) {
  std::function<QCoro::Task<bool>()> action = [bytes]() { return replacePrinterConfig(bytes); };
  co_return co_await _runVisualPrinterCommand<bool>(QStringLiteral("uploadPrinterConfig"), std::move(action));
}

// Appends one line to the vision log, opening the file on first use. Trouble with the folder or
// file drops the entry and does not reach the caller, so logging can be used inside error
// handlers.
void VisualCheckController::_logPt(const QString &text) {
  // Stamped at the call; written in call order (each write ends before the next call).
  const QString line =
      QStringLiteral("[") + logStamp(core::clock().nowUs()) + QStringLiteral("] ") + text + QLatin1Char('\n');
  try {
    if (!_passthroughLogFile || !_passthroughLogFile->isOpen()) {
      const QString folder = documentsFolder();
      if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
      // The file is opened through a local pointer and stored once that worked, so the member does
      // not take on a file that failed to open.
      auto file = std::make_unique<QFile>(QDir(folder).filePath(QStringLiteral("visual_passthrough.log")));
      if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
        return;
      _passthroughLogFile = std::move(file);
    }
    const QByteArray bytes = line.toUtf8();
    // Each entry is flushed at once, so lines already logged are handed to the system even if the
    // program ends abruptly.
    if (_passthroughLogFile->write(bytes) != bytes.size() || !_passthroughLogFile->flush())
      _passthroughLogFile.reset();  // the entry is lost; the next one opens the file again
  } catch (...) {
    _passthroughLogFile.reset();
  }
}
