/*
 * Lets coroutines use the USB library without blocking their thread, by passing each request to a
 * worker object on a thread of its own and awaiting queued signals back. A request waits untimed
 * until the worker acknowledges that it has begun, and then has a limited time to be answered. If
 * that runs out, the generation number goes up, the waiting requests are released without an
 * answer, and a new thread takes over while the old one finishes by itself. Signals with an old
 * generation number are ignored. Retired threads are collected at a later start or joined at
 * shutdown.
 */
#include "transport/usb_send_data.h"

#include "core/clock.h"
#include "core/sdk_log.h"
#include "link/globals.h"
#include "transport/usb_wait_event.h"
#include "transport/usb_worker_jobs.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace usb_worker {

// The worker side: runs the requests in arrival order on its thread. Abandoned at a
// respawn: what is still queued is dropped, and a call that blocks in the library
// finishes on its own before the thread ends.
class UsbWorkerObject : public QObject {
  Q_OBJECT

 public:
  explicit UsbWorkerObject(quint64 generation) : _generation(generation) {}

  void abandon() { _abandoned = true; }
  void announce() { emit announced(_generation); }

  void handle(const UsbWorkerRequest &request) {
    if (_abandoned) {
      return;
    }
    // Sent before the job starts, because the caller's time limit counts from this signal; time
    // spent queued behind other requests is not charged.
    emit startAck(_generation, request.requestId);
    QVariant answer;
    switch (request.kind) {
      case UsbWorkerRequest::Kind::Send: {
        answer = _handleSendMessage(request.send);
        // The answer is read by the next request; a send nobody reads after frees
        // the port again shortly.
        const quint64 serial = ++_sendSerial;
        core::clock().callAfter(kLingerMs, this, [this, serial] {
          // Each send gets its own timer: with sends at 0 and 600 ms, the timer at 1000 finds the
          // serial moved on and does nothing, and the one at 1600 closes the port.
          if (serial == _sendSerial) {
            closeHeldPort();
          }
        });
        break;
      }
      case UsbWorkerRequest::Kind::Receive:
        answer = _handleReceiveMessage(request.receive);
        break;
      case UsbWorkerRequest::Kind::Read:
        answer = _executeUsbRead(request.read);
        break;
    }
    if (!_abandoned) {
      emit answered(_generation, request.requestId, answer);
    }
  }

 signals:
  void announced(quint64 generation);
  void startAck(quint64 generation, quint64 requestId);
  void answered(quint64 generation, quint64 requestId, const QVariant &answer);

 private:
  static constexpr qint64 kLingerMs = 1000;

  const quint64 _generation;
  std::atomic<bool> _abandoned{false};
  quint64 _sendSerial = 0;
};

}  // namespace usb_worker

using usb_worker::UsbWorkerObject;
using usb_worker::WaitEvent;

// Shared by the waiting coroutine, the waiter map and the time-out callback, so it lives until the
// last of them lets go. Whoever wakes the event sets a flag first, and the coroutine reads from
// the flags why it was woken.
struct UsbIsolateWorker::Pending {
  explicit Pending(QObject *context) : event(std::make_shared<WaitEvent>(context)) {}
  std::shared_ptr<WaitEvent> event;
  bool takenUp = false;
  bool answered = false;
  bool respawned = false;
  bool timedOut = false;
  QVariant answer;
};

UsbIsolateWorker &UsbIsolateWorker::instance() {
  static UsbIsolateWorker front;
  return front;
}

UsbIsolateWorker::UsbIsolateWorker() {
  qRegisterMetaType<UsbWorkerRequest>();
  qRegisterMetaType<UsbReceiveResult>();
}

UsbIsolateWorker::~UsbIsolateWorker() {
  shutdown();
}

// Blocks until each retired thread has ended, including one still inside a library call; only then
// is its worker deleted. A second call, from the destructor after the exit routine, finds nothing
// left to do.
void UsbIsolateWorker::shutdown() {
  retireWorker();
  for (auto &old : _retired) {
    old.thread->quit();
    old.thread->wait();
    delete old.worker;
  }
  _retired.clear();
}

// The time-out applies to each library read and a reply can take several, so 30 s are added: 5000
// ms gives 35000 ms.
std::chrono::milliseconds UsbIsolateWorker::receiveBudgetFor(int timeoutMs) {
  return std::chrono::milliseconds(timeoutMs) + std::chrono::seconds(30);
}

