/*
 * Runs reply reassembly in a second thread behind a main-thread front that starts, feeds and
 * replaces it. start() creates the thread and worker object and queues announce(); the answer
 * reaches onAnnounced(), which opens the command port and wakes the beginReply() calls waiting on
 * the shared ready signal. beginReply() must precede the chunks of its reply, because onFeed()
 * drops bytes for a session that onBegin() has not created. A generation number bound into the
 * connections lets the front ignore events of a replaced worker. After a death the front counts as
 * not started, and the next beginReply() starts again.
 */
#include "transport/eth_rx_worker.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/aes.h"
#include "transport/eth_receive.h"
#include "transport/eth_rx_worker_object.h"
#include "transport/eth_wake.h"

#include <stdexcept>
#include <vector>

namespace eth_rx_detail {

// Completed once the worker has announced itself, or failed when it cannot.
class ReadySignal {
 public:
  bool done = false;
  std::optional<QString> failure;
  std::vector<std::shared_ptr<EthWakeSignal>> waiters;

  // The first outcome stands, so a death after a successful start leaves the success in place. The
  // outcome is stored and the list emptied before the waiters are completed; one that resumes
  // inside the loop sees the result and cannot disturb the iteration.
  void finish(std::optional<QString> error = std::nullopt) {
    if (done) {
      return;
    }
    done = true;
    failure = std::move(error);
    for (const auto &waiter : std::exchange(waiters, {})) {
      waiter->complete();
    }
  }
};

void RxWorkerObject::announce() {
  emit announced();
}

void RxWorkerObject::onBegin(int sessionId, int epoch, const QString &fileName, int isQvscriptCommand,
                             const QString &text, int expectedReplyKind, int qvscriptCommandKind,
                             const QByteArray &channelKey) {
  // Creates the entry for the session's first reply and reuses it for later ones, whose text and
  // key replace the previous values.
  EthRxSession &session = _sessions[sessionId];
  session.begin(epoch, fileName, isQvscriptCommand, expectedReplyKind, qvscriptCommandKind);
  session.text = text;
  session.channelKey = channelKey;
}

void RxWorkerObject::onFeed(int sessionId, const QByteArray &bytes) {
  auto it = _sessions.find(sessionId);
  if (it == _sessions.end()) {
    sdk_func::debug(QStringLiteral("EthRxWorker: 丢弃未知会话 ") + QString::number(sessionId) +
                    QStringLiteral(" 的事件"));
    return;
  }
  try {
    if (std::optional<EthRxResult> done = it->second.feed(sessionId, bytes)) {
      emit result(*done);
    }
  } catch (const std::exception &e) {
    sdk_func::error(QStringLiteral("EthRxWorker 处理异常: ") + QString::fromUtf8(e.what()));
    // The entry itself stays, so later chunks of the session are still accepted; only its receive
    // state starts over.
    it->second.rxState.reset();
  }
}

void RxWorkerObject::onAbort(int sessionId) {
  _sessions.erase(sessionId);
}

}  // namespace eth_rx_detail

namespace {
constexpr qint64 kReadyWaitMs = 15000;
const QString kReadyTimeoutText = QStringLiteral(
    "接收线程启动失败（15s 未就绪；调试器附加时偶发——请热重启或脱离调试器运行），非打印机故障");
}  // namespace

EthRxWorker &EthRxWorker::instance() {
  static EthRxWorker worker;
  return worker;
}

EthRxWorker::EthRxWorker() : _ready(std::make_shared<eth_rx_detail::ReadySignal>()) {
  qRegisterMetaType<EthRxResult>();
}

EthRxWorker::~EthRxWorker() {
  stopThread();
}

QCoro::Task<> EthRxWorker::start() {
  if (_started) {
    co_return;
  }
  _started = true;
  const int g = _generation;
  _startClockMs = core::clock().nowMs();

  auto thread = std::make_unique<QThread>();
  thread->setObjectName(QStringLiteral("EthRxWorker"));
  auto *worker = new eth_rx_detail::RxWorkerObject();
  worker->moveToThread(thread.get());
  // Not added to _ports: stopThread() disconnects those before it quits the thread, and the worker
  // object must still be deleted then.
  connect(thread.get(), &QThread::finished, worker, &QObject::deleteLater);
  _ports << connect(thread.get(), &QThread::finished, this,
                    [this, g] { _onWorkerDeath(g, QStringLiteral("isolate 已退出（onExit）")); });
  _ports << connect(worker, &eth_rx_detail::RxWorkerObject::announced, this, [this, g] { onAnnounced(g); });
  _ports << connect(worker, &eth_rx_detail::RxWorkerObject::result, this,
                    [this, g](const EthRxResult &result) { onResult(g, result); });
  _ports << connect(this, &EthRxWorker::_postBegin, worker, &eth_rx_detail::RxWorkerObject::onBegin);
  _ports << connect(this, &EthRxWorker::_postFeed, worker, &eth_rx_detail::RxWorkerObject::onFeed);
  _ports << connect(this, &EthRxWorker::_postAbort, worker, &eth_rx_detail::RxWorkerObject::onAbort);
  _commandPort = worker;
  _isolate = std::move(thread);
  _isolate->start();
  // The test flag counts for one start only. Without the announcement the port stays closed and
  // beginReply() runs into its 15 s limit.
  if (!std::exchange(_silenceNextStart, false)) {
    QMetaObject::invokeMethod(worker, &eth_rx_detail::RxWorkerObject::announce, Qt::QueuedConnection);
  }
  // The port is usable once the worker has announced itself.
  _commandPort = nullptr;
  _pendingPort = worker;
  co_return;
}

