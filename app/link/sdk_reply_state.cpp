#include "link/sdk_reply_state.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/service_locator.h"
#include "link/globals.h"
#include "link/qvscript_reply.h"
#include "link/reply_payload_main.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_link.h"
#include "link/sdk_reply_routing.h"
#include "link/session_reply_record.h"

#include <QStringList>

namespace sdk_func {

void recordSessionReply() {
  const int type = globals::connectType;
  const QString target = type == 2 ? globals::currentBleId : globals::currentIp;
  if (!target.isEmpty()) {
    lastSessionReply = SessionReply{type, target, core::clock().nowMs()};
  }
}

namespace {

constexpr int kMaxResends = 3;

SdkReplyLink *replyLink() {
  return core::ServiceLocator::instance().tryFind<SdkReplyLink>();
}

QCoro::Task<bool> sendOnLink(QByteArray bytes, std::uint64_t permit) {
  SdkReplyLink *link = replyLink();
  if (!link) {
    error(QStringLiteral("No printer link to send on"));
    co_return false;
  }
  co_return co_await link->sendData(std::move(bytes), permit);
}

QCoro::Task<bool> closeSession() {
  SdkReplyLink *link = replyLink();
  co_return link ? co_await link->closeSdkPack() : false;
}

QCoro::Task<SdkReplyValue> applyHandshake(SdkReplyParse parse, std::uint64_t permit) {
  SdkDataPack &msg = globals::SDKmsg;
  if (!handshakeReplyAccepted(parse)) {
    error(QStringLiteral("SDK connect fail!"));
    co_return false;
  }
  msg.pid = parse.pidBytes;
  msg.ackNum = intToList(parse.seq + 1);
  msg.seqNum = parse.ackBytes;
  msg.control = ACK;
  if (!co_await sendOnLink(msg.getMsg(isAesChannel), permit)) {
    co_return false;
  }
  globals::SDKmsg.isConnect = true;
  globals::printer = Printer();
  vital(QStringLiteral("SDK connect success!"));
  co_return true;
}

QCoro::Task<SdkReplyValue> applyData(SdkReplyParse parse, QString name) {
  SdkDataPack &msg = globals::SDKmsg;
  if (parse.control == kReplyOutOfStep) {
    msg.pid = parse.pidBytes;
    msg.seqNum = parse.ackBytes;
    msg.ackNum = parse.nextAck;
    debug(byteListText(msg.pid));
    co_return SdkReplyValue::resend();
  }
  if (!dataReplyMatchesSession(parse)) {
    error(QStringLiteral("seq or ack or sid send fail!!"));
    replyLeftNoSession = true;
    co_return false;
  }
  msg.seqNum = parse.ackBytes;
  msg.ackNum = parse.nextAck;

  if (parse.control == kReplyData) {
    recordSessionReply();
    SdkReplyValue result;
    switch (parse.disposition) {
      case SdkPayloadDisposition::jsonError:
      case SdkPayloadDisposition::cmdMismatch:
        co_return false;
      case SdkPayloadDisposition::statusByte:
        globals::printer.status = parse.statusByte;
        vital(QStringLiteral("Get printer status success! status = ") + QString::number(parse.statusByte));
        result = qint64(parse.statusByte);
        break;
      case SdkPayloadDisposition::decoded:
        result = parse.data;
        break;
      case SdkPayloadDisposition::mainMustFinish:
        result = co_await _finishMainOnlySdkPayload(std::move(parse), std::move(name));
        break;
      case SdkPayloadDisposition::none:
        break;
    }
    resendCount = 0;
    co_return result;
  }
  if (parse.control == kReplyResend && resendCount < kMaxResends) {
    error(QStringLiteral("收到重发消息"));
    ++resendCount;
    co_return SdkReplyValue::resend();
  }
  replyLeftNoSession = true;
  if (resendCount < kMaxResends) {
    co_await closeSession();
    error(QStringLiteral("send fail!"));
  } else {
    resendCount = 0;
    co_await closeSession();
    error(QStringLiteral("resend fail close connect!"));
  }
  co_return false;
}

SdkReplyValue applyClose(const SdkReplyParse &parse) {
  if (!closeReplyMatches(parse)) {
    error(QStringLiteral("close fail!"));
    return false;
  }
  globals::SDKmsg = SdkDataPack();
  if (globals::connectType == 1) {
    if (SdkReplyLink *link = replyLink()) {
      link->dropEthernetDataLink();
    }
  }
  vital(QStringLiteral("SDK close success!"));
  return true;
}

}  // namespace

bool closeReplyMatches(const SdkReplyParse &parse) {
  const SdkDataPack &msg = globals::SDKmsg;
  return parse.control == kReplyData && parse.seq == byteListToInt(msg.ackNum) &&
         parse.ack == byteListToInt(msg.seqNum) + 1;
}

bool handshakeReplyAccepted(const SdkReplyParse &parse) {
  return parse.control == kReplyHandshake || parse.ack == byteListToInt(globals::SDKmsg.seqNum) + 1;
}

bool dataReplyMatchesSession(const SdkReplyParse &parse) {
  // One of the three identifiers matching the session is enough to go on.
  const SdkDataPack &msg = globals::SDKmsg;
  return parse.ack == byteListToInt(msg.dataLen) + byteListToInt(msg.seqNum) ||
         parse.seq == byteListToInt(msg.ackNum) || parse.sid == byteListToInt(msg.sid);
}

QCoro::Task<SdkReplyValue> applySdkReplyState(SdkReplyParse parse, QString name, std::uint64_t permit) {
  if (parse.kind == SdkReplyKind::qvscript) {
    error(QStringLiteral("applySdkReplyState: unexpected qvscript parse result"));
    co_return false;
  }
  if (!parse.ok) {
    co_return false;
  }
  switch (parse.kind) {
    case SdkReplyKind::handshake:
      co_return co_await applyHandshake(parse, permit);
    case SdkReplyKind::data:
      co_return co_await applyData(std::move(parse), std::move(name));
    case SdkReplyKind::close:
      co_return applyClose(parse);
    case SdkReplyKind::qvscript:
    case SdkReplyKind::invalid:
      break;
  }
  co_return false;
}

QCoro::Task<SdkReplyValue> CheckMessage(QByteArray reply, QString expectedCmd, int isQvscript, QString name,
                                        std::uint64_t permit) {
  if (isQvscript == 1) {
    co_return checkQvscriptReply(reply);
  }
  SdkReplyParse parse = parseSdkReplyPure(reply, expectedCmd, isQvscript, expectedReplyKind);
  co_return co_await applySdkReplyState(std::move(parse), std::move(name), permit);
}

}  // namespace sdk_func
