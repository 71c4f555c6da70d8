#pragma once

#include "transport/eth_rx_result.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace eth_rx_detail {
class RxWorkerObject;
class ReadySignal;
}  // namespace eth_rx_detail

// The front of the Ethernet receive worker: the worker object lives in a thread of
// its own and reassembles, decrypts and parses the replies of every data session
// from copies of the received chunks; the front posts to it and hands its results
// to transport_func::handleEthRxWorkerResult. Main thread only.
class EthRxWorker : public QObject {
  Q_OBJECT

 public:
  static EthRxWorker &instance();

  EthRxWorker();
  ~EthRxWorker() override;

  // Starts the worker unless it runs; throws std::runtime_error when it cannot.
  QCoro::Task<> start();
  // Announces the reply the next send causes; throws std::logic_error (a state
  // error) when the worker cannot be made ready within 15 s or is being replaced.
  QCoro::Task<> beginReply(int sessionId, int qvscriptCommandKind, int isQvscriptCommand, QString fileName,
                           int expectedReplyKind);
  // Posts one chunk; dropped with a debug line while the worker is not ready.
  void feed(int sessionId, QByteArray bytes);
  // Tells the worker to forget a session.
  void abort(int sessionId);
  // A death of the worker of that generation: it is stopped and every data
  // socket with a session is torn down; the next beginReply starts a new one.
  void _onWorkerDeath(int generation, const QString &reason);

  bool started() const { return _started; }
  bool hasCommandPort() const { return !_commandPort.isNull(); }
  int generation() const { return _generation; }
  int epoch() const { return _epoch; }

  // Test hook: ends the worker's thread as if it had died.
  void debugKillWorker();
  // Test hook: a flag the worker sets once it has handled everything posted to it
  // before; already set when no worker runs. Lets a harness wait for the worker
  // before it moves a manual clock past a reply wait.
  std::shared_ptr<std::atomic_bool> debugPing();
  // Test hook: the next start announces nothing (the ready wait runs out).
  void debugSilenceNextStart() { _silenceNextStart = true; }

 signals:
  // Ports to the current worker (queued).
  void _postBegin(int sessionId, int epoch, const QString &fileName, int isQvscriptCommand,
                  const QString &text, int expectedReplyKind, int qvscriptCommandKind,
                  const QByteArray &channelKey);
  void _postFeed(int sessionId, const QByteArray &bytes);
  void _postAbort(int sessionId);

 private:
  void stopThread();
  void onAnnounced(int generation);
  void onResult(int generation, const EthRxResult &result);

  std::unique_ptr<QThread> _isolate;
  QList<QMetaObject::Connection> _ports;
  QPointer<eth_rx_detail::RxWorkerObject> _commandPort;
  QPointer<eth_rx_detail::RxWorkerObject> _pendingPort;  // started, not announced yet
  std::shared_ptr<eth_rx_detail::ReadySignal> _ready;
  bool _started = false;
  bool _silenceNextStart = false;
  qint64 _startClockMs = -1;
  int _generation = 0;
  int _epoch = 0;
};
