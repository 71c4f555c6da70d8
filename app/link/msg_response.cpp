/*
 * Turns a reply record into a JSON object whose keys keep their insertion order, with a null
 * errData or data written as an empty object.
 */
#include "link/msg_response.h"

nlohmann::ordered_json MsgResponse::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["cmd"] = cmd.toStdString();
  json["source"] = source.toStdString();
  json["target"] = target.toStdString();
  json["retCmd"] = retCmd.toStdString();
  json["retCode"] = retCode;
  json["ErrData"] = errData.is_null() ? nlohmann::ordered_json::object() : errData;
  json["rquestId"] = rquestId;
  json["data"] = data.is_null() ? nlohmann::ordered_json::object() : data;
  return json;
}
