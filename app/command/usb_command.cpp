/*
 * Drives a USB printer through an identity check, a frame handshake and JSON commands, as
 * coroutines that talk to the USB worker. A connect takes the handshake slot, runs the script
 * check, then sends a request frame whose reply CheckMessage_usb verifies and passes to the
 * handler for expectedReplyKind. Commands go through sendSdkDataPack_usb, which holds the command
 * lock from before the frame is built until its reply is checked. The session numbers live in
 * globals::SDKmsg and are moved on by the reply handlers, so a reply has to be checked before the
 * next frame is built. Whoever takes the command lock must release it on every exit.
 */
#include "command/usb_command.h"

#include "command/connect_handshake.h"
#include "command/send_and_await.h"
#include "command/usb_command_reply.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/byte_fields.h"
#include "link/globals.h"
#include "link/json_func.h"
#include "link/msg_isolate_worker.h"
#include "link/qvscript_reply.h"
#include "link/reply_payload.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_parse.h"
#include "link/sdk_reply_routing.h"
#include "link/sdk_reply_state.h"
#include "transport/eth_sessions.h"
#include "transport/usb_send_data.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <QTcpSocket>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace sdk_func {
namespace {

// Limits how long checkQvPrinterByUsbProbe goes on gathering pieces of the probe answer, in
// milliseconds.
constexpr qint64 kProbeMs = 6000;

// The literal text "nothing" counts as silence just like an empty read, so callers ask here before
// they parse or log a reply.
bool noReply(const QByteArray &reply) {
  return reply.isEmpty() || reply == "nothing";
}

// Clears the three connect flags on every way out of the connect.
struct ConnectFlags {
  ~ConnectFlags() {
    isSdkConnecting = false;
    globals::isConnecting = false;
    globals::isConnecting_usb = false;
  }
};

// The identity-check release of the lock.
void releaseUsbCheck() {
  isSdkCommandRunning = false;
  isQvscriptCommand = 0;
}

// The label, its fourteenth field and the command kind are captured before checkQvscriptReply
// runs. For kind 0 they serve to put the general label back once the result has been copied to
// label_usb; for other kinds the label stays as the check left it.
SdkReplyValue checkScriptReply(const QByteArray &reply) {
  const Label generalLabel = globals::label;
  const QString field14 = label.checkField14;
  const bool isCheck = qvscriptCommandKind == 0;
  const bool ok = checkQvscriptReply(reply);
  if (isCheck) {
    // The USB check fills the USB record; the current printer's stays as it was,
    // and a newer printer's fifteenth field is not read here.
    label.checkField14 = field14;
    globals::label_usb = label.copy();
    globals::label = generalLabel;
  }
  return ok;
}

// Completes the handshake: takes over the printer's pid and numbers, answers with an ACK frame and
// marks the session connected only once that frame has gone out. parse is a reference used after
// suspension points, so the caller must keep it alive until the task ends, as CheckMessage_usb
// does by awaiting it at once.
QCoro::Task<SdkReplyValue> checkHandshake(const SdkReplyParse &parse, int port) {
  SdkDataPack &msg = globals::SDKmsg;
  if (!handshakeReplyAccepted(parse)) {
    error(QStringLiteral("SDK connect fail! ") + QString::number(byteListToInt(msg.seqNum)));
    co_return false;
  }
  msg.pid = parse.pidBytes;
  // The next number expected from the printer is one past the one it sent: a reply with seq 100 is
  // acknowledged with 101. Our own next number is whatever the printer acknowledged.
  msg.ackNum = intToList(parse.seq + 1);
  msg.seqNum = parse.ackBytes;
  msg.control = ACK;
  const QByteArray frame = msg.getMsg(isAesChannel);
  auto sending = UsbIsolateWorker::instance().sendData(frame, port);
  if (!co_await sending) {
    co_return false;
  }
  globals::SDKmsg.isConnect = true;
  // A new session starts with an empty printer record, so no status from an earlier printer
  // carries over.
  globals::printer = Printer();
  vital(QStringLiteral("SDK connect success!"));
  co_return true;
}

SdkReplyValue checkClose(const SdkReplyParse &parse) {
  if (!closeReplyMatches(parse)) {
    error(QStringLiteral("close fail!"));
    return false;
  }
  // The session is dropped first, then the data socket. The pointer is nulled right after
  // deleteLater, because the object goes away later from the event loop and nobody may reach it
  // through activeDataSocket by then.
  globals::SDKmsg = SdkDataPack();
  if (QTcpSocket *socket = transport_func::activeDataSocket) {
    socket->abort();
    socket->deleteLater();
    transport_func::activeDataSocket = nullptr;
  }
  transport_func::isDataSocketConnected = false;
  debug(QStringLiteral("SDK close success!"));
  return true;
}

// Sorts a data-phase reply into resend, failure or answer. The session numbers advance only for an
// out-of-step reply or for one that matches the session; a mismatching reply leaves them
// untouched.
QCoro::Task<SdkReplyValue> checkData(SdkReplyParse parse) {
  SdkDataPack &msg = globals::SDKmsg;
  // The printer's numbers are adopted before the resend is asked for, so that sendSdkDataPack_usb
  // builds the repeated frame from a session that agrees with the printer.
  if (parse.control == kReplyOutOfStep) {
    msg.pid = parse.pidBytes;
    msg.seqNum = parse.ackBytes;
    msg.ackNum = parse.nextAck;
    co_return SdkReplyValue::resend();
  }
  if (parse.control != kReplyData) {
    // Resend requests are not honoured on USB.
    auto closing = closeSdkPack();
    co_await closing;
    error(QStringLiteral("send fail!"));
    co_return false;
  }
  if (!dataReplyMatchesSession(parse)) {
    error(QStringLiteral("seq or ack or sid send fail!!"));
    co_return false;
  }
  msg.seqNum = parse.ackBytes;
  msg.ackNum = parse.nextAck;
  resendCount = 0;
  switch (parse.disposition) {
    case SdkPayloadDisposition::statusByte:
      globals::printer.status = parse.statusByte;
      vital(QStringLiteral("Get printer status success! status = ") + QString::number(parse.statusByte));
      co_return qint64(parse.statusByte);
    case SdkPayloadDisposition::none:
      co_return SdkReplyValue();
    default:
      break;
  }
  // Payloads that are neither a status byte nor empty go on to the body handler. parse is this
  // coroutine's own copy, so it can be moved away here.
  auto body = _usbReplyBody(std::move(parse));
  co_return co_await body;
}

// Hands the records the printer posted ahead of the answer to the posted-record
// path, keeping the link's numbers in step, and reads on when the answer has not
// come with them. A bounded number of posted frames per command, so a printer that
// posts without end cannot hold the command.
QCoro::Task<QByteArray> _takePostedFramesAhead(QByteArray reply, int port, qint64 budget) {
  constexpr int kMaxPostedFrames = 8;
  for (int taken = 0; taken < kMaxPostedFrames; ++taken) {
    // When one read holds a posted record followed by the answer, the first pass splits off the
    // record and the second finds nothing to split, so the answer is returned. After eight
    // records, whatever is left goes back to the caller as it is.
    std::optional<UsbPostedFrameSplit> split = splitLeadingPostedFrame(reply);
    if (!split) {
      break;
    }
    debug(QStringLiteral("USB收到打印机主动上报的记录，先行处理"));
    try {
      // The record passes through the same check as an answer, which moves the session numbers
      // past it; without that the real answer would not match the session. Its result is dropped,
      // and an exception is only logged, so a bad record does not end the command in flight.
      auto posting = CheckMessage_usb(split->posted, port);
      co_await posting;
    } catch (const std::exception &e) {
      error(QStringLiteral("[USB主动上报处理异常] ") + QString::fromUtf8(e.what()));
    }
    reply = std::move(split->rest);
    // An empty rest means the read held nothing but the record. The new read gets the full budget
    // again, and if it brings nothing, the empty reply ends the loop and is reported by the
    // caller.
    if (reply.isEmpty()) {
      auto receiving = UsbIsolateWorker::instance().receiveData(CMDMAXLENGTH, static_cast<int>(budget), port);
      reply = co_await receiving;
    }
  }
  co_return reply;
}

}  // namespace

