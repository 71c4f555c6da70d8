#include "link/sdk_reply_parse.h"

#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/byte_fields.h"
#include "link/reply_body.h"
#include "link/reply_payload.h"
#include "link/sdk_func.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::ordered_json;

// A data reply of one status byte.
constexpr qsizetype kStatusReplyFrame = sdk_func::kReplyMinFrame + 1;

// The JSON text of a data area: up to its first zero byte (binary follows it), or,
// without one, up to and including its last "}".
QByteArrayView jsonTextOf(const ByteSlice &payload, bool *cutAtBrace) {
  QByteArrayView area = payload.view();
  qsizetype zero = area.indexOf('\0');
  *cutAtBrace = zero < 0;
  if (zero >= 0) {
    return area.first(zero);
  }
  qsizetype brace = area.lastIndexOf('}');
  return area.first(brace + 1);
}

ordered_json parseBody(QByteArrayView text) {
  const std::string_view body(text.data(), static_cast<std::size_t>(text.size()));
  if (core::jsonNestsDeeperThan(body)) {
    throw std::invalid_argument("reply body nested deeper than " +
                                std::to_string(core::kMaxOutsideJsonDepth) + " levels");
  }
  std::string why;
  ordered_json value = core::parseOutsideJson(body, &why);
  if (value.is_discarded()) {
    throw std::invalid_argument(why);
  }
  return value;
}

}  // namespace

namespace sdk_func {

SdkReplyParse parseSdkReplyPure(const QByteArray &reply, const QString &expectedCmd, int scriptFlag,
                                int expectedKind) {
  SdkReplyParse parse;
  if (scriptFlag == 1) {
    parse.kind = SdkReplyKind::qvscript;
    return parse;
  }
  // A reply must hold a whole frame (header and MD5) before its end marker; anything
  // shorter would make the reads below run past its end.
  if (reply.size() < kReplyMinFrame + kReplyEndMarkerSize) {
    error(QStringLiteral("Check msg data error!"));
    return parse;
  }

  const ByteSlice whole(reply);
  const qsizetype frameLength = reply.size() - kReplyEndMarkerSize;
  const QByteArrayView md5 = whole.view().sliced(frameLength - kReplyMd5Size, kReplyMd5Size);
  if (QCryptographicHash::hash(whole.view().first(frameLength - kReplyMd5Size), QCryptographicHash::Md5) !=
      md5) {
    error(QStringLiteral("md5 check fail!\n"));
    return parse;
  }

  parse.control = static_cast<quint8>(reply[25]);
  parse.seq = sdk_func::littleEndianAt(reply, 16, 4);
  parse.ack = sdk_func::littleEndianAt(reply, 20, 4);
  parse.sid = sdk_func::littleEndianAt(reply, 13, 3);
  parse.pidBytes = reply.mid(4, 9);
  parse.sidBytes = reply.mid(13, 3);
  parse.ackBytes = reply.mid(20, 4);
  parse.nextAck = intToList(frameLength + parse.seq - kReplyMinFrame);
  parse.kind = expectedKind == 0   ? SdkReplyKind::handshake
               : expectedKind == 1 ? SdkReplyKind::data
                                   : SdkReplyKind::close;
  parse.ok = true;

  if (parse.kind != SdkReplyKind::data || parse.control != kReplyData || frameLength == kReplyMinFrame) {
    return parse;
  }
  if (frameLength == kStatusReplyFrame) {
    parse.disposition = SdkPayloadDisposition::statusByte;
    parse.statusByte = static_cast<quint8>(reply[kReplyHeaderEnd]);
    return parse;
  }

  parse.payload = whole.slice(kReplyHeaderEnd, frameLength - kReplyMinFrame);
  try {
    bool cutAtBrace = false;
    QByteArrayView text = jsonTextOf(*parse.payload, &cutAtBrace);
    if (cutAtBrace) {
      debug(QString::fromUtf8(text));
    }
    parse.json = parseBody(text);
    const auto &retCmd = reply_body::field(*parse.json, "retCmd");
    if (!expectedCmd.isEmpty() &&
        !(retCmd.is_string() && retCmd.get<std::string>() == expectedCmd.toStdString())) {
      error(QStringLiteral("[命令回包不匹配] expected=") + expectedCmd + QStringLiteral(" actual=") +
            reply_body::text(retCmd));
      parse.disposition = SdkPayloadDisposition::cmdMismatch;
      return parse;
    }
    _PurePayloadDecode decoded = _decodeRetCmdPayloadPure(*parse.json, *parse.payload, whole);
    parse.disposition = decoded.disposition;
    parse.data = std::move(decoded.data);
  } catch (const std::exception &e) {
    error(QStringLiteral("check msg error:") + QString::fromUtf8(e.what()));
    parse.disposition = SdkPayloadDisposition::jsonError;
    parse.data = {};
  }
  return parse;
}

}  // namespace sdk_func
