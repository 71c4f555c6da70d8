/*
 * Decodes one semicolon-separated status line and routes its content. _dispatchStatusReport wraps
 * dispatch, which first settles pong lines against the heartbeat and otherwise picks a branch by
 * the second field. Most branches parse the third field, then call the StatusListener, while
 * visual check results go to the registered VisualCheckHooks instead. postInfo lines take their
 * own path, because their JSON body can itself contain semicolons. Listener, hooks and error
 * database are looked up for each report and may be absent, in which case that step is logged or
 * replaced by a placeholder. The media and ribbon counts and globals::lastStatusReportIp outlive
 * the call.
 */
#include "transport/report_dispatch.h"

#include "core/json_redact.h"
#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "transport/heartbeat.h"
#include "transport/printer_error_db.h"
#include "transport/status_listener.h"
#include "transport/visual_check_hooks.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace transport_func {

namespace {

using Json = nlohmann::ordered_json;

// Stands in for the error text in log lines when the table has no entry for a code or no database
// is registered.
const QString kNoErrText = QStringLiteral("<err_info 表未命中>");
constexpr int kVisualCheckError = visualCheckFailedError;

// A string comes back as its bare text without JSON quotes, which keeps log lines readable; every
// other type is serialised through the redaction helper.
QString jsonText(const Json &value) {
  if (value.is_string()) {
    return QString::fromStdString(value.get<std::string>());
  }
  return core::redactedJsonText(value);
}

QString typeName(const Json &value) {
  return QString::fromLatin1(value.type_name());
}

// The status listener, or null after logging that the report is dropped.
StatusListener *listenerFor(const QString &kind) {
  StatusListener *listener = changeUi();
  if (!listener) {
    sdk_func::info(QStringLiteral("[status端口] 未登记状态监听，丢弃上报: ") + kind);
  }
  return listener;
}

// Looked up on each use instead of cached, so a database registered later is picked up. The result
// can be null, and both lookups below turn that into an empty optional.
DatabaseController *database() {
  return core::ServiceLocator::instance().tryFind<DatabaseController>();
}

std::optional<QString> errorHelpTitle(int id) {
  DatabaseController *db = database();
  return db ? db->_lookupErrorColumn(id, DatabaseController::ErrorColumn::HelpTitle) : std::nullopt;
}

std::optional<QString> errorName(int id) {
  DatabaseController *db = database();
  return db ? db->lookupErrorName(id) : std::nullopt;
}

// An integer item, or the integer its text holds.
std::optional<int> intItem(const Json &item) {
  if (item.is_number_integer()) {
    return item.get<int>();
  }
  if (item.is_string()) {
    return parseReportInt(QString::fromStdString(item.get<std::string>()));
  }
  return std::nullopt;
}

// A rectangle value: an integer, a truncated number, its text parsed, else 0.
qint64 coordinateItem(const Json &item) {
  if (item.is_number_integer()) {
    return item.get<qint64>();
  }
  if (item.is_number()) {
    // The cast drops the fraction towards zero: 12.9 gives 12 and -3.7 gives -3.
    return qint64(item.get<double>());
  }
  if (item.is_string()) {
    bool ok = false;
    // Text is read as a whole number only: " 34 " gives 34, while "3.5" or an empty string fails
    // and gives 0. A bad coordinate therefore never stops its group from being used.
    const qint64 value = QString::fromStdString(item.get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? value : 0;
  }
  return 0;
}

// The value is a comma list: status, head flag, error code, then optionally host name and message.
// "3,1,0,hostA" gives status 3, head open, error code 0, host name hostA and an empty message.
// Fewer than three fields, or a status or code that is no integer, drops the whole report before
// the listener or the visual check sees it.
void handleError(const QString &value, const QString &ip, QTcpSocket *socket) {
  globals::lastStatusReportIp = ip;
  sdk_func::info(ip + QStringLiteral("状态上报:") + value);
  const QStringList parts = value.split(QLatin1Char(','));
  if (parts.size() < 3) {
    sdk_func::debug(QStringLiteral("[status端口] error 字段不足: ") + value);
    return;
  }
  const std::optional<int> status = parseReportInt(parts[0]);
  const std::optional<int> errorCode = parseReportInt(parts[2]);
  if (!status || !errorCode) {
    sdk_func::debug(QStringLiteral("[status端口] error 数值解析失败: ") + value);
    return;
  }
  StatusReportDetails details;
  details.ip = ip;
  // Compared as exact text, without trimming: anything other than "1" counts as closed.
  details.headOpen = parts[1] == QStringLiteral("1");
  details.errorCode = *errorCode;
  details.hostname = parts.size() > 3 ? parts[3] : QString();
  details.errorMsg = parts.size() > 4 ? parts[4] : QString();
  details.sourceSession = socket;
  // Runs before the listener is looked up, so the image request goes out even when no listener is
  // registered. _handleVisualCheckImageStorage catches standard exceptions itself, so such a
  // failure does not keep the error from the listener.
  if (*errorCode == kVisualCheckError) {
    sdk_func::info(QStringLiteral("收到视觉校验错误图片存储请求: ") + value);
    _handleVisualCheckImageStorage(true);
  }
  if (StatusListener *listener = listenerFor(QStringLiteral("error"))) {
    listener->updateStatusEx(*status, details);
  }
}

// Reads paramList as consecutive groups of five: error id, x, y, width, height. The rectangles and
// titles are only logged; what reaches the visual check is the list of ids, in report order with
// duplicates kept. data and errId serve the log line alone.
void handleVisualErrorGroups(const Json &data, const Json &paramList, int errId) {
  sdk_func::info(QStringLiteral("[postInfo][visual] errId=") + QString::number(errId) +
                 QStringLiteral(" rawData=") + core::redactedJsonText(data));
  if (!paramList.is_array() || paramList.size() <= 4) {
    return;
  }
  // Integer division ignores an incomplete last group: 12 items make 2 groups and items 10 and 11
  // are not read. This also keeps base + 4 inside the array, which matters because indexing a
  // const JSON array is not range-checked.
  const qsizetype groups = qsizetype(paramList.size()) / 5;
  sdk_func::debug(QStringLiteral("postInfo 视觉校验错误组数: ") + QString::number(groups));
  QList<int> ids;
  for (qsizetype g = 1; g <= groups; ++g) {
    // Caught per group, so one that throws is left out and the following groups are still read.
    try {
      // g counts from 1 for the log, hence the subtraction: group 2 starts at item 5 and covers
      // items 5 to 9.
      const qsizetype base = 5 * (g - 1);
      const std::optional<int> id = intItem(paramList[base]);
      if (!id) {
        sdk_func::debug(QStringLiteral("postInfo 组%1 errId 解析失败: ").arg(g) + jsonText(paramList[base]));
        continue;
      }
      const qint64 x = coordinateItem(paramList[base + 1]);
      const qint64 y = coordinateItem(paramList[base + 2]);
      const qint64 width = coordinateItem(paramList[base + 3]);
      const qint64 height = coordinateItem(paramList[base + 4]);
      const std::optional<QString> title = errorHelpTitle(*id);
      sdk_func::debug(QStringLiteral("postInfo 组%1: errId=%2 rect=(%3,%4,%5x%6) 文本=")
                          .arg(g)
                          .arg(*id)
                          .arg(x)
                          .arg(y)
                          .arg(width)
                          .arg(height) +
                      title.value_or(kNoErrText));
      ids.append(*id);
    } catch (const std::exception &e) {
      sdk_func::debug(QStringLiteral("postInfo 组%1 循环异常: ").arg(g) + QString::fromUtf8(e.what()) +
                      QStringLiteral("\n"));
    }
  }
  VisualCheckHooks *visual = core::ServiceLocator::instance().tryFind<VisualCheckHooks>();
  if (!visual) {
    sdk_func::info(QStringLiteral("写入 VisualCheckController 失败: ") +
                   QStringLiteral("no visual check controller registered"));
    return;
  }
  try {
    // The codes are set before the fetch is started, so they are already in place when it begins.
    // The list may be empty if no group had a readable id; the call is made all the same.
    visual->setPostInfoErrorCodes(ids);
    // Started, not awaited: the dispatcher never waits for the fetch.
    static_cast<void>(visual->fetchLatestInspectionFrameForAuto(true, false));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("写入 VisualCheckController 失败: ") + QString::fromUtf8(e.what()));
  }
}

// Takes the whole line instead of the split value. The third field is a length that is only
// logged, never checked against the body, and everything from the fourth field on is the JSON. A
// body that is not a JSON object ends the handling with a log entry.
void handlePostInfo(const QString &line, const QString &ip) {
  const QStringList fields = line.split(QLatin1Char(';'));
  const std::optional<int> length = fields.size() > 2 ? parseReportInt(fields[2]) : std::nullopt;
  // Rejoining with the separator restores semicolons that belong to the JSON: a body of
  // {"a":"x;y"} was split into two fields and becomes one text again.
  const QString dataText = fields.size() >= 4 ? fields.mid(3).join(QLatin1Char(';')) : QString();
  sdk_func::debug(ip + QStringLiteral(" postInfo上报: len=") +
                  (length ? QString::number(*length) : QStringLiteral("null")) + QStringLiteral(", data=") +
                  core::redactSensitiveJsonInText(dataText));
  Json body;
  try {
    std::string parseError;
    body = core::parseOutsideJson(dataText.toStdString(), &parseError);
    // The parser reports bad input through a discarded value; throwing here sends it to the same
    // log line as a body of the wrong type.
    if (body.is_discarded()) {
      throw std::invalid_argument(parseError);
    }
    if (!body.is_object()) {
      throw std::invalid_argument("postInfo body is not a JSON object");
    }
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("postInfo JSON 解析失败: ") + QString::fromUtf8(e.what()));
    return;
  }
  // The contains check matters because operator[] on a non-const JSON object would insert the
  // missing key. Absent keys read as "null" in the log.
  auto field = [&body](const char *key) {
    return body.contains(key) ? jsonText(body[key]) : QStringLiteral("null");
  };
  // Both spellings of the key are accepted; "rquestId" wins when the body has both.
  const QString requestId = body.contains("rquestId") ? field("rquestId") : field("requestId");
  sdk_func::debug(QStringLiteral("postInfo 解析: cmd=") + field("cmd") + QStringLiteral(", source=") +
                  field("source") + QStringLiteral(", target=") + field("target") +
                  QStringLiteral(", requestId=") + requestId);
  // A missing data key becomes JSON null, which then fails the object test below, so the two cases
  // share one exit.
  const Json data = body.contains("data") ? body["data"] : Json();
  if (!data.is_object()) {
    sdk_func::debug(QStringLiteral("postInfo data = ") + jsonText(data) + QStringLiteral(" (") +
                    typeName(data) + QStringLiteral(")"));
    return;
  }
  sdk_func::debug(QStringLiteral("postInfo data 字段数: ") + QString::number(data.size()));
  for (auto it = data.begin(); it != data.end(); ++it) {
    sdk_func::debug(QStringLiteral("  postInfo data[") + QString::fromStdString(it.key()) +
                    QStringLiteral("] = ") +
                    jsonText(core::redactSensitiveJson(Json::object({{it.key(), it.value()}}))[it.key()]) +
                    QStringLiteral(" (") + typeName(it.value()) + QStringLiteral(")"));
  }
  const auto tracked = _trackedPostInfoFields(data);
  if (!tracked.empty()) {
    QStringList entries;
    for (const auto &[key, value] : tracked) {
      entries << key + QStringLiteral("=") + jsonText(value);
    }
    sdk_func::info(QStringLiteral("[postInfo] SN相关字段: ") + entries.join(QStringLiteral(", ")));
  }
  // intItem accepts the id as number or as numeric text. An unreadable id gives an empty optional,
  // which never equals the code, so it falls through to the ordinary paramList handling.
  const bool visualGroups = data.contains("errId") && intItem(data["errId"]) == kVisualCheckError;
  const Json paramList = data.contains("paramList") ? data["paramList"] : Json();
  if (visualGroups) {
    handleVisualErrorGroups(data, paramList, kVisualCheckError);
    return;
  }
  if (paramList.is_array() && !paramList.empty()) {
    const std::optional<int> first = intItem(paramList[0]);
    // A first item of 0, or one that is no integer, is passed over without a log entry.
    if (first && *first != 0) {
      sdk_func::debug(QStringLiteral("postInfo paramList[0] errId=") + QString::number(*first) +
                      QStringLiteral(", 文本=") + errorName(*first).value_or(kNoErrText));
    }
  }
}