// Whole milliseconds, held between two bounds: 1200 bytes give 100 and are raised to 5000, 120000
// bytes give 10000, and 12000000 bytes give 1000000 and are cut to 900000. The upper bound also
// keeps the value within the int that receiveData is passed.
qint64 usbReplyBudgetMs(qint64 frameLength) {
  return std::max<qint64>(std::min<qint64>(frameLength / 12, 900000), 5000);
}

// With fields split at "*", an eighth field of "1.2" has two parts and means an older printer,
// while "1.2.3" has three and does not. Fewer than eight fields also gives false, so a short
// answer never marks a printer as old.
bool isOldPrinterProbeAnswer(const QString &answer) {
  const QStringList parts = answer.split(QLatin1Char('*'));
  return parts.size() >= 8 && !parts[7].isEmpty() && parts[7].split(QLatin1Char('.')).size() == 2;
}

// Checks run from cheap to specific: length, MD5, parse, then the handler for the expected reply
// kind, where 0 is the handshake, 2 the close and anything else data. Nothing in the session
// changes until the MD5 and the parse have passed. Script replies carry no such frame and branch
// off before the length test.
QCoro::Task<SdkReplyValue> CheckMessage_usb(QByteArray reply, int port, int isQvscript) {
  if (isQvscript == 1) {
    co_return checkScriptReply(reply);
  }
  // The end marker is dropped unexamined; the MD5 covers everything before it.
  const qsizetype frameLength = reply.size() - kReplyEndMarkerSize;
  // An empty or very short reply makes this length negative or too small, and it must be caught
  // here because first() and mid() below count back from it.
  if (frameLength < kReplyMd5Size) {
    printConsole(QStringLiteral("ret length error: reply of ") + QString::number(reply.size()) +
                 QStringLiteral(" bytes"));
    co_return false;
  }
  const QByteArray body = reply.first(frameLength - kReplyMd5Size);
  if (QCryptographicHash::hash(body, QCryptographicHash::Md5) !=
      reply.mid(frameLength - kReplyMd5Size, kReplyMd5Size)) {
    error(QStringLiteral("usb md5 check fail!\n"));
    co_return false;
  }
  SdkReplyParse parse;
  {
    // The braces end the USB rules right after the parse. No co_await may be placed inside them,
    // or other coroutines would run under these rules while this one is suspended.
    const ScopedReplyRules usbRules(ReplyRules::usb);
    parse = parseSdkReplyPure(reply, QString(), 0, expectedReplyKind);
  }
  if (!parse.ok) {
    printConsole(QStringLiteral("ret length error: reply of ") + QString::number(reply.size()) +
                 QStringLiteral(" bytes"));
    co_return false;
  }
  if (expectedReplyKind == 0) {
    auto handshake = checkHandshake(parse, port);
    co_return co_await handshake;
  }
  if (expectedReplyKind == 2) {
    co_return checkClose(parse);
  }
  auto data = checkData(std::move(parse));
  co_return co_await data;
}

