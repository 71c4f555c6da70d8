/*
 * Opens and closes the session with the printer that the globals name. connectPrinterSdkPack lets
 * one attempt run at a time and passes it to _connectPrinterSdkPackImpl, which claims
 * isSdkConnecting, runs QvscriptCheck and, only if that succeeds, _desktopConnect. An answer
 * arrives either as raw bytes, checked here with CheckMessage, or as the word "done", in which
 * case the receive path has left its verdict in ethRet or globals::bleRet. The flags and globals
 * are plain shared state without locks, so what must not be interleaved has to stay between two
 * co_await points.
 */
#include "command/connect_handshake.h"

#include "command/send_and_await.h"
#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/byte_fields.h"
#include "link/globals.h"
#include "link/mobile_printer_takeover.h"
#include "link/sdk_func.h"
#include "link/sdk_reply_routing.h"
#include "link/sdk_reply_state.h"
#include "transport/connected_printer_list.h"
#include "transport/eth_sessions.h"
#include "transport/eth_wake.h"

#include <QStringList>

#include <exception>
#include <vector>

namespace sdk_func {

namespace {

// Both wait loops test their deadline before each delay, so a wait can overrun by about one round:
// with 15000 ms, a test at 14950 ms still sleeps and the next one comes at about 15050 ms.
constexpr qint64 kSlotRoundMs = 100;
constexpr qint64 kStatusRetryMs = 3000;

// The connect attempt that runs now, shared by the callers for its target.
struct ConnectAttempt {
  // result and error mean something only once done is set. Each waiting caller holds the attempt
  // through a shared_ptr, so it can still read them after _connectInFlight has been reset.
  bool done = false;
  bool result = false;
  std::exception_ptr error;
  std::vector<std::shared_ptr<EthWakeSignal>> waiters;
  // The outcome is stored before the first waiter is woken, because a woken coroutine tests done
  // at once and would otherwise wait again. The list is moved out first, so the loop runs over a
  // vector that nobody else can change.
  void finish(bool value, std::exception_ptr failure) {
    done = true;
    result = value;
    error = std::move(failure);
    for (const auto &waiter : std::exchange(waiters, {})) {
      waiter->complete();
    }
  }
};

// Set from the start of an attempt until its outcome is known. The key below describes that
// attempt and has no meaning while this pointer is empty.
std::shared_ptr<ConnectAttempt> _connectInFlight;
QString _connectInFlightKey;

QCoro::Task<bool> waitForAttempt(std::shared_ptr<ConnectAttempt> attempt) {
  while (!attempt->done) {
    auto waiter = std::make_shared<EthWakeSignal>();
    attempt->waiters.push_back(waiter);
    // The 60 s limit one wait, not the attempt: when they pass without a result, the loop
    // registers a new signal and waits on. A failed attempt rethrows its exception in each caller
    // that waited for it.
    auto awaiter = waiter->waitFor(60000);
    co_await awaiter;
  }
  if (attempt->error) {
    std::rethrow_exception(attempt->error);
  }
  co_return attempt->result;
}

// Strings are taken without their quotes and other values as JSON text, so a port stored as 3 and
// one stored as "3" both give the text 3 and compare equal.
QString jsonText(const nlohmann::ordered_json &value) {
  return value.is_string() ? QString::fromStdString(value.get<std::string>())
                           : QString::fromStdString(value.dump());
}

// An unset hook counts as a failed dial, not as an exception. The arguments are taken by value
// because the coroutine can outlive the caller's variables.
QCoro::Task<bool> connectStatusPort(QString ip, std::uint64_t permit) {
  if (!transport_func::connectStatusPortHook) {
    error(QStringLiteral("[连接] 状态上报端口不可用: 未登记"));
    co_return false;
  }
  auto connecting = transport_func::connectStatusPortHook(ip, permit);
  co_return co_await connecting;
}

// The one retry of the status port, 3 s after its first failure.
QCoro::Task<> retryStatusPortLater(QString ip, std::uint64_t permit) {
  co_await core::clock().delay(kStatusRetryMs);
  // Three seconds later the user may have moved to another printer, or another road may have
  // opened the port. In both cases a dial here would be wrong or superfluous, so the retry ends
  // quietly.
  if (globals::currentIp != ip || transport_func::hasStatusPort(ip)) {
    co_return;
  }
  auto connecting = connectStatusPort(ip, permit);
  if (!co_await connecting) {
    error(QStringLiteral("状态上报端口(9000)重试仍失败，需手动重连"));
  }
}

// Undoes what QvscriptCheck took: the command lock and the script-command mark. Each of its
// returns after the lock was obtained must pass here first, or later commands would find the lock
// still held.
void releaseEthCheck() {
  _releaseSdkCommandLock(false);
  isQvscriptCommand = 0;
}

}  // namespace

QString _connectTargetKey() {
  // A null IP is written as the word null, which keeps it apart from an empty one: type 1 with
  // port 0 gives "1:null:0" for a null IP and "1::0" for an empty one.
  const QString ip = globals::currentIp.isNull() ? QStringLiteral("null") : globals::currentIp;
  return QString::number(globals::connectType) + QLatin1Char(':') + ip + QLatin1Char(':') +
         QString::number(globals::currentUsbPort);
}

bool isSdkCommandOrConnectionBusy() {
  return isSdkConnecting || isSdkCommandRunning;
}

QByteArray qvscriptCheckCommand() {
  return (QStringLiteral("#QVScript;check;") + QString::number(qvscriptSeq) + QLatin1Char(';') +
          qvscriptCheckId + QStringLiteral(";#End\n"))
      .toUtf8();
}

bool _isConnectingCurrentPrinterTarget() {
  const nlohmann::ordered_json &entry = globals::currentMobilePrinter;
  if (!globals::isConnected || !entry.is_object() || entry.empty()) {
    return false;
  }
  // An entry without connectType passes this test and is judged by its address or port below. Type
  // 2 has nothing else to compare, so there the field must be present.
  if (entry.contains("connectType") && entry["connectType"] != nlohmann::ordered_json(globals::connectType)) {
    return false;
  }
  switch (globals::connectType) {
    case 1: {
      const QString ip = globals::currentIp;
      if (ip.isEmpty() || ip == QLatin1String("null")) {
        return false;
      }
      // Either field may hold the address that was dialled, so one match is enough. An entry with
      // neither field does not count as the current printer.
      for (const char *key : {"IP", "hostname"}) {
        if (entry.contains(key) && jsonText(entry[key]) == ip) {
          return true;
        }
      }
      return false;
    }
    case 2:
      return entry.contains("connectType") &&
             entry["connectType"] == nlohmann::ordered_json(globals::connectType);
    case 0: {
      const QString port = QString::number(globals::currentUsbPort);
      return entry.contains("usbport") && jsonText(entry["usbport"]) == port;
    }
    default:
      return false;
  }
}

QCoro::Task<bool> _beginSdkConnectionHandshake(QString label, qint64 timeoutMs) {
  const qint64 startedAt = core::clock().nowMs();
  while (isSdkConnecting || isSdkCommandRunning) {
    if (core::clock().nowMs() - startedAt >= timeoutMs) {
      QString line = QStringLiteral("[连接等待超时] ") + label + QStringLiteral(": timeout=") +
                     QString::number(timeoutMs) + QStringLiteral("ms");
      if (!currentSdkCommand.isEmpty()) {
        line += QStringLiteral("，当前命令: ") + currentSdkCommand;
      }
      error(line);
      co_return false;
    }
    co_await core::clock().delay(kSlotRoundMs);
  }
  // No co_await lies between the last loop test and this line, so two waiters on the main thread
  // cannot both claim the slot. Whoever gets true must clear the flag on each way out; after false
  // it belongs to someone else.
  isSdkConnecting = true;
  co_return true;
}

// Only observes the link: true means it was idle at the last test, and nothing is reserved. A
// caller that suspends before using the link has to test again.
QCoro::Task<bool> waitForSdkCommandOrConnectionIdle(QString label, qint64 timeoutMs) {
  const qint64 startedAt = core::clock().nowMs();
  while (isSdkCommandOrConnectionBusy()) {
    if (core::clock().nowMs() - startedAt >= timeoutMs) {
      QString line = QStringLiteral("[等待SDK空闲超时] ") +
                     (label.isEmpty() ? QString() : label + QStringLiteral(": ")) +
                     QStringLiteral("timeout=") + QString::number(timeoutMs) + QStringLiteral("ms");
      if (!currentSdkCommand.isEmpty()) {
        line += QStringLiteral("，当前命令: ") + currentSdkCommand;
      }
      error(line);
      co_return false;
    }
    co_await core::clock().delay(kSlotRoundMs);
  }
  co_return true;
}

QCoro::Task<bool> connectPrinterSdkPack(std::uint64_t permit) {
  auto &takeover = mobilePrinterTakeover();
  if (globals::connectType == 1 && takeover.blocksDial(globals::currentIp, permit)) {
    co_return false;
  }
  // A loop and not a single test: after an attempt for another target ends, several waiters may
  // wake, and the first may already have started a new attempt. The others then join that one or
  // wait once more.
  while (_connectInFlight) {
    std::shared_ptr<ConnectAttempt> running = _connectInFlight;
    if (_connectInFlightKey == _connectTargetKey()) {
      info(QStringLiteral("[connect] 加入进行中的握手 ") + _connectInFlightKey);
      auto joining = waitForAttempt(running);
      co_return co_await joining;
    }
    info(QStringLiteral("[connect] 等待进行中的握手 ") + _connectInFlightKey + QStringLiteral(" 结束"));
    try {
      auto waiting = waitForAttempt(running);
      co_await waiting;
    } catch (...) {
      // The other attempt's failure is its callers' concern.
    }
  }
  // Key and attempt are set with no suspension since the loop was left, so no second caller can
  // slip in and start a parallel handshake.
  _connectInFlightKey = _connectTargetKey();
  auto attempt = std::make_shared<ConnectAttempt>();
  _connectInFlight = attempt;
  bool result = false;
  std::exception_ptr failure;
  try {
    auto running = _connectPrinterSdkPackImpl(permit);
    result = co_await running;
  } catch (...) {
    // The exception is kept rather than passed on directly, so that the attempt is first
    // unregistered and its waiters are woken. Without that they would wait for an attempt that
    // never ends.
    failure = std::current_exception();
  }
  // Unregistering comes before finish(), because a waiter may run on as soon as it is woken and
  // must not find the finished attempt still registered.
  if (_connectInFlight == attempt) {
    _connectInFlight.reset();
    _connectInFlightKey.clear();
  }
  attempt->finish(result, failure);
  if (failure) {
    std::rethrow_exception(failure);
  }
  co_return result;
}

QCoro::Task<bool> _connectPrinterSdkPackImpl(std::uint64_t permit) {
  auto &takeover = mobilePrinterTakeover();
  auto slot = _beginSdkConnectionHandshake(QStringLiteral("connectPrinterSdkPack"), 15000);
  if (!co_await slot) {
    // The slot was not obtained, so isSdkConnecting is left alone. The caller still gets true if
    // the printer already held as connected is the wanted one.
    const bool held = _isConnectingCurrentPrinterTarget();
    info(QStringLiteral("[连接等待超时] ") +
         (held ? QStringLiteral("保留当前打印机连接状态") : QStringLiteral("目标打印机未完成连接")));
    co_return held;
  }
  const bool ethernet = globals::connectType == 1;
  EthHandshakeReplyZonePtr zone;
  try {
    // Asked again although connectPrinterSdkPack asked before: waiting for the slot can take some
    // 15 s, and a takeover may have begun meanwhile.
    if (ethernet && takeover.blocksDial(globals::currentIp, permit)) {
      isSdkConnecting = false;
      co_return false;
    }
    globals::settingsRetrieved = false;
    if (ethernet && desktopConnectionAttemptStarted) {
      desktopConnectionAttemptStarted(globals::currentIp);
    }
    if (ethernet) {
      zone = transport_func::beginEthHandshakeReplyZone(globals::currentIp, permit);
    }
    vital(QStringLiteral("connect Printer:--->>connect Type:") + QString::number(globals::connectType) +
          QStringLiteral(" --->newIP:") + globals::currentIp + QStringLiteral(" --->currentUsbport:") +
          QString::number(globals::currentUsbPort));
    globals::isConnecting = true;
    // Emptied before the check, so a reason found after a failure comes from this attempt and not
    // from an earlier one.
    transport_func::sdkSendFailureReason.reset();

    auto checking = QvscriptCheck(true, permit);
    if (!co_await checking) {
      if (transport_func::sdkSendFailureReason) {
        error(QStringLiteral("[连接失败] ") + *transport_func::sdkSendFailureReason);
        transport_func::sdkSendFailureReason.reset();
      } else {
        error(QStringLiteral("[连接失败] QvscriptCheck: 打印机未响应"));
      }
      globals::isConnecting = false;
      // Closing the zone and clearing isSdkConnecting belong together on each way out from here
      // on. Off Ethernet the zone was never begun and the pointer is still null.
      transport_func::endEthHandshakeReplyZone(zone);
      isSdkConnecting = false;
      co_return false;
    }
    auto handshake = _desktopConnect(permit);
    const bool connected = co_await handshake;
    if (!connected) {
      error(QStringLiteral("[连接失败] 建立连接: 发送请求或接收响应失败"));
    }
    transport_func::endEthHandshakeReplyZone(zone);
    isSdkConnecting = false;
    co_return connected;
  } catch (...) {
    // Repeats the cleanup for exceptions; a flag left set would make later handshakes wait until
    // they time out. The rethrown exception reaches the callers through connectPrinterSdkPack.
    transport_func::endEthHandshakeReplyZone(zone);
    isSdkConnecting = false;
    throw;
  }
}

QCoro::Task<bool> QvscriptCheck(bool allowConnectionHandshake, std::uint64_t permit) {
  vital(QStringLiteral("qvcheck!"));
  const QByteArray command = qvscriptCheckCommand();
  qvscriptCommandKind = 0;
  auto locking = waitLastCmdFinish(3000, QStringLiteral("qvcheck"), allowConnectionHandshake);
  // The lock was not obtained here, so releaseEthCheck is not called: it would release the lock of
  // the command that still runs.
  if (!co_await locking) {
    error(QStringLiteral("[QvscriptCheck失败] 等待命令: 上一个命令未完成"));
    co_return false;
  }
  currentSdkCommand = QStringLiteral("qvcheck");
  auto sending = sendData(command, permit);
  if (!co_await sending) {
    error(QStringLiteral("[QvscriptCheck失败] 发送命令: Socket未建立或网络中断"));
    releaseEthCheck();
    co_return false;
  }
  isQvscriptCommand = 1;
  auto receiving = receiveData(CMDMAXLENGTH, 3000);
  const QByteArray answer = co_await receiving;
  if (isNothingReply(answer)) {
    error(QStringLiteral("[QvscriptCheck失败] 接收响应: 未收到数据或超时"));
    releaseEthCheck();
    co_return false;
  }
  if (answer == QByteArrayLiteral("done")) {
    releaseEthCheck();
    // The receive path checked the answer already; its verdict is in ethRet.
    if (ethRet.isFalse()) {
      error(QStringLiteral("[QvscriptCheck失败] 验证消息: 数据格式错误或校验失败"));
      co_return false;
    }
    // The number moves on only after a successful check, so a failed check sends the same number
    // again unless a script has changed it.
    ++qvscriptSeq;
    vital(QStringLiteral("qvcheck finished"));
    co_return true;
  }
  debug(QString::fromUtf8(answer));
  // Raw bytes have not been judged yet. The lock is held across CheckMessage and given back on
  // both the exception road and the normal one.
  SdkReplyValue verdict;
  try {
    auto checking = CheckMessage(answer, QString(), 1);
    verdict = co_await checking;
  } catch (const std::exception &e) {
    error(QStringLiteral("[QvscriptCheck失败] 验证异常: ") + QString::fromUtf8(e.what()));
    releaseEthCheck();
    co_return false;
  }
  releaseEthCheck();
  if (verdict.isFalse()) {
    error(QStringLiteral("[QvscriptCheck失败] 验证消息: 数据格式错误或校验失败"));
    co_return false;
  }
  ++qvscriptSeq;
  debug(QStringLiteral("check finished"));
  co_return true;
}

QCoro::Task<bool> _desktopConnect(std::uint64_t permit) {
  try {
    expectedReplyKind = 0;
    // A fresh pack drops the fields of the previous command. SDKmsg is global, so the frame is
    // built from it before the first suspension.
    globals::SDKmsg = SdkDataPack();
    globals::SDKmsg.control = REQUEST;
    // In the form of the channel in use, as every other frame of the link.
    const QByteArray request = globals::SDKmsg.getMsg(isAesChannel);
    auto sending = sendData(request, permit);
    if (!co_await sending) {
      error(QStringLiteral("[连接失败] 发送请求: Socket未建立或网络不通"));
      globals::isConnecting = false;
      co_return false;
    }
    auto receiving = receiveData(52);
    const QByteArray answer = co_await receiving;
    debug(QStringLiteral("ret:----") + byteText(answer));
    if (isNothingReply(answer)) {
      error(QStringLiteral("[连接失败] 接收响应: 未收到数据或超时"));
      globals::isConnecting = false;
      co_return false;
    }
    if (answer == QByteArrayLiteral("done")) {
      globals::isConnecting = false;
      if (globals::connectType == 2) {
        debug(QStringLiteral("ble data:") + globals::bleRet.describe());
        co_return globals::bleRet.isTrue();
      }
      // A verdict that was never set is not true and so counts as a refusal.
      const bool accepted = ethRet.isTrue();
      if (accepted && isAesChannel) {
        // Copied because globals::currentIp can change while the dial is awaited; the retry needs
        // the address this handshake was made with.
        const QString ip = globals::currentIp;
        auto connecting = connectStatusPort(ip, permit);
        if (!co_await connecting) {
          error(QStringLiteral("状态上报端口(9000)连接失败：状态/心跳不可用，3秒后重试一次"));
          // Started but not awaited: a QCoro task runs at once and goes on after its handle is
          // destroyed. The handshake therefore reports success without waiting for the retry.
          auto retry = retryStatusPortLater(ip, permit);
          Q_UNUSED(retry);
        }
      }
      co_return accepted;
    }
    debug(QStringLiteral("USB收到:") + byteListText(answer));
    auto checking = CheckMessage(answer, QString(), 0, QString(), permit);
    const SdkReplyValue verdict = co_await checking;
    globals::isConnecting = false;
    if (verdict.isFalse()) {
      error(QStringLiteral("[连接失败] 验证消息: 数据格式错误或校验失败"));
      co_return false;
    }
    co_return true;
  } catch (const std::exception &e) {
    globals::isConnecting = false;
    error(QStringLiteral("[连接异常] _desktopConnect: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

void _cleanupSocketFromPool(const QString &ip) {
  if (ip.isEmpty() || !globals::connectedTCPSockets.contains(ip)) {
    return;
  }
  try {
    // take() removes the entry before the socket is destroyed, so the pool never holds a dead
    // socket and a second call for the same IP does nothing.
    const EthDataLink link = globals::connectedTCPSockets.take(ip);
    if (link.socket) {
      // The shared flag describes the active socket only. When another printer's socket is active,
      // removing this one must leave the flag as it is.
      if (transport_func::activeDataSocket == link.socket) {
        transport_func::isDataSocketConnected = false;
      }
      transport_func::destroySocket(link.socket);
    }
    info(QStringLiteral("从连接池中移除关闭的Socket: ") + ip);
  } catch (const std::exception &e) {
    error(QStringLiteral("清理连接池时出错: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<bool> closeSdkPack() {
  // Remembered before the first suspension, so the cleanup hits the printer being closed even if
  // the current one changes meanwhile.
  const QString ip = globals::currentIp;
  try {
    vital(QStringLiteral("Close connect to Printer"));
    expectedReplyKind = 2;
    globals::SDKmsg.control = FINACK;
    globals::SDKmsg.data = QByteArray();
    // The length field is set along with the emptied data; SDKmsg still carries the values of the
    // last command, and the two must agree in the frame.
    globals::SDKmsg.dataLen = intToList(0);
    if (globals::connectType == 1) {
      // Clears the verdict of an earlier command, so an old true cannot be taken for the answer to
      // this close.
      ethRet = SdkReplyValue();
    }
    const QByteArray frame = globals::SDKmsg.getMsg(isAesChannel);
    auto sending = sendData(frame);
    if (!co_await sending) {
      _cleanupSocketFromPool(ip);
      co_return false;
    }
    auto receiving = receiveData(52);
    const QByteArray answer = co_await receiving;
    if (isNothingReply(answer)) {
      _cleanupSocketFromPool(ip);
      co_return false;
    }
    if (answer == QByteArrayLiteral("done")) {
      _cleanupSocketFromPool(ip);
      if (ethRet.isTrue()) {
        co_return true;
      }
      const QString type = ethRet.isNull() ? QStringLiteral("Null") : ethRet.describe();
      warning(QStringLiteral("SDK关闭回复类型或结果无效: ") + type);
      co_return false;
    }
    auto checking = CheckMessage(answer);
    const SdkReplyValue verdict = co_await checking;
    _cleanupSocketFromPool(ip);
    co_return verdict.isTrue();
  } catch (const std::exception &e) {
    error(QStringLiteral("Unexpected error in closeSdkPack: ") + QString::fromUtf8(e.what()), std::nullopt,
          QStringLiteral("closeSdkPack"));
    _cleanupSocketFromPool(ip);
    co_return false;
  }
}

}  // namespace sdk_func
