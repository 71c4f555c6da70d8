#pragma once

#include "transport/eth_rx_result.h"
#include "transport/eth_sessions.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>

// The main-thread side of a reply on the Ethernet data link: applying what the
// receive worker reassembled, and the wait of the command for it.
namespace transport_func {

// Silence after the first byte of a reply that ends the wait.
inline constexpr qint64 kReplySilenceMs = 15000;
// Rounds of the wait between looks at the delivery.
inline constexpr qint64 kReceivePollMs = 10;

// Applies a worker result: drops it when its socket is not the active one or its
// epoch is old; else checks it, stores the verdict in sdk_func::ethRet, sets
// sdk_func::ethLock and wakes the waiting receive.
QCoro::Task<> handleEthRxWorkerResult(EthRxResult result);
void _signalEthRxReady();
void failAllEthRxSessions(const QString &reason);

// Waits for the delivery of the reply: "done" when it came, "nothing" on time-out,
// a lost link or silence of 15 s after the first byte (unless noSilenceCheck).
QCoro::Task<QByteArray> receiveDataFromEth(qint64 expectedLength, qint64 timeoutMs,
                                           bool noSilenceCheck = false);

// Context of the handshake reply zone registered for ip that applies this result,
// or null.
EthHandshakeReplyZonePtr ethHandshakeReplyZoneFor(const QString &ip, const EthRxResult &result);

}  // namespace transport_func
