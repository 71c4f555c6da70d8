/*
 * Turns a command record into a JSON object with keys in insertion order, writing null data as {}.
 */
#include "link/msg_send.h"

nlohmann::ordered_json MsgSend::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["cmd"] = cmd.toStdString();
  json["source"] = source.toStdString();
  json["target"] = target.toStdString();
  json["rquestId"] = rquestId;
  json["data"] = data.is_null() ? nlohmann::ordered_json::object() : data;
  return json;
}
