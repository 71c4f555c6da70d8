#include "transport/eth_rx_reassembly.h"

#include "core/sdk_log.h"
#include "link/aes.h"
#include "link/byte_fields.h"
#include "link/frame_lengths.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_parse.h"

namespace {

constexpr qsizetype kDataLenOffset = 28;
constexpr qsizetype kHeaderKnownAt = 32;
// "#OM>:result=N": the outcome digit is at index 12.
constexpr qsizetype kOmResultLength = 13;

// The full plain length a frame announces in its header, -1 while unknown.
qint64 announcedFrameLength(const QByteArray &plain) {
  if (plain.size() < kHeaderKnownAt || !plain.startsWith("#UT>")) {
    return -1;
  }
  return sdk_func::plainReplyLength(sdk_func::littleEndianAt(plain, kDataLenOffset));
}

// Where an "#OM>" text reply ends in plain, or -1 while more must come. A file
// answer "#OM>UF:<type>,<size>,<md5>,"name"\n" is followed by size bytes.
qint64 omReplyEnd(const QByteArray &plain, bool *knownForm) {
  *knownForm = true;
  if (plain.startsWith("#OM>UF:")) {
    const qsizetype lineEnd = plain.indexOf('\n');
    if (lineEnd < 0) {
      return -1;
    }
    const QList<QByteArray> fields = plain.mid(7, lineEnd - 7).split(',');
    bool ok = false;
    const qint64 size = fields.size() >= 2 ? fields[1].trimmed().toLongLong(&ok) : -1;
    if (!ok || size < 0) {
      return lineEnd + 1;
    }
    return lineEnd + 1 + size;
  }
  if (plain.startsWith("#OM>:")) {
    return plain.size() >= kOmResultLength ? plain.size() : -1;
  }
  *knownForm = false;
  return plain.size();
}

}  // namespace

namespace transport_func {

qint64 ethRxReplyCap() {
  return sdk_func::chunkedCipherLength(sdk_func::plainReplyLength(sdk_func::CMDMAXLENGTH)) +
         aes::kCipherChunk;
}

}  // namespace transport_func

void EthRxSession::begin(int newEpoch, QString newFileName, int qvscript, int replyKind, int scriptKind) {
  rxState.reset();
  resetReply();
  _dropping = false;
  epoch = newEpoch;
  fileName = std::move(newFileName);
  isQvscriptCommand = qvscript;
  text.clear();
  expectedReplyKind = replyKind;
  qvscriptCommandKind = scriptKind;
}

void EthRxSession::resetReply() {
  _received = 0;
  _pending.clear();
  _overflow = false;
}

qint64 EthRxSession::announcedLength() const {
  return rxState.isOmReply ? -1 : announcedFrameLength(rxState.plain);
}

void EthRxSession::takeAesData(const QByteArray &chunk) {
  QByteArray data = rxState.cipherTail.isEmpty() ? chunk : rxState.cipherTail + chunk;
  rxState.cipherTail.clear();
  const qsizetype frontLength = data.size() / aes::kCipherChunk * aes::kCipherChunk;
  QByteArray front;
  if (frontLength > 0) {
    front = aes::decryptAesChunk(data.first(frontLength), channelKey);
    sdk_func::debug(QStringLiteral("解密数据长度: ") + QString::number(frontLength));
  }
  rxState.cipherTail = data.mid(frontLength);
  const QByteArray &tail = rxState.cipherTail;
  if (!tail.isEmpty() && tail.size() % 16 == 0) {
    try {
      const QByteArray tailPlain = aes::decryptAes(tail, channelKey);
      // The tail is the reply's last piece when it brings the plaintext to the
      // length the header announces; without a header, when it ends the reply.
      const QByteArray whole = rxState.plain + front + tailPlain;
      const qint64 announced = announcedFrameLength(whole);
      const bool last =
          announced >= 0 ? whole.size() >= announced : rxState.endsWithEndMarkerAfter(front, tailPlain);
      if (last) {
        front += tailPlain;
        rxState.cipherTail.clear();
      }
    } catch (const aes::AesError &) {
      sdk_func::debug(QStringLiteral("尝试解密失败，继续接收数据!"));
    }
  }
  rxState.appendPlain(front);
}

bool EthRxSession::isComplete() const {
  const QByteArray &plain = rxState.plain;
  if (rxState.isOmReply) {
    bool knownForm = true;
    const qint64 end = omReplyEnd(plain, &knownForm);
    return end >= 0 && plain.size() >= end;
  }
  const qint64 announced = announcedFrameLength(plain);
  if (announced >= 0) {
    return plain.size() >= announced;
  }
  return rxState.endsWithEndMarker();
}

std::optional<EthRxResult> EthRxSession::feed(int sessionId, const QByteArray &chunk) {
  if (_dropping) {
    return std::nullopt;
  }
  _received += chunk.size();
  const qint64 cap = _cap >= 0 ? _cap : transport_func::ethRxReplyCap();
  if (_received > cap) {
    return cutOff(sessionId, cap);
  }

  QByteArray data = chunk;
  if (!rxState.headerSniffed) {
    _pending += chunk;
    if (!rxState.sniffHeader(_pending)) {
      return std::nullopt;
    }
    data = std::exchange(_pending, {});
  }
  if (rxState.isAes) {
    takeAesData(data);
  } else {
    rxState.appendPlain(data);
  }
  // A header that announces more than the cap is refused before it is waited for.
  if (announcedLength() > cap) {
    return cutOff(sessionId, cap);
  }
  if (!isComplete()) {
    return std::nullopt;
  }
  return take(sessionId);
}

EthRxResult EthRxSession::cutOff(int sessionId, qint64 cap) {
  sdk_func::error(QStringLiteral("[EthRx] 回复超过上限 ") + QString::number(cap) +
                  QStringLiteral("B，丢弃本笔回复并断开连接"));
  EthRxResult result;
  result.sessionId = sessionId;
  result.epoch = epoch;
  result.isAes = rxState.isAes;
  result.overflow = true;
  rxState.reset();
  resetReply();
  _overflow = true;
  _dropping = true;
  return result;
}

EthRxResult EthRxSession::take(int sessionId) {
  sdk_func::vital(QStringLiteral("数据接收完毕!"));
  sdk_func::debug(QStringLiteral("-------------------------------------------------"));
  QByteArray bytes = std::exchange(rxState.plain, {});
  if (rxState.isOmReply) {
    bool knownForm = true;
    const qint64 end = omReplyEnd(bytes, &knownForm);
    if (knownForm && end < bytes.size()) {
      bytes.truncate(end);
    }
  } else {
    const qint64 announced = announcedFrameLength(bytes);
    if (announced >= 0 && bytes.size() > announced) {
      sdk_func::debug(QStringLiteral("[EthRx] 回复之后多出 ") + QString::number(bytes.size() - announced) +
                      QStringLiteral("B，已忽略"));
      bytes.truncate(announced);
    }
  }
  EthRxResult result;
  result.sessionId = sessionId;
  result.epoch = epoch;
  result.isAes = rxState.isAes;
  result.isOmReply = rxState.isOmReply;
  if (parsesFrames && !rxState.isOmReply && isQvscriptCommand != 1 && !bytes.startsWith("#QVScript;")) {
    result.parse = sdk_func::parseSdkReplyPure(bytes, QString(), 0, expectedReplyKind);
  }
  result.length = bytes.size();
  result.bytes = std::move(bytes);
  rxState.reset();
  resetReply();
  return result;
}
