/*
 * Builds upload payloads: a JSON body, a NUL byte, then the file's bytes. The body states the
 * offset at which those bytes start, so its length depends on a number written inside it.
 * uploadOffset finds the value that agrees with itself, and payloadHead checks it against the real
 * body before either fileUploadPayload adds the contents.
 */
#include "command/cmd_files_body.h"

#include "link/json_func.h"
#include "link/msg_send.h"
#include "link/sdk_data_pack_buffer.h"

#include <QIODevice>

#include <nlohmann/json.hpp>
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
  // Only a first guess, corrected by uploadOffset. Name "a.bin", size 1000 and id 42 give 117 + 5
  // + 4 + 2 = 128; the name counts in UTF-8 bytes, without any JSON escapes.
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
    // The 1 is the NUL. If the body took 97 bytes besides the offset's digits, a guess of 99 would
    // give 100, then 101, then 101 again, which is returned.
    const qint64 next = bodyLength(type, name, size, offset, requestId) + 1;
    if (next == offset) {
      return offset;
    }
    offset = next;
  }
  throw std::logic_error("upload offset does not settle");
}

namespace {

// The JSON body and its NUL, in a buffer with room for the file bytes behind them.
QByteArray payloadHead(int type, const QString &name, qint64 size) {
  const int requestId = json_func::rquestId();
  const qint64 offset = uploadOffset(type, name, size, requestId);
  const QByteArray json =
      json_func::generateJsonCmd(QStringLiteral("fileUpload"), uploadData(type, name, size, offset)).toUtf8();
  // The length was measured on a separately built body, so a differing request id width or field
  // would shift the file bytes; this stops such a payload from being sent.
  if (json.size() + 1 != offset) {
    throw std::logic_error("upload body does not match its offset");
  }
  QByteArray payload = reserveLargeBuffer(json.size() + 1 + size);
  payload.append(json);
  payload.append('\0');
  return payload;
}

}  // namespace

QByteArray fileUploadPayload(int type, const QString &name, const QByteArray &bytes) {
  QByteArray payload = payloadHead(type, name, bytes.size());
  payload.append(bytes);
  return payload;
}

QByteArray fileUploadPayload(int type, const QString &name, QIODevice &file, qint64 size) {
  QByteArray payload = payloadHead(type, name, size);
  const qsizetype at = payload.size();
  payload.resize(at + size);
  qint64 got = 0;
  while (got < size) {
    const qint64 n = file.read(payload.data() + at + got, size - got);
    // Short reads are continued; end of file or an error before size bytes throws, since the body
    // has already promised that size.
    if (n <= 0) {
      throw std::runtime_error("the file gave " + std::to_string(got) + " of " + std::to_string(size) +
                               " bytes: " + file.errorString().toStdString());
    }
    got += n;
  }
  return payload;
}

QString printerShellQuoted(const QString &name) {
  QString escaped = name;
  // Closes the quote, adds an escaped one and reopens: it's becomes it'\''s. No outer quotes are
  // added, so the result only fits inside single quotes.
  escaped.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
  return escaped;
}

}  // namespace sdk_func
