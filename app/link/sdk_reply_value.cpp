#include "link/sdk_reply_value.h"

#include <nlohmann/json.hpp>
#include "link/reply_body.h"

SdkReplyValue::SdkReplyValue(nlohmann::ordered_json value) {
  if (!value.is_null()) {
    _value = std::move(value);
  }
}

QString SdkReplyValue::describe() const {
  struct Describe {
    QString operator()(std::monostate) const { return QStringLiteral("null"); }
    QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
    QString operator()(qint64 i) const { return QString::number(i); }
    QString operator()(const nlohmann::ordered_json &j) const { return reply_body::forLog(j); }
    QString operator()(const VisualPassthroughReply &r) const {
      return QStringLiteral("VisualPassthroughReply(payload=%1, truncated=%2)")
          .arg(r.payload.size())
          .arg(r.truncated ? "true" : "false");
    }
    QString operator()(const OcrPayloadResult &) const { return QStringLiteral("OcrPayloadResult"); }
    QString operator()(const PrinterErrorResponse &r) const { return r.toString(); }
    QString operator()(const ParsedImageResult &) const { return QStringLiteral("ParsedImageResult"); }
    QString operator()(const LabelEditorImage &r) const {
      return QStringLiteral("LabelEditorImage(%1 bytes)").arg(r.bytes.size());
    }
  };
  return std::visit(Describe{}, _value);
}
