#include "command/cmd_files_body.h"

#include "link/json_func.h"
#include "link/msg_send.h"

#include <stdexcept>

namespace sdk_func {

namespace {

using nlohmann::ordered_json;

int decimalDigits(qint64 value) {
  return int(QByteArray::number(value).size());
}

// The same text json_func::generateJsonCmd makes for this body and request id.
qint64 bodyLength(int type, const QString &name, qint64 size, qint64 offset, int requestId) {
  MsgSend send;
  send.cmd = QStringLiteral("fileUpload");
  send.source = QStringLiteral("utility");
  send.target = QStringLiteral("main");
  send.rquestId = requestId;
  send.data = uploadData(type, name, size, offset);
  return qint64(send.toJson().dump(-1, ' ', false, ordered_json::error_handler_t::replace).size());
}

}  // namespace

qint64 predictedUploadOffset(const QString &name, qint64 size, int requestId) {
  return 117 + name.toUtf8().size() + decimalDigits(size) + decimalDigits(requestId);
}

ordered_json uploadData(int type, const QString &name, qint64 size, qint64 offset) {
  ordered_json data = ordered_json::object();
  data["type"] = type;
  data["name"] = name.toStdString();
  data["size"] = size;
  data["offset"] = offset;
  return data;
}

qint64 uploadOffset(int type, const QString &name, qint64 size, int requestId) {
  // The text's length depends on the offset only through its digit count, so the
  // iteration settles within a few steps.
  qint64 offset = predictedUploadOffset(name, size, requestId);
  for (int step = 0; step < 8; ++step) {
    const qint64 next = bodyLength(type, name, size, offset, requestId) + 1;
    if (next == offset) {
      return offset;
    }
    offset = next;
  }
  throw std::logic_error("upload offset does not settle");
}

QByteArray fileUploadPayload(int type, const QString &name, const QByteArray &bytes) {
  const int requestId = json_func::rquestId();
  const qint64 offset = uploadOffset(type, name, bytes.size(), requestId);
  const QByteArray json =
      json_func::generateJsonCmd(QStringLiteral("fileUpload"), uploadData(type, name, bytes.size(), offset))
          .toUtf8();
  if (json.size() + 1 != offset) {
    throw std::logic_error("upload body does not match its offset");
  }
  QByteArray payload;
  payload.reserve(json.size() + 1 + bytes.size());
  payload.append(json);
  payload.append('\0');
  payload.append(bytes);
  return payload;
}

QString escapeDeleteName(const QString &name) {
  QString escaped = name;
  escaped.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
  return escaped;
}

}  // namespace sdk_func
