#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The reply form of a body.
class MsgResponse {
 public:
  QString cmd;
  QString source;
  QString target;
  QString retCmd;
  int retCode = 0;
  nlohmann::ordered_json errData = nlohmann::ordered_json::object();
  int rquestId = 0;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();

  // {"cmd", "source", "target", "retCmd", "retCode", "ErrData", "rquestId", "data"}
  // in this order.
  nlohmann::ordered_json toJson() const;
};