// Sends the identity check and waits for its reply under the command lock. Every return after the
// lock is taken goes through releaseUsbCheck, which also clears isQvscriptCommand.
QCoro::Task<bool> QvscriptCheck_USB(int port) {
  vital(QStringLiteral("QvscriptCheck_USB!"));
  const QByteArray command = qvscriptCheckCommand();
  qvscriptCommandKind = 0;
  auto locking = waitLastCmdFinish(3000, QStringLiteral("qvcheck"), true);
  if (!co_await locking) {
    co_return false;
  }
  currentSdkCommand = QStringLiteral("qvcheck");
  auto sending = UsbIsolateWorker::instance().sendData(command, port);
  if (!co_await sending) {
    error(QStringLiteral("sendDataToUSB :request fail!"));
    releaseUsbCheck();
    co_return false;
  }
  isQvscriptCommand = 1;
  auto receiving = UsbIsolateWorker::instance().receiveData(CMDMAXLENGTH, 5000, port);
  const QByteArray reply = co_await receiving;
  if (noReply(reply)) {
    error(QStringLiteral("未收到打印机回复！\n"));
    releaseUsbCheck();
    co_return false;
  }
  debug(QStringLiteral("QvscriptCheck_USB: ") + QString::fromUtf8(reply));
  SdkReplyValue checked;
  try {
    auto checking = CheckMessage_usb(reply, port, 1);
    checked = co_await checking;
  } catch (const std::exception &e) {
    error(QStringLiteral("[QvscriptCheck_USB失败] 验证异常: ") + QString::fromUtf8(e.what()));
    releaseUsbCheck();
    co_return false;
  }
  releaseUsbCheck();
  if (checked.isFalse()) {
    co_return false;
  }
  // The sequence number moves on only after an accepted check; a failed one leaves it as it was.
  ++qvscriptSeq;
  debug(QStringLiteral("QvscriptCheck_USB finished"));
  co_return true;
}

