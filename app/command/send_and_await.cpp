#include "command/send_and_await.h"

#include "command/connect_handshake.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/ble_link.h"
#include "link/download_target.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "link/msg_isolate_worker.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_routing.h"
#include "link/sdk_reply_state.h"
#include "transport/ble_send.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_receive.h"
#include "transport/eth_sessions.h"
#include "transport/eth_wake.h"
#include "transport/heartbeat_pause.h"
#include "transport/usb_link_loss.h"

#include <QDateTime>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace sdk_func {

namespace {

constexpr qint64 kLockRoundMs = 100;
// The fewest reply polls (1 ms each) a Bluetooth LE receive waits.
constexpr qint64 kBleMinReplyPolls = 10000;
constexpr qint64 kDeviceNameWaitMs = 6666;
constexpr qint64 kMaxReplyBudgetMs = 900000;
constexpr int kMaxResends = 3;
// Data of this size and more leaves in pieces on the plain Ethernet link: from here
// its digest (about 0.1 ms) costs more than handing it to a pool thread. A golden
// image's quarter-megabyte chunks are such frames.
constexpr qsizetype kFrameInPiecesFrom = 64 * 1024;
constexpr qint64 kFrameDigestBytes = 16;

std::vector<std::shared_ptr<EthWakeSignal>> _cmdLockWaiters;

void _signalCmdLockReleased() {
  const auto waiters = std::exchange(_cmdLockWaiters, {});
  for (const auto &waiter : waiters) {
    if (!waiter->isCompleted()) {
      waiter->complete();
    }
  }
}

// A USB printer plugged out and in again knows no session, and one plugged out has
// none: the link supervision makes the link anew or asks the user (the network's
// link has its status port for that).
void reportUsbLinkLostWhileConnected(const QString &reason) {
  if (globals::connectType == 0 && globals::isConnected && !globals::isConnecting) {
    transport_func::reportUsbLinkLost(globals::currentUsbPort, reason);
  }
}

}  // namespace

bool isNothingReply(const QByteArray &reply) {
  return reply.isEmpty() || reply == QByteArrayLiteral("nothing");
}

QString _expectedVisualRetCmd(const QString &cmdName) {
  static const QStringList visual = {QStringLiteral("getLabelPic"),      QStringLiteral("visualPassthrough"),
                                     QStringLiteral("getOcrTemplate"),   QStringLiteral("getOcrResult"),
                                     QStringLiteral("getOcrCcImage"),    QStringLiteral("sendOcrTemplate"),
                                     QStringLiteral("clearOcrTemplate"), QStringLiteral("sendTargetInfo")};
  return visual.contains(cmdName) ? cmdName : QString();
}

qint64 replyBudgetMs(qint64 frameLength, double timeout) {
  const qint64 bySize = std::min<qint64>(frameLength / 12, kMaxReplyBudgetMs);
  return std::max<qint64>(qint64(timeout), bySize);
}

bool holdsDeviceName(QByteArrayView bytes) {
  static constexpr std::string_view kWord = "deviceName";
  // Searched in the bytes themselves (each byte is its character code), so an upload of
  // many mebibytes is not widened to UTF-16 for it; the C library's search goes through
  // 64 MiB in about a third of the time Qt's takes, whatever the bytes.
  // Shorter bytes cannot hold it; empty ones have no data pointer, which memmem must not get.
  if (bytes.size() < qsizetype(kWord.size()))
    return false;
#if defined(__GLIBC__)
  return memmem(bytes.data(), size_t(bytes.size()), kWord.data(), kWord.size()) != nullptr;
#else
  return bytes.contains(QByteArrayView(kWord.data(), qsizetype(kWord.size())));
#endif
}

int _cmdLockWaiterCount() {
  return int(_cmdLockWaiters.size());
}

