/*
 * Builds message frames in a worker thread and hands the bytes back to awaiting coroutines. A
 * request goes from getMsg to getMsgOnce, which awaits start, files a completion under a new
 * request id and posts the task by signal; the worker's answer comes back through onAnswer, which
 * settles that completion. The generation number ties a thread, its connections and its requests
 * together: raising it turns whatever the former worker still sends into a stale event. A failed
 * or timed-out request goes through invalidateGeneration, so the next start spawns a new thread.
 */
#include "link/msg_isolate_worker.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"

#include <coroutine>
#include <stdexcept>
#include <utility>

namespace msg_isolate_detail {

using DebugWorkerMode = MsgIsolateWorker::DebugWorkerMode;

// Applies twice within one start, first to the thread's start and then to the announcement, so a
// start may take up to 30 s in all.
constexpr std::chrono::milliseconds kStartWait{15000};

// A wait that outlived its limit.
class MsgTimeoutError : public std::runtime_error {
 public:
  explicit MsgTimeoutError(std::chrono::milliseconds limit)
      : std::runtime_error("timed out after " + std::to_string(limit.count()) + " ms") {}
};

// A one-shot completion with bytes or an error. Its waiters are resumed from the
// event loop, never inside the call that settles it, so no caller finds the front's
// state half changed. Whoever awaits it keeps it alive (a shared_ptr in its frame).
class OneShot {
 public:
  explicit OneShot(QObject *context) : _context(context) {}

  bool done() const { return _done; }
  bool succeeded() const { return _done && !_error; }

  // The first settlement wins: an answer that comes after the time-out finds _done set and changes
  // nothing, and the same holds for fail.
  void succeed(QByteArray value = {}) {
    if (_done) {
      return;
    }
    _done = true;
    _value = std::move(value);
    wake();
  }
  void fail(std::exception_ptr error) {
    if (_done) {
      return;
    }
    _done = true;
    _error = std::move(error);
    wake();
  }

  // Holds the completion without owning it (owning temporaries inside a co_await
  // expression are destroyed twice by g++ 12).
  struct Awaiter {
    OneShot *shot;
    bool await_ready() const noexcept { return shot->_done; }
    void await_suspend(std::coroutine_handle<> handle) { shot->_waiters.push_back(handle); }
    QByteArray await_resume() const {
      if (shot->_error) {
        std::rethrow_exception(shot->_error);
      }
      return shot->_value;
    }
  };
  Awaiter wait() { return Awaiter{this}; }

 private:
  void wake() {
    // Emptying the list first makes sure a handle is queued once; resuming a coroutine a second
    // time from the same wait would be undefined behaviour.
    auto waiters = std::exchange(_waiters, {});
    for (auto handle : waiters) {
      if (_context) {
        QMetaObject::invokeMethod(
            _context, [handle] { handle.resume(); }, Qt::QueuedConnection);
      }
    }
  }

