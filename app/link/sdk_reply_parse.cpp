#include "link/sdk_reply_parse.h"

#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "link/byte_fields.h"
#include "link/reply_body.h"
#include "link/reply_payload.h"
#include "link/sdk_func.h"

#include <QCryptographicHash>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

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

// No text of a real reply comes near this length. A longer one is cut to it before the
// reply is parsed: the parser holds two growing copies of the text it reads, so a
// reply of one huge text would cost several times its frame; cut, it stays longer
// than any value the printer's maps keep, and is refused there by its size.
constexpr std::size_t kMaxReplyTextBytes = 1024 * 1024;

// The length of the escape at body[at] (a backslash): two characters, six for a
// \\u escape, twelve for a pair of them that makes one character.
std::size_t escapeLength(std::string_view body, std::size_t at) {
  if (at + 1 >= body.size() || body[at + 1] != 'u') {
    return 2;
  }
  const std::string_view unit = body.substr(at + 2, 4);
  const bool highSurrogate = unit.size() == 4 && (unit[0] == 'd' || unit[0] == 'D') &&
                             std::string_view("89abAB").find(unit[1]) != std::string_view::npos;
  return highSurrogate && body.substr(at + 6, 2) == "\\u" ? 12 : 6;
}

// The body with each text longer than kMaxReplyTextBytes cut to about that length
// (at a character, never inside an escape); none when no text is that long. Texts are
// found as the parser finds them; a body that is no JSON is left to the parser.
std::optional<std::string> withLongTextsCut(std::string_view body) {
  std::optional<std::string> cut;
  std::size_t copiedTo = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '"') {
      continue;
    }
    const std::size_t start = i + 1;
    std::size_t safeEnd = start;  // where a cut leaves whole characters and escapes
    for (++i; i < body.size() && body[i] != '"'; ++i) {
      const bool startsCharacter = (static_cast<unsigned char>(body[i]) & 0xC0) != 0x80;
      if (startsCharacter && i - start <= kMaxReplyTextBytes) {
        safeEnd = i;
      }
      if (body[i] == '\\') {
        i += escapeLength(body, i) - 1;
      }
    }
    if (i >= body.size() || i - start <= kMaxReplyTextBytes) {
      continue;
    }
    if (!cut) {
      cut.emplace();
    }
    cut->append(body.substr(copiedTo, safeEnd - copiedTo));
    copiedTo = i;  // the closing quote
    sdk_func::info(QStringLiteral("a text of %1 bytes in the reply is cut to %2 bytes before it is read")
                       .arg(i - start)
                       .arg(safeEnd - start));
  }
  if (cut) {
    cut->append(body.substr(copiedTo));
  }
  return cut;
}

ordered_json parseBody(QByteArrayView text) {
  const std::string_view whole(text.data(), static_cast<std::size_t>(text.size()));
  if (core::jsonNestsDeeperThan(whole)) {
    throw std::invalid_argument("reply body nested deeper than " +
                                std::to_string(core::kMaxOutsideJsonDepth) + " levels");
  }
  const std::optional<std::string> cut = withLongTextsCut(whole);
  const std::string_view body = cut ? std::string_view(*cut) : whole;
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
      // The head of the text is enough to tell the reply; a whole one may be megabytes.
      constexpr qsizetype kLoggedBytes = 4096;
      debug(text.size() <= kLoggedBytes ? QString::fromUtf8(text)
                                        : QString::fromUtf8(text.first(kLoggedBytes)) +
                                              QStringLiteral("... (%1 bytes)").arg(text.size()));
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