// Handles pong first, since it needs only two fields, and then requires three for everything else.
// May throw; _dispatchStatusReport is the boundary that catches. ip is a reference into the
// heartbeat, so the heartbeat must stay alive until the call returns.
void dispatch(const QString &line, Heartbeathandle &heartbeat, QTcpSocket *socket) {
  const QString &ip = heartbeat.ip;
  const QStringList fields = line.split(QLatin1Char(';'));
  // Indexing without a size check is valid here because QString::split returns at least one
  // element, even for an empty line.
  if (fields[0] == QStringLiteral("pong")) {
    if (fields.size() < 2) {
      throw std::invalid_argument("pong without a number");
    }
    // Compared as text with the current counter, so a late answer to an earlier ping does not
    // count: with the counter at 8, "pong;7" leaves pongReceived as it was.
    if (fields[1] == QString::number(heartbeat.pingCounter)) {
      heartbeat.pongReceived = true;
    }
    return;
  }
  if (fields.size() < 3) {
    sdk_func::debug(QStringLiteral("[status端口] 报文字段不足: ") + line);
    return;
  }
  const QString &kind = fields[1];
  const QString &value = fields[2];
  if (kind == QStringLiteral("status")) {
    // Set before the value is parsed, so the address is recorded even when the number turns out
    // unreadable.
    globals::lastStatusReportIp = ip;
    sdk_func::debug(ip + QStringLiteral("状态上报:") + value);
    const std::optional<int> code = parseReportInt(value);
    if (!code) {
      sdk_func::debug(QStringLiteral("[status端口] status 数值解析失败: ") + value);
      return;
    }
    if (StatusListener *listener = listenerFor(kind)) {
      // A plain status carries no error fields; only address and session are filled in and the
      // rest keeps its defaults.
      StatusReportDetails details;
      details.ip = ip;
      details.sourceSession = socket;
      listener->updateStatusEx(*code, details);
    }
  } else if (kind == QStringLiteral("qvscript")) {
    sdk_func::debug(QStringLiteral("qvscript上报:") + value);
    // These texts are a contract with ReportListener::updateQvScriptInfo, which compares them
    // literally. Other values give an empty text and are not passed on.
    const QString text = value == QStringLiteral("1")   ? QStringLiteral("qvscript running")
                         : value == QStringLiteral("2") ? QStringLiteral("qvscript run over")
                                                        : QString();
    if (!text.isEmpty()) {
      if (StatusListener *listener = listenerFor(kind)) {
        listener->updateQvScriptInfo(text);
      }
    }
  } else if (kind == QStringLiteral("medialeft") || kind == QStringLiteral("ribbonleft")) {
    const bool media = kind == QStringLiteral("medialeft");
    globals::lastStatusReportIp = ip;
    sdk_func::debug((media ? QStringLiteral("纸张上报:") : QStringLiteral("碳带上报:")) + value);
    const std::optional<int> left = parseReportInt(value);
    if (!left) {
      sdk_func::debug(QStringLiteral("[status端口] ") + kind + QStringLiteral(" 数值解析失败: ") + value);
      return;
    }
    (media ? mediaLeft : ribbonLeft) = *left;
    // A new address starts with both counts unknown, so a report of one never invents the other.
    // After a first "medialeft" of 40 the pair is 40 and -1; a later "ribbonleft" of 25 makes it
    // 40 and 25.
    if (!disposablesLeftByAddress.contains(ip)) {
      disposablesLeftByAddress.insert(ip, {-1, -1});
    }
    auto &own = disposablesLeftByAddress[ip];
    (media ? own.first : own.second) = *left;
    // The counts are stored before this lookup and so stay correct without a listener. The
    // listener gets this printer's own pair, not the shared mediaLeft and ribbonLeft, which any
    // printer overwrites.
    if (StatusListener *listener = listenerFor(kind)) {
      listener->updateDisposablesLeft(own.first, own.second, ip);
    }
  } else if (kind == QStringLiteral("error")) {
    handleError(value, ip, socket);
  } else if (kind == QStringLiteral("visual")) {
    globals::lastStatusReportIp = ip;
    sdk_func::debug(ip + QStringLiteral("视觉校验上报:") + value);
    // Only the part before the first comma is the result; "1,abc" reads as 1.
    const std::optional<int> result = parseReportInt(value.section(QLatin1Char(','), 0, 0));
    if (!result) {
      sdk_func::debug(QStringLiteral("[status端口] visual 数值解析失败: ") + value);
      return;
    }
    // Result 1 stores the image of a passed check. Other results do nothing here; the failed image
    // is requested from handleError when its error code arrives.
    if (*result == 1) {
      sdk_func::info(QStringLiteral("收到视觉校验正确图片存储请求: ") + value);
      _handleVisualCheckImageStorage(false);
    }
  } else if (kind == QStringLiteral("frameImage")) {
    sdk_func::debug(QStringLiteral("相机取图张数上报:") + value);
    const std::optional<int> frames = parseReportInt(value);
    if (!frames) {
      sdk_func::debug(QStringLiteral("[status端口] frameImage 数值解析失败: ") + value);
      return;
    }
    if (StatusListener *listener = listenerFor(kind)) {
      listener->getFrameImageNums(*frames);
    }
  } else if (kind == QStringLiteral("upgrade")) {
    sdk_func::debug(QStringLiteral("上传升级进度:") + value);
    if (StatusListener *listener = listenerFor(kind)) {
      listener->getGradeStep(value);
    }
  } else if (kind == QStringLiteral("postInfo")) {
    handlePostInfo(line, ip);
  } else if (kind == QStringLiteral("visual_cisStart")) {
    // This trigger is only logged; no listener or visual check is called.
    const std::optional<int> jobId = parseReportInt(value);
    if (jobId) {
      sdk_func::info(QStringLiteral("[status端口] ") + ip +
                     QStringLiteral(" CIS在线校验触发(收到 req;visual_cisStart): jobId=") +
                     QString::number(*jobId));
    } else {
      sdk_func::info(QStringLiteral("[status端口] visual_cisStart jobId 解析失败: ") + value);
    }
  } else {
    sdk_func::debug(QStringLiteral("[status端口] 未匹配到分支, cmd=") + kind + QStringLiteral(", uimsg=") +
                    value);
  }
}

