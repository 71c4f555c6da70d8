#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The JSON body of a command to the printer.
class MsgSend {
 public:
  QString cmd;
  QString source;
  QString target;
  int rquestId = 0;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();

  // {"cmd", "source", "target", "rquestId", "data"} in this order.
  nlohmann::ordered_json toJson() const;
};
