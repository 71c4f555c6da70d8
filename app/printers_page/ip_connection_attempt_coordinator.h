#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include <exception>
#include <functional>

// Runs one connection attempt of the address window in a fixed order: onStart, the
// connect call, afterConnect, then onConnected or onFailed, and onSettled last.
// afterConnect runs exactly once per attempt and before onConnected/onFailed, every
// failure reaches onError once, and a run while one is running is ignored.
class IpConnectionAttemptCoordinator {
 public:
  // (error, stack trace, whether the connect call had returned true)
  using ErrorStep = std::function<QCoro::Task<>(std::exception_ptr, QString, bool)>;
  using ConnectCall = std::function<QCoro::Task<bool>()>;

  // connect: the protocol connect of the current target; by default the registered
  // printer link's connectPrinterSdkPack.
  explicit IpConnectionAttemptCoordinator(ConnectCall connect = {});

  QCoro::Task<> run(std::function<void()> onStart, std::function<void()> afterConnect,
                    std::function<QCoro::Task<>()> onConnected, std::function<QCoro::Task<>()> onFailed,
                    ErrorStep onError, std::function<void()> onSettled);

  bool isRunning() const { return _running; }

  // Hands the failure to the error step and waits for it; a failure of the error step
  // itself is swallowed.
  static QCoro::Task<> _reportError(ErrorStep onError, std::exception_ptr error, QString stackTrace,
                                    bool sdkConnected);

  // The text of a caught failure, for log lines.
  static QString describe(std::exception_ptr error);

 private:
  ConnectCall _connect;
  bool _running = false;
};
