/*
 * Keeps a named list of start functions and awaits them in order. A setStart has to come before
 * initializeAllWorkers to count in that run, and an exception from a start is caught in
 * _runWorkerLifecycle and logged.
 */
#include "shell/worker_manager.h"

#include "core/sdk_log.h"

#include <stdexcept>

std::vector<std::pair<QString, WorkerManager::Start>> &WorkerManager::starts() {
  static std::vector<std::pair<QString, Start>> list{{QStringLiteral("MsgIsolateWorker.start"), {}},
                                                     {QStringLiteral("UsbIsolateWorker.start"), {}},
                                                     {QStringLiteral("DriverIsolateWorker.start"), {}},
                                                     {QStringLiteral("EthRxWorker.start"), {}}};
  return list;
}

void WorkerManager::setStart(const QString &name, Start start) {
  for (auto &[n, s] : starts()) {
    if (n == name) {
      s = std::move(start);
      return;
    }
  }
  starts().emplace_back(name, std::move(start));
}

QCoro::Task<> WorkerManager::initializeAllWorkers() {
  // A copy, since a setStart during a wait could reallocate the list under the loop.
  const auto list = starts();
  for (const auto &[name, start] : list) {
    QCoro::Task<> running = _runWorkerLifecycle(name, start);
    co_await std::move(running);
  }
}

// Taken by value, so that the coroutine frame keeps the name and the function, with its captures,
// alive across the wait.
QCoro::Task<> WorkerManager::_runWorkerLifecycle(QString name, Start start) {
  QString error;
  try {
    if (!start)
      throw std::runtime_error("not available in this build");
    QCoro::Task<> running = start();
    co_await std::move(running);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  // isNull rather than isEmpty, so an exception with an empty message is still logged.
  if (!error.isNull()) {
    sdk_func::error(
        QStringLiteral("[WorkerManager] ") + name + QStringLiteral(" 失败，其他 worker 继续初始化/释放"),
        error, QString());
  }
}