QCoro::Task<> UsbIsolateWorker::start() {
  if (_started || _starting) {
    co_return;
  }
  _starting = true;
  // The worker thread closes the port it may still hold as it ends. That must happen
  // while the communication library is loaded: with the application object, before
  // the program's statics (this front and the library's own) are torn down.
  static const bool shutdownRegistered = [] {
    if (QCoreApplication::instance()) {
      qAddPostRoutine([] { UsbIsolateWorker::instance().shutdown(); });
    }
    return true;
  }();
  Q_UNUSED(shutdownRegistered);
  _ready = std::make_shared<WaitEvent>(this);
  reapRetired();
  const quint64 generation = _generation;
  auto thread = std::make_unique<QThread>();
  thread->setObjectName(QStringLiteral("UsbIsolateWorker"));
  // Without a parent, since moveToThread() refuses an object that has one; retired workers are
  // deleted by hand.
  auto *worker = new UsbWorkerObject(generation);
  worker->moveToThread(thread.get());
  // Queued delivery brings the handlers to the front's own thread, so the waiter map needs no
  // lock.
  connect(worker, &UsbWorkerObject::announced, this, &UsbIsolateWorker::onAnnounced, Qt::QueuedConnection);
  connect(worker, &UsbWorkerObject::startAck, this, &UsbIsolateWorker::onStartAck, Qt::QueuedConnection);
  connect(worker, &UsbWorkerObject::answered, this, &UsbIsolateWorker::onAnswer, Qt::QueuedConnection);
  connect(thread.get(), &QThread::started, worker, &UsbWorkerObject::announce);
  // Runs on the ending thread itself, which holds the port it left open.
  connect(
      thread.get(), &QThread::finished, worker, [] { usb_worker::closeHeldPort(); }, Qt::DirectConnection);
  _sendPort = worker;
  _isolate = std::move(thread);
  _isolate->start();
  co_return;
}

void UsbIsolateWorker::onAnnounced(quint64 generation) {
  if (generation != _generation || !_starting) {
    return;
  }
  _started = true;
  _starting = false;
  _ready->notify(true);
  sdk_func::printConsole(QStringLiteral("USB Isolate Worker 已启动 (gen=") + QString::number(_generation) +
                         QStringLiteral(")"));
}

void UsbIsolateWorker::onStartAck(quint64 generation, quint64 requestId) {
  if (generation != _generation) {
    return;
  }
  if (auto it = _respawnWaiters.find(requestId); it != _respawnWaiters.end()) {
    it->second->takenUp = true;
    it->second->event->notify();
  }
}

void UsbIsolateWorker::onAnswer(quint64 generation, quint64 requestId, const QVariant &answer) {
  if (generation != _generation) {
    return;
  }
  if (auto it = _respawnWaiters.find(requestId); it != _respawnWaiters.end()) {
    it->second->takenUp = true;
    it->second->answered = true;
    it->second->answer = answer;
    it->second->event->notify();
  }
}

QCoro::Task<std::optional<QVariant>> UsbIsolateWorker::_guarded(QString name,
                                                                std::chrono::milliseconds budget,
                                                                UsbWorkerRequest request) {
  ++_requestsUnderway;
  // Lowers the count on every way out, including destruction of a suspended coroutine.
  struct Underway {
    int &count;
    ~Underway() { --count; }
  } underway{_requestsUnderway};
  if (!_started) {
    co_await start();
  }
  std::shared_ptr<WaitEvent> ready = _ready;
  if (ready) {
    co_await ready->next();
  }
  if (!_sendPort) {
    co_return std::nullopt;
  }
  const quint64 generation = _generation;
  request.requestId = ++_nextRequestId;
  const quint64 requestId = request.requestId;
  auto pending = std::make_shared<Pending>(this);
  _respawnWaiters.emplace(requestId, pending);
  // Takes the entry out on each return; after a respawn the map has already been emptied and
  // erase() finds nothing.
  struct Forget {
    UsbIsolateWorker *front;
    quint64 id;
    ~Forget() { front->_respawnWaiters.erase(id); }
  } forget{this, requestId};

  UsbWorkerObject *worker = _sendPort;
  QMetaObject::invokeMethod(
      worker, [worker, request] { worker->handle(request); }, Qt::QueuedConnection);

  // No time limit until the worker takes the request up.
  while (!pending->takenUp && !pending->respawned) {
    auto event = pending->event;
    co_await event->next();
  }
  if (!pending->takenUp || pending->respawned) {
    co_return std::nullopt;
  }
  const core::TimerId timer = core::clock().callAfter(budget.count(), this, [pending] {
    pending->timedOut = true;
    pending->event->notify();
  });
  while (!pending->answered && !pending->respawned && !pending->timedOut) {
    auto event = pending->event;
    co_await event->next();
  }
  core::clock().cancel(timer);
  if (pending->answered && !pending->respawned && generation == _generation) {
    co_return pending->answer;
  }
  // Only a request that ran out of its own time calls for a new worker; those released by another
  // request's respawn just return empty. The timed-out request is not sent again.
  if (pending->timedOut && !pending->answered && !pending->respawned) {
    const QString reason = name + QStringLiteral(" 出队处理后超过 ") + QString::number(budget.count()) +
                           QStringLiteral("ms 无响应");
    auto respawn = _respawn(generation, reason);
    co_await respawn;
  }
  co_return std::nullopt;
}

