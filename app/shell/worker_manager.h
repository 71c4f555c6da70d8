#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Starts the long-lived worker isolates one after another; a worker that fails to start
// is logged and the next one still starts.
class WorkerManager {
 public:
  using Start = std::function<QCoro::Task<>()>;

  // The starts in their order: "MsgIsolateWorker.start", "UsbIsolateWorker.start",
  // "DriverIsolateWorker.start", "EthRxWorker.start". The application registers the
  // real ones; a name without one fails with "not available in this build".
  static std::vector<std::pair<QString, Start>> &starts();
  static void setStart(const QString &name, Start start);

  static QCoro::Task<> initializeAllWorkers();
  // Runs one start; never fails.
  static QCoro::Task<> _runWorkerLifecycle(QString name, Start start);
};