void visit(const Json &object, const QString &prefix, int depth, std::vector<std::pair<QString, Json>> &out);

// Case does not matter. The first four names must match in full while "serial" may appear
// anywhere, so "SN" and "deviceSerialNo" are tracked but "snCode" is not.
bool isTrackedKey(const std::string &key) {
  const QString lower = QString::fromStdString(key).toLower();
  return lower == QStringLiteral("sn") || lower == QStringLiteral("product_order") ||
         lower == QStringLiteral("barcode") || lower == QStringLiteral("uid") ||
         lower.contains(QStringLiteral("serial"));
}

void visit(const Json &object, const QString &prefix, int depth, std::vector<std::pair<QString, Json>> &out) {
  // The top object is depth 1, so a.b.sn at depth 3 is still found and a.b.c.sn is not. The limit
  // also bounds the recursion on deeply nested input.
  if (depth > 3 || !object.is_object()) {
    return;
  }
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString path = prefix.isEmpty() ? QString::fromStdString(it.key())
                                          : prefix + QStringLiteral(".") + QString::fromStdString(it.key());
    if (isTrackedKey(it.key())) {
      out.emplace_back(path, it.value());
    }
    // Independent of the test above: a tracked key whose value is an object is recorded and also
    // searched. Arrays are not entered.
    if (it.value().is_object()) {
      visit(it.value(), path, depth + 1, out);
    }
  }
}

}  // namespace