QCoro::Task<bool> waitLastCmdFinish(qint64 lockWaitMs, QString cmdName, bool allowConnectionHandshake) {
  const qint64 startedAt = core::clock().nowMs();
  while (true) {
    if (!isSdkCommandRunning && (!isSdkConnecting || allowConnectionHandshake)) {
      debug(QStringLiteral("开始执行命令") + cmdName);
      isSdkCommandRunning = true;
      ++commandLockGeneration;
      co_return true;
    }
    auto signal = std::make_shared<EthWakeSignal>();
    _cmdLockWaiters.push_back(signal);
    auto awaiter = signal->waitFor(kLockRoundMs);
    co_await awaiter;
    auto it = std::find(_cmdLockWaiters.begin(), _cmdLockWaiters.end(), signal);
    if (it != _cmdLockWaiters.end()) {
      _cmdLockWaiters.erase(it);
    }
    if (core::clock().nowMs() - startedAt >= lockWaitMs) {
      QString line = QStringLiteral("[等待超时] ") + cmdName + QStringLiteral(": ") +
                     QString::number(lockWaitMs) + QStringLiteral("ms - 上一个命令未完成");
      if (!currentSdkCommand.isEmpty()) {
        line += QStringLiteral("，当前命令: ") + currentSdkCommand;
      }
      error(line);
      co_return false;
    }
  }
}

void _releaseSdkCommandLock(bool resumeHeartbeat) {
  isSdkCommandRunning = false;
  currentSdkCommand.clear();
  if (resumeHeartbeat) {
    transport_func::heartBeatPausedIp.clear();
    transport_func::heartBeatPausedAll = false;
  }
  _signalCmdLockReleased();
}

QCoro::Task<bool> sendData(QByteArray bytes, std::uint64_t permit) {
  switch (globals::connectType) {
    case 0: {
      if (!usbSendData) {
        error(QStringLiteral("[发送失败] USB 通道未就绪"));
        co_return false;
      }
      auto sending = usbSendData(bytes);
      co_return co_await sending;
    }
    case 1: {
      const QString ip = globals::currentIp;
      auto sending = transport_func::sendDataToEth(bytes, ip, permit);
      co_return co_await sending;
    }
    case 2: {
      auto sending = transport_func::sendDataToBle(bytes, globals::currentBleId);
      co_return co_await sending;
    }
    default:
      co_return true;
  }
}

QCoro::Task<QByteArray> receiveData(qint64 maxLength, qint64 timeoutMs, bool noSilenceCheck) {
  switch (globals::connectType) {
    case 0: {
      if (!usbReceiveData) {
        error(QStringLiteral("[接收失败] USB 通道未就绪"));
        co_return QByteArray();
      }
      auto receiving = usbReceiveData(maxLength, int(timeoutMs));
      co_return co_await receiving;
    }
    case 1: {
      auto receiving = transport_func::receiveDataFromEth(maxLength, timeoutMs, noSilenceCheck);
      co_return co_await receiving;
    }
    case 2: {
      if (!globals::bleHandle) {
        co_return QByteArrayLiteral("nothing");
      }
      // A reply comes as notifications, slower than the other links: at least 10 s.
      auto receiving =
          globals::bleHandle->readFromDevice(int(std::max<qint64>(timeoutMs, kBleMinReplyPolls)));
      co_return co_await receiving;
    }
    default:
      co_return QByteArray();
  }
}

