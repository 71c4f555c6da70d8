#include "transport/eth_receive.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "core/timer.h"
#include "link/globals.h"
#include "link/sdk_reply_routing.h"
#include "link/sdk_reply_state.h"
#include "transport/eth_rx_worker.h"
#include "transport/eth_wake.h"

#include <nlohmann/json.hpp>

#include <set>

namespace transport_func {

namespace {

// The rounds of the waiting receives (a close inside a reply check waits inside
// the wait of the command); a delivery wakes them all.
std::vector<std::shared_ptr<EthWakeSignal>> ethRxReadySignals;
// The exchange (worker epoch) whose reply was delivered last. A wait takes only the
// delivery of its own exchange: the close that a reply check may run inside the
// wait of a command is delivered first and must not end the command's wait.
int ethDeliveredEpoch = -1;

QString elapsedText(qint64 ms) {
  const qint64 hours = ms / 3600000;
  const qint64 minutes = ms / 60000 % 60;
  const qint64 seconds = ms / 1000 % 60;
  const qint64 micros = ms % 1000 * 1000;
  return QStringLiteral("%1:%2:%3.%4")
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'))
      .arg(micros, 6, 10, QLatin1Char('0'));
}

SdkReplyValue byteValues(const QByteArray &bytes) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (char c : bytes) {
    list.push_back(int(static_cast<quint8>(c)));
  }
  return SdkReplyValue(std::move(list));
}

// Applies a handshake reply with the permit of the handshake that registered the
// zone, handed to its acknowledgement's send, so the takeover guard lets exactly that
// send through (and nothing else that runs meanwhile).
QCoro::Task<SdkReplyValue> applyHandshakeReplyInZone(EthHandshakeReplyZonePtr zone, EthRxResult result) {
  if (!result.parse) {
    auto check = sdk_func::CheckMessage(result.bytes, QString(), sdk_func::isQvscriptCommand,
                                        sdk_func::downloadFileName, zone->permit);
    co_return co_await check;
  }
  auto apply =
      sdk_func::applySdkReplyState(std::move(*result.parse), sdk_func::downloadFileName, zone->permit);
  co_return co_await apply;
}

}  // namespace

EthHandshakeReplyZonePtr ethHandshakeReplyZoneFor(const QString &ip, const EthRxResult &result) {
  auto it = _ethHandshakeReplyZones.find(ip);
  if (it == _ethHandshakeReplyZones.end() || result.isOmReply || sdk_func::isQvscriptCommand == 1) {
    return nullptr;
  }
  const bool handshake =
      result.parse ? result.parse->kind == SdkReplyKind::handshake : sdk_func::expectedReplyKind == 0;
  return handshake ? it->second : nullptr;
}

QCoro::Task<> handleEthRxWorkerResult(EthRxResult result) {
  try {
    auto entry = _ethSessions.find(result.sessionId);
    if (entry == _ethSessions.end() || entry->second.socket != activeDataSocket) {
      sdk_func::info(QStringLiteral("[EthRx] 丢弃非当前连接 ") +
                     (entry == _ethSessions.end() ? QStringLiteral("unknown") : entry->second.ip) +
                     QStringLiteral(" 的回复 (") + QString::number(result.length) + QStringLiteral("B)"));
      if (entry != _ethSessions.end() && entry->second.rxState) {
        entry->second.rxState->reset();
      }
      co_return;
    }
    const int current = EthRxWorker::instance().epoch();
    if (result.epoch != current) {
      sdk_func::info(QStringLiteral("[EthRx] 丢弃过期回复（epoch=") + QString::number(result.epoch) +
                     QStringLiteral("，当前=") + QString::number(current) + QStringLiteral("，") +
                     QString::number(result.length) + QStringLiteral("B）"));
      co_return;
    }
    const QString ip = entry->second.ip;
    std::shared_ptr<EthRxState> rxState = entry->second.rxState;
    if (result.overflow) {
      // A peer that sends more than any reply may hold is cut off.
      _teardownEthSocketByIdentity(entry->second.socket, QStringLiteral("回复超过上限"));
      co_return;
    }
    sdk_func::isAesChannel = result.isAes;

    SdkReplyValue value;
    if (EthHandshakeReplyZonePtr zone = ethHandshakeReplyZoneFor(ip, result)) {
      sdk_func::info(QStringLiteral("[EthRx] 握手回包回到发起握手的 Zone 处理: ") + ip);
      auto apply = applyHandshakeReplyInZone(zone, std::move(result));
      value = co_await apply;
    } else if (result.isOmReply) {
      value = byteValues(result.bytes);
    } else if (sdk_func::isQvscriptCommand == 1 || !result.parse) {
      const QByteArray bytes = result.bytes;
      const QString name = sdk_func::downloadFileName;
      auto check = sdk_func::CheckMessage(bytes, QString(), sdk_func::isQvscriptCommand, name);
      value = co_await check;
    } else {
      // Moved on, not copied: a reply's parse may be as large as its frame.
      SdkReplyParse parse = std::move(*result.parse);
      result.parse.reset();
      const QString name = sdk_func::downloadFileName;
      auto apply = sdk_func::applySdkReplyState(std::move(parse), name);
      value = co_await apply;
    }
    sdk_func::ethRet = value;
    ethDeliveredEpoch = result.epoch;
    if (rxState) {
      rxState->reset();
    }
    sdk_func::ethLock = true;
    _signalEthRxReady();
    sdk_func::debug(QStringLiteral("EthRx 完成投递，ethLock 已设为 true"));
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("EthRx 完成处理异常: ") + QString::fromUtf8(e.what()));
  }
}