  QPointer<QObject> _context;
  bool _done = false;
  QByteArray _value;
  std::exception_ptr _error;
  std::vector<std::coroutine_handle<>> _waiters;
};

// Fails shot with a time-out after limit, on the clock seam.
core::TimerId armTimeout(QObject *context, const std::shared_ptr<OneShot> &shot,
                         std::chrono::milliseconds limit) {
  // A weak reference keeps the timer from prolonging the completion's life; callers cancel the
  // returned id when their wait ends.
  std::weak_ptr<OneShot> weak = shot;
  return core::clock().callAfter(limit.count(), context, [weak, limit] {
    if (auto target = weak.lock()) {
      target->fail(std::make_exception_ptr(MsgTimeoutError(limit)));
    }
  });
}

QString describe(const std::exception_ptr &error) {
  if (!error) {
    return {};
  }
  try {
    std::rethrow_exception(error);
  } catch (const MsgIsolateWorkerException &e) {
    return e.toString();
  } catch (const std::exception &e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// error must not be null here, unlike in describe. Foreign exceptions, MsgTimeoutError among them,
// count as retryable; only a MsgIsolateWorkerException can say no.
bool isRetryable(const std::exception_ptr &error) {
  try {
    std::rethrow_exception(error);
  } catch (const MsgIsolateWorkerException &e) {
    return e.retryable();
  } catch (...) {
    return true;
  }
}

// The worker side: lives in its own thread, rebuilds each record from its map form
// and answers with the frame bytes (null when building failed).
class MsgBuildWorker : public QObject {
  Q_OBJECT

 public:
  MsgBuildWorker(quint64 generation, DebugWorkerMode mode) : _generation(generation), _mode(mode) {}

  // Runs when the thread has started: hands the worker's port to the front.
  void announce() {
    if (_mode != DebugWorkerMode::NoAnnounce) {
      emit announced(_generation);
    }
  }

  void handle(const MsgTaskMessage &task) {
    if (task.generation != _generation) {
      return;  // not a message for this worker
    }
    try {
      switch (_mode) {
        case DebugWorkerMode::Silent:
        case DebugWorkerMode::NoAnnounce:
          return;
        case DebugWorkerMode::AnswerNull:
          emit answered(_generation, task.requestId, QVariant());
          return;
        case DebugWorkerMode::AnswerWrongType:
          emit answered(_generation, task.requestId, QVariant(QStringLiteral("not bytes")));
          return;
        case DebugWorkerMode::RaiseUncaughtError:
          emit uncaughtError(_generation, QStringLiteral("worker test failure"));
          return;
        case DebugWorkerMode::Normal:
          break;
      }
      // An unknown command still gets a null answer, so the front fails the request at once rather
      // than waiting for its time limit.
      if (task.command != QStringLiteral("getMsg")) {
        emit answered(_generation, task.requestId, QVariant());
        return;
      }
      // Stays invalid when the build throws; onAnswer turns such an answer into a failure.
      QVariant answer;
      try {
        SdkDataPack record = SdkDataPack::fromMap(task.payload);
        answer = QVariant(record.getMsg(task.isAes));
      } catch (const std::exception &e) {
        sdk_func::printConsole(QStringLiteral("Isolate Worker getMsg 错误: ") + QString::fromUtf8(e.what()));
      }
      emit answered(_generation, task.requestId, answer);
    } catch (const std::exception &e) {
      sdk_func::printConsole(QStringLiteral("Isolate Worker 处理错误: ") + QString::fromUtf8(e.what()));
      emit answered(_generation, task.requestId, QVariant());
    }
  }

 signals:
  void announced(quint64 generation);
  void answered(quint64 generation, quint64 requestId, const QVariant &answer);
  void uncaughtError(quint64 generation, const QString &error);

 private:
  const quint64 _generation;
  const DebugWorkerMode _mode;
};

}  // namespace msg_isolate_detail

using msg_isolate_detail::armTimeout;
using msg_isolate_detail::MsgBuildWorker;
using msg_isolate_detail::OneShot;

// _what has to be declared last, because toString reads the other members. The cause text is taken
// from _cause, as the parameter has been moved from by then. Example: a start time-out gives
// "MsgIsolateWorkerException(worker 启动失败: timed out after 15000 ms)".
MsgIsolateWorkerException::MsgIsolateWorkerException(QString message, std::exception_ptr cause,
                                                     bool retryable)
    : _message(std::move(message)),
      _cause(std::move(cause)),
      _causeText(msg_isolate_detail::describe(_cause)),
      _retryable(retryable),
      _what(toString().toStdString()) {}

QString MsgIsolateWorkerException::toString() const {
  return QStringLiteral("MsgIsolateWorkerException(") + _message +
         (_cause ? QStringLiteral(": ") + _causeText : QString()) + QStringLiteral(")");
}

// Shared by the _pending map and the frame of getMsgOnce, so erasing the map entry does not
// destroy a completion that is still being awaited.
struct MsgIsolateWorker::PendingMsgRequest {
  quint64 generation;
  std::shared_ptr<OneShot> completion;
};

MsgIsolateWorker &MsgIsolateWorker::instance() {
  static MsgIsolateWorker front;
  return front;
}

MsgIsolateWorker::MsgIsolateWorker() {
  qRegisterMetaType<MsgTaskMessage>();
  // A fresh front's ready signal completes only when a generation has started.
  _readyCompleter = std::make_shared<OneShot>(this);
}

// Ports are closed first so that the ending threads do not report a worker death to a front being
// destroyed. The wait is needed because a QThread must not be destroyed while it runs; it blocks
// until a build in progress has returned.
MsgIsolateWorker::~MsgIsolateWorker() {
  closePorts();
  if (_isolate) {
    _retired.push_back(std::move(_isolate));
  }
  for (auto &thread : _retired) {
    thread->quit();
    thread->wait();
  }
}

std::chrono::milliseconds MsgIsolateWorker::responseTimeoutForPayloadBytes(qint64 bytes) {
  const qint64 b = std::max<qint64>(bytes, 0);
  // Rounds up to whole MiB: 0 bytes give 0 and a limit of 5 s, 1 byte gives 1 and 6 s, 1048577
  // bytes give 2 and 7 s. From 115 MiB on the cap of 120 s applies.
  const qint64 mebibytes = (b + 1048575) / 1048576;
  return std::chrono::seconds(std::min<qint64>(mebibytes + 5, 120));
}

bool MsgIsolateWorker::debugStarted() const {
  return _isolate && _sendPort && _readyCompleter && _readyCompleter->succeeded();
}

QCoro::Task<> MsgIsolateWorker::start() {
  if (debugStarted()) {
    co_return;
  }
  std::shared_ptr<OneShot> op = _startFuture;
  if (!op) {
    op = std::make_shared<OneShot>(this);
    // Set before runStart, which begins to run inside this call; start calls made during its waits
    // then join op instead of spawning a second thread.
    _startFuture = op;
    runStart(op);
  }
  co_await op->wait();
}

// Runs detached from its caller, so the outcome, exceptions included, goes into op. The waiters
// resume later from the event loop and by then find _startFuture cleared, which lets a retry begin
// a new start.
QCoro::Task<> MsgIsolateWorker::runStart(std::shared_ptr<OneShot> op) {
  try {
    co_await startGeneration();
    op->succeed();
  } catch (...) {
    op->fail(std::current_exception());
  }
  if (_startFuture == op) {
    _startFuture.reset();
  }
}

QCoro::Task<> MsgIsolateWorker::startGeneration() {
  const quint64 g = ++_generation;
  auto ready = std::make_shared<OneShot>(this);
  _readyCompleter = ready;
  closePorts();
  _sendPort.clear();

  const DebugWorkerMode mode =
      _debugSpawnModes.isEmpty() ? DebugWorkerMode::Normal : _debugSpawnModes.takeFirst();
  auto thread = std::make_unique<QThread>();
  thread->setObjectName(QStringLiteral("MsgIsolateWorker-%1").arg(g));
  // The worker belongs to its thread: it is deleted when that thread finishes.
  auto *worker = new MsgBuildWorker(g, mode);
  worker->moveToThread(thread.get());
  connect(thread.get(), &QThread::finished, worker, &QObject::deleteLater);
  connect(thread.get(), &QThread::started, worker, &MsgBuildWorker::announce);

  // The connections gathered in _ports are the ones closePorts cuts. The two above stay outside,
  // so a retired worker is still deleted when its thread finishes.
  QPointer<MsgBuildWorker> port = worker;
  _ports << connect(worker, &MsgBuildWorker::announced, this, [this, g, ready, port](quint64) {
    // A late announcement is ignored once ready has timed out. _sendPort is set before ready
    // completes, because a request that was waiting for the start goes on to use the port.
    if (_generation == g && !ready->done() && port) {
      _sendPort = port;
      ready->succeed();
    }
  });
  _ports << connect(thread.get(), &QThread::finished, this,
                    [this, g] { handleWorkerDeath(g, QStringLiteral("worker 意外退出")); });
  _ports << connect(worker, &MsgBuildWorker::uncaughtError, this, [this, g](quint64, const QString &error) {
    handleWorkerDeath(g, QStringLiteral("worker 未捕获异常: ") + error);
  });
  _ports << connect(worker, &MsgBuildWorker::answered, this, &MsgIsolateWorker::onAnswer);
  _ports << connect(this, &MsgIsolateWorker::_taskPosted, worker, &MsgBuildWorker::handle);

  auto spawned = std::make_shared<OneShot>(this);
  connect(thread.get(), &QThread::started, this, [spawned] { spawned->succeed(); });
  ++_spawnCount;
  thread->start();

  std::exception_ptr failure;
  try {
    const core::TimerId spawnTimer = armTimeout(this, spawned, msg_isolate_detail::kStartWait);
    co_await spawned->wait();
    core::clock().cancel(spawnTimer);
    // The generation may have ended during the wait, when invalidateGeneration could not reach
    // this local thread, so it is retired here. The exception then passes the catch below with
    // thread empty, and invalidateGeneration returns early for the stale g.
    if (_generation != g) {
      retireThread(std::move(thread));
      throw MsgIsolateWorkerException(QStringLiteral("worker 启动已取消"), nullptr, false);
    }
    _isolate = std::move(thread);
    const core::TimerId readyTimer = armTimeout(this, ready, msg_isolate_detail::kStartWait);
    std::exception_ptr readyFailure;
    try {
      co_await ready->wait();
    } catch (...) {
      readyFailure = std::current_exception();
    }
    core::clock().cancel(readyTimer);
    if (readyFailure) {
      std::rethrow_exception(readyFailure);
    }
    sdk_func::info(QStringLiteral("[MsgIsolateWorker] worker 就绪: generation=%1").arg(g));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (thread) {
      retireThread(std::move(thread));  // the spawn itself never came back
    }
    invalidateGeneration(g, MsgIsolateWorkerException(QStringLiteral("worker 启动失败"), failure, true));
    std::rethrow_exception(failure);
  }
}

void MsgIsolateWorker::invalidateGeneration(quint64 g, const MsgIsolateWorkerException &error) {
  if (g != _generation) {
    return;
  }
  // Raised first, so a second report about g returns at the check above. No worker belongs to the
  // new number; the next start raises it again: 1 becomes 2 here and 3 there.
  ++_generation;
  const auto errorPtr = std::make_exception_ptr(error);
  if (_readyCompleter && !_readyCompleter->done()) {
    _readyCompleter->fail(errorPtr);  // nobody need listen
  }
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->second->generation == g) {
      // fail only queues the waiters, so none of them can alter _pending during this loop.
      it->second->completion->fail(errorPtr);
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  closePorts();
  _sendPort.clear();
  if (_isolate) {
    retireThread(std::move(_isolate));
  }
}

void MsgIsolateWorker::handleWorkerDeath(quint64 g, const QString &reason, bool intentional) {
  if (g != _generation) {
    return;
  }
  // An intentional end is not retryable, so a getMsg waiting on this generation makes no further
  // attempt.
  const MsgIsolateWorkerException error(reason, nullptr, !intentional);
  if (!intentional) {
    sdk_func::error(QStringLiteral("[MsgIsolateWorker] worker 死亡: generation=%1").arg(g), error.toString());
  }
  invalidateGeneration(g, error);
}

void MsgIsolateWorker::onAnswer(quint64 g, quint64 requestId, const QVariant &answer) {
  if (g != _generation) {
    return;
  }
  // A request that has ended is no longer in the map. The entry is not erased here: getMsgOnce
  // does that on resuming, and a duplicate answer in between meets a settled completion.
  auto it = _pending.find(requestId);
  if (it == _pending.end() || it->second->generation != g) {
    return;
  }
  OneShot &completion = *it->second->completion;
  if (answer.typeId() == QMetaType::QByteArray && !answer.toByteArray().isEmpty()) {
    completion.succeed(answer.toByteArray());
  } else if (!answer.isValid() || answer.typeId() == QMetaType::QByteArray) {
    // The worker could not build the frame: a failure, never an empty frame to send.
    completion.fail(
        std::make_exception_ptr(MsgIsolateWorkerException(QStringLiteral("worker 返回了空结果"))));
  } else {
    completion.fail(std::make_exception_ptr(MsgIsolateWorkerException(
        QStringLiteral("worker 返回了无效类型 ") + QString::fromLatin1(answer.typeName()))));
  }
}

QCoro::Task<QByteArray> MsgIsolateWorker::getMsgOnce(const QVariantMap &payload, qint64 payloadBytes,
                                                     bool isAes) {
  co_await start();
  const quint64 g = _generation;
  // The generation can end between the ready signal and this resumption, since waiters resume
  // through the event loop; the port is cleared in that case. The exception is retryable, so
  // getMsg may try again.
  if (!_sendPort) {
    throw MsgIsolateWorkerException(QStringLiteral("worker 未就绪"));
  }
  const quint64 requestId = ++_nextRequestId;
  auto request = std::make_shared<PendingMsgRequest>(PendingMsgRequest{g, std::make_shared<OneShot>(this)});
  _pending[requestId] = request;
  const std::chrono::milliseconds limit = responseTimeoutForPayloadBytes(payloadBytes);

  QByteArray bytes;
  std::exception_ptr failure;
  const core::TimerId timer = armTimeout(this, request->completion, limit);
  try {
    emit _taskPosted(MsgTaskMessage{QStringLiteral("getMsg"), payload, isAes, requestId, g});
    bytes = co_await request->completion->wait();
  } catch (...) {
    failure = std::current_exception();
  }
  core::clock().cancel(timer);
  auto it = _pending.find(requestId);
  if (it != _pending.end() && it->second == request) {
    _pending.erase(it);
  }
  if (failure) {
    const MsgIsolateWorkerException error(QStringLiteral("worker 组包失败或超时(%1ms)").arg(limit.count()),
                                          failure, msg_isolate_detail::isRetryable(failure));
    // Ends the generation for other requests still pending on it as well, because a thread busy
    // with a build is replaced, not interrupted. If the generation has ended already, g is stale
    // and the call does nothing.
    invalidateGeneration(g, error);
    throw error;
  }
  co_return bytes;
}

QCoro::Task<QByteArray> MsgIsolateWorker::getMsg(SdkDataPack record, bool isAes) {
  const QVariantMap payload = record.toMap();
  const qint64 payloadBytes = record.data ? record.data->size() : 0;
  std::exception_ptr lastError;
  int attempts = 0;
  while (attempts < 2) {
    ++attempts;
    try {
      co_return co_await getMsgOnce(payload, payloadBytes, isAes);
    } catch (...) {
      lastError = std::current_exception();
    }
    if (attempts == 1) {
      if (!msg_isolate_detail::isRetryable(lastError)) {
        break;
      }
      sdk_func::warning(QStringLiteral("[MsgIsolateWorker] 组包 worker 故障，自动重建后重试一次: command=") +
                        sdk_func::currentSdkCommand + QStringLiteral(", error=") +
                        msg_isolate_detail::describe(lastError));
    }
  }
  // attempts is 1 here only when the first failure was not retryable; otherwise both attempts were
  // used up. The final error is marked not retryable and carries the last failure as its cause.
  const MsgIsolateWorkerException final(
      attempts == 2 ? QStringLiteral("组包 worker 连续两次失败") : QStringLiteral("组包 worker 已取消"),
      lastError, false);
  sdk_func::error(QStringLiteral("[MsgIsolateWorker] 组包终态失败: command=") + sdk_func::currentSdkCommand,
                  final.toString());
  throw final;
}

void MsgIsolateWorker::debugKillWorker() {
  if (_isolate) {
    _isolate->quit();
  }
}

void MsgIsolateWorker::debugEndGeneration() {
  handleWorkerDeath(_generation, QStringLiteral("generation ended by test"), true);
}

void MsgIsolateWorker::debugDeliverAnswer(quint64 generation, quint64 requestId, const QVariant &answer) {
  onAnswer(generation, requestId, answer);
}

void MsgIsolateWorker::closePorts() {
  // Calls already queued can still arrive after a disconnect, which is why the handlers compare
  // generations too.
  for (const auto &connection : std::as_const(_ports)) {
    disconnect(connection);
  }
  _ports.clear();
}

// Does not block on a running thread: quit lets the current handler finish, and the thread object
// stays in _retired until a later retirement finds it finished or the destructor waits for it.
void MsgIsolateWorker::retireThread(std::unique_ptr<QThread> thread) {
  thread->quit();
  _retired.push_back(std::move(thread));
  std::erase_if(_retired, [](const std::unique_ptr<QThread> &t) {
    if (!t->isFinished()) {
      return false;
    }
    t->wait();
    return true;
  });
}

#include "msg_isolate_worker.moc"