QCoro::Task<bool> connectPrinter_USB(int port) {
  auto slot = _beginSdkConnectionHandshake(QStringLiteral("connectPrinter_USB"), 8000);
  if (!co_await slot) {
    info(QStringLiteral("[USB连接跳过] SDK命令或连接握手未完成，USB Port: ") + QString::number(port));
    co_return false;
  }
  // Created only once the handshake slot has been won. If it stood above the wait, a refused
  // attempt would clear the flags of the connect that is still running.
  ConnectFlags flags;
  try {
    globals::settingsRetrieved = false;
    globals::isConnecting = true;
    globals::isConnecting_usb = true;
    vital(QStringLiteral("connect Printer"));
    auto checking = QvscriptCheck_USB(port);
    if (!co_await checking) {
      vital(QStringLiteral("QvscriptCheck failed, aborting connection."));
      co_return false;
    }
    debug(QStringLiteral("qv check success ---globals.isConnecting_usb：") +
          (globals::isConnecting_usb ? QStringLiteral("true") : QStringLiteral("false")));
    // The expected kind and a fresh session must be in place before the request goes out, since
    // CheckMessage_usb picks the handshake handler by this value and that handler continues the
    // session in SDKmsg.
    expectedReplyKind = 0;
    globals::SDKmsg = SdkDataPack();
    globals::SDKmsg.control = REQUEST;
    const SdkDataPack record = globals::SDKmsg;
    const bool aes = isAesChannel;
    auto building = MsgIsolateWorker::instance().getMsg(record, aes);
    const QByteArray request = co_await building;
    auto sending = UsbIsolateWorker::instance().sendData(request, port);
    if (!co_await sending) {
      error(QStringLiteral("connect Printer send fail!"));
      co_return false;
    }
    printConsole(QStringLiteral("request ok!"));
    auto receiving = UsbIsolateWorker::instance().receiveData(52, 5000, port);
    const QByteArray reply = co_await receiving;
    if (noReply(reply)) {
      co_return false;
    }
    debug(QStringLiteral("USB收到:") + byteText(reply));
    auto checking2 = CheckMessage_usb(reply, port);
    const SdkReplyValue checked = co_await checking2;
    co_return !checked.isFalse();
  } catch (const std::exception &e) {
    error(QStringLiteral("[USB连接异常] ") + QString::fromUtf8(e.what()), std::nullopt,
          QStringLiteral("connectPrinter_USB"));
    co_return false;
  }
}

