/*
 * Turns the data area of one command frame into one reply. The area is JSON text, optionally
 * followed by a zero byte and binary bytes; handle() splits, parses and records it, and answer()
 * then picks the reply from an armed fault, the handler table, the persona's canned replies or a
 * plain 404. Handlers read and change the shared PrinterState and return a ReplyBody, which
 * encode() lays out in the same JSON, zero byte, binary form. What a reply needs besides its body,
 * such as a delay, silence or a later RFID push, is left in members that belong to the latest
 * command, so they must be read before the next handle().
 */
#include "printer_sim/command_handlers.h"
#include "printer_sim/sim_files.h"

#include "printer_sim/fault_settings.h"
#include "printer_sim/printer_state.h"
#include "printer_sim/sim_accounts.h"
#include "printer_sim/sim_shell_word.h"
#include "printer_sim/vision_pc.h"

#include "core/clock.h"
#include "core/outside_json.h"

#include <algorithm>

namespace printer_sim {

namespace {

// These go out as "retCode" inside the JSON body. kOk also decides the shape of the reply, since
// replyJson() writes "errorMsg" only for other codes.
constexpr int kOk = 200;
constexpr int kBadRequest = 400;
constexpr int kDenied = 401;
constexpr int kNotFound = 404;
constexpr int kConflict = 409;

// A missing key and a value that is not a string both give a null QString, so callers test
// isEmpty() and cannot tell "absent" from "empty".
QString textOf(const Json &data, const char *key) {
  const auto it = data.find(key);
  return it != data.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Only JSON integers count: 3 is taken, while 3.0 and "3" give nullopt just as a missing key does.
std::optional<qint64> integerOf(const Json &data, const char *key) {
  const auto it = data.find(key);
  if (it == data.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  return it->get<qint64>();
}

// The stamp comes from the core clock that also drives the links' ticks, so file times follow the
// simulator's notion of now.
QString changeTime() {
  return printerFileTime(core::clock().now());
}

// The label-format actions a setProperty may carry. Each acts on the printer's
// type-6 files and is not stored as a setting; an action that names no file (or
// one the printer lacks) gives the reason it failed.
constexpr int kLabelFormatType = 6;
// setProperty() erases these keys before it stores the rest. The list must match the keys
// runLabelFormatActions() looks for, or an action would also be handed on as a setting.
constexpr const char *kLabelFormatKeys[] = {"labelFormatSave", "labelFormatApply", "labelFormatRemove",
                                            "labelFormatModify"};

// Runs the actions in a fixed order (save, remove, apply, modify), whatever their order in the
// JSON, and stops at the first failure. What ran before stays done: saving "A" and removing an
// unknown "B" reports the removal, yet "A" is stored. nullopt means nothing failed, also when no
// action was present.
std::optional<std::string> runLabelFormatActions(PrinterState &state, const Json &data) {
  if (!data.is_object()) {
    return std::nullopt;
  }
  if (data.contains("labelFormatSave")) {
    const QString name = textOf(data, "labelFormatSave");
    if (name.isEmpty()) {
      return "labelFormatSave: no name";
    }
    state.putFile(kLabelFormatType, name, QByteArrayLiteral("{}"), changeTime());
  }
  if (data.contains("labelFormatRemove")) {
    const QString name = textOf(data, "labelFormatRemove");
    if (name.isEmpty() || !state.removeFile(kLabelFormatType, name)) {
      return "labelFormatRemove: no such label format";
    }
  }
  // Applying changes nothing in the state; it only checks that the named format exists.
  if (data.contains("labelFormatApply")) {
    const QString name = textOf(data, "labelFormatApply");
    if (name.isEmpty() || !state.file(kLabelFormatType, name)) {
      return "labelFormatApply: no such label format";
    }
  }
  if (data.contains("labelFormatModify")) {
    const Json &names = data["labelFormatModify"];
    // The tests run left to right: the array and its size must be confirmed before names[0] and
    // names[1] are touched, because indexing a const array past its end is undefined.
    if (!names.is_array() || names.size() != 2 || !names[0].is_string() || !names[1].is_string()) {
      return "labelFormatModify: needs [old, new]";
    }
    const QString from = QString::fromStdString(names[0].get<std::string>());
    const QString to = QString::fromStdString(names[1].get<std::string>());
    // The optional holds its own value, so the content is still there after the file is removed
    // below.
    const auto file = state.file(kLabelFormatType, from);
    if (!file || to.isEmpty()) {
      return "labelFormatModify: no such label format";
    }
    // Remove first, then put: with equal old and new names the file survives with a new time,
    // while the other order would delete it.
    state.removeFile(kLabelFormatType, from);
    state.putFile(kLabelFormatType, to, file->content, changeTime());
  }
  return std::nullopt;
}

}  // namespace

// Builds the envelope shared by the replies here. The request's "rquestId" (spelled so on the
// wire) is echoed with whatever type it had, or 0 when the request has none or is not an object,
// as when handle() passes a null one.
Json replyJson(const Json &request, const std::string &retCmd, int code, Json data,
               const std::string &errorMsg) {
  Json body = Json::object();
  body["cmd"] = "response";
  body["source"] = "main";
  body["target"] = "utility";
  body["retCmd"] = retCmd;
  body["retCode"] = code;
  if (code != kOk) {
    body["errorMsg"] = errorMsg;
  }
  body["ErrData"] = Json::object();
  // The default iterator belongs to no value and must not be compared, which is why the next line
  // tests is_object() again before it looks at id.
  const auto id = request.is_object() ? request.find("rquestId") : Json::const_iterator();
  body["rquestId"] = request.is_object() && id != request.end() ? *id : Json(0);
  body["data"] = std::move(data);
  return body;
}

// A null binary means a reply of JSON alone; an empty but non-null one still gets its size, offset
// and zero byte. Callers must keep the two apart.
QByteArray ReplyBody::encode() const {
  if (binary.isNull()) {
    return QByteArray::fromStdString(json.dump());
  }
  // The offset is written into the text whose length it depends on: settle it.
  Json body = json;
  if (!body["data"].is_object()) {
    body["data"] = Json::object();
  }
  // announcedSize lets a reply state a size that differs from the bytes that follow.
  body["data"]["size"] = announcedSize.value_or(binary.size());
  qsizetype offset = 0;
  std::string text;
  // Each round writes the last offset and measures the text again; more digits lengthen the text
  // and so move the offset. Without ranges, a text of 98 bytes with offset 0 gives 99, then 99
  // bytes give 100, then 100 bytes give 101, and the fourth round finds 100 + 1 == 101 and stops.
  for (int round = 0; round < 8; ++round) {
    body["data"]["offset"] = offset;
    for (const Range &range : ranges) {
      // Range starts count from the binary part, but the message carries positions from the start
      // of the whole body, so they are rewritten with every new offset.
      body["data"][range.key] = Json{{"offset", offset + range.start}, {"size", range.size}};
    }
    text = body.dump();
    if (qsizetype(text.size()) + 1 == offset) {
      break;
    }
    offset = qsizetype(text.size()) + 1;
  }
  QByteArray out = QByteArray::fromStdString(text);
  out += '\0';
  out += binary;
  return out;
}

// Maps the wire name of a command to its handler; answer() searches it from the top. A command
// listed here does not reach the canned-reply lookup in answer(), which is why getLabelPic() does
// that lookup itself.
const CommandHandlers::Entry CommandHandlers::kHandlers[] = {
    {"getAllInfo", &CommandHandlers::getAllInfo},
    {"getAllProperty", &CommandHandlers::getAllProperty},
    {"getPrinterSeries", &CommandHandlers::getPrinterSeries},
    {"getWifiInfo", &CommandHandlers::getWifiInfo},
    {"getDetectAd", &CommandHandlers::getDetectAd},
    {"setProperty", &CommandHandlers::setProperty},
    {"control", &CommandHandlers::control},
    {"fileInquire", &CommandHandlers::fileInquire},
    {"fileUpload", &CommandHandlers::fileUpload},
    {"fileDownload", &CommandHandlers::fileDownload},
    {"fileDelete", &CommandHandlers::fileDelete},
    {"user", &CommandHandlers::user},
    {"changePassword", &CommandHandlers::changePassword},
    {"userLogin", &CommandHandlers::userLogin},
    {"getLabelPic", &CommandHandlers::getLabelPic},
    {"maintenance", &CommandHandlers::maintenance},
    {"visualPassthrough", &CommandHandlers::visualPassthrough},
    {"sendTargetInfo", &CommandHandlers::sendTargetInfo},
};

// Takes the area by value so that the binary part can take over its buffer. Delay, silence and
// RFID push are cleared first, so nothing left from the previous command leaks into this one; the
// upgrade flag is instead reset by control().
ReplyBody CommandHandlers::handle(QByteArray dataArea) {
  _lastDelayMs = 0;
  _noReply = false;
  _rfidPush.reset();
  // JSON text cannot contain a raw zero byte, so the first one ends it. Without one the whole area
  // is JSON and the binary part stays null.
  const qsizetype zero = dataArea.indexOf('\0');
  const qsizetype jsonLength = zero < 0 ? dataArea.size() : zero;
  std::string why;
  // This view points into dataArea, so everything that reads it, including the depth check, has to
  // run before the buffer is moved away below.
  const std::string_view jsonText(dataArea.constData(), size_t(jsonLength));
  Json request = core::parseOutsideJson(jsonText, &why);
  const bool tooDeep = request.is_discarded() && core::jsonNestsDeeperThan(jsonText);
  // The binary part keeps the frame's own buffer: cutting the JSON off the front only
  // moves the start, where a copy would cost as much as the whole upload's receive.
  QByteArray binary;
  if (zero >= 0) {
    binary = std::move(dataArea);
    binary.remove(0, zero + 1);
  }
  // A body that fails here is not recorded, and its reply has an empty "retCmd" and "rquestId" 0
  // even if the body was an object with an id. The order matters: contains() and the type check
  // only make sense on an object.
  if (request.is_discarded() || !request.is_object() || !request.contains("cmd") ||
      !request["cmd"].is_string()) {
    return {replyJson(
                Json(), "", kBadRequest, nullptr,
                tooDeep ? "the command is not JSON: " + why : "the command is not a JSON object with a cmd"),
            {}};
  }
  const std::string cmd = request["cmd"].get<std::string>();
  _state.recordCommand(QString::fromStdString(cmd));
  // Handlers rely on data being an object: a missing value or one of another type becomes {}, so
  // they can call find() and contains() without checking.
  const Json data =
      request.contains("data") && request["data"].is_object() ? request["data"] : Json::object();
  if (cmd == "setProperty") {
    _state.recordSetProperty(data);  // every body that arrives, also one a fault refuses
  }
  if (cmd == "maintenance") {
    _state.recordMaintenance(data);
  }
  if (cmd == "user") {
    _state.recordUserCommand(data);
  }
  if (cmd == "getDetectAd") {
    _state.recordDetectAd(data);
  }
  if (cmd == "fileUpload" || cmd == "fileDownload" || cmd == "fileDelete" || cmd == "fileInquire") {
    _state.recordFileCommand(QString::fromStdString(cmd), data);
  }
  // The base delay for this command; control() may add its outcome's own delay on top.
  _lastDelayMs = _faults ? _faults->commandDelay(cmd) : 0;
  _lastCommand = cmd;
  return answer(cmd, request, data, binary, jsonLength);
}

void CommandHandlers::afterAnswer() {
  if (hasWorkAfterAnswer()) {
    _state.visionPc().afterAnswer();
  }
}

// The first match wins: an armed fault, the table, the persona's canned replies, then 404. A fault
// keeps the handler from running, so the printer's files and settings stay as they were, though
// handle() has already recorded the command.
ReplyBody CommandHandlers::answer(const std::string &cmd, const Json &request, const Json &data,
                                  const QByteArray &binary, qsizetype jsonLength) {
  if (const std::optional<int> code = _faults ? _faults->takeCommandFault(cmd) : std::nullopt) {
    return {replyJson(request, cmd, *code, nullptr, "simulated failure"), {}};
  }
  for (const Entry &entry : kHandlers) {
    if (cmd == entry.cmd) {
      return (this->*entry.handler)(request, data, binary, jsonLength);
    }
  }
  const Json &canned = _state.persona().cannedReplies;
  // The is_object() test is needed because value() throws on anything else. A canned reply that
  // names no "retCode" counts as 200, with null data.
  if (const auto it = canned.find(cmd); it != canned.end() && it->is_object()) {
    const int code = it->value("retCode", kOk);
    return {replyJson(request, cmd, code, it->value("data", Json()), it->value("errorMsg", std::string())),
            {}};
  }
  return {replyJson(request, cmd, kNotFound, nullptr, "unknown command"), {}};
}

ReplyBody CommandHandlers::getAllInfo(const Json &request, const Json &, const QByteArray &, qsizetype) {
  return {replyJson(request, "getAllInfo", kOk, _state.allInfo()), {}};
}

ReplyBody CommandHandlers::getAllProperty(const Json &request, const Json &, const QByteArray &, qsizetype) {
  return {replyJson(request, "getAllProperty", kOk, _state.allProperty()), {}};
}

ReplyBody CommandHandlers::getPrinterSeries(const Json &request, const Json &, const QByteArray &,
                                            qsizetype) {
  return {replyJson(request, "getPrinterSeries", kOk, _state.persona().series), {}};
}

ReplyBody CommandHandlers::getDetectAd(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  // The range is checked on the 64-bit value, before it is narrowed to int for the lookup.
  const auto type = integerOf(data, "type");
  if (!type || *type < 0 || *type > 3) {
    return {replyJson(request, "getDetectAd", kBadRequest, nullptr, "type must be a sensor number 0 to 3"),
            {}};
  }
  Json readings = _state.sensorReadings(int(*type));
  // A null reading list stands for a printer that answers without data.
  Json answer = readings.is_null() ? Json() : Json{{"adValue", std::move(readings)}};
  return {replyJson(request, "getDetectAd", kOk, std::move(answer)), {}};
}

ReplyBody CommandHandlers::getWifiInfo(const Json &request, const Json &, const QByteArray &, qsizetype) {
  return {replyJson(request, "getWifiInfo", kOk, _state.persona().wifiInfo), {}};
}

// Works in three steps: label-format actions, Wi-Fi actions, then plain settings. A failing action
// returns before any setting is stored, but label actions that ran before a Wi-Fi failure remain
// in effect.
ReplyBody CommandHandlers::setProperty(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  if (const auto failure = runLabelFormatActions(_state, data)) {
    return {replyJson(request, "setProperty", kBadRequest, nullptr, *failure), {}};
  }
  if (const auto failure = _state.applyWifiActions(data)) {
    return {replyJson(request, "setProperty", kBadRequest, nullptr, *failure), {}};
  }
  // Works on a copy, since data is const and is read again below. The action keys are taken out so
  // that setProperties() sees only settings and does not judge the actions as well.
  Json settings = data;
  if (settings.is_object()) {
    for (const char *key : kLabelFormatKeys) {
      settings.erase(key);
    }
    for (const QString &key : PrinterState::kWifiActionKeys) {
      settings.erase(key.toStdString());
    }
  }
  const QStringList unknown = _state.setProperties(settings);
  // A fixed address is noted only when "isIpv4Dhcp" is the JSON value false; a missing key or the
  // number 0 does not compare equal to it. It is noted even if the reply below is 404 for other,
  // unknown keys.
  if (data.is_object() && data.contains("ipv4Addr") && data["ipv4Addr"].is_string() &&
      data.value("isIpv4Dhcp", Json()) == Json(false)) {
    _requestedAddress = QString::fromStdString(data["ipv4Addr"].get<std::string>());
  }
  if (!unknown.isEmpty()) {
    // Known keys are stored all the same; 404 names the keys this printer lacks.
    return {replyJson(request, "setProperty", kNotFound, nullptr,
                      "unknown keys: " + unknown.join(QLatin1Char(',')).toStdString()),
            {}};
  }
  return {replyJson(request, "setProperty", kOk, nullptr), {}};
}

// Settles the answer from an armed fault or the persona first, and lets the control act only if
// neither refuses it or silences the reply.
ReplyBody CommandHandlers::control(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  // Cleared up front so that each early return below leaves it false; only a control that succeeds
  // with "otaUpdates" sets it again.
  _otaUpgrade = false;
  _state.recordControl(data);
  const auto key = data.find("key");
  const QString keyText =
      key != data.end() && key->is_string() ? QString::fromStdString(key->get<std::string>()) : QString();
  // The answer this key is given: an armed fault first, else the persona's.
  const std::string keyName = keyText.toStdString();
  std::optional<ControlOutcome> outcome = _faults ? _faults->takeControlOutcome(keyName) : std::nullopt;
  if (!outcome) {
    const auto &own = _state.persona().controlOutcomes;
    if (const auto it = own.find(keyName); it != own.end()) {
      outcome = it->second;
    }
  }
  // An outcome with code 200 that does reply merely adds its delay, and the control is then
  // carried out: a command delay of 200 ms and an outcome of 300 ms make 500 ms. A silent or
  // refused one returns before the vision PC hears of it.
  if (outcome) {
    _lastDelayMs += outcome->delayMs;
    _noReply = outcome->noReply;
    // A body is still returned, so the sender has to look at _noReply rather than at the reply.
    if (outcome->noReply) {
      return {replyJson(request, "control", kOk, nullptr), {}};
    }
    if (outcome->retCode != kOk) {
      return {replyJson(request, "control", outcome->retCode, nullptr, outcome->errorMsg), {}};
    }
  }
  // A decision on a failed label ends the visual pause.
  const int retCode = _state.visionPc().onControl(keyText, _state.status());
  if (retCode != kOk)
    return {replyJson(request, "control", retCode, nullptr, "control refused"), {}};
  // A good read of the RFID encoder reports its tags on its own, after the answer.
  if (keyText == QLatin1String("rfidReadNext") && _state.persona().rfidTags &&
      !(_faults && _faults->takeRfidPushSkipped())) {
    _rfidPush = *_state.persona().rfidTags;
  }
  _otaUpgrade = keyText == QLatin1String("otaUpdates");
  return {replyJson(request, "control", kOk, nullptr), {}};
}

// A type without files gives 200 with whatever files() lists, possibly an empty "fileList"; only a
// missing or non-integer type is refused.
ReplyBody CommandHandlers::fileInquire(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  const auto type = integerOf(data, "type");
  if (!type) {
    return {replyJson(request, "fileInquire", kBadRequest, nullptr, "type missing"), {}};
  }
  _state.noteFileInquiry(int(*type));
  Json list = Json::array();
  for (const SimFile &f : _state.files(int(*type))) {
    Json entry{{"name", f.name.toStdString()}, {"size", f.content.size()}};
    // A file the printer keeps no time for (a null time) is listed without one.
    if (!f.lastChangeTime.isNull()) {
      entry["lastChangeTime"] = f.lastChangeTime.toStdString();
    }
    entry["type"] = f.type;
    // The duplicate is pushed as a copy, and must be pushed before the move below empties the
    // entry.
    if (_state.persona().listedTwice.contains(f.name)) {
      list.push_back(entry);
    }
    list.push_back(std::move(entry));
  }
  return {replyJson(request, "fileInquire", kOk, Json{{"fileList", std::move(list)}}), {}};
}

// Stores the file only when the request's own figures agree with the bytes that came, so a wrong
// offset or size leaves an existing file of that name untouched.
ReplyBody CommandHandlers::fileUpload(const Json &request, const Json &data, const QByteArray &binary,
                                      qsizetype jsonLength) {
  const auto type = integerOf(data, "type");
  const auto size = integerOf(data, "size");
  const auto offset = integerOf(data, "offset");
  const QString name = textOf(data, "name");
  if (!type || !size || !offset || name.isEmpty()) {
    return {replyJson(request, "fileUpload", kBadRequest, nullptr, "type, name, size and offset are needed"),
            {}};
  }
  // The offset counts from the start of the data area. With 120 bytes of JSON the zero byte sits
  // at 120 and the file starts at 121, so 121 is the only offset accepted.
  if (*offset != jsonLength + 1) {
    return {replyJson(request, "fileUpload", kBadRequest, nullptr,
                      "offset " + std::to_string(*offset) + " is not the file's position " +
                          std::to_string(jsonLength + 1)),
            {}};
  }
  if (*size != binary.size()) {
    return {
        replyJson(request, "fileUpload", kBadRequest, nullptr,
                  "size " + std::to_string(*size) + " but " + std::to_string(binary.size()) + " bytes came"),
        {}};
  }
  _state.putFile(int(*type), name, binary, changeTime());
  return {replyJson(request, "fileUpload", kOk, nullptr), {}};
}

ReplyBody CommandHandlers::fileDownload(const Json &request, const Json &data, const QByteArray &,
                                        qsizetype) {
  const auto type = integerOf(data, "type");
  const QString name = textOf(data, "name");
  auto file = type ? _state.file(int(*type), name) : std::nullopt;
  // Type 0 gets a second try with the persona's root put before the name. The two are joined as
  // they stand, with no separator: root "/cfg/" and "a.txt" look up "/cfg/a.txt". The reply still
  // carries the name as it was asked for.
  if (!file && type && *type == 0 && !_state.persona().configRoot.isEmpty()) {
    file = _state.file(0, _state.persona().configRoot + name);
  }
  if (!file) {
    return {replyJson(request, "fileDownload", kNotFound, nullptr, "file not found"), {}};
  }
  // Reading *type is fine here, because a file can only have been found when type was set.
  ReplyBody reply{
      replyJson(request, "fileDownload", kOk, Json{{"type", *type}, {"name", name.toStdString()}}),
      file->content};
  // encode() takes a null binary for "no binary part" and would then leave out the size, the
  // offset and the zero byte.
  if (reply.binary.isNull()) {
    reply.binary = QByteArray("");  // an empty file still has its (empty) binary part
  }
  return reply;
}

// Goes through the whole list and deletes what it can; failures are collected and do not undo
// earlier deletions. With one known and one unknown name the first is gone and the reply is 404
// naming the second. If a name also broke out of its quotes, that 400 is reported instead of the
// 404.
ReplyBody CommandHandlers::fileDelete(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  const auto list = data.find("fileList");
  if (list == data.end() || !list->is_array()) {
    return {replyJson(request, "fileDelete", kBadRequest, nullptr, "fileList missing"), {}};
  }
  QStringList missing;
  QStringList brokeOut;
  for (const Json &entry : *list) {
    const auto type = entry.is_object() ? integerOf(entry, "type") : std::nullopt;
    const QString sent = entry.is_object() ? textOf(entry, "name") : QString();
    // The printer deletes through its shell with the name between single quotes.
    const std::optional<QString> name = shellWordOfQuotedName(sent);
    // Such an entry deletes nothing. For the others, the word the quoting yields is looked up, not
    // the text that was sent.
    if (!name) {
      brokeOut << sent;
    } else if (!type || !_state.removeFile(int(*type), *name)) {
      missing << *name;
    }
  }
  if (!brokeOut.isEmpty()) {
    return {replyJson(request, "fileDelete", kBadRequest, nullptr,
                      "name leaves its shell quotes: " + brokeOut.join(QLatin1Char(',')).toStdString()),
            {}};
  }
  if (!missing.isEmpty()) {
    return {replyJson(request, "fileDelete", kNotFound, nullptr,
                      "not found: " + missing.join(QLatin1Char(',')).toStdString()),
            {}};
  }
  return {replyJson(request, "fileDelete", kOk, nullptr), {}};
}

ReplyBody CommandHandlers::user(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  const QString fun = textOf(data, "fun");
  const QString name = textOf(data, "userName");
  // This is a copy, and account points into it: a change reaches the printer only through
  // setUsers(). Adding or erasing entries invalidates account, so the branches that do so no
  // longer use it afterwards.
  std::vector<UserAccount> users = _state.users();
  auto account =
      std::find_if(users.begin(), users.end(), [&](const UserAccount &u) { return u.userName == name; });
  const bool found = account != users.end();
  // Wraps the reply for every "fun". Only successful answers can be reshaped by a fault: shape 1
  // drops the data, shape 2 leaves just the user name. The fault is told whether there was data to
  // begin with.
  auto answer = [&](int code, Json replyData = nullptr, const std::string &msg = {}) {
    if (code == kOk && _faults) {
      const int shape = _faults->takeUserReplyShape(!replyData.is_null());
      if (shape == 1) {
        replyData = nullptr;
      } else if (shape == 2) {
        replyData = Json{{"userName", name.toStdString()}};
      }
    }
    return ReplyBody{replyJson(request, "user", code, std::move(replyData), msg), {}};
  };
  if (fun == QLatin1String("login")) {
    // found has to be tested first, as account is the end iterator otherwise. An unknown name and
    // a wrong password get the same answer.
    if (!found || account->userPassword != textOf(data, "userPassword")) {
      return answer(kDenied, nullptr, "wrong user name or password");
    }
    return answer(kOk, Json{{"userName", name.toStdString()}, {"userAuthority", account->userAuthority}});
  }
  if (fun == QLatin1String("add")) {
    // An empty name is refused with the same 409 as an existing one; only the message differs.
    if (found || name.isEmpty()) {
      return answer(kConflict, nullptr, name.isEmpty() ? "user name missing" : "user exists");
    }
    // A new account's permissions are the authority it was created with.
    const Json authority = data.contains("userAuthority") ? data["userAuthority"] : Json::array();
    UserAccount added{name, textOf(data, "userPassword"), authority, authority};
    users.push_back(added);
    _state.setUsers(users);
    return answer(kOk, Json{{"userNameList", accountNames(_state.users())}});
  }
  if (fun == QLatin1String("changePassword")) {
    if (!found || account->userPassword != textOf(data, "userOldPassword")) {
      return answer(kDenied, nullptr, "wrong user name or password");
    }
    account->userPassword = textOf(data, "userNewPassword");
    _state.setUsers(users);
    return answer(kOk);
  }
  if (fun == QLatin1String("resetPassword")) {
    if (!found) {
      return answer(kNotFound, nullptr, "no such user");
    }
    account->userPassword = textOf(data, "userPassword");
    _state.setUsers(users);
    return answer(kOk);
  }
  if (fun == QLatin1String("getAccountAuthorityList")) {
    if (!found) {
      return answer(kNotFound, nullptr, "no such user");
    }
    return answer(
        kOk, Json{{"userName", name.toStdString()}, {"accountAuthorityList", account->accountAuthorityList}});
  }
  if (fun == QLatin1String("setAccountAuthorityList")) {
    if (!found) {
      return answer(kNotFound, nullptr, "no such user");
    }
    // Only the permission list changes; userAuthority keeps its value, and that is what a login
    // reports. A missing list is stored as an empty one.
    account->accountAuthorityList = data.value("accountAuthorityList", Json::array());
    _state.setUsers(users);
    return answer(kOk);
  }
  if (fun == QLatin1String("del")) {
    const auto names = data.find("userNameList");
    if (names == data.end() || !names->is_array()) {
      return answer(kBadRequest, nullptr, "userNameList missing");
    }
    // Names that match no account are passed over without an error; the reply lists the accounts
    // that remain, which shows what was removed.
    for (const Json &n : *names) {
      const QString drop = n.is_string() ? QString::fromStdString(n.get<std::string>()) : QString();
      std::erase_if(users, [&](const UserAccount &u) { return u.userName == drop; });
    }
    _state.setUsers(users);
    return answer(kOk, Json{{"userNameList", accountNames(_state.users())}});
  }
  return answer(kBadRequest, nullptr, "unknown fun");
}

// Sets the one settings password that userLogin() compares with; the accounts handled by user()
// are separate and keep their own.
ReplyBody CommandHandlers::changePassword(const Json &request, const Json &data, const QByteArray &,
                                          qsizetype) {
  const QString password = textOf(data, "password");
  if (password.isEmpty()) {
    return {replyJson(request, "changePassword", kBadRequest, nullptr, "password missing"), {}};
  }
  _state.setSettingsPassword(password);
  return {replyJson(request, "changePassword", kOk, nullptr), {}};
}

ReplyBody CommandHandlers::userLogin(const Json &request, const Json &data, const QByteArray &, qsizetype) {
  // The settings-password check is answered under the name "checkPassword".
  const bool ok = textOf(data, "password") == _state.settingsPassword();
  return {replyJson(request, "checkPassword", ok ? kOk : kDenied, nullptr, ok ? "" : "wrong password"), {}};
}

ReplyBody CommandHandlers::getLabelPic(const Json &request, const Json &, const QByteArray &, qsizetype) {
  // A persona's own answer (a refusal, say) takes the place of the pictures.
  const Json &canned = _state.persona().cannedReplies;
  if (const auto it = canned.find("getLabelPic"); it != canned.end() && it->is_object()) {
    return {replyJson(request, "getLabelPic", it->value("retCode", kOk), it->value("data", Json()),
                      it->value("errorMsg", std::string())),
            {}};
  }
  // The camera's frame, the template picture and the printed picture, one after
  // the other in the binary part.
  ReplyBody reply{replyJson(request, "getLabelPic", kOk, Json::object()), labelPicture(), {}};
  // The 4096 bytes split into quarters of 1024: frameImage takes 0 to 2047, tmpimg starts at 2048
  // and printimg at 3072. These starts are relative; with the binary at offset 301, encode()
  // announces tmpimg at 2349.
  const qsizetype part = reply.binary.size() / 4;
  reply.ranges = {{"frameImage", 0, 2 * part}, {"tmpimg", 2 * part, part}, {"printimg", 3 * part, part}};
  return reply;
}

// Gives a fixed byte pattern instead of a real image, the same on each call, so a receiver's copy
// can be compared byte for byte.
QByteArray labelPicture() {
  QByteArray bytes(4096, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // Since 7 * 256 is a multiple of 256, the pattern would repeat every 256 bytes; adding i / 256
    // shifts each block by one. Byte 0 is 0 and byte 256 is 1, so a part cut at the wrong block
    // shows up.
    bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  }
  return bytes;
}

// Passes jsonLength along with the binary part, because the position of the binary within the data
// area can no longer be told from the parsed JSON.
ReplyBody CommandHandlers::visualPassthrough(const Json &request, const Json &data, const QByteArray &binary,
                                             qsizetype jsonLength) {
  return _state.visionPc().handle(request, data, binary, jsonLength);
}

ReplyBody CommandHandlers::sendTargetInfo(const Json &request, const Json &data, const QByteArray &,
                                          qsizetype) {
  if (!_state.visionPc().applyTargetInfo(data)) {
    return {replyJson(request, "sendTargetInfo", kBadRequest, nullptr, "unreadable target info"), {}};
  }
  return {replyJson(request, "sendTargetInfo", kOk, nullptr), {}};
}

}  // namespace printer_sim
