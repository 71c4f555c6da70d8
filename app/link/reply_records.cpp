#include "link/reply_records.h"

#include <nlohmann/json.hpp>
#include "link/reply_body.h"

nlohmann::ordered_json VisualPassthroughReply::data() const {
  const auto &value = reply_body::field(json, "data");
  return value.is_object() ? value : nlohmann::ordered_json::object();
}

qint64 VisualPassthroughReply::retCode() const {
  return reply_body::retCode(json).value_or(-1);
}

qint64 VisualPassthroughReply::status() const {
  return reply_body::numberAsInteger(reply_body::field(reply_body::field(json, "data"), "status"))
      .value_or(-1);
}

QString PrinterErrorResponse::toString() const {
  return QStringLiteral("PrinterErrorResponse(retCode=%1)").arg(retCode);
}