namespace {

// Puts the command into the session's frame record; the record as it then stands.
SdkDataPack commandRecord(const QByteArray &bytes) {
  debug(QStringLiteral("Send msg to Printer\n\n"));
  expectedReplyKind = 1;
  globals::SDKmsg.control = PSHACK;
  globals::SDKmsg.data = bytes;
  globals::SDKmsg.dataLen = intToList(bytes.size());
  return globals::SDKmsg;
}

// Builds and sends the frame of the command bytes: its size once the transport took it,
// none when it refused. A large frame on the plain Ethernet link leaves as it is made:
// its head and data at once, shared with the socket rather than copied into a frame,
// while a worker digests them; the digest, the frame's last 16 bytes, follows. The
// printer checks the digest as the bytes arrive, so the two digests overlap in time.
QCoro::Task<std::optional<qint64>> sendCommandFrame(QByteArray bytes, std::uint64_t permit) {
  if (globals::connectType == 1 && !isAesChannel && bytes.size() >= kFrameInPiecesFrom) {
    const SdkDataPack record = commandRecord(bytes);
    const QByteArray head = record.plainHead();
    transport_func::EthFramePieces frame;
    frame.leading = {head, bytes};
    frame.tail = QtConcurrent::run([head, bytes]() noexcept {
      try {
        return SdkDataPack::plainDigest(head, bytes);
      } catch (const std::exception &) {
        return QByteArray();
      }
    });
    frame.tailSize = kFrameDigestBytes;
    const qint64 size = frame.size();
    transport_func::heartBeatPausedIp = globals::currentIp;
    auto sending = transport_func::sendFramePiecesToEth(std::move(frame), globals::currentIp, permit);
    if (!co_await sending) {
      co_return std::nullopt;
    }
    co_return size;
  }
  auto building = _buildCommandFrame(bytes);
  const QByteArray frame = co_await building;
  if (globals::connectType == 1) {
    transport_func::heartBeatPausedIp = globals::currentIp;
  }
  auto sending = sendData(frame, permit);
  if (!co_await sending) {
    co_return std::nullopt;
  }
  co_return frame.size();
}

}  // namespace

QCoro::Task<QByteArray> _buildCommandFrame(QByteArray bytes) {
  const SdkDataPack record = commandRecord(bytes);
  const bool aes = isAesChannel;
  auto building = MsgIsolateWorker::instance().getMsg(record, aes);
  const QByteArray frame = co_await building;
  co_return frame;
}