// Sends one command and repeats it when the reply asks for that. The repeat is a recursive call
// that takes the command lock itself, so this call has to let go of the lock first.
QCoro::Task<SdkReplyValue> sendSdkDataPack_usb(QByteArray bytes, int port, int rstAttempt) {
  auto locking = waitLastCmdFinish(5, QString());
  if (!co_await locking) {
    co_return false;
  }
  currentSdkCommand = QString();
  bool released = false;
  // Runs its release at most once. After an early release another command may hold the lock, and a
  // second release from the outer handler would take it away from that command.
  auto release = [&released] {
    if (!released) {
      released = true;
      _releaseSdkCommandLock(false);
    }
  };
  SdkReplyValue result;
  try {
    auto building = _buildCommandFrame(bytes);
    const QByteArray frame = co_await building;
    auto sending = UsbIsolateWorker::instance().sendData(frame, port);
    if (!co_await sending) {
      error(QStringLiteral("request fail!"));
      release();
      co_return false;
    }
    debug(QStringLiteral("request Ok!"));
    const qint64 budget = usbReplyBudgetMs(frame.size());
    auto receiving = UsbIsolateWorker::instance().receiveData(CMDMAXLENGTH, static_cast<int>(budget), port);
    QByteArray reply = co_await receiving;
    // Must come before the reply check, which expects the command's own answer at the front of the
    // bytes.
    auto answering = _takePostedFramesAhead(std::move(reply), port, budget);
    reply = co_await answering;
    if (noReply(reply)) {
      error(QStringLiteral("未收到打印机回复！\n"));
      release();
      debug(QStringLiteral("usb命令完成"));
      co_return false;
    }
    debug(QStringLiteral("usb命令完成"));
    try {
      auto checking = CheckMessage_usb(reply, port);
      result = co_await checking;
    } catch (...) {
      release();
      throw;
    }
    release();
    while (result.isResend()) {
      // The first call has rstAttempt 0 and the repeats 1, 2 and 3. When the call with 3 is told
      // to resend it gives up with false, so a command goes out at most four times.
      if (rstAttempt > 2) {
        debug(QStringLiteral("重发3次失败"));
        resendCount = 0;
        co_return false;
      }
      auto again = sendSdkDataPack_usb(bytes, port, rstAttempt + 1);
      result = co_await again;
    }
    co_return result;
  } catch (const std::exception &e) {
    error(QStringLiteral("[USB发送异常] ") + QStringLiteral(": ") + QString::fromUtf8(e.what()), std::nullopt,
          QStringLiteral("sendSdkDataPack_usb"));
    release();
    co_return false;
  }
}

QCoro::Task<bool> getAllInfo_usb(int port) {
  vital(QStringLiteral("getAllInfo start"));
  const QByteArray bytes = json_func::generateJsonCmd(QStringLiteral("getAllInfo")).toUtf8();
  auto sending = sendSdkDataPack_usb(bytes, port);
  const SdkReplyValue result = co_await sending;
  co_return !result.isFalse();
}

// Leans towards the newer printer: a busy lock, a failed send, silence, an incomplete answer or an
// exception all return true. Only a complete answer with a two-part version returns false.
QCoro::Task<bool> checkQvPrinterByUsbProbe(int port) {
  auto locking = waitLastCmdFinish(5000, QStringLiteral("usbOldPrinterProbe"));
  if (!co_await locking) {
    info(QStringLiteral("[USB旧机探测跳过] SDK命令未完成，USB Port: ") + QString::number(port));
    co_return true;
  }
  try {
    currentSdkCommand = QStringLiteral("usbOldPrinterProbe");
    const QByteArray probe("^G1\r\n");
    auto sending = UsbIsolateWorker::instance().sendData(probe, port);
    if (!co_await sending) {
      _releaseSdkCommandLock(false);
      co_return true;
    }
    const qint64 startedAt = core::clock().nowMs();
    QString answer;
    // The answer may arrive in several pieces, so they are joined until the closing "*E" line
    // shows up. The time is compared between reads, and an empty piece ends the probe at once.
    while (!answer.contains(QStringLiteral("*E\r\n")) && core::clock().nowMs() - startedAt < kProbeMs) {
      auto reading = UsbIsolateWorker::instance().readUsbData(port);
      const QByteArray piece = co_await reading;
      if (piece.isEmpty()) {
        _releaseSdkCommandLock(false);
        co_return true;
      }
      answer += byteText(piece);
    }
    printConsole(QStringLiteral("USB旧机探测响应: ") + answer);
    // The loop can also end on time with a partial answer, so the closing mark is tested again
    // before the fields are trusted to be complete.
    if (!answer.contains(QStringLiteral("*E\r\n"))) {
      info(QStringLiteral("[USB旧机探测] 未收到完整固件信息，按新机流程继续，USB Port: ") +
           QString::number(port));
      _releaseSdkCommandLock(false);
      co_return true;
    }
    info(QStringLiteral("获取打印机固件信息:") +
         core::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("--") +
         answer);
    const bool old = isOldPrinterProbeAnswer(answer);
    _releaseSdkCommandLock(false);
    co_return !old;
  } catch (const std::exception &e) {
    error(QStringLiteral("[USB旧机探测异常] ") + QString::fromUtf8(e.what()), std::nullopt,
          QStringLiteral("checkQvPrinterByUsbProbe"));
    _releaseSdkCommandLock(false);
    co_return true;
  }
}

}  // namespace sdk_func
