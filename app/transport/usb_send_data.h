#pragma once

#include "transport/usb_messages.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QThread;

namespace usb_worker {
class WaitEvent;
class UsbWorkerObject;
}  // namespace usb_worker

// Every byte to or from a USB printer goes through this front: the library calls run
// one at a time in a worker object on a thread of its own, each request opening and
// closing the port. A watchdog gives each request a budget from the moment the
// worker takes it up; a request that overruns it gets its fallback, and the worker
// is abandoned and a fresh one started (requests queued behind it get their
// fallback too). Budgets run on core::clock(). Main thread only.
class UsbIsolateWorker : public QObject {
  Q_OBJECT

 public:
  static UsbIsolateWorker &instance();

  UsbIsolateWorker();
  ~UsbIsolateWorker() override;

  // Starts the worker unless it is started or starting; returns once it is spawned.
  QCoro::Task<> start();
  // true when the library accepted the whole write.
  QCoro::Task<bool> sendData(QByteArray bytes, std::optional<int> port = std::nullopt);
  // One whole reply, "buffer overflow", or "nothing". Sets sdk_func::isAesChannel
  // from every whole reply.
  QCoro::Task<QByteArray> receiveData(qint64 capacity, int timeoutMs, std::optional<int> port = std::nullopt);
  // What one library read delivered, possibly nothing.
  QCoro::Task<QByteArray> readUsbData(int port);

  static std::chrono::milliseconds receiveBudgetFor(int timeoutMs);
  static constexpr std::chrono::milliseconds sendBudget{25000};

  // A send request with any payload, answered as the worker answers it (tests).
  QCoro::Task<QVariant> debugSendPayload(QVariant data, std::optional<int> port = std::nullopt);
  quint64 generation() const { return _generation; }
  // Requests handed to the worker and not yet given their answer or fallback (tests:
  // a harness on a test clock lets the library's real-time waits end first).
  int debugPendingCount() const { return static_cast<int>(_respawnWaiters.size()); }
  // Ends the worker thread (closing a port it still holds) and waits for it; a later
  // request starts a fresh one.
  void shutdown();
  bool isStarted() const { return _started; }

 private:
  struct Pending;

  // The worker's answer, or none when the request gets its fallback.
  QCoro::Task<std::optional<QVariant>> _guarded(QString name, std::chrono::milliseconds budget,
                                                UsbWorkerRequest request);
  QCoro::Task<> _respawn(quint64 generation, QString reason);
  void onAnnounced(quint64 generation);
  void onStartAck(quint64 generation, quint64 requestId);
  void onAnswer(quint64 generation, quint64 requestId, const QVariant &answer);
  void retireWorker();
  void reapRetired();

  std::unique_ptr<QThread> _isolate;
  usb_worker::UsbWorkerObject *_sendPort = nullptr;  // lives in _isolate, deleted after it ends
  std::shared_ptr<usb_worker::WaitEvent> _ready;
  bool _started = false;
  bool _starting = false;
  quint64 _generation = 0;
  quint64 _nextRequestId = 0;
  std::map<quint64, std::shared_ptr<Pending>> _respawnWaiters;
  struct Retired {
    std::unique_ptr<QThread> thread;
    usb_worker::UsbWorkerObject *worker;
  };
  std::vector<Retired> _retired;
};