void EthRxWorker::onAnnounced(int generation) {
  if (generation != _generation || _ready->done) {
    return;
  }
  // Opened before finish(), so that a beginReply() woken by it finds the port set.
  _commandPort = _pendingPort;
  const qint64 elapsed = _startClockMs >= 0 ? core::clock().nowMs() - _startClockMs : -1;
  _ready->finish();
  sdk_func::vital(QStringLiteral("EthRxWorker 就绪，握手用时 ") + QString::number(elapsed) +
                  QStringLiteral("ms"));
}

QCoro::Task<> EthRxWorker::beginReply(int sessionId, int qvscriptCommandKind, int isQvscriptCommand,
                                      QString fileName, int expectedReplyKind) {
  // Taken before any wait, so epochs follow the order of the calls; a call that fails later still
  // uses up its number.
  const int n = ++_epoch;
  if (!_started) {
    co_await start();
  }
  // A copy of the pointer, because a death installs a new _ready while this one carries the
  // failure to those already waiting.
  std::shared_ptr<eth_rx_detail::ReadySignal> ready = _ready;
  if (!ready->done) {
    auto waiter = std::make_shared<EthWakeSignal>();
    ready->waiters.push_back(waiter);
    auto awaiter = waiter->waitFor(kReadyWaitMs);
    const bool woken = co_await awaiter;
    if (!woken && !ready->done) {
      sdk_func::error(QStringLiteral("[EthRx握手超时] ") + kReadyTimeoutText);
      // While ready is not done no death has replaced it, so _generation still names the worker
      // waited for. Declaring it dead also fails the other waiters and lets the next call start
      // afresh.
      _onWorkerDeath(_generation, kReadyTimeoutText);
      throw std::logic_error(kReadyTimeoutText.toStdString());
    }
  }
  if (ready->failure) {
    throw std::logic_error(ready->failure->toStdString());
  }
  // A worker can die after its announcement; the ready signal then keeps its success, and only the
  // empty port tells.
  if (_commandPort.isNull()) {
    throw std::logic_error("EthRxWorker 不可用（死亡善后进行中）");
  }
  QByteArray key;
  try {
    key = aes::channelKey();
  } catch (const std::exception &) {
    // Without a key only the plain channel can be reassembled.
  }
  emit _postBegin(sessionId, n, fileName, isQvscriptCommand, QString(), expectedReplyKind,
                  qvscriptCommandKind, key);
}

void EthRxWorker::feed(int sessionId, QByteArray bytes) {
  if (_commandPort.isNull()) {
    sdk_func::debug(QStringLiteral("EthRxWorker 未就绪，丢弃 session=") + QString::number(sessionId) +
                    QStringLiteral(" 的杂散事件"));
    return;
  }
  emit _postFeed(sessionId, bytes);
}

void EthRxWorker::abort(int sessionId) {
  if (!_commandPort.isNull()) {
    emit _postAbort(sessionId);
  }
}

void EthRxWorker::onResult(int generation, const EthRxResult &result) {
  if (generation != _generation) {
    return;
  }
  transport_func::handleEthRxWorkerResult(result);
}

void EthRxWorker::_onWorkerDeath(int generation, const QString &reason) {
  if (generation != _generation) {
    return;
  }
  // Raised before anything else, so that a second death report or a late result of the old worker
  // no longer matches.
  ++_generation;
  sdk_func::error(QStringLiteral("EthRxWorker 死亡: ") + reason +
                  QStringLiteral("（已标记，下次使用时尝试一次重生）"));
  stopThread();
  _commandPort = nullptr;
  _pendingPort = nullptr;
  _started = false;
  // The fresh signal is in place before the old one fails, so a waiter that tries again at once
  // meets a new start and not the finished signal.
  std::shared_ptr<eth_rx_detail::ReadySignal> old =
      std::exchange(_ready, std::make_shared<eth_rx_detail::ReadySignal>());
  old->finish(QStringLiteral("EthRxWorker 已死亡: ") + reason);
  transport_func::failAllEthRxSessions(QStringLiteral("EthRxWorker 死亡: ") + reason);
}

void EthRxWorker::stopThread() {
  // Disconnected first, so that the finished signal caused by quit() does not arrive at
  // _onWorkerDeath().
  for (const QMetaObject::Connection &port : std::exchange(_ports, {})) {
    disconnect(port);
  }
  if (_isolate) {
    _isolate->quit();
    // Blocks the caller until the slot the worker is running has returned.
    _isolate->wait();
    _isolate.reset();
  }
}

std::shared_ptr<std::atomic_bool> EthRxWorker::debugPing() {
  auto done = std::make_shared<std::atomic_bool>(false);
  // A worker that has not announced itself is reached through the pending port. The queued call
  // runs after everything posted earlier, which is what makes the flag meaningful.
  QObject *port = _commandPort ? _commandPort.data() : _pendingPort.data();
  if (!port || !_isolate || !_isolate->isRunning() ||
      !QMetaObject::invokeMethod(
          port, [done] { done->store(true); }, Qt::QueuedConnection)) {
    done->store(true);
  }
  return done;
}

void EthRxWorker::debugKillWorker() {
  if (_isolate) {
    _isolate->quit();
  }
}