// Fails instead of guessing: " 42 " gives 42, while "", "4.2" and a number too large for int give
// nothing, so callers can tell a real 0 from unreadable text.
std::optional<int> parseReportInt(const QString &text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::vector<std::pair<QString, Json>> _trackedPostInfoFields(const Json &data) {
  std::vector<std::pair<QString, Json>> out;
  visit(data, QString(), 1, out);
  return out;
}

void _handleVisualCheckImageStorage(bool isError) {
  VisualCheckHooks *visual = core::ServiceLocator::instance().tryFind<VisualCheckHooks>();
  if (!visual) {
    sdk_func::printConsole(QStringLiteral("处理视觉校验图片存储请求失败: ") +
                           QStringLiteral("no visual check controller registered"));
    return;
  }
  try {
    visual->handleImageStorageRequest(isError);
  } catch (const std::exception &e) {
    sdk_func::printConsole(QStringLiteral("处理视觉校验图片存储请求失败: ") + QString::fromUtf8(e.what()));
  }
}

// The outer boundary of the decoding: whatever dispatch or a listener called from it throws ends
// in an error log, so one bad line costs only itself.
void _dispatchStatusReport(const QString &line, Heartbeathandle &heartbeat, QTcpSocket *socket) {
  try {
    dispatch(line, heartbeat, socket);
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[status端口] 报文处理异常(") + line + QStringLiteral("): ") +
                    QString::fromUtf8(e.what()) + QStringLiteral("\n"));
  } catch (...) {
    sdk_func::error(QStringLiteral("[status端口] 报文处理异常(") + line +
                    QStringLiteral("): unknown error\n"));
  }
}

}  // namespace transport_func