QCoro::Task<> UsbIsolateWorker::_respawn(quint64 generation, QString reason) {
  // A worker already replaced is left alone, so a late time-out cannot kill its successor.
  if (generation != _generation) {
    co_return;
  }
  ++_generation;
  // Taken out of the member first: the released coroutines erase their entries from
  // _respawnWaiters, which must not touch the map this loop walks.
  auto waiters = std::exchange(_respawnWaiters, {});
  for (auto &[id, waiter] : waiters) {
    waiter->respawned = true;
    waiter->event->notify();
  }
  sdk_func::printConsole(QStringLiteral("USB Worker 看门狗：") + reason +
                         QStringLiteral(" → kill+respawn (new gen=") + QString::number(_generation) +
                         QStringLiteral(")"));
  retireWorker();
  co_await start();
}

// Does not wait: the thread may be stuck in a library call, and joining it would block the caller.
// The worker object is kept with its thread, because the running call still uses it, and quit()
// takes effect once that call returns.
void UsbIsolateWorker::retireWorker() {
  if (_isolate) {
    _sendPort->abandon();
    disconnect(_sendPort, nullptr, this, nullptr);
    _isolate->quit();
    _retired.push_back(Retired{std::move(_isolate), _sendPort});
  }
  _sendPort = nullptr;
  _started = false;
  _starting = false;
}

void UsbIsolateWorker::reapRetired() {
  for (auto it = _retired.begin(); it != _retired.end();) {
    // Only a finished thread can no longer touch its worker, so the others stay for a later start
    // or shutdown.
    if (it->thread->isFinished()) {
      delete it->worker;
      it = _retired.erase(it);
    } else {
      ++it;
    }
  }
}

QCoro::Task<bool> UsbIsolateWorker::sendData(QByteArray bytes, std::optional<int> port) {
  UsbWorkerRequest request;
  request.kind = UsbWorkerRequest::Kind::Send;
  // The globals are copied into the request here, so the job works with the library path and
  // default port as they were at the time of the call.
  request.send = UsbSendData{QVariant(bytes), port, globals::messageDllPath, globals::currentUsbPort};
  const QString name = QStringLiteral("sendData");
  auto task = _guarded(name, sendBudget, request);
  const auto answer = co_await task;
  co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool();
}

QCoro::Task<QVariant> UsbIsolateWorker::debugSendPayload(QVariant data, std::optional<int> port) {
  UsbWorkerRequest request;
  request.kind = UsbWorkerRequest::Kind::Send;
  request.send = UsbSendData{data, port, globals::messageDllPath, globals::currentUsbPort};
  const QString name = QStringLiteral("sendData");
  auto task = _guarded(name, sendBudget, request);
  const auto answer = co_await task;
  co_return answer ? *answer : QVariant(false);
}

// A UsbReceiveResult gives its bytes and sets the AES channel flag; a bare byte array, such as
// "buffer overflow", is passed on with the flag unchanged; no answer becomes "nothing".
QCoro::Task<QByteArray> UsbIsolateWorker::receiveData(qint64 capacity, int timeoutMs,
                                                      std::optional<int> port) {
  UsbWorkerRequest request;
  request.kind = UsbWorkerRequest::Kind::Receive;
  request.receive =
      UsbReceiveParams{capacity, timeoutMs, port, globals::messageDllPath, globals::currentUsbPort};
  const auto budget = receiveBudgetFor(timeoutMs);
  const QString name = QStringLiteral("receiveData");
  auto task = _guarded(name, budget, request);
  const auto answer = co_await task;
  if (answer && answer->canConvert<UsbReceiveResult>() &&
      answer->typeId() == qMetaTypeId<UsbReceiveResult>()) {
    const auto result = answer->value<UsbReceiveResult>();
    sdk_func::isAesChannel = result.isAes;
    co_return result.bytes;
  }
  if (answer && answer->typeId() == QMetaType::QByteArray) {
    co_return answer->toByteArray();
  }
  co_return QByteArray("nothing");
}

QCoro::Task<QByteArray> UsbIsolateWorker::readUsbData(int port) {
  UsbWorkerRequest request;
  request.kind = UsbWorkerRequest::Kind::Read;
  request.read = UsbReadParams{port, globals::messageDllPath};
  const auto budget = receiveBudgetFor(5000);
  const QString name = QStringLiteral("readUsbData");
  auto task = _guarded(name, budget, request);
  const auto answer = co_await task;
  if (answer && answer->typeId() == QMetaType::QByteArray) {
    co_return answer->toByteArray();
  }
  // The same empty array stands for a failed read, one that brought nothing and a request without
  // an answer.
  co_return QByteArray();
}

#include "usb_send_data.moc"