void _signalEthRxReady() {
  for (const auto &signal : std::exchange(ethRxReadySignals, {})) {
    if (!signal->isCompleted()) {
      signal->complete();
    }
  }
}

void failAllEthRxSessions(const QString &reason) {
  std::vector<QPointer<QTcpSocket>> sockets;
  std::set<const QTcpSocket *> seen;
  for (const auto &[id, entry] : _ethSessions) {
    if (entry.socket && seen.insert(entry.socket.data()).second) {
      sockets.push_back(entry.socket);
    }
  }
  for (const QPointer<QTcpSocket> &socket : sockets) {
    if (socket) {
      _teardownEthSocketByIdentity(socket, reason);
    }
  }
}

QCoro::Task<QByteArray> receiveDataFromEth(qint64 expectedLength, qint64 timeoutMs, bool noSilenceCheck) {
  const QByteArray nothing = QByteArrayLiteral("nothing");
  if (!isDataSocketConnected) {
    sdk_func::error(QStringLiteral("[接收失败] 连接已断开"));
    co_return nothing;
  }
  sdk_func::debug(QStringLiteral("UNIQUE_CHECK: 开始等待数据回复，预期长度: ") +
                  QString::number(expectedLength) + QStringLiteral("，超时: ") + QString::number(timeoutMs) +
                  QStringLiteral("ms"));
  if (sdk_func::currentSdkCommand == QLatin1String("getLabelPic")) {
    sdk_func::debug(QStringLiteral(">>> [getLabelPic] 接收数据 - 预期长度: ") +
                    QString::number(expectedLength) + QStringLiteral("，超时时间: ") +
                    QString::number(timeoutMs) + QStringLiteral("ms"));
  }
  QPointer<QTcpSocket> socket = activeDataSocket;
  const int waitEpoch = EthRxWorker::instance().epoch();
  // A reply of this exchange delivered before the wait began (the command paused
  // after its send) is kept, not thrown away.
  if (ethDeliveredEpoch != waitEpoch) {
    sdk_func::ethLock = false;
  }
  const qint64 startedAt = core::clock().nowMs();
  auto timedOut = std::make_shared<bool>(false);
  const core::TimerId timer = core::clock().callAfter(timeoutMs, nullptr, [timedOut] { *timedOut = true; });
  QByteArray answer = nothing;
  try {
    bool done = false;
    while (!*timedOut && !done) {
      if (sdk_func::ethLock && ethDeliveredEpoch == waitEpoch) {
        sdk_func::debug(QStringLiteral("数据接收成功，用时：") +
                        elapsedText(core::clock().nowMs() - startedAt));
        answer = QByteArrayLiteral("done");
        // Taken: the next wait of the same exchange (a streamed script answer)
        // waits for a delivery of its own instead of seeing this one again.
        ethDeliveredEpoch = -1;
        done = true;
        break;
      }
      if (!isDataSocketConnected) {
        sdk_func::error(QStringLiteral("[接收中断] 等待回复期间连接已断开"));
        done = true;
        break;
      }
      if (!noSilenceCheck && replyFirstByteAt && lastDataActivityAt &&
          core::clock().nowMs() - *lastDataActivityAt > kReplySilenceMs) {
        sdk_func::error(QStringLiteral("[接收静默] 首字节后 15000ms 无后续数据，判定连接中途已死"));
        _teardownEthSocketByIdentity(socket, QStringLiteral("接收中途静默，判定连接失效"));
        done = true;
        break;
      }
      auto round = std::make_shared<EthWakeSignal>();
      ethRxReadySignals.push_back(round);
      auto awaiter = round->waitFor(kReceivePollMs);
      co_await awaiter;
      std::erase(ethRxReadySignals, round);
    }
    if (!done) {
      sdk_func::error(QStringLiteral("[接收超时] ") + QString::number(core::clock().nowMs() - startedAt) +
                      QStringLiteral("ms/") + QString::number(timeoutMs) +
                      QStringLiteral("ms - 打印机未响应"));
      _teardownEthSocketByIdentity(socket, QStringLiteral("接收超时，判定连接失效"));
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("[接收异常] ") + QString::fromUtf8(e.what()));
    answer = nothing;
  }
  core::clock().cancel(timer);
  co_return answer;
}

}  // namespace transport_func