QCoro::Task<SdkReplyValue> sendSdkDataPack(QByteArray bytes, SendOptions options) {
  const QString cmdName = options.cmdName;
  const QString expected = _expectedVisualRetCmd(cmdName);
  const bool labelPic = cmdName == QLatin1String("getLabelPic");
  if (labelPic) {
    printConsole(QStringLiteral("DEBUG_TRACE_") + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                 QStringLiteral(": sendSdkDataPack called for getLabelPic. Timeout param: ") +
                 QString::number(options.timeout));
  }
  auto acquiring = waitLastCmdFinish(labelPic ? 3000 : options.lockWaitMs, cmdName);
  if (!co_await acquiring) {
    co_return false;
  }
  const qint64 token = commandLockGeneration;
  currentSdkCommand = cmdName;
  // The command's own download folder holds while it has the lock.
  struct DownloadFolderScope {
    explicit DownloadFolderScope(const std::optional<QString> &folder) : active(folder.has_value()) {
      if (active) {
        commandDownloadFolder = folder;
      }
    }
    ~DownloadFolderScope() { end(); }
    void end() {
      if (active) {
        active = false;
        commandDownloadFolder.reset();
      }
    }
    bool active;
  } downloadFolderScope(options.downloadFolder);
  bool released = false;
  auto release = [&released, &downloadFolderScope, token] {
    downloadFolderScope.end();
    if (!released) {
      released = true;
      if (commandLockGeneration == token) {
        _releaseSdkCommandLock(true);
      }
    }
  };

  auto &takeover = mobilePrinterTakeover();
  SdkReplyValue result;
  try {
    auto sending = sendCommandFrame(bytes, options.permit);
    const std::optional<qint64> frameSize = co_await sending;
    if (!frameSize) {
      error(QStringLiteral("[发送失败] ") + cmdName + QStringLiteral(": Socket未建立或网络中断"));
      release();
      // The device went from under the send: a status poll may never see it gone
      // when it is back before the next poll.
      reportUsbLinkLostWhileConnected(QStringLiteral("sending ") + cmdName + QStringLiteral(" failed"));
      co_return false;
    }
    debug(QStringLiteral("request Ok!"));
    if (holdsDeviceName(bytes)) {
      co_await core::clock().delay(kDeviceNameWaitMs);
    }
    const qint64 budget = replyBudgetMs(*frameSize, options.timeout);
    const QString target = globals::currentIp;
    const int epoch = takeover.epoch(target);
    const QPointer<QTcpSocket> socket = transport_func::activeDataSocket;
    const bool noSilence = options.longSilentSession || cmdName == QLatin1String("fileUpload");
    auto receiving = receiveData(CMDMAXLENGTH, budget, noSilence);
    const QByteArray reply = co_await receiving;

    // The link switched to another socket (not merely torn down by the wait).
    const bool switched = transport_func::activeDataSocket && transport_func::activeDataSocket != socket;
    if (takeover.blocksTransport(target, options.permit) || takeover.epoch(target) != epoch ||
        globals::currentIp != target || switched) {
      release();
      co_return false;
    }
    if (isNothingReply(reply)) {
      error(QStringLiteral("[未收到回复] ") + cmdName + QStringLiteral(": 打印机未响应或超时"));
      release();
      auto reconnecting = connectPrinterSdkPack(options.permit);
      const bool reconnected = co_await reconnecting;
      if (reconnected) {
        error(QStringLiteral("[命令未确认] ") + cmdName +
              QStringLiteral(": 已发送但未收到应答，SDK已重连——打印机可能已执行该命令"));
        co_return false;
      }
      if (!takeover.blocksTransport(target, options.permit) && takeover.epoch(target) == epoch &&
          globals::currentIp == target && transport_func::activeDataSocket == socket) {
        transport_func::destroySocket(socket);
        transport_func::cleanSkt(transport_func::statusSocket);
        transport_func::isDataSocketConnected = false;
        debug(QStringLiteral("eth命令完成"));
      }
      co_return false;
    }
    if (reply == QByteArrayLiteral("done")) {
      release();
      result = globals::connectType == 2 ? globals::bleRet : ethRet;
      debug(QStringLiteral("SDK命令完成: connectType=") + QString::number(globals::connectType));
    } else {
      debug(globals::connectType == 2 ? QStringLiteral("蓝牙命令完成") : QStringLiteral("usb命令完成"));
      try {
        const QString name = options.name;
        replyLeftNoSession = false;
        auto checking = CheckMessage(reply, expected, 0, name, options.permit);
        result = co_await checking;
        if (std::exchange(replyLeftNoSession, false) && result.isFalse()) {
          reportUsbLinkLostWhileConnected(QStringLiteral("the printer answered ") + cmdName +
                                          QStringLiteral(" outside the session"));
        }
        if (globals::connectType == 2) {
          globals::bleRet = result;
        }
      } catch (...) {
        release();
        throw;
      }
      release();
    }

    while (result.isResend()) {
      if (options.rstAttempt >= kMaxResends) {
        debug(QStringLiteral("重发3次失败"));
        resendCount = 0;
        co_return false;
      }
      SendOptions again = options;
      again.lockWaitMs = SendOptions{}.lockWaitMs;
      again.rstAttempt = options.rstAttempt + 1;
      auto resending = sendSdkDataPack(bytes, again);
      result = co_await resending;
      if (!result.is<qint64>()) {
        break;
      }
    }
    co_return result;
  } catch (const std::exception &e) {
    error(QStringLiteral("[发送异常] ") + cmdName + QStringLiteral(": ") + QString::fromUtf8(e.what()),
          std::nullopt, QStringLiteral("sendSdkDataPack"));
    release();
    co_return false;
  } catch (...) {
    // Whatever a transport hook throws, the caller gets false, never the exception.
    error(QStringLiteral("[发送异常] ") + cmdName + QStringLiteral(": unknown error"), std::nullopt,
          QStringLiteral("sendSdkDataPack"));
    release();
    co_return false;
  }
}

QCoro::Task<SdkReplyValue> _sendSdkDataForApp(QByteArray bytes, QString cmdName, AppSendOptions options) {
  SendOptions forward;
  forward.cmdName = cmdName;
  forward.lockWaitMs = options.lockWaitMs;
  forward.timeout = options.timeout;
  forward.longSilentSession = options.longSilentSession;
  auto sending = sendSdkDataPack(bytes, forward);
  co_return co_await sending;
}

}  // namespace sdk_func
