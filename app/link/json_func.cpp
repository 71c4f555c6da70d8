#include "link/json_func.h"

#include "core/json_redact.h"
#include "core/sdk_log.h"
#include "link/msg_response.h"
#include "link/msg_send.h"

#include <atomic>
#include <nlohmann/json.hpp>

namespace json_func {

namespace {

constexpr int kRquestIdWrap = 10000;

std::atomic<int> &counter() {
  static std::atomic<int> value{0};
  return value;
}

// Takes the current number and moves the counter on, as one step.
int takeRquestId() {
  int current = counter().load();
  while (!counter().compare_exchange_weak(current, (current + 1) % kRquestIdWrap)) {
  }
  return current;
}

std::string dumpCompact(const nlohmann::ordered_json &json) {
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json objectOrEmpty(const nlohmann::ordered_json &data) {
  return data.is_null() ? nlohmann::ordered_json::object() : data;
}

}  // namespace

QString generateJsonCmd(const QString &cmd, const nlohmann::ordered_json &data) {
  nlohmann::ordered_json body;
  if (cmd == QStringLiteral("response")) {
    MsgResponse response;
    response.cmd = cmd;
    response.source = QStringLiteral("main");
    response.target = QStringLiteral("utility");
    response.retCmd = QStringLiteral("retCmd");
    response.retCode = 200;
    response.rquestId = counter().load();
    response.data = objectOrEmpty(data);
    body = response.toJson();
  } else {
    MsgSend send;
    send.cmd = cmd;
    send.source = QStringLiteral("utility");
    send.target = QStringLiteral("main");
    send.rquestId = takeRquestId();
    send.data = objectOrEmpty(data);
    body = send.toJson();
  }
  sdk_func::printConsole(QStringLiteral("json:") + core::redactedJsonText(body));
  return QString::fromStdString(dumpCompact(body));
}

QString generateJsonCmd2(const nlohmann::ordered_json &file) {
  nlohmann::ordered_json entry = nlohmann::ordered_json::object();
  const auto field = [&file](const char *key) {
    return file.is_object() && file.contains(key) ? file.at(key) : nlohmann::ordered_json();
  };
  entry["name"] = field("name");
  entry["type"] = field("type");
  MsgSend send;
  send.cmd = QStringLiteral("fileDelete");
  send.source = QStringLiteral("utility");
  send.target = QStringLiteral("main");
  send.rquestId = takeRquestId();
  send.data = nlohmann::ordered_json::object();
  send.data["fileList"] = nlohmann::ordered_json::array({entry});
  const QString text = QString::fromStdString(dumpCompact(send.toJson()));
  sdk_func::printConsole(QStringLiteral("json211111:") + text);
  return text;
}

nlohmann::ordered_json redactSensitiveJsonForLog(const nlohmann::ordered_json &value) {
  return core::redactSensitiveJson(value);
}

int rquestId() {
  return counter().load();
}

void setRquestId(int value) {
  counter().store(((value % kRquestIdWrap) + kRquestIdWrap) % kRquestIdWrap);
}

}  // namespace json_func
