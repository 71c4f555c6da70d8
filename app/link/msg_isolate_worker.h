#pragma once

#include "link/sdk_data_pack.h"

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A failure of the frame-building worker. Its text form is
// "MsgIsolateWorkerException(" + message + (": " + cause) + ")".
class MsgIsolateWorkerException : public std::exception {
 public:
  explicit MsgIsolateWorkerException(QString message, std::exception_ptr cause = nullptr,
                                     bool retryable = true);

  const QString &message() const { return _message; }
  const std::exception_ptr &cause() const { return _cause; }
  // The text form of the cause, empty when there is none.
  const QString &causeText() const { return _causeText; }
  bool retryable() const { return _retryable; }
  QString toString() const;
  const char *what() const noexcept override { return _what.c_str(); }

 private:
  QString _message;
  std::exception_ptr _cause;
  QString _causeText;
  bool _retryable;
  std::string _what;
};

// One request from the front to its worker: values only.
struct MsgTaskMessage {
  QString command;      // "getMsg"
  QVariantMap payload;  // the frame record's map form (SdkDataPack::toMap)
  bool isAes = false;   // the AES flag of the main thread at the time of the request
  quint64 requestId = 0;
  quint64 generation = 0;
};
Q_DECLARE_METATYPE(MsgTaskMessage)

namespace msg_isolate_detail {
class OneShot;
class MsgBuildWorker;
}  // namespace msg_isolate_detail

// Builds frames (MD5 over the whole frame and, on the AES channel, the encryption)
// off the main thread: a front on the main thread and a worker object in a thread
// of its own, which talk only through queued signals carrying values. A failed or
// dead worker ends its generation; the next request starts a new one. A request
// that fails in a way that allows it is retried once on a fresh worker. Every event
// carries its generation and is dropped when stale. The start wait (15 s) and the
// time limit of each request run on core::clock(). Main thread only.
class MsgIsolateWorker : public QObject {
  Q_OBJECT

 public:
  static MsgIsolateWorker &instance();

  MsgIsolateWorker();
  ~MsgIsolateWorker() override;

  // Completes when a worker generation is ready; concurrent callers share one start.
  QCoro::Task<> start();
  // A worker is running, has announced itself and its start has completed.
  bool debugStarted() const;
  // The frame bytes of the record, built by the worker. Throws
  // MsgIsolateWorkerException on final failure; never yields an empty frame.
  QCoro::Task<QByteArray> getMsg(SdkDataPack record, bool isAes);
  // The time a request may take: min(ceil(max(bytes, 0) / 1 MiB) + 5, 120) seconds.
  static std::chrono::milliseconds responseTimeoutForPayloadBytes(qint64 bytes);

  // --- Test hooks (not for production use) ---
  enum class DebugWorkerMode {
    Normal,
    Silent,             // takes requests and never answers
    NoAnnounce,         // never reports itself ready
    AnswerNull,         // answers every request with null
    AnswerWrongType,    // answers with a text instead of bytes
    RaiseUncaughtError  // reports an uncaught error on the first request
  };
  // Modes of the next workers spawned, one each; later ones are Normal.
  void debugSetSpawnModes(QList<DebugWorkerMode> modes) { _debugSpawnModes = std::move(modes); }
  // Ends the current worker's thread as if the worker had died.
  void debugKillWorker();
  // Ends the current generation the way the front does after a failure of it.
  void debugEndGeneration();
  // Delivers an answer as if a worker of that generation had sent it.
  void debugDeliverAnswer(quint64 generation, quint64 requestId, const QVariant &answer);
  int debugSpawnCount() const { return _spawnCount; }
  // The worker's thread has started (its ready wait is armed from then on).
  bool debugThreadStarted() const { return _isolate != nullptr; }
  int debugPendingCount() const { return static_cast<int>(_pending.size()); }
  quint64 debugLastRequestId() const { return _nextRequestId; }
  quint64 generation() const { return _generation; }

 signals:
  // The front's port to the current worker (connected to that worker only).
  void _taskPosted(const MsgTaskMessage &task);

 private:
  struct PendingMsgRequest;

  QCoro::Task<> startGeneration();
  QCoro::Task<> runStart(std::shared_ptr<msg_isolate_detail::OneShot> op);
  QCoro::Task<QByteArray> getMsgOnce(const QVariantMap &payload, qint64 payloadBytes, bool isAes);
  void invalidateGeneration(quint64 g, const MsgIsolateWorkerException &error);
  void handleWorkerDeath(quint64 g, const QString &reason, bool intentional = false);
  void onAnswer(quint64 g, quint64 requestId, const QVariant &answer);
  void closePorts();
  void retireThread(std::unique_ptr<QThread> thread);

  std::unique_ptr<QThread> _isolate;
  QPointer<msg_isolate_detail::MsgBuildWorker> _sendPort;
  std::shared_ptr<msg_isolate_detail::OneShot> _readyCompleter;
  QList<QMetaObject::Connection> _ports;  // announcement, exit notice, errors, answers, tasks
  std::shared_ptr<msg_isolate_detail::OneShot> _startFuture;
  std::map<quint64, std::shared_ptr<PendingMsgRequest>> _pending;
  quint64 _nextRequestId = 0;
  quint64 _generation = 0;
  // Threads of ended generations, kept until they have finished.
  std::vector<std::unique_ptr<QThread>> _retired;
  QList<DebugWorkerMode> _debugSpawnModes;
  int _spawnCount = 0;
};
